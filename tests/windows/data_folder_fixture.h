#pragma once
// A fresh folder to work in for the data folder tests, and the working folder put back
// afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace mogpon::testing {

class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device entropy;
    do {
      root_ = std::filesystem::temp_directory_path() / ("mogpon-data-folder-" + std::to_string(entropy()));
    } while (!std::filesystem::create_directory(root_));
    before_ = std::filesystem::current_path();
  }
  void TearDown() override {
    std::filesystem::current_path(before_);
    std::filesystem::remove_all(root_);
  }
  // A fresh folder of this name under the root, made ready by prepare where there is one.
  std::filesystem::path FreshFolder(const char* name,
                                    const std::function<void(const std::filesystem::path&)>& prepare) const {
    const std::filesystem::path folder = root_ / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    if (prepare) prepare(folder);
    return folder;
  }
  std::filesystem::path root_;
  std::filesystem::path before_;
};

// Every entry under root, so that a failure can be shown to have left nothing behind.
inline std::vector<std::filesystem::path> EntriesUnder(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) entries.push_back(entry.path());
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace mogpon::testing

#pragma once
// Helpers shared by the data file tests: a scratch folder, whole-file reads, hex, and a
// full disk.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "data/platform_file.h"
#include "data/record_file.h"
#include "data/utf8_path.h"

namespace mogpon::testing {

// A fresh folder under the system's temporary folder, removed afterwards. Readable by
// everyone, so a child process that dropped root can still look inside.
class TempFolder {
 public:
  TempFolder() {
    std::random_device entropy;
    do {
      path_ = std::filesystem::temp_directory_path() / ("mogpon-data-" + std::to_string(entropy()));
    } while (!std::filesystem::create_directory(path_));
    std::filesystem::permissions(path_, std::filesystem::perms(0755));
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / PathFromUtf8(name); }

 private:
  std::filesystem::path path_;
};

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Hex digits to bytes; blanks are ignored so fixtures can be grouped by field.
inline std::vector<std::uint8_t> FromHex(std::string_view hex) {
  std::vector<std::uint8_t> bytes;
  std::string digits;
  for (char c : hex)
    if (c != ' ') digits += c;
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return bytes;
}

// A whole record of one byte value repeated.
inline RecordFile::Record Filled(std::uint8_t value) {
  RecordFile::Record record;
  record.fill(value);
  return record;
}

// A whole record from the hex of its fields; the filler after them is zero.
inline RecordFile::Record RecordFromHex(std::string_view hex) {
  RecordFile::Record record{};
  const auto bytes = FromHex(hex);
  std::copy(bytes.begin(), bytes.end(), record.begin());
  return record;
}

inline std::string ToHex(const std::uint8_t* bytes, std::size_t count) {
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  for (std::size_t i = 0; i < count; ++i) {
    hex += digits[bytes[i] >> 4];
    hex += digits[bytes[i] & 15];
  }
  return hex;
}

template <typename Bytes>
std::string ToHex(const Bytes& bytes) {
  return ToHex(bytes.data(), bytes.size());
}

// Caps the size of the record files opened in this scope, as a full disk would: a write
// goes down to the cap and then fails with the platform's "file too large". The cap is
// lifted for files still open once the scope ends.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes)
      : cap_(std::make_shared<std::uint64_t>(bytes)),
        opener_([cap = cap_](const std::filesystem::path& path) -> std::unique_ptr<FileAccess> {
          return std::make_unique<Capped>(OpenLockedFile(path), cap);
        }) {}
  ~FileSizeLimit() { *cap_ = UINT64_MAX; }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  class Capped final : public FileAccess {
   public:
    Capped(std::unique_ptr<FileAccess> file, std::shared_ptr<std::uint64_t> cap)
        : file_(std::move(file)), cap_(std::move(cap)) {}
    int Size(std::uint64_t& size) override { return file_->Size(size); }
    int ReadAt(std::uint64_t offset, std::uint8_t* bytes, std::size_t length, std::size_t& got) override {
      return file_->ReadAt(offset, bytes, length, got);
    }
    int WriteAt(std::uint64_t offset, const std::uint8_t* bytes, std::size_t length) override {
      if (offset + length <= *cap_) return file_->WriteAt(offset, bytes, length);
      if (offset < *cap_)
        if (const int error = file_->WriteAt(offset, bytes, static_cast<std::size_t>(*cap_ - offset))) return error;
      return FileTooLargeError();
    }
    int Truncate(std::uint64_t size) override { return file_->Truncate(size); }
    int Flush() override { return file_->Flush(); }

   private:
    std::unique_ptr<FileAccess> file_;
    std::shared_ptr<std::uint64_t> cap_;
  };

  std::shared_ptr<std::uint64_t> cap_;
  ScopedFileOpener opener_;
};

}  // namespace mogpon::testing

// Letting go of a library's loading pages: a library loaded later gives back the pages of
// its code and tables, once, and still runs; what the loader and the library wrote stays.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "windows/loading_pages.h"

namespace mogpon {
namespace {

struct Resident {
  long readOnlyKb = 0;  // the file's own pages in mappings nothing may write
  long writtenKb = 0;   // pages written since they were mapped, in any mapping
};

// What the mappings of the named file hold, from /proc/self/smaps.
Resident ResidentOf(const std::string& file) {
  Resident resident;
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  bool writable = false;
  long rss = 0;
  for (std::string line; std::getline(smaps, line);) {
    std::istringstream fields(line);
    std::string first, perms, offset, device, inode, path;
    fields >> first;
    if (first.find('-') != std::string::npos && first.back() != ':') {
      fields >> perms >> offset >> device >> inode >> path;
      inside = path.ends_with("/" + file);
      writable = perms.size() > 1 && perms[1] == 'w';
    } else if (inside && first == "Rss:") {
      fields >> rss;
    } else if (inside && first == "Anonymous:") {
      long anonymous = 0;
      fields >> anonymous;
      resident.writtenKb += anonymous;
      if (!writable) resident.readOnlyKb += rss - anonymous;
    }
  }
  return resident;
}

TEST(LoadingPages, ALibraryLoadedLaterGivesBackItsCodeAndTablesOnceAndKeepsWhatWasWritten) {
  std::set<std::uintptr_t> known = LoadedLibraries();
  void* library = dlopen(MOGPON_LOADING_PAGES_FIXTURE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  const auto word = reinterpret_cast<const char* (*)(int)>(dlsym(library, "fixture_word"));
  const auto count = reinterpret_cast<int (*)()>(dlsym(library, "fixture_count"));
  ASSERT_TRUE(word && count);
  EXPECT_EQ(count(), 1);
  const std::string file = "libloading_pages_fixture.so";
  const Resident loaded = ResidentOf(file);
  ASSERT_GT(loaded.readOnlyKb, 0);
  ASSERT_GT(loaded.writtenKb, 0);  // the relocated table and the variable

  ReleaseLoadingPages(known);

  const Resident released = ResidentOf(file);
  EXPECT_EQ(released.readOnlyKb, 0);
  EXPECT_EQ(released.writtenKb, loaded.writtenKb);
  EXPECT_STREQ(word(0), "mogura");  // the relocated pointers are still there
  EXPECT_STREQ(word(1), "pon");
  EXPECT_EQ(count(), 2);  // and so is what the library wrote

  // Once for each library: the pages it reads again stay.
  const long readAgainKb = ResidentOf(file).readOnlyKb;
  ASSERT_GT(readAgainKb, 0);
  ReleaseLoadingPages(known);
  EXPECT_EQ(ResidentOf(file).readOnlyKb, readAgainKb);
  dlclose(library);
}

}  // namespace
}  // namespace mogpon

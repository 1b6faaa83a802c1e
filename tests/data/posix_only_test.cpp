// The data cases that cannot run on Windows, each for the reason given:
//  - two files whose names differ only in letter case: Windows' file system takes them as
//    one name;
//  - a second running game: made with fork, which Windows has not (the lock itself is
//    tried between two opens in one program in record_file_test.cpp);
//  - a FIFO in the file's place: Windows has no FIFOs;
//  - permissions, the umask and another user: Windows keeps access lists instead of mode
//    bits, and the tests drop from root to the user nobody;
//  - a descriptor not inherited by programs: read from /proc/self/fd;
//  - the system's own file-size limit (RLIMIT_FSIZE), which Windows has not (the same is
//    tried through the file layer's seam in record_file_test.cpp);
//  - symbolic links: Wine makes none that a Windows program sees as a reparse point.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/file_lookup.h"
#include "data/record_file.h"
#include "data/user_roster.h"
#include "data_test_support.h"

namespace mogpon {
namespace {

namespace fs = std::filesystem;
using testing::Filled;
using testing::RandomBytes;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;
using Operation = DataFileError::Operation;

// Caps the size of files this process may write, as a full disk would, for one scope.
class SystemFileSizeLimit {
 public:
  explicit SystemFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);  // else the process is killed rather than told
    const rlimit limit{bytes, old_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~SystemFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

// Runs body in a child process (as the user nobody when asked and we are root, since root
// ignores permission bits) and returns its exit code.
int InChild(const std::function<int()>& body, bool asNobody = false) {
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 100;
    try {
      if (asNobody && geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
        _exit(101);
      code = body();
    } catch (...) {
      code = 102;
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// 0 when opening fails with the operation and reason expected, else a code saying how not.
int OpenFails(const fs::path& folder, std::string_view name, Operation operation, const std::string& reason) {
  try {
    RecordFile::Open(folder, name);
    return 1;
  } catch (const DataFileError& error) {
    if (error.operation() != operation) return 2;
    if (error.reason() != reason) return 3;
    return 0;
  }
}

TEST(RecordFile, CreatedWithNormalPermissionsAndNotInheritedByPrograms) {
  TempFolder folder;
  const mode_t oldMask = umask(022);
  RecordFile file = RecordFile::Open(folder.path(), "User.Dat");
  umask(oldMask);
  EXPECT_EQ(fs::status(folder / "User.Dat").permissions(), fs::perms(0644));

  int found = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) != folder / "User.Dat") continue;
    const int fd = std::stoi(entry.path().filename().string());
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    ++found;
  }
  EXPECT_EQ(found, 1);
}

TEST(RecordFile, ASecondRunningGameCannotOpenTheFiles) {
  TempFolder folder;
  {
    auto user = RecordFile::Open(folder.path(), "User.Dat");
    auto scores = RecordFile::Open(folder.path(), "Hscore.DAT");
    for (int n = 1; n <= 8; ++n) user.Put(n, Filled(static_cast<std::uint8_t>(n)));
    for (int n = 1; n <= 10; ++n) scores.Put(n, Filled(static_cast<std::uint8_t>(n + 20)));
    const auto userBytes = ReadBytes(folder / "User.Dat");
    const auto scoreBytes = ReadBytes(folder / "Hscore.DAT");

    for (const char* name : {"User.Dat", "Hscore.DAT"})
      EXPECT_EQ(InChild(
                    [&] { return OpenFails(folder.path(), name, Operation::Lock, "in use by another running game"); }),
                0)
          << name;
    EXPECT_EQ(ReadBytes(folder / "User.Dat"), userBytes);
    EXPECT_EQ(ReadBytes(folder / "Hscore.DAT"), scoreBytes);
  }
  // Once this game has ended, the next one opens them.
  EXPECT_EQ(InChild([&] {
              RecordFile::Open(folder.path(), "User.Dat");
              RecordFile::Open(folder.path(), "Hscore.DAT");
              return 0;
            }),
            0);
}

TEST(RecordFile, FilesThatCannotBeOpenedAreReportedInTheSystemsWords) {
  // setup returns the folder to open User.Dat in.
  const struct {
    const char* what;
    std::function<fs::path(const TempFolder&)> setup;
    std::string reason;
  } cases[] = {
      {"a folder named User.Dat",
       [](const TempFolder& f) {
         fs::create_directory(f / "User.Dat");
         return f.path();
       },
       "Is a directory"},
      {"a folder named user.dat",
       [](const TempFolder& f) {
         fs::create_directory(f / "user.dat");
         return f.path();
       },
       "Is a directory"},
      {"a FIFO named User.Dat",
       [](const TempFolder& f) {
         mkfifo((f / "User.Dat").c_str(), 0644);
         return f.path();
       },
       "not a regular file"},
      {"a folder that is a file",
       [](const TempFolder& f) {
         WriteBytes(f / "plain", {});
         return f / "plain";
       },
       "Not a directory"},
      {"a missing folder", [](const TempFolder& f) { return f / "missing"; }, "No such file or directory"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const fs::path where = c.setup(folder);
    try {
      RecordFile::Open(where, "User.Dat");
      ADD_FAILURE() << c.what << ": opened";
    } catch (const DataFileError& error) {
      EXPECT_EQ(error.operation(), Operation::Open) << c.what;
      EXPECT_EQ(error.reason(), c.reason) << c.what;
      EXPECT_EQ(error.file().parent_path(), where) << c.what;
      EXPECT_NE(std::string(error.what()).find(error.file().string()), std::string::npos) << error.what();
    }
  }
}

TEST(RecordFile, PermissionDeniedIsReported) {
  // Root passes permission bits, so the attempt is made by a child that drops to nobody.
  if (InChild([] { return 0; }, true) == 101) GTEST_SKIP() << "cannot drop root privileges here";

  TempFolder readOnlyFile;
  WriteBytes(readOnlyFile / "User.Dat", RandomBytes(128, 4));
  fs::permissions(readOnlyFile / "User.Dat", fs::perms(0444));
  EXPECT_EQ(InChild([&] { return OpenFails(readOnlyFile.path(), "User.Dat", Operation::Open, "Permission denied"); },
                    true),
            0);

  TempFolder readOnlyFolder;
  fs::permissions(readOnlyFolder.path(), fs::perms(0555));
  EXPECT_EQ(
      InChild([&] { return OpenFails(readOnlyFolder.path(), "Hscore.DAT", Operation::Open, "Permission denied"); },
              true),
      0);
  EXPECT_FALSE(fs::exists(readOnlyFolder / "Hscore.DAT"));
}

// The lock is on the file itself: a folder the player may not write in, whose files the
// player may write, works as any other, a second copy refused there too.
TEST(RecordFile, AReadOnlyFolderWhoseFilesAreWritableIsUsedAndLocked) {
  if (InChild([] { return 0; }, true) == 101) GTEST_SKIP() << "cannot drop root privileges here";
  TempFolder folder;
  WriteBytes(folder / "User.Dat", RandomBytes(256, 5));
  fs::permissions(folder / "User.Dat", fs::perms(0666));
  fs::permissions(folder.path(), fs::perms(0555));
  EXPECT_EQ(InChild(
                [&] {
                  RecordFile file = RecordFile::Open(folder.path(), "User.Dat");
                  file.Put(1, Filled(6));
                  return OpenFails(folder.path(), "User.Dat", Operation::Lock, std::string(DataFileError::kInUse));
                },
                true),
            0);
  EXPECT_EQ(ReadBytes(folder / "User.Dat").at(0), 6);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
      << "nothing made beside the file";
}

TEST(RecordFile, AWriteBeyondTheSystemsFileSizeLimitIsReportedAndTakenBack) {
  TempFolder folder;
  RecordFile file = RecordFile::Open(folder.path(), "Hscore.DAT");
  file.Put(1, Filled(1));
  file.Put(2, Filled(2));
  const auto before = ReadBytes(folder / "Hscore.DAT");
  {
    SystemFileSizeLimit limit(2 * 128 + 64);  // room for half of record 3
    for (int n : {3, 5}) {
      try {
        file.Put(n, Filled(3));
        ADD_FAILURE() << "record " << n << " written past the limit";
      } catch (const DataFileError& error) {
        EXPECT_EQ(error.operation(), Operation::Write);
        EXPECT_EQ(error.reason(), "File too large");
        EXPECT_EQ(error.file(), folder / "Hscore.DAT");
      }
      EXPECT_EQ(ReadBytes(folder / "Hscore.DAT"), before) << "no half-written record " << n;
    }
    file.Put(1, Filled(9));  // within the file, still fine
  }
  EXPECT_EQ(file.Get(1), Filled(9));
  EXPECT_EQ(file.Get(3), RecordFile::Record{});
  file.Put(3, Filled(3));
  EXPECT_EQ(fs::file_size(folder / "Hscore.DAT"), 384u);
}

TEST(RecordFile, ASymbolicLinkInTheFilesPlaceIsRefusedNotFollowed) {
  // setup puts a link named User.Dat (or user.dat) in folder, to what lies in elsewhere.
  const struct {
    const char* what;
    std::function<void(const TempFolder& folder, const TempFolder& elsewhere)> setup;
  } cases[] = {
      {"to a file elsewhere",
       [](const TempFolder& f, const TempFolder& e) {
         WriteBytes(e / "victim", RandomBytes(300, 7));
         fs::create_symlink(e / "victim", f / "User.Dat");
       }},
      {"in another letter case",
       [](const TempFolder& f, const TempFolder& e) {
         WriteBytes(e / "victim", RandomBytes(300, 7));
         fs::create_symlink(e / "victim", f / "user.dat");
       }},
      {"to a missing file",
       [](const TempFolder& f, const TempFolder& e) { fs::create_symlink(e / "made", f / "User.Dat"); }},
      {"to a device", [](const TempFolder& f, const TempFolder&) { fs::create_symlink("/dev/null", f / "User.Dat"); }},
      {"to a folder", [](const TempFolder& f, const TempFolder& e) { fs::create_symlink(e.path(), f / "User.Dat"); }},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    TempFolder elsewhere;
    c.setup(folder, elsewhere);
    const auto victim =
        fs::exists(elsewhere / "victim") ? ReadBytes(elsewhere / "victim") : std::vector<std::uint8_t>{};
    try {
      UserRoster roster;
      roster.LoadRoster(folder.path());
      roster.ChoosePlayer(0);
      ADD_FAILURE() << c.what << ": opened";
    } catch (const DataFileError& error) {
      EXPECT_EQ(error.operation(), Operation::Open) << c.what;
      EXPECT_EQ(error.reason(), DataFileError::kSymbolicLink) << c.what;
      EXPECT_EQ(error.systemError(), 0) << c.what;
      EXPECT_EQ(error.file().parent_path(), folder.path()) << c.what;
    }
    if (fs::exists(elsewhere / "victim")) {
      EXPECT_EQ(ReadBytes(elsewhere / "victim"), victim) << c.what;
    }
    EXPECT_FALSE(fs::exists(elsewhere / "made")) << c.what;
  }
}

// A link among the folders above the file is the player's own arrangement, and followed.
TEST(RecordFile, ALinkedFolderIsUsed) {
  TempFolder folder;
  fs::create_directory(folder / "real");
  fs::create_directory_symlink(folder / "real", folder / "linked");
  RecordFile::Open(folder / "linked", "User.Dat").Put(1, Filled(5));
  EXPECT_EQ(fs::file_size(folder / "real" / "User.Dat"), 128u);
}

TEST(FileLookup, TheExactSpellingWinsOverOthers) {
  TempFolder folder;
  for (const char* name : {"Deco2.bmp", "deco2.BMP", "DECO2.bmp"}) std::ofstream(folder / name) << name;
  const struct {
    std::string_view asked;
    std::string found;
  } cases[] = {
      {"deco2.bmp", "DECO2.bmp"},  // no exact spelling: the first in name order
      {"deco2.BMP", "deco2.BMP"},
      {"Deco2.bmp", "Deco2.bmp"},
  };
  for (const auto& c : cases) EXPECT_EQ(FindIgnoringCase(folder.path(), c.asked), folder / c.found) << c.asked;
}

}  // namespace
}  // namespace mogpon

// Record files grow by whole records, read missing bytes as zeros, find their file in any
// letter case, stay locked against a second copy of the game, and report every failure.
// The cases that need what Windows lacks are in posix_only_test.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "data/platform_file.h"
#include "data/record_file.h"
#include "data/utf8_path.h"
#include "data_test_support.h"

namespace mogpon {
namespace {

namespace fs = std::filesystem;
using testing::Filled;
using testing::RandomBytes;
using testing::FileSizeLimit;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;
using Operation = DataFileError::Operation;

// Copies the half-open range [from, to), so Slice(bytes, 128, 200) gives 72 bytes. The bounds are
// not checked: to must not exceed bytes.size(), nor from exceed to.
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to)};
}

// Turns a record into the type that Slice and ReadBytes give, since EXPECT_EQ needs two operands
// it can compare.
std::vector<std::uint8_t> AsVector(const RecordFile::Record& record) { return {record.begin(), record.end()}; }

TEST(RecordFile, NewFilesGrowByWholeRecords) {
  const struct {
    const char* name;
    int records;
    std::uintmax_t size;
  } cases[] = {
      {"User.Dat", 8, 1024},
      {"Hscore.DAT", 10, 1280},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    RecordFile file = RecordFile::Open(folder.path(), c.name);
    EXPECT_EQ(fs::file_size(folder / c.name), 0u) << "created empty";
    // Each record is filled with its own number, so one stored in another's place would show up
    // when read back below.
    for (int n = 1; n <= c.records; ++n) file.Put(n, Filled(static_cast<std::uint8_t>(n)));
    EXPECT_EQ(fs::file_size(folder / c.name), c.size) << c.name;
    for (int n = 1; n <= c.records; ++n) EXPECT_EQ(file.Get(n), Filled(static_cast<std::uint8_t>(n))) << n;
  }
}

TEST(RecordFile, MissingBytesReadAsZeros) {
  TempFolder folder;
  const auto bytes = RandomBytes(200, 1);  // one whole record and 72 bytes of the next
  WriteBytes(folder / "Hscore.DAT", bytes);
  RecordFile file = RecordFile::Open(folder.path(), "Hscore.DAT");

  EXPECT_EQ(AsVector(file.Get(1)), Slice(bytes, 0, 128));
  std::vector<std::uint8_t> shortRecord = Slice(bytes, 128, 200);
  // The 72 bytes the file holds are followed by 56 zeros to make up the 128 of a record.
  shortRecord.resize(128, 0);
  EXPECT_EQ(AsVector(file.Get(2)), shortRecord);
  EXPECT_EQ(file.Get(3), RecordFile::Record{});
  // Far beyond the end, a read gives zeros rather than an error. It must not lengthen the file
  // either: the size of 640 expected after the Put below would not hold if it did.
  EXPECT_EQ(file.Get(1000000), RecordFile::Record{});

  // Writing past the end leaves a gap that reads as zeros.
  file.Put(5, Filled(7));
  // Record 5 takes bytes 512 to 639, so the file ends right after it, at 5 * 128.
  EXPECT_EQ(fs::file_size(folder / "Hscore.DAT"), 640u);
  // Record 4 is bytes 384 to 511, which lie wholly in the gap between the old end at 200 and
  // record 5.
  EXPECT_EQ(file.Get(4), RecordFile::Record{});
  EXPECT_EQ(file.Get(5), Filled(7));
}

TEST(RecordFile, PutKeepsTheRestOfALongerFile) {
  TempFolder folder;
  // 2000 is no multiple of 128: after 15 whole records (1920 bytes) there are 80 bytes more, which
  // a Put must neither cut off nor pad.
  const auto bytes = RandomBytes(2000, 2);
  WriteBytes(folder / "User.Dat", bytes);
  // The RecordFile is a temporary, closed at the end of this statement, before the bytes are read
  // back.
  RecordFile::Open(folder.path(), "User.Dat").Put(2, Filled(9));
  auto expected = bytes;
  std::fill(expected.begin() + 128, expected.begin() + 256, 9);
  EXPECT_EQ(ReadBytes(folder / "User.Dat"), expected);
}

TEST(RecordFile, RecordNumbersStartAtOne) {
  TempFolder folder;
  RecordFile file = RecordFile::Open(folder.path(), "User.Dat");
  // Record n starts at (n - 1) * 128, so 0 and -1 would lie before the start of the file.
  for (int n : {0, -1}) {
    EXPECT_THROW(file.Get(n), DataFileError) << n;
    EXPECT_THROW(file.Put(n, Filled(1)), DataFileError) << n;
  }
  // A refused Put has written nothing: the file is as empty as when it was created.
  EXPECT_EQ(fs::file_size(folder / "User.Dat"), 0u);
}

TEST(RecordFile, AnExistingFileInAnotherCaseIsOpened) {
  TempFolder folder;
  const auto bytes = RandomBytes(256, 3);
  WriteBytes(folder / "user.dat", bytes);
  {
    RecordFile file = RecordFile::Open(folder.path(), "User.Dat");
    // The path has the spelling found on disk, not the one asked for.
    EXPECT_EQ(file.path(), folder / "user.dat");
    EXPECT_EQ(AsVector(file.Get(2)), Slice(bytes, 128, 256));
    file.Put(1, Filled(4));
  }
  std::vector<fs::path> entries;
  // Every entry is gathered, so that a User.Dat newly made beside user.dat would fail the
  // comparison.
  for (const auto& entry : fs::directory_iterator(folder.path())) entries.push_back(entry.path().filename());
  EXPECT_EQ(entries, std::vector<fs::path>{"user.dat"});
  EXPECT_EQ(Slice(ReadBytes(folder / "user.dat"), 0, 128), AsVector(Filled(4)));
}

TEST(RecordFile, ASecondOpenOfTheSameFileIsRefused) {
  const struct {
    const char* name;
    const char* otherSpelling;
  } cases[] = {
      {"User.Dat", "USER.DAT"},
      {"Hscore.DAT", "hscore.dat"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    {
      RecordFile first = RecordFile::Open(folder.path(), c.name);
      first.Put(1, Filled(1));
      // The second spelling must lead to the same file and so meet the same lock, instead of
      // creating a file of its own. The error names the file as the first open spelled it in both
      // cases.
      for (const char* name : {c.name, c.otherSpelling}) {
        try {
          RecordFile::Open(folder.path(), name);
          ADD_FAILURE() << name << " opened twice";
        } catch (const DataFileError& error) {
          EXPECT_EQ(error.operation(), Operation::Lock);
          EXPECT_EQ(error.reason(), "in use by another running game");
          EXPECT_EQ(error.file(), folder / c.name);
          EXPECT_NE(std::string(error.what()).find(c.name), std::string::npos) << error.what();
        }
      }
      // The refused attempts must not have closed the first file or broken its access; the record
      // written here is read after reopening.
      first.Put(2, Filled(2));  // the first stays usable
    }
    // Closing releases the lock.
    RecordFile again = RecordFile::Open(folder.path(), c.name);
    EXPECT_EQ(again.Get(2), Filled(2));
  }
}

TEST(RecordFile, FilesThatCannotBeOpenedAreReported) {
  // setup returns the folder to open User.Dat in; each fails as the system says.
  const struct {
    const char* what;
    std::function<fs::path(const TempFolder&)> setup;
  } cases[] = {
      {"a folder named User.Dat",
       [](const TempFolder& f) {
         fs::create_directory(f / "User.Dat");
         return f.path();
       }},
      {"a folder named user.dat",
       [](const TempFolder& f) {
         // The search ignores letter case, so this folder stands in the file's place just as one
         // named User.Dat does.
         fs::create_directory(f / "user.dat");
         return f.path();
       }},
      {"a folder that is a file",
       [](const TempFolder& f) {
         WriteBytes(f / "plain", {});
         return f / "plain";
       }},
      {"a missing folder", [](const TempFolder& f) { return f / "missing"; }},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const fs::path where = c.setup(folder);
    try {
      RecordFile::Open(where, "User.Dat");
      ADD_FAILURE() << c.what << ": opened";
    } catch (const DataFileError& error) {
      EXPECT_EQ(error.operation(), Operation::Open) << c.what;
      EXPECT_NE(error.systemError(), 0) << c.what;
      // The expected words come from the error number, since each system phrases its errors
      // differently.
      EXPECT_EQ(error.reason(), SystemErrorReason(error.systemError())) << c.what;
      // Only the folder is compared, because the file's own name may be spelled User.Dat or
      // user.dat depending on the case.
      EXPECT_EQ(error.file().parent_path(), where) << c.what;
      EXPECT_NE(std::string(error.what()).find(Utf8Of(error.file())), std::string::npos) << error.what();
    }
  }
}

// A game started in its own folder opens "./User.Dat"; the player is told which folder.
TEST(RecordFile, FilesAreNamedByTheirAbsolutePath) {
  TempFolder folder;
  fs::create_directory(folder / "sub");
  // The working folder belongs to the whole process, so it is put back at the end for the tests
  // that follow. The EXPECT checks in between do not leave the function when they fail.
  const fs::path oldWorkingFolder = fs::current_path();
  fs::current_path(folder.path());
  // "sub/.." needs the folder sub made above; the empty path stands for the working folder. All
  // three must come out as the same absolute path.
  for (const char* relative : {".", "sub/..", ""}) {
    // The temporary closes here and gives up its lock, so the next pass can open the same
    // Hscore.DAT again.
    EXPECT_EQ(RecordFile::Open(relative, "Hscore.DAT").path(), folder / "Hscore.DAT") << relative;
    fs::create_directory(folder / "User.Dat");
    try {
      RecordFile::Open(relative, "User.Dat");
      ADD_FAILURE() << relative << ": a folder opened as User.Dat";
    } catch (const DataFileError& error) {
      EXPECT_EQ(error.file(), folder / "User.Dat") << relative;
      EXPECT_NE(std::string(error.what()).find(Utf8Of(folder / "User.Dat")), std::string::npos) << error.what();
    }
    // Removed so that the next pass can make it anew and Hscore.DAT is again the only file beside
    // sub.
    fs::remove(folder / "User.Dat");
  }
  fs::current_path(oldWorkingFolder);
}

// Folder names are UTF-8 to the program and UTF-16 to Windows, never its ANSI code page.
TEST(RecordFile, AFolderWithAJapaneseNameIsUsedAndNamed) {
  TempFolder folder;
  const fs::path japanese = folder / "江戸のデータ";
  fs::create_directory(japanese);
  // Checks first that the folder really got this name on disk; it is the only entry, so the
  // iterator's first one is it.
  EXPECT_EQ(fs::directory_iterator(folder.path())->path().filename().u16string(), u"江戸のデータ");
  RecordFile::Open(japanese, "User.Dat").Put(1, Filled(8));
  EXPECT_EQ(fs::file_size(japanese / "User.Dat"), 128u);
  fs::create_directory(japanese / "Hscore.DAT");
  try {
    RecordFile::Open(japanese, "Hscore.DAT");
    ADD_FAILURE() << "a folder opened as Hscore.DAT";
  } catch (const DataFileError& error) {
    EXPECT_NE(std::string(error.what()).find("江戸のデータ"), std::string::npos) << error.what();
  }
}

TEST(RecordFile, AFailedWriteIsReportedAndTakenBack) {
  TempFolder folder;
  // Declared outside the block so that the same open file can be used again once the limit is
  // lifted.
  std::optional<RecordFile> file;
  {
    // The limit is 320 bytes, and record 3 would take bytes 256 to 383, so its write can stop
    // halfway.
    FileSizeLimit limit(2 * 128 + 64);  // room for half of record 3
    file.emplace(RecordFile::Open(folder.path(), "Hscore.DAT"));
    file->Put(1, Filled(1));
    file->Put(2, Filled(2));
    const auto before = ReadBytes(folder / "Hscore.DAT");
    // Record 3 crosses the limit, while record 5, starting at byte 512, lies wholly beyond it.
    // Either way the file must go back to its 256 bytes, with no gap left behind.
    for (int n : {3, 5}) {
      try {
        file->Put(n, Filled(3));
        ADD_FAILURE() << "record " << n << " written past the limit";
      } catch (const DataFileError& error) {
        EXPECT_EQ(error.operation(), Operation::Write);
        EXPECT_EQ(error.systemError(), FileTooLargeError());
        EXPECT_EQ(error.reason(), SystemErrorReason(FileTooLargeError()));
        EXPECT_EQ(error.file(), folder / "Hscore.DAT");
      }
      EXPECT_EQ(ReadBytes(folder / "Hscore.DAT"), before) << "no half-written record " << n;
    }
    file->Put(1, Filled(9));  // within the file, still fine
  }
  EXPECT_EQ(file->Get(1), Filled(9));
  // Nothing of the failed attempt is left to read: record 3 is again beyond the end, hence zeros.
  EXPECT_EQ(file->Get(3), RecordFile::Record{});
  file->Put(3, Filled(3));
  // Three whole records, 3 * 128: the same object writes normally after its failures, and the
  // failed record 5 has not lengthened the file.
  EXPECT_EQ(fs::file_size(folder / "Hscore.DAT"), 384u);
}

}  // namespace
}  // namespace mogpon

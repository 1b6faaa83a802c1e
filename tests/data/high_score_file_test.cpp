// The high-score table ranks and enters games through the real Hscore.DAT, and the file
// holds what the table shows after it is closed and opened again.
#include <gtest/gtest.h>

#include "data/high_score_file.h"
#include "data_test_support.h"

namespace mogpon {
namespace {

namespace fs = std::filesystem;
using testing::RandomBytes;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

const LocalDateTime kNow{2026, 12, 16, 11, 45, 18};

void WriteTable(const fs::path& folder, const std::vector<std::int16_t>& scores) {
  HighScoreFile file(folder);
  int n = 1;
  for (std::int16_t score : scores) {
    ScoreRecord record;
    record.Name = FixedText20::From(u"選手" + std::u16string(1, static_cast<char16_t>(u'0' + n)));
    record.Score = score;
    record.TimeLimit = 30;
    record.SpeedLevel = 13;
    record.PlayDate = 45000 + n;
    file.PutScore(n++, record);
  }
}

std::vector<ScoreRecord> ReadTable(const fs::path& folder) {
  HighScoreFile file(folder);
  std::vector<ScoreRecord> records;
  for (int n = 1; n <= 10; ++n) records.push_back(file.GetScore(n));
  return records;
}

std::vector<std::int16_t> ScoresOf(const std::vector<ScoreRecord>& records) {
  std::vector<std::int16_t> scores;
  for (const auto& record : records) scores.push_back(record.Score);
  return scores;
}

TEST(HighScoreFile, GamesRankAndEnterThroughTheFile) {
  const struct { std::int16_t score; int ranks; std::vector<std::int16_t> after; } cases[] = {
      {95, 5, {500, 400, 300, 200, 100, 95, 90, 80, 70, 60}},
      {500, 10, {500, 500, 400, 300, 200, 100, 90, 80, 70, 60}},  // equal to the top goes on top
      {49, 0, {500, 400, 300, 200, 100, 90, 80, 70, 60, 50}},     // below the last: nothing written
      {50, 1, {500, 400, 300, 200, 100, 90, 80, 70, 60, 50}},     // the last entry replaced
  };
  for (const auto& c : cases) {
    TempFolder folder;
    WriteTable(folder.path(), {500, 400, 300, 200, 100, 90, 80, 70, 60, 50});
    const auto before = ReadBytes(folder / "Hscore.DAT");
    {
      HighScoreFile file(folder.path());
      HiScoreTable table(file);
      table.LoadTable();
      const int ranks = table.CountRanks(c.score);
      EXPECT_EQ(ranks, c.ranks) << c.score;
      if (ranks != 0) table.InsertEntry(ranks, FixedText20::From(u"新記録"), c.score, GameSettings{}, kNow);
    }
    if (c.ranks == 0) {
      EXPECT_EQ(ReadBytes(folder / "Hscore.DAT"), before);
      continue;
    }
    const auto records = ReadTable(folder.path());
    EXPECT_EQ(ScoresOf(records), c.after) << c.score;
    const ScoreRecord& entry = records[static_cast<std::size_t>(10 - c.ranks)];
    EXPECT_EQ(entry.Name, FixedText20::From(u"新記録"));
    EXPECT_EQ(entry.PlayDate, DayCountOf(2026, 12, 16));
    EXPECT_EQ(entry.PlayTime, TimeOfDayOf(11, 45, 18));
    EXPECT_EQ(entry.TimeLimit, 30);
    EXPECT_EQ(entry.SpeedLevel, 13);
    if (c.ranks > 1) {
      EXPECT_EQ(records[static_cast<std::size_t>(11 - c.ranks)].PlayDate, 45000 + 11 - c.ranks) << "moved down";
    }
  }
}

TEST(HighScoreFile, AFreshFileGivesEveryGameTheTop) {
  TempFolder folder;
  {
    HighScoreFile file(folder.path());
    HiScoreTable table(file);
    table.LoadTable();
    for (const auto& entry : table.Entries()) EXPECT_EQ(entry.Name.Chars(), std::u16string(20, u'\0'));
    const int ranks = table.CountRanks(0);
    EXPECT_EQ(ranks, 10);
    table.InsertEntry(ranks, FixedText20::From(u"XYZ"), 0, GameSettings{}, kNow);
  }
  EXPECT_EQ(fs::file_size(folder / "Hscore.DAT"), 1280u);
  const auto records = ReadTable(folder.path());
  EXPECT_EQ(records[0].Name, FixedText20::From(u"XYZ"));
  for (std::size_t i = 1; i < 10; ++i) EXPECT_EQ(records[i].Name.Chars(), std::u16string(20, u'\0')) << i;
}

TEST(HighScoreFile, OddFilesLoadWithoutACrash) {
  const struct { const char* what; std::vector<std::uint8_t> bytes; } cases[] = {
      {"truncated", RandomBytes(700, 21)},
      {"garbage", RandomBytes(1280, 22)},
      {"oversized", RandomBytes(5000, 23)},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    WriteBytes(folder / "Hscore.DAT", c.bytes);
    HighScoreFile file(folder.path());
    HiScoreTable table(file);
    table.LoadTable();
    for (const auto& entry : table.Entries()) EXPECT_EQ(entry.Name.Chars().size(), 20u) << c.what;
    table.CountRanks(100);
  }
}

TEST(HighScoreFile, ASecondTableInTheSameFolderIsRefused) {
  TempFolder folder;
  HighScoreFile first(folder.path());
  EXPECT_THROW(HighScoreFile second(folder.path()), DataFileError);
}

}  // namespace
}  // namespace mogpon

// The high-score table ranks and enters games through the real Hscore.DAT, and the file
// holds what the table shows after it is closed and opened again.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/high_score_file.h"
#include "data/record_codec.h"
#include "data_test_support.h"

namespace mogpon {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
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
  const struct {
    std::int16_t score;
    int ranks;
    std::vector<std::int16_t> after;
  } cases[] = {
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
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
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

// Scores 1000, 900 ... 100: a game of kScores[i] + 50 enters at index i (10 - i places).
const std::vector<std::int16_t> kScores = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};

std::int16_t ScoreForPlace(int index) {
  return static_cast<std::int16_t>(kScores[static_cast<std::size_t>(index)] + 50);
}

// What a kill does to a save: it stops at a flush and nothing after it happens.
struct KilledAtFlush {};

// A save stopped at each of its flushes, for every place a game can enter: the file still
// holds every entry that stays (at worst the one being moved twice), loads, and takes the
// next game as a whole table.
TEST(HighScoreFile, ASaveCutShortAtAnyFlushKeepsEveryEntryThatStays) {
  const auto newName = FixedText20::From(u"新記録");
  for (int ranks = 1; ranks <= 10; ++ranks) {
    const int place = 10 - ranks;
    for (int killAt = 1; killAt <= ranks; ++killAt) {
      const std::string where = "ranks " + std::to_string(ranks) + ", killed at flush " + std::to_string(killAt);
      TempFolder folder;
      WriteTable(folder.path(), kScores);
      const auto before = ReadTable(folder.path());
      {
        RecordFile file = RecordFile::Open(folder.path(), kHighScoreFileName);
        int flushes = 0;
        file.OnFlushed([&](int) {
          if (++flushes == killAt) throw KilledAtFlush{};
        });
        HighScoreFile scores(std::move(file));
        HiScoreTable table(scores);
        table.LoadTable();
        ASSERT_EQ(table.CountRanks(ScoreForPlace(place)), ranks) << where;
        EXPECT_THROW(table.InsertEntry(ranks, newName, ScoreForPlace(place), GameSettings{}, kNow), KilledAtFlush)
            << where;
      }

      EXPECT_EQ(fs::file_size(folder / "Hscore.DAT"), 1280u) << where;
      const auto after = ReadTable(folder.path());
      // Every entry but the last stays in the table, in order.
      auto next = after.begin();
      for (std::size_t i = 0; i + 1 < before.size(); ++i) {
        next = std::find(next, after.end(), before[i]);
        EXPECT_NE(next, after.end()) << where << ": entry " << i << " lost";
      }
      // Exactly: the records written so far hold their moved entries, the new entry only
      // once the save is whole, and the rest what they held.
      for (int n = 1; n <= 10; ++n) {
        const auto index = static_cast<std::size_t>(n - 1);
        const bool written = n > 10 - killAt;
        if (written && n == place + 1) EXPECT_EQ(after[index].Name, newName) << where << ", record " << n;
        else EXPECT_EQ(after[index], written ? before[index - 1] : before[index]) << where << ", record " << n;
      }
      EXPECT_TRUE(std::is_sorted(after.begin(), after.end(), [](const ScoreRecord& a, const ScoreRecord& b) {
        return a.Score > b.Score;
      })) << where;

      // The next run loads it and plays on: a top game moves the whole table down.
      {
        HighScoreFile scores(folder.path());
        HiScoreTable table(scores);
        table.LoadTable();
        EXPECT_EQ(table.CountRanks(2000), 10) << where;
        table.InsertEntry(10, FixedText20::From(u"次の試合"), 2000, GameSettings{}, kNow);
      }
      const auto nextRun = ReadTable(folder.path());
      EXPECT_EQ(nextRun[0].Name, FixedText20::From(u"次の試合")) << where;
      EXPECT_TRUE(std::equal(after.begin(), after.end() - 1, nextRun.begin() + 1)) << where;
    }
  }
}

// Writing only the changed records ends in the same bytes as writing all ten entries.
TEST(HighScoreFile, TheSavedBytesAreTheWholeTable) {
  const struct {
    const char* what;
    std::vector<std::int16_t> scores;
  } tables[] = {
      {"a full table", kScores},
      {"a fresh file", {}},
      {"three records", {1000, 900, 800}},
  };
  for (const auto& t : tables) {
    for (int place = 0; place < 10; ++place) {
      TempFolder folder;
      if (!t.scores.empty()) WriteTable(folder.path(), t.scores);
      std::vector<std::uint8_t> whole;
      {
        HighScoreFile scores(folder.path());
        HiScoreTable table(scores);
        table.LoadTable();
        const int ranks = table.CountRanks(ScoreForPlace(place));
        if (ranks == 0) continue;
        table.InsertEntry(ranks, FixedText20::From(u"新記録"), ScoreForPlace(place), GameSettings{}, kNow);
        for (const ScoreRecord& entry : table.Entries()) {
          const RecordFile::Record record = EncodeScoreRecord(entry);
          whole.insert(whole.end(), record.begin(), record.end());
        }
      }
      EXPECT_EQ(ReadBytes(folder / "Hscore.DAT"), whole) << t.what << ", place " << place;
    }
  }
}

// A file that cannot grow to its full length (a full disk) is left as it was.
TEST(HighScoreFile, AWriteErrorWhileTheFileGrowsLeavesItAsItWas) {
  const struct {
    const char* what;
    std::vector<std::int16_t> scores;
  } tables[] = {
      {"a fresh file", {}},
      {"eight records", {1000, 900, 800, 700, 600, 500, 400, 300}},
  };
  for (const auto& t : tables) {
    TempFolder folder;
    if (!t.scores.empty()) WriteTable(folder.path(), t.scores);
    const auto before = ReadBytes(folder / "Hscore.DAT");
    {
      FileSizeLimit limit(1100);
      HighScoreFile scores(folder.path());
      HiScoreTable table(scores);
      table.LoadTable();
      const int ranks = table.CountRanks(2000);
      EXPECT_THROW(table.InsertEntry(ranks, FixedText20::From(u"新記録"), 2000, GameSettings{}, kNow), DataFileError)
          << t.what;
    }
    EXPECT_EQ(ReadBytes(folder / "Hscore.DAT"), before) << t.what;
  }
}

TEST(HighScoreFile, ASecondTableInTheSameFolderIsRefused) {
  TempFolder folder;
  HighScoreFile first(folder.path());
  EXPECT_THROW(HighScoreFile second(folder.path()), DataFileError);
}

}  // namespace
}  // namespace mogpon

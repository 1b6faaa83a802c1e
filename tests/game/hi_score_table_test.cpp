// Final scores rank against the saved table and enter it at the right place, with the file
// rewritten to match.
#include <gtest/gtest.h>

#include <map>

#include "game/hi_score_table.h"

namespace mogpon {
namespace {

// Stands in for the score file and logs the record numbers passed to GetScore and PutScore, so the
// tests can check which records are touched and in what order. Code that goes straight to the map
// leaves no trace in the logs.
class MemoryScores : public ScoreRecordStore {
 public:
  std::map<int, ScoreRecord> records;
  std::vector<int> reads;
  std::vector<int> writes;

  ScoreRecord GetScore(int n) override {
    reads.push_back(n);
    auto it = records.find(n);
    // A record not in the map reads as a name of twenty NUL characters, and reading it does not
    // add it.
    return it == records.end() ? ScoreRecord{FixedText20::From(std::u16string(20, u'\0'))} : it->second;
  }
  void PutScore(int n, const ScoreRecord& record) override {
    records[n] = record;
    writes.push_back(n);
  }
};

// Fills records from 1 upward, best score first as the ranking expects. Names run one behind the
// record numbers, P0 in record 1 to P9 in record 10, so ten entries are the most that keep a digit
// in the name.
MemoryScores TableOf(std::initializer_list<std::int16_t> scores) {
  MemoryScores store;
  int n = 1;
  for (std::int16_t score : scores) {
    ScoreRecord record;
    record.Name = FixedText20::From(u"P" + std::u16string(1, static_cast<char16_t>(u'0' + n - 1)));
    record.Score = score;
    store.records[n++] = record;
  }
  return store;
}

std::vector<std::int16_t> ScoresOf(MemoryScores& store) {
  std::vector<std::int16_t> scores;
  for (int n = 1; n <= 10; ++n) scores.push_back(store.records[n].Score);
  return scores;
}

// Counting starts at record 10 and stops at the first score that is higher, which is still read.
// For 95, records 10 to 6 (50 to 90) are passed and the 100 in record 5 ends it: 5 ranks, six
// reads. An equal score is passed too, so 50 gets 1 rank.
TEST(HiScoreTable, CountRanksExamples) {
  const struct {
    std::int16_t score;
    int ranks;
    std::vector<int> reads;
  } cases[] = {
      {95, 5, {10, 9, 8, 7, 6, 5}},
      {500, 10, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
      {49, 0, {10}},
      {50, 1, {10, 9}},
  };
  for (const auto& c : cases) {
    MemoryScores store = TableOf({500, 400, 300, 200, 100, 90, 80, 70, 60, 50});
    HiScoreTable table(store);
    EXPECT_EQ(table.CountRanks(c.score), c.ranks) << c.score;
    EXPECT_EQ(store.reads, c.reads) << c.score;
    EXPECT_TRUE(store.writes.empty());
  }
}

// Only the records from the new entry's place down are written, the last first and the new
// entry last: a save cut short then never loses an entry that stays.
TEST(HiScoreTable, InsertMovesEntriesDownAndWritesTheChangedRecordsFromTheBottomUp) {
  const struct {
    std::int16_t score;
    std::vector<std::int16_t> after;
  } cases[] = {
      {95, {500, 400, 300, 200, 100, 95, 90, 80, 70, 60}},
      {500, {500, 500, 400, 300, 200, 100, 90, 80, 70, 60}},
      {50, {500, 400, 300, 200, 100, 90, 80, 70, 60, 50}},
      {55, {500, 400, 300, 200, 100, 90, 80, 70, 60, 55}},
  };
  for (const auto& c : cases) {
    MemoryScores store = TableOf({500, 400, 300, 200, 100, 90, 80, 70, 60, 50});
    HiScoreTable table(store);
    table.LoadTable();
    const int ranks = table.CountRanks(c.score);
    table.InsertEntry(ranks, FixedText20::From(u"NEW"), c.score, GameSettings{}, {2026, 12, 16, 11, 45, 18});
    EXPECT_EQ(ScoresOf(store), c.after) << c.score;
    std::vector<int> bottomUp;
    // The new entry lands in record 11 - ranks: 95 has 5 ranks, goes to record 6, and the writes
    // run 10, 9, 8, 7, 6. With one rank only record 10 is written.
    for (int n = 10; n >= 11 - ranks; --n) bottomUp.push_back(n);
    EXPECT_EQ(store.writes, bottomUp) << c.score;
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(store.records[n], table.Entries()[static_cast<std::size_t>(n - 1)]) << n;
    const ScoreRecord& entry = table.Entries()[10 - ranks];
    EXPECT_EQ(entry.Name, FixedText20::From(u"NEW"));
    EXPECT_EQ(store.records[11 - ranks], entry);
  }
}

// A score of 0 ties with the ten empty records and ties are passed, so it still takes first place.
TEST(HiScoreTable, NewEntryFields) {
  MemoryScores store;  // a fresh file: every record reads as zero bytes
  HiScoreTable table(store);
  table.LoadTable();
  const int ranks = table.CountRanks(0);
  EXPECT_EQ(ranks, 10);
  GameSettings settings;  // 750 ms is level 13
  settings.Jikan = 120;
  table.InsertEntry(ranks, FixedText20::From(u"たろう"), 0, settings, {2026, 12, 16, 11, 45, 18});
  const ScoreRecord& top = store.records[1];
  EXPECT_EQ(top.Name, FixedText20::From(u"たろう"));
  EXPECT_EQ(top.Score, 0);
  EXPECT_EQ(top.TimeLimit, 120);
  EXPECT_EQ(top.SpeedLevel, 13);
  // The date is a count of days from 30 December 1899, and the time a fraction of a day: 11:45:18
  // is 42318 of 86400 seconds.
  EXPECT_EQ(top.PlayDate, 46372.0);
  EXPECT_EQ(top.PlayTime, 42318.0 / 86400.0);
  // The empty record that was first has moved down to second.
  EXPECT_EQ(store.records[2].Name, FixedText20::From(std::u16string(20, u'\0')));
}

}  // namespace
}  // namespace mogpon

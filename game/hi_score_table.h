#pragma once
// The ten best games, best first, mirrored from the high-score file.
//
// Usage: LoadTable() once when the main window loads. At the end of each game
// CountRanks(finalScore) tells how many places the game earns; when that is not zero,
// InsertEntry() puts the game in and writes the records that change. Entries only ever
// enter through InsertEntry, so the table stays in descending order without sorting.

#include <array>
#include <cstdint>

#include "calendar.h"
#include "game_settings.h"
#include "records.h"

namespace mogpon {

// Where the table's records live: record n (1..10) of the high-score file.
class ScoreRecordStore {
 public:
  virtual ~ScoreRecordStore() = default;
  virtual ScoreRecord GetScore(int recordNumber) = 0;
  virtual void PutScore(int recordNumber, const ScoreRecord& record) = 0;
};

class HiScoreTable {
 public:
  static constexpr int kPlaces = 10;

  explicit HiScoreTable(ScoreRecordStore& store) : store_(store) {}

  void LoadTable();

  // Walks the file from the last place up, re-reading each record it reaches, and counts
  // the places whose score the final score reaches (an equal score passes). 0..10.
  int CountRanks(std::int16_t finalScore);

  // Puts the game at place 10 - ranks (index), moving the entries below it down one and
  // dropping the last, then writes the records that changed, the last record first and
  // the new entry last. Only for ranks 1..10.
  void InsertEntry(int ranks, const FixedText20& name, std::int16_t finalScore, const GameSettings& settings,
                   const LocalDateTime& now);

  const std::array<ScoreRecord, kPlaces>& Entries() const { return entries_; }

 private:
  ScoreRecordStore& store_;
  std::array<ScoreRecord, kPlaces> entries_{};
};

}  // namespace mogpon

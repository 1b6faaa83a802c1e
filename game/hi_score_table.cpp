#include "hi_score_table.h"

#include "single_math.h"

namespace mogpon {

void HiScoreTable::LoadTable() {
  for (int i = 0; i < kPlaces; ++i) entries_[i] = store_.GetScore(i + 1);
}

int HiScoreTable::CountRanks(std::int16_t finalScore) {
  int ranks = 0;
  for (int i = kPlaces - 1; i >= 0; --i) {
    entries_[i] = store_.GetScore(i + 1);
    if (finalScore < entries_[i].Score) break;
    ++ranks;
  }
  return ranks;
}

void HiScoreTable::InsertEntry(int ranks, const FixedText20& name, std::int16_t finalScore,
                               const GameSettings& settings, const LocalDateTime& now) {
  if (ranks < 1 || ranks > kPlaces) return;
  for (int k = 1; k <= ranks - 1; ++k) entries_[kPlaces - k] = entries_[kPlaces - 1 - k];

  ScoreRecord& entry = entries_[kPlaces - ranks];
  entry.Name = name;
  entry.Score = finalScore;
  entry.PlayDate = DayCountOf(now.year, now.month, now.day);
  entry.TimeLimit = ToInt16(settings.Jikan);
  entry.SpeedLevel = ToInt16(GameSettings::SpeedLevelOf(settings.SpeedA));
  entry.PlayTime = TimeOfDayOf(now.hour, now.minute, now.second);

  // Only the records from the new entry's place down change. They are written from the
  // bottom up, the new entry last, so a save cut short by a crash or a write error leaves
  // every entry that stays in the file, at worst with the one being moved in two places.
  // The first write is the last record, which takes a file that is still growing to its
  // full length at once.
  for (int i = kPlaces - 1; i >= kPlaces - ranks; --i) store_.PutScore(i + 1, entries_[i]);
}

}  // namespace mogpon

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

  for (int i = 0; i < kPlaces; ++i) store_.PutScore(i + 1, entries_[i]);
}

}  // namespace mogpon

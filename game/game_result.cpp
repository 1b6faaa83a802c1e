/*
 * Works out a game's shot rate and overall score and folds them into the running statistics.
 * ScoreGame keeps fractions in PlayerStats; StatsOfSlot and StoreStatistics carry the figures from
 * and to a slot, whose fields are whole numbers. The menu figures come from the slot alone.
 */
#include "game_result.h"

#include "number_text.h"
#include "single_math.h"

namespace mogpon {

GameResult ScoreGame(std::int16_t tensu, std::int32_t parsent, PlayerStats& stats) {
  GameResult result;
  result.points = tensu;
  stats.Shots = SaturatingAdd(stats.Shots, parsent);

  const float hits = static_cast<float>(tensu) / 10.0f;
  if (parsent != 0) {
    const float share = hits / static_cast<float>(parsent);
    result.rate = IntOf(share * 100.0f);
  }
  // An absent rate counts as 0, so a game without shots scores 0 overall and still enters the
  // average. With 150 points from 20 shots the rate is 75 and the overall score 112.5.
  const float product = static_cast<float>(tensu) * result.rate.value_or(0.0f);
  result.overall = product / 100.0f;

  // Average times Games restores the old sum, so Games is raised only afterwards: 100 over 3 games
  // plus 112.5 gives 412.5 / 4 = 103.125.
  const float total = stats.Average * static_cast<float>(stats.Games) + result.overall;
  stats.Average = total / static_cast<float>(static_cast<std::int64_t>(stats.Games) + 1);
  stats.Games = SaturatingAdd(stats.Games, 1);
  stats.Hits = stats.Hits + hits;

  result.message = IntegerText(tensu) + "点，シュート率" + (result.rate ? SingleText(*result.rate) : "") + "％，総合" +
                   SingleText(result.overall);
  return result;
}

std::int16_t FinalScore(const GameResult& result) { return ToInt16(result.overall); }

std::string AverageScoreText(const UserRecord& slot) { return IntegerText(slot.Average); }

std::optional<std::int64_t> ShotRate(const UserRecord& slot) {
  if (slot.Shots == 0) return std::nullopt;
  const double rate = static_cast<double>(slot.Hits) / static_cast<double>(slot.Shots) * 100.0;
  return static_cast<std::int64_t>(IntOf(rate));
}

std::optional<std::string> ShotRateText(const UserRecord& slot) {
  const auto rate = ShotRate(slot);
  if (!rate) return std::nullopt;
  return IntegerText(*rate) + "%";
}

void StoreStatistics(const PlayerStats& stats, UserRecord& slot) {
  slot.Games = ToInt16(stats.Games);
  slot.Average = ToInt16(stats.Average);
  slot.Hits = ToInt16(stats.Hits);
  slot.Shots = stats.Shots;
}

PlayerStats StatsOfSlot(const UserRecord& slot) {
  return {slot.Name, slot.Games, static_cast<float>(slot.Average), static_cast<float>(slot.Hits), slot.Shots};
}

}  // namespace mogpon

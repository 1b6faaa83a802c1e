// A finished game yields the exact result message, final score and statistics updates.
#include <gtest/gtest.h>

#include "game/game_result.h"

namespace mogpon {
namespace {

// The cases fit ten points a hit and a shot rate cut to a whole percent. For 70 points in 9 shots,
// 7 hits give 77.78, kept as 77; the overall is 70 * 77 / 100 = 53.9, and the final score rounds
// that to 54.
TEST(GameResult, MessagesAndFinalScores) {
  const struct {
    std::int16_t tensu;
    std::int32_t parsent;
    // Empty when no shot was made, as distinct from 0 when shots were made and none hit; the
    // message then has no figure before its percent sign.
    std::optional<float> rate;
    float overall;
    const char* message;
    std::int16_t finalScore;
  } cases[] = {
      {150, 20, 75.0f, 112.5f, "150点，シュート率75％，総合112.5", 112},
      {70, 9, 77.0f, 53.9f, "70点，シュート率77％，総合53.9", 54},
      {0, 5, 0.0f, 0.0f, "0点，シュート率0％，総合0", 0},
      {0, 0, std::nullopt, 0.0f, "0点，シュート率％，総合0", 0},
      {10, 3, 33.0f, 3.3f, "10点，シュート率33％，総合3.3", 3},
      {50, 5, 100.0f, 50.0f, "50点，シュート率100％，総合50", 50},
      {32760, 3276, 100.0f, 32760.0f, "32760点，シュート率100％，総合32760", 32760},
  };
  for (const auto& c : cases) {
    PlayerStats stats;
    // ScoreGame also updates the statistics passed in, so each case starts from fresh ones.
    const GameResult result = ScoreGame(c.tensu, c.parsent, stats);
    EXPECT_EQ(result.rate, c.rate) << c.message;
    EXPECT_EQ(result.overall, c.overall) << c.message;
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(FinalScore(result), c.finalScore) << c.message;
  }
}

// Only exact halves go to the even neighbour: 112.5 falls to 112 but 113.5 rises to 114, while
// 112.49 and 53.9 simply go to the nearest whole number.
TEST(GameResult, FinalScoreRoundsHalvesToEven) {
  const struct {
    float overall;
    std::int16_t score;
  } cases[] = {{112.5f, 112}, {113.5f, 114}, {0.5f, 0}, {1.5f, 2}, {53.9f, 54}, {112.49f, 112}};
  for (const auto& c : cases) {
    GameResult result;
    result.overall = c.overall;
    EXPECT_EQ(FinalScore(result), c.score) << c.overall;
  }
}

TEST(GameResult, StatisticsFollowEachGame) {
  PlayerStats stats;
  stats.Games = 3;
  stats.Average = 40;
  stats.Hits = 12;
  stats.Shots = 100;
  // Overall 62: 100 points, 10 hits in 16 shots, a shot rate of 62 %.
  const GameResult result = ScoreGame(100, 16, stats);
  EXPECT_EQ(result.overall, 62.0f);
  EXPECT_EQ(stats.Games, 4);
  // The old average is weighted by the games before this one: (40 * 3 + 62) / 4 = 45.5.
  EXPECT_EQ(stats.Average, (40.0f * 3.0f + 62.0f) / 4.0f);
  EXPECT_EQ(stats.Hits, 22.0f);
  EXPECT_EQ(stats.Shots, 116);

  PlayerStats worked;
  worked.Games = 3;
  worked.Average = 40;
  // Overall 60 exactly: 60 points, 6 hits in 6 shots.
  ScoreGame(60, 6, worked);
  EXPECT_EQ(worked.Average, 45.0f);
  EXPECT_EQ(worked.Games, 4);

  // A game stopped at once still counts and pulls the average toward zero.
  ScoreGame(0, 0, worked);
  EXPECT_EQ(worked.Games, 5);
  // Four games averaging 45 and one of 0 give 180 / 5 = 36.
  EXPECT_EQ(worked.Average, 36.0f);
  EXPECT_EQ(worked.Shots, 6);
}

TEST(GameResult, UserMenuFigures) {
  UserRecord slot;
  EXPECT_EQ(AverageScoreText(slot), "0");
  // Without shots there is nothing to divide by, so the text is absent rather than "0%".
  EXPECT_EQ(ShotRateText(slot), std::nullopt);
  slot.Average = 45;
  slot.Hits = 12;
  slot.Shots = 48;
  EXPECT_EQ(AverageScoreText(slot), "45");
  EXPECT_EQ(ShotRateText(slot), "25%");
  slot.Hits = 2;
  slot.Shots = 3;
  // 2 of 3 is 66.67 percent, cut to 66 and not rounded to 67.
  EXPECT_EQ(ShotRateText(slot), "66%");
}

TEST(GameResult, SavingRoundsHalvesToEvenAndClampsOverflow) {
  UserRecord slot;
  slot.Name = FixedText20::From(u"KEEP");
  PlayerStats stats;
  stats.Name = FixedText20::From(u"OTHER");
  stats.Games = 40000;  // more games than the field holds
  stats.Average = 112.5f;
  stats.Hits = 113.5f;
  stats.Shots = 123456;
  StoreStatistics(stats, slot);
  EXPECT_EQ(slot.Name, FixedText20::From(u"KEEP"));
  EXPECT_EQ(slot.Games, 32767);
  EXPECT_EQ(slot.Average, 112);
  EXPECT_EQ(slot.Hits, 114);
  EXPECT_EQ(slot.Shots, 123456);

  stats.Hits = 1e9f;
  stats.Average = std::numeric_limits<float>::quiet_NaN();  // from a damaged file's negative games
  // NaN compares false with both limits, so a range check alone could let it through; the slot
  // must get 0.
  StoreStatistics(stats, slot);
  EXPECT_EQ(slot.Hits, 32767);
  EXPECT_EQ(slot.Average, 0);

  EXPECT_EQ(StatsOfSlot(slot).Name, FixedText20::From(u"KEEP"));
  EXPECT_EQ(StatsOfSlot(slot).Hits, 32767.0f);
}

}  // namespace
}  // namespace mogpon

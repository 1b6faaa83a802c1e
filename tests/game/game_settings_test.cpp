// The speed level shown to the player and the timer interval convert as the settings
// dialog and the high-score entry expect, including the 750 -> 760 drift; and which games
// have a tune of their own.
#include <gtest/gtest.h>

#include "game/game_settings.h"

namespace mogpon {
namespace {

TEST(GameSettings, SpeedLevelOfTellingIntervals) {
  const struct {
    std::int16_t speedA;
    float level;
  } cases[] = {{1000, 1}, {980, 2}, {760, 13}, {750, 13}, {420, 30}};
  for (const auto& c : cases) EXPECT_EQ(GameSettings::SpeedLevelOf(c.speedA), c.level) << c.speedA;
}

TEST(GameSettings, EveryLevelRoundTripsThroughItsInterval) {
  for (std::int16_t level = 1; level <= 30; ++level) {
    const std::int16_t interval = GameSettings::IntervalOfLevel(level);
    EXPECT_EQ(interval, 1020 - 20 * level);
    EXPECT_EQ(GameSettings::SpeedLevelOf(interval), level);
  }
}

TEST(GameSettings, DefaultsAndAcceptingTheDialogUnchanged) {
  GameSettings settings;
  settings.ApplyDialog(99, 1);
  settings.ResetDefaults();
  EXPECT_EQ(settings.SpeedA, 750);
  EXPECT_EQ(settings.Jikan, 30);

  // The dialog shows level 13 for 750 ms; accepting it as shown gives 760 ms.
  const auto shownLevel = static_cast<std::int16_t>(GameSettings::SpeedLevelOf(settings.SpeedA));
  settings.ApplyDialog(settings.Jikan, shownLevel);
  EXPECT_EQ(settings.Jikan, 30);
  EXPECT_EQ(settings.SpeedA, 760);
}

TEST(GameSettings, GamesOfSixtyOneToOneHundredTwentySecondsHaveTheirOwnTune) {
  const struct {
    std::int16_t jikan;
    bool ownTune;
  } cases[] = {{10, false}, {60, false}, {61, true}, {90, true}, {120, true}, {121, false}, {180, false}};
  for (const auto& c : cases) {
    GameSettings settings;
    settings.Jikan = c.jikan;
    EXPECT_EQ(settings.HasOwnTune(), c.ownTune) << c.jikan;
  }
}

}  // namespace
}  // namespace mogpon

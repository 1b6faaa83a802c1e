// A game started, ticked and clicked through code counts down, scores and places the target
// exactly as the player sees it.
#include <gtest/gtest.h>

#include <vector>

#include "game/game_play.h"

namespace mogpon {
namespace {

struct RunOut {
  int ticks = 0;
  std::vector<std::string> texts;
};

// Ticks a started game until time is up.
RunOut RunToTimeUp(GamePlay& play) {
  RunOut out;
  for (;;) {
    const TickResult tick = play.Tick();
    ++out.ticks;
    out.texts.push_back(tick.countdownText);
    if (tick.timeUp) return out;
    if (out.ticks > 100000) ADD_FAILURE() << "game never ends";
    if (out.ticks > 100000) return out;
  }
}

TEST(GamePlay, ThirtySecondsAtDefaultSpeed) {
  GameSettings settings;
  GamePlay play(settings);
  play.Start();
  EXPECT_EQ(play.Zikan, 40.0f);
  EXPECT_TRUE(play.running());

  const RunOut out = RunToTimeUp(play);
  EXPECT_EQ(out.ticks, 41);
  EXPECT_EQ(out.texts.front(), "世界崩壊まであと30秒");
  EXPECT_EQ(out.texts[out.ticks - 2], "世界崩壊まであと1秒");  // the tick that makes Zikan 0
  EXPECT_EQ(out.texts.back(), "世界崩壊まであと0秒");
  EXPECT_EQ(play.Zikan, -1.0f);
}

TEST(GamePlay, TickCountsForLongAndNonIntegralGames) {
  const struct {
    std::int16_t jikan, speedA;
    float zikan;
    int ticks;
  } cases[] = {
      {180, 420, 180.0f * (1000.0f / 420.0f), 429},
      {30, 760, 30.0f * (1000.0f / 760.0f), 40},  // Zikan 39.47...: ends when it drops below 0
      {10, 1000, 10.0f, 11},
  };
  for (const auto& c : cases) {
    GameSettings settings;
    settings.Jikan = c.jikan;
    settings.SpeedA = c.speedA;
    GamePlay play(settings);
    play.Start();
    EXPECT_EQ(play.Zikan, c.zikan);
    EXPECT_EQ(RunToTimeUp(play).ticks, c.ticks) << c.jikan << "s at " << c.speedA << "ms";
  }
}

TEST(GamePlay, EveryReachableSettingEndsShowingZero) {
  std::vector<std::int16_t> speeds{GameSettings::kDefaultSpeedA};
  for (std::int16_t level = 1; level <= 30; ++level) speeds.push_back(GameSettings::IntervalOfLevel(level));
  for (const std::int16_t speedA : speeds) {
    for (std::int16_t jikan = 10; jikan <= 180; ++jikan) {
      GameSettings settings;
      settings.SpeedA = speedA;
      settings.Jikan = jikan;
      GamePlay play(settings);
      play.Start();
      const RunOut out = RunToTimeUp(play);
      ASSERT_EQ(out.texts.back(), "世界崩壊まであと0秒") << jikan << "s at " << speedA << "ms";
      ASSERT_LT(out.ticks, 1000);
    }
  }
}

TEST(GamePlay, ClicksCountShotsAlwaysAndPointsOnlyWhileRunning) {
  GameSettings settings;
  GamePlay play(settings);

  EXPECT_FALSE(play.ClickTarget());  // idle: a shot, no points, no flash
  play.ClickField();
  EXPECT_EQ(play.Parsent, 2);
  EXPECT_EQ(play.Tensu, 0);
  EXPECT_EQ(play.DecoFlash, 0);

  play.Start();  // shots start again from zero
  EXPECT_EQ(play.Parsent, 0);
  EXPECT_TRUE(play.ClickTarget());
  EXPECT_TRUE(play.ClickTarget());
  play.ClickField();
  EXPECT_EQ(play.Tensu, 20);
  EXPECT_EQ(play.Parsent, 3);
  EXPECT_EQ(play.ScoreText(), "0020");

  play.Halt();
  EXPECT_FALSE(play.running());
  EXPECT_FALSE(play.ClickTarget());
  EXPECT_EQ(play.Tensu, 20);
  EXPECT_EQ(play.Parsent, 4);
}

TEST(GamePlay, PointsStopAtTheLargestMultipleOfTenThatFits) {
  GameSettings settings;
  GamePlay play(settings);
  play.Start();
  for (int hit = 0; hit < 3280; ++hit) ASSERT_TRUE(play.ClickTarget());
  EXPECT_EQ(play.Tensu, 32760);
  EXPECT_EQ(play.ScoreText(), "32760");
  EXPECT_EQ(play.Parsent, 3280);
}

TEST(GamePlay, PlacementsOnTheSmallestWindow) {
  GameSettings settings;
  GamePlay play(settings);
  const struct {
    float r1, r2;
    int left, top;
  } cases[] = {{0.0f, 0.0f, 0, 0},
               {0.5f, 0.5f, 1500, 1250},
               {0.99999994f, 0.99999994f, 2999, 2499},
               {0.3333333f, 0.7f, 999, 1750}};
  for (const auto& c : cases) {
    const Placement placement = play.PlaceTarget(5000, 5000, c.r1, c.r2);
    EXPECT_EQ(placement.left, c.left) << c.r1;
    EXPECT_EQ(placement.top, c.top) << c.r2;
    EXPECT_EQ(placement.picture, "deco1.bmp");
  }
  // The design window, 6744 x 5964 twips.
  EXPECT_EQ(play.PlaceTarget(6744, 5964, 0.25f, 0.5f), (Placement{1186, 1732, "deco1.bmp"}));
}

TEST(GamePlay, HitPictureShowsForTheTwoJumpsAfterTheLastHit) {
  GameSettings settings;
  GamePlay play(settings);
  auto jump = [&] { return play.PlaceTarget(6744, 5964, 0.5f, 0.5f).picture; };

  play.Start();
  ASSERT_TRUE(play.ClickTarget());
  EXPECT_EQ(jump(), "deco2.bmp");   // the hit's own jump
  ASSERT_TRUE(play.ClickTarget());  // a second hit sets the flash back to two
  EXPECT_EQ(jump(), "deco2.bmp");
  EXPECT_EQ(jump(), "deco2.bmp");  // next tick
  EXPECT_EQ(jump(), "deco1.bmp");

  // A flash left over at the end of a game carries into the next one.
  ASSERT_TRUE(play.ClickTarget());
  EXPECT_EQ(jump(), "deco2.bmp");
  play.Halt();
  play.Start();
  EXPECT_EQ(play.DecoFlash, 1);
  EXPECT_EQ(jump(), "deco2.bmp");
  EXPECT_EQ(jump(), "deco1.bmp");
}

}  // namespace
}  // namespace mogpon

/*
 * Runs a timed game counted in timer ticks. Start turns the time limit into ticks, and Tick takes
 * one off and turns the rest back into seconds. Clicks raise the shot count; a hit while running
 * also adds points and sets DecoFlash, which PlaceTarget uses up one jump at a time.
 */
#include "game_play.h"

#include "number_text.h"
#include "single_math.h"

namespace mogpon {

void GamePlay::Start() {
  Parsent = 0;
  Tensu = 0;
  const float ticksPerSecond = 1000.0f / static_cast<float>(settings_.SpeedA);
  Zikan = static_cast<float>(settings_.Jikan) * ticksPerSecond;
  running_ = true;
}

TickResult GamePlay::Tick() {
  Zikan = Zikan - 1.0f;
  const float seconds = Zikan / 1000.0f;
  const float milliseconds = seconds * static_cast<float>(settings_.SpeedA);
  // With 40 ticks of 750 ms, the first tick leaves 39 x 0.75 = 29.25, shown as 30. Zero ticks left
  // still shows 1; time is up one tick later, shown as 0.
  const auto shown = static_cast<std::int64_t>(IntOf(milliseconds)) + 1;
  return {"世界崩壊まであと" + IntegerText(shown) + "秒", Zikan < 0.0f, shown};
}

bool GamePlay::ClickTarget() {
  Parsent = SaturatingAdd(Parsent, 1);
  if (!running_) return false;
  // Points stop at the largest multiple of ten that fits, rather than overflowing.
  if (Tensu <= kMaxTensu - kPointsPerHit) Tensu = static_cast<std::int16_t>(Tensu + kPointsPerHit);
  DecoFlash = kNormalFlashes;
  return true;
}

void GamePlay::ClickField() { Parsent = SaturatingAdd(Parsent, 1); }

Placement GamePlay::PlaceTarget(int outerWidthTwips, int outerHeightTwips, float random1, float random2) {
  Placement placement;
  placement.left = static_cast<int>(IntOf(static_cast<float>(outerWidthTwips - 2000) * random1));
  placement.top = static_cast<int>(IntOf(static_cast<float>(outerHeightTwips - 2500) * random2));
  if (DecoFlash != 0) {
    DecoFlash = DecoFlash - 1;
    placement.picture = "deco2.bmp";
  } else {
    placement.picture = "deco1.bmp";
  }
  return placement;
}

std::string GamePlay::ScoreText() const { return ZeroPaddedText(Tensu); }

}  // namespace mogpon

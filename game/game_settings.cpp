/*
 * Converts between timer interval and speed level in steps of 20 ms, and sets both settings
 * together.
 */
#include "game_settings.h"

#include "single_math.h"

namespace mogpon {

float GameSettings::SpeedLevelOf(std::int16_t speedA) {
  const auto difference = static_cast<std::int16_t>(1000 - speedA);
  const float quotient = static_cast<float>(difference) / 20.0f;
  // The floor drops a part step: 750 gives 250 / 20 = 12.5, then 12 + 1 = 13.
  return IntOf(quotient) + 1.0f;
}

std::int16_t GameSettings::IntervalOfLevel(std::int16_t level) { return static_cast<std::int16_t>(1020 - level * 20); }

void GameSettings::ApplyDialog(std::int16_t timeLimit, std::int16_t level) {
  Jikan = timeLimit;
  SpeedA = IntervalOfLevel(level);
}

void GameSettings::ResetDefaults() {
  SpeedA = kDefaultSpeedA;
  Jikan = kDefaultJikan;
}

}  // namespace mogpon

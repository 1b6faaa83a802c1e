#pragma once
// The time limit and the target's speed. They live for one run of the main window and are
// never saved. The speed is kept as the timer interval and shown as a level (1 slowest,
// 30 fastest).
//
// Usage: ResetDefaults() when the main window loads; ApplyDialog() when the settings
// dialog is accepted; read SpeedA and Jikan when a game starts or enters the table.

#include <cstdint>

namespace mogpon {

class GameSettings {
 public:
  static constexpr std::int16_t kDefaultSpeedA = 750;
  static constexpr std::int16_t kDefaultJikan = 30;

  std::int16_t SpeedA = kDefaultSpeedA;  // timer interval in milliseconds
  std::int16_t Jikan = kDefaultJikan;    // time limit in seconds, 10..180

  // Int((1000 - speedA) / 20) + 1 in single precision. Not the inverse of
  // IntervalOfLevel for 750: SpeedLevelOf(750) is 13, and level 13 is 760 ms.
  static float SpeedLevelOf(std::int16_t speedA);

  // 1020 - level * 20: level 1 is 1000 ms, level 30 is 420 ms.
  static std::int16_t IntervalOfLevel(std::int16_t level);

  void ApplyDialog(std::int16_t timeLimit, std::int16_t level);
  void ResetDefaults();

  // A game of 61 to 120 seconds has a tune of its own; any other plays the title tune.
  bool HasOwnTune() const { return Jikan > 60 && Jikan <= 120; }
};

}  // namespace mogpon

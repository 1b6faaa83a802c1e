#pragma once
// The rules of one timed game, free of windows, sound, clocks and randomness.
//
// The main window owns one GamePlay and drives it:
//   Start()         when the start button is pressed; then enable the timer at SpeedA ms.
//   Tick()          at every timer tick; show the countdown text; on time-up run the
//                   end-of-game sequence (which calls Halt()).
//   ClickTarget()   on a click on the target; on a hit show ScoreText() and PlaceTarget().
//   ClickField()    on a click on the bare play area.
//   PlaceTarget()   at every jump, with the window's outer size and two random numbers.
// The window reads and writes the public counters directly, as the end-of-game sequence
// replaces Tensu by the final score and then zeroes it.

#include <cstdint>
#include <string>

#include "game_settings.h"

namespace mogpon {

struct TickResult {
  std::string countdownText;  // "世界崩壊まであと30秒"
  bool timeUp = false;
  std::int64_t secondsLeft = 0;  // the number in the countdown text, for texts in other languages
};

struct Placement {
  int left = 0;  // twips, inside the client area
  int top = 0;
  std::string picture;  // "deco1.bmp" or the hit picture "deco2.bmp"

  bool operator==(const Placement&) const = default;
};

class GamePlay {
 public:
  static constexpr std::int16_t kPointsPerHit = 10;
  // The largest multiple of kPointsPerHit that a signed 16-bit score holds.
  static constexpr std::int16_t kMaxTensu = 32760;
  static constexpr int kNormalFlashes = 2;

  explicit GamePlay(const GameSettings& settings) : settings_(settings) {}

  std::int16_t Tensu = 0;    // points of the running game
  std::int32_t Parsent = 0;  // shots: every click on the target or the play area
  float Zikan = 0;           // timer ticks left
  int DecoFlash = 0;         // coming jumps that still show the hit picture

  bool running() const { return running_; }

  void Start();
  TickResult Tick();
  bool ClickTarget();  // true for a hit (only while running)
  void ClickField();
  Placement PlaceTarget(int outerWidthTwips, int outerHeightTwips, float random1, float random2);
  std::string ScoreText() const;
  void Halt() { running_ = false; }

 private:
  const GameSettings& settings_;
  bool running_ = false;
};

}  // namespace mogpon

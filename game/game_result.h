#pragma once
// What a finished game is worth and how it moves the player's running statistics.
//
// The end-of-game sequence calls ScoreGame() once per game (it updates PlayerStats), shows
// the result message, and stores FinalScore() as the game's score. The user menu's two
// figures are computed from the saved slot, not from PlayerStats.

#include <cstdint>
#include <optional>
#include <string>

#include "records.h"

namespace mogpon {

struct GameResult {
  std::int16_t points = 0;    // the game's points, ten per hit
  std::optional<float> rate;  // shot rate in whole percent; absent when there were no shots
  float overall = 0;          // points weighted by the shot rate
  std::string message;        // "150点，シュート率75％，総合112.5"
};

GameResult ScoreGame(std::int16_t tensu, std::int32_t parsent, PlayerStats& stats);

// The overall score rounded half to even: 112.5 -> 112, 113.5 -> 114.
std::int16_t FinalScore(const GameResult& result);

// The slot's average score as plain digits.
std::string AverageScoreText(const UserRecord& slot);

// The slot's shot rate in whole percent, Int(Hits / Shots * 100); nothing without shots.
std::optional<std::int64_t> ShotRate(const UserRecord& slot);

// ShotRate followed by "%"; nothing without shots.
std::optional<std::string> ShotRateText(const UserRecord& slot);

// PlayerStats back into a slot's statistics, rounded half to even. A value that outgrows
// its field is saved as the nearest value that fits. The name is left alone.
void StoreStatistics(const PlayerStats& stats, UserRecord& slot);

// A slot's name and statistics as the running statistics of the chosen player.
PlayerStats StatsOfSlot(const UserRecord& slot);

}  // namespace mogpon

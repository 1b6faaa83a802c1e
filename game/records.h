#pragma once
// The two records the game keeps between runs and the current player's running
// statistics. Layout on disk is the record files' business; these are the values.

#include <cstdint>

#include "fixed_text.h"

namespace mogpon {

// One of the eight user slots.
struct UserRecord {
  FixedText20 Name;
  std::int16_t Games = 0;
  std::int16_t Average = 0;  // running average of the overall score, rounded
  std::int16_t Hits = 0;     // targets hit in all games, rounded
  std::int32_t Shots = 0;    // clicks in all games

  bool operator==(const UserRecord&) const = default;
};

// One entry of the ten-place high-score table.
struct ScoreRecord {
  FixedText20 Name;
  std::int16_t Score = 0;
  std::int16_t TimeLimit = 0;   // seconds
  std::int16_t SpeedLevel = 0;  // 1..30
  double PlayDate = 0;          // whole days since 30 December 1899
  double PlayTime = 0;          // time of day as a fraction of a day

  bool operator==(const ScoreRecord&) const = default;
};

// The chosen player's name and running statistics, kept in memory for the whole run.
// Average and Hits keep their fractions here; only the saved slot holds rounded values.
struct PlayerStats {
  FixedText20 Name;
  std::int32_t Games = 0;
  float Average = 0;
  float Hits = 0;
  std::int32_t Shots = 0;

  bool operator==(const PlayerStats&) const = default;
};

}  // namespace mogpon

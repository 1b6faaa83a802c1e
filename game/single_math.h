#pragma once
// The few numeric conversions the rules are built from. Single-precision steps are written
// out one operation at a time in the callers; these helpers only convert.

#include <cmath>
#include <cstdint>
#include <limits>

// The scoring arithmetic and the doubles in the record files are exact only in IEEE 754's
// binary32 and binary64, as every compiler the game is built with gives them.
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<float>::digits == 24,
              "float must be IEEE 754 binary32");
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53,
              "double must be IEEE 754 binary64");

namespace mogpon {

// Int(): rounds toward negative infinity.
inline float IntOf(float value) { return std::floor(value); }
inline double IntOf(double value) { return std::floor(value); }

// Rounds to the nearest integer, a value exactly halfway going to the even neighbour, and
// saturates at the limits of the target type. NaN gives 0. Used wherever a value is stored
// in a 16-bit or 32-bit integer field.
template <typename Integer>
Integer RoundHalfEvenSaturated(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);  // the default mode rounds halves to even
  if (rounded <= static_cast<double>(std::numeric_limits<Integer>::min())) return std::numeric_limits<Integer>::min();
  if (rounded >= static_cast<double>(std::numeric_limits<Integer>::max())) return std::numeric_limits<Integer>::max();
  return static_cast<Integer>(rounded);
}

inline std::int16_t ToInt16(double value) { return RoundHalfEvenSaturated<std::int16_t>(value); }
inline std::int32_t ToInt32(double value) { return RoundHalfEvenSaturated<std::int32_t>(value); }

// a + b for counters that must never wrap: stops at the largest value that fits.
inline std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

}  // namespace mogpon

#pragma once
// The game's number texts, shared by the score display, the countdown, the result message
// and the high-score columns. All texts are UTF-8 and independent of the C locale.

#include <cstdint>
#include <string>

namespace mogpon {

// An integer as plain decimal digits, a minus sign when negative, no blanks: 30, -1.
std::string IntegerText(std::int64_t value);

// A single-precision value in its shortest decimal form with at most seven significant
// digits, no exponent, no trailing zeros and no blank: 75, 112.5, 53.9, 0, 33.33333.
std::string SingleText(float value);

// The "0000" pattern: zero-filled on the left to at least four digits (0 -> 0000,
// 150 -> 0150, 12345 -> 12345, -5 -> -0005).
std::string ZeroPaddedText(std::int64_t value);

}  // namespace mogpon

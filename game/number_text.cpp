#include "number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace mogpon {

std::string IntegerText(std::int64_t value) {
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return {buffer.data(), result.ptr};
}

namespace {

// Removes trailing zeros of a fraction, and the point when nothing follows it.
std::string TrimFraction(std::string text) {
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

std::string SingleText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  if (value == 0.0f) return "0";  // also for -0

  // Round to seven significant digits first, then write the rounded value in plain
  // decimal notation so that large and tiny magnitudes never take an exponent.
  std::array<char, 64> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, 6);
  const std::string_view scientific(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const auto e = scientific.find('e');
  const int exponent = std::stoi(std::string(scientific.substr(e + 1)));
  std::string digits;
  for (char c : scientific.substr(0, e)) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const bool negative = scientific.front() == '-';

  std::string text;
  if (exponent < 0) {
    text = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
    text = digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
  } else {
    const auto integral = static_cast<std::size_t>(exponent) + 1;
    text = digits.substr(0, integral) + "." + digits.substr(integral);
  }
  text = TrimFraction(std::move(text));
  return negative ? "-" + text : text;
}

std::string ZeroPaddedText(std::int64_t value) {
  const bool negative = value < 0;
  std::string digits = IntegerText(negative ? -value : value);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

}  // namespace mogpon

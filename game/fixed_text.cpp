/*
 * Builds names on a buffer of 20 spaces, overwritten in place so that its length stays 20.
 */
#include "fixed_text.h"

#include <algorithm>

namespace mogpon {

FixedText20::FixedText20() : chars_(kLength, u' ') {}

FixedText20 FixedText20::From(std::u16string_view text) {
  FixedText20 fixed;
  const std::size_t length = std::min(text.size(), kLength);
  fixed.chars_.replace(0, length, text.substr(0, length));
  const char16_t last = fixed.chars_[kLength - 1];
  // Only a cut is mended: a lone lead surrogate that ends a text of exactly 20 stays.
  if (text.size() > kLength && last >= 0xD800 && last <= 0xDBFF) fixed.chars_[kLength - 1] = u' ';
  return fixed;
}

}  // namespace mogpon

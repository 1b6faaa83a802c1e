#pragma once
// The form of every user name: a text of exactly 20 characters (UTF-16 code units),
// left-aligned and padded with spaces. Trailing spaces are part of the value wherever the
// name is shown, copied or stored.

#include <string>
#include <string_view>

namespace mogpon {

class FixedText20 {
 public:
  static constexpr std::size_t kLength = 20;

  // Twenty spaces.
  FixedText20();

  // Left-aligns text, pads it with spaces and cuts it at 20 characters. A cut that would
  // leave half of a surrogate pair puts a space in its place.
  static FixedText20 From(std::u16string_view text);

  const std::u16string& Chars() const { return chars_; }

  bool operator==(const FixedText20&) const = default;

 private:
  std::u16string chars_;
};

}  // namespace mogpon

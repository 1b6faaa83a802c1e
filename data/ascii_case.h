#pragma once
// Letter case of ASCII text, as file names and music commands compare it: only A-Z and
// a-z change; every other byte (the bytes of Shift-JIS or UTF-8 names included) stays.

#include <string>
#include <string_view>

namespace mogpon {

char AsciiLower(char c);
std::string AsciiLowered(std::string_view text);
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace mogpon

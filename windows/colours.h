#pragma once
// The colours the window layouts name, as 0x00BBGGRR values (red in the low byte); turned
// into QColor by ColourOf.

namespace mogpon {

inline constexpr unsigned kBlack = 0x00000000;
inline constexpr unsigned kWhite = 0x00FFFFFF;
inline constexpr unsigned kRed = 0x000000FF;
inline constexpr unsigned kTeal = 0x00808000;
inline constexpr unsigned kSilver = 0x00C0C0C0;
inline constexpr unsigned kGrey = 0x00808080;

}  // namespace mogpon

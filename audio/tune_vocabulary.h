#pragma once
// The words the windows and the music players share: the tunes' file names, the device
// type, the command words (parsed in one place, for the real players and the test
// doubles alike) and the sequence that puts a tune in a player.

#include <algorithm>
#include <array>
#include <string_view>

#include "audio/music_player.h"

namespace mogpon {

// The game's tunes, looked up in the asset folders ignoring case.
inline constexpr char kTitleTune[] = "Mogpon.mid";
inline constexpr char kGameTune[] = "江戸.MID";
inline constexpr char kScoreTune[] = "ｽｺｱ.MID";

// The one device type a player opens; an empty one means the same.
inline constexpr char kSequencer[] = "sequencer";

enum class MusicCommand { Open, Close, Prev, Play, Stop, Unknown };

namespace tune_words {
inline bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
           return lower(x) == lower(y);
         });
}
}  // namespace tune_words

// A command word, ignoring case.
inline MusicCommand ParseMusicCommand(std::string_view word) {
  constexpr std::array<std::pair<std::string_view, MusicCommand>, 5> kWords{{{"open", MusicCommand::Open},
                                                                           {"close", MusicCommand::Close},
                                                                           {"prev", MusicCommand::Prev},
                                                                           {"play", MusicCommand::Play},
                                                                           {"stop", MusicCommand::Stop}}};
  for (const auto& [name, command] : kWords)
    if (tune_words::SameIgnoringAsciiCase(word, name)) return command;
  return MusicCommand::Unknown;
}

// Whether a player with this device type can open a tune.
inline bool OpensTunes(std::string_view deviceType) {
  return deviceType.empty() || tune_words::SameIgnoringAsciiCase(deviceType, kSequencer);
}

// Closes what the player has open and opens the tune in its place, stopped at its top.
inline void Reopen(MusicPlayer& player, const char* tune) {
  player.Command("close");
  player.DeviceType = kSequencer;
  player.FileName = tune;
  player.Command("open");
}

}  // namespace mogpon

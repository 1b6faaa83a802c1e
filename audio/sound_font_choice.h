#pragma once
// Which General MIDI soundfont the tunes use.

#include <filesystem>
#include <vector>

namespace mogpon {

// The first existing file SDL_SOUNDFONTS lists (the player's choice), else the first
// soundfont the game knows (TimGM6mb first) beside the program, else in the system's
// sounds/sf2 and sounds/sf3 data folders. Empty if none.
std::filesystem::path FindSoundFont(const std::vector<std::filesystem::path>& besideProgram = {});

}  // namespace mogpon

#pragma once
// Which General MIDI soundfont the tunes use.

#include <filesystem>
#include <vector>

namespace mogpon {

// The first existing file SDL_SOUNDFONTS names (the player's choice: a list in the system's
// own separator), else the first soundfont the game knows (TimGM6mb first) in these
// folders (the program's own and its asset folders: one shipped beside the game), else in
// the system's data folders (sounds/sf2, sounds/sf3, as QStandardPaths finds them). Empty
// if none. Whether the file is laid out as a soundfont is the synth's to check.
std::filesystem::path FindSoundFont(const std::vector<std::filesystem::path>& besideProgram = {});

}  // namespace mogpon

#pragma once
// Which General MIDI soundfont the tunes use.

#include <filesystem>
#include <vector>

namespace mogpon {

// The first of the soundfonts the game knows (TimGM6mb first) found in these folders (the
// program's own and its asset folders: a soundfont shipped beside the game), else in the
// system's data folders (sounds/sf2, sounds/sf3, as QStandardPaths finds them). Empty if
// none. Whether the file is laid out as a soundfont is the synth's to check.
std::filesystem::path FindSoundFont(const std::vector<std::filesystem::path>& besideProgram = {});

}  // namespace mogpon

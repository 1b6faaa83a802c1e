#pragma once
// Which soundfont the tunes use: a search of the file system only, so the program can
// choose it before the sound module (which reads it) is loaded.

#include <filesystem>

namespace mogpon {

// The General MIDI soundfont to use: the first existing entry of SDL_SOUNDFONTS (the
// user's choice), else TimGM6mb, else the system's default GM soundfont. Empty if none.
// Whether the file is laid out as a soundfont is the sound module's to check.
std::filesystem::path FindSoundFont();

}  // namespace mogpon

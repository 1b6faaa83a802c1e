#pragma once
// The sound stack (SDL, FluidSynth and the mixing code) lives in a module of its own,
// mogpon2-sound.so, loaded once the first window is up: the program links none of it, so
// none of it is loaded, set up or started on the way to that window.

#include <filesystem>
#include <memory>
#include <vector>

#include "audio/sound_system.h"

namespace mogpon {

// Where the sound stack finds its files, as the program decided them (main): the stack
// decides none of this itself.
struct SoundSources {
  // Where effects and tunes are looked for, in order (the pictures' folders).
  std::vector<std::filesystem::path> folders;
  // The soundfont for the tunes (FindSoundFont()); empty: the tunes are silent.
  std::filesystem::path soundFont;
};

// What the module hands out once it is loaded: the sound stack in two steps, the slow one
// for a thread that may wait, and the quick one that starts the stack's threads.
class SoundStarter {
 public:
  virtual ~SoundStarter() = default;
  // Reads the soundfont: tens of milliseconds, on the loading thread.
  virtual void Prepare(const SoundSources& sources) = 0;
  // The stack, its threads started at the calling thread's priority. Null when it cannot
  // start.
  virtual std::unique_ptr<SoundSystem> Start(UiPoster post) = 0;
};

// The module's entry point: returns the starter, or null. A module built for another
// version of this interface lacks the name (and the game is silent).
inline constexpr char kSoundModuleEntry[] = "mogpon_prepare_sound_v3";
using SoundModuleEntry = SoundStarter* (*)();

inline constexpr char kSoundModuleFile[] = "mogpon2-sound.so";

// Where the module is looked for, in order: beside the program (the build tree, or an
// install that keeps them together), then in the folder the build names by
// MOGPON_SOUND_MODULE_DIR, relative to the program's (../lib/mogpon2 unless set).
std::vector<std::filesystem::path> SoundModulePlaces();

// Whether the file is a shared object of this machine's kind whose loaded segments all lie
// inside it. An interrupted copy or install cuts a module short, and mapping the missing
// pages would end the program on its first touch of them.
bool SoundModuleLooksWhole(const std::filesystem::path& file);

// Loads the module from the first place that has one. Null, silently, when no module
// loads (a module cut short is none); a module that loads stays loaded for the rest of the run.
std::unique_ptr<SoundStarter> LoadSoundModule();
std::unique_ptr<SoundStarter> LoadSoundModule(const std::filesystem::path& file);

}  // namespace mogpon

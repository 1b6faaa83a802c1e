#pragma once
// The music players the sound engine hands out: the windows' command strings turned into
// the mixer's commands, and the mixer's completions turned into Done on the
// user-interface thread, for the play in effect only.

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "audio/music_mixer.h"
#include "audio/music_player.h"
#include "audio/tune_renderer.h"

namespace mogpon {

// What a player opens: the file, read by the renderer when it first needs it.
struct TuneFile {
  std::filesystem::path path;
  mutable std::shared_ptr<const MidiFile> midi;  // the renderer's
  mutable bool unreadable = false;
};

// What the players share with the engine. Players hold it weakly, so a player that
// outlives the engine is harmless: its commands then do nothing.
struct MusicCore {
  MusicMixer mixer;
  std::vector<std::filesystem::path> folders;
  std::function<void()> wake;  // the output mixes again after resting
};

std::unique_ptr<MusicPlayer> NewEngineMusicPlayer(const std::shared_ptr<MusicCore>& core, MusicRole role);

}  // namespace mogpon

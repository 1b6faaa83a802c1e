#pragma once
// What a music player's commands leave it doing, and when it raises Done: one rule for the
// engine's players and the window tests' stand-ins.
//
// A "play" issued while Notify is set is watched, and Done is raised once for it: when the
// play reaches the end of its tune, or when "stop" stops it. A play that "prev", "close",
// "open" or another "play" takes the place of raises nothing; "pause" and "resume" keep
// it watched. A superseded play stays silent because the main window's Done handler closes
// and plays the title tune again: were that "close" to report, the handler would run for ever.

#include <optional>
#include <utility>

#include "audio/music_player.h"
#include "audio/sound_names.h"

namespace mogpon {

class CompletionRule {
 public:
  // Applies a command. opens: for "open", whether the tune can be opened (a player that
  // has one open keeps it). Returns the notify code to raise Done with, if any.
  std::optional<int> Apply(MusicCommand command, bool notify, bool opens = true) {
    if (command == MusicCommand::Open) {
      open_ = open_ || opens;
      return std::nullopt;
    }
    if (command == MusicCommand::Close || !open_) {
      *this = {};
      return std::nullopt;
    }
    switch (command) {
      case MusicCommand::Prev: Drop(); break;
      case MusicCommand::Play:
        playing_ = true;
        paused_ = false;
        watched_ = notify;
        break;
      case MusicCommand::Stop: Halt(); return Take(MusicPlayer::kAborted);
      case MusicCommand::Pause:
        paused_ = paused_ || playing_;
        playing_ = false;
        break;
      case MusicCommand::Resume:
        playing_ = playing_ || paused_;
        paused_ = false;
        break;
      default: break;
    }
    return std::nullopt;
  }

  // The play reached the end of its tune: the notify code to raise Done with, if watched.
  std::optional<int> ReachedEnd() {
    if (!playing_) return std::nullopt;
    playing_ = false;
    return Take(MusicPlayer::kSuccessful);
  }
  // The play ends and reports nothing: its tune failed as it played, or "prev" took its place.
  void Drop() {
    Halt();
    watched_ = false;
  }

  bool Open() const { return open_; }
  bool Playing() const { return playing_; }
  bool Paused() const { return paused_; }

 private:
  void Halt() { playing_ = paused_ = false; }
  std::optional<int> Take(int code) {
    if (!std::exchange(watched_, false)) return std::nullopt;
    return code;
  }

  bool open_ = false;
  bool playing_ = false;
  bool paused_ = false;
  bool watched_ = false;
};

}  // namespace mogpon

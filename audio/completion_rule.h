#pragma once
// When a music player raises Done. Every player follows this one rule: the mixer's players
// and the stand-ins the window tests use.
//
// A "play" issued while Notify is set is watched, and Done is raised once for it: when the
// play reaches the end of its tune, or when "stop" stops it. A play that "prev", "close",
// "open" or another "play" takes the place of raises nothing, and no other command raises
// anything of its own.
//
// Why a superseded play stays silent: the main window's Done handler closes the device and
// plays the title tune again. If that "close" reported the play the start button had just
// begun, the handler would run again, close again, and so on for ever.

#include <optional>
#include <utility>

#include "audio/music_player.h"

namespace mogpon {

class CompletionRule {
 public:
  // A new play begins; a watched play before it is dropped without a word.
  void Play(bool notify) { watched_ = notify; }
  // "prev", "close" or "open" ends the play in effect, if any, without a word.
  void Supersede() { watched_ = false; }
  // The play reached the end of its tune: the notify code to raise Done with, if watched.
  std::optional<int> ReachedEnd() { return Take(MusicPlayer::kSuccessful); }
  // "stop" stopped the play: the notify code to raise Done with, if watched.
  std::optional<int> Stopped() { return Take(MusicPlayer::kAborted); }

  bool Watching() const { return watched_; }

 private:
  std::optional<int> Take(int code) {
    if (!std::exchange(watched_, false)) return std::nullopt;
    return code;
  }

  bool watched_ = false;
};

}  // namespace mogpon

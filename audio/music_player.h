#pragma once
// A MIDI tune player driven by command strings, as the windows use it.
//
// Set DeviceType ("sequencer") and FileName, then Command("open"); Command("prev") moves to
// the beginning, Command("play") plays from the current position to the end,
// Command("stop") stops, Command("close") closes. Command("pause") makes the playing tune
// stand still where it is, raising no Done, its play still watched; Command("resume") plays
// it on from there (a tune not paused ignores it).
//
// Notify stays as set. A "play" issued while it is set raises Done exactly once: when the
// tune plays to its last note, or when "stop" stops it; a later "prev", "close", "open" or
// "play" drops it without a word (completion_rule.h). Done comes on the user-interface
// thread, never from inside Command. Failing commands report nothing: a "play" that cannot
// play raises no Done, and "open" while a tune is open keeps it.

#include <functional>
#include <string>
#include <string_view>

namespace mogpon {

class MusicPlayer {
 public:
  // Done's notify codes; the game ignores them.
  enum NotifyCode { kSuccessful = 1, kSuperseded = 2, kAborted = 4, kFailure = 8 };

  virtual ~MusicPlayer() = default;

  std::string DeviceType;
  std::string FileName;
  bool Notify = false;
  std::function<void(int notifyCode)> Done;

  virtual void Command(std::string_view command) = 0;
};

}  // namespace mogpon

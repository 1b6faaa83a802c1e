#pragma once
// A MIDI tune player driven by command strings, as the windows use it.
//
// Set DeviceType ("sequencer") and FileName, then Command("open"); Command("prev") moves to
// the beginning, Command("play") plays from the current position to the end,
// Command("stop") stops, Command("close") closes.
//
// Notify is a flag that stays as set. A "play" issued while it is set raises Done exactly
// once: when the tune plays to its last note, or when a later "stop", "close", "prev" or
// "play" cuts it short. "open", "close", "prev" and "stop" complete at once and raise
// nothing of their own. A Done not yet delivered when the player opens a tune again is
// dropped: it reports on a device that has been closed since. Done is always delivered
// on the user-interface thread, between other events, never from inside Command.
// Failing commands (a missing file, no device) raise no error and report nothing: a
// "play" that cannot play (nothing open, or a tune that cannot be rendered) raises no
// Done, and "open" while a tune is open keeps it.

#include <functional>
#include <string>
#include <string_view>

namespace mogpon {

class MusicPlayer {
 public:
  // Done's notify codes, as the platform reports them; the game ignores them.
  enum NotifyCode { kSuccessful = 1, kSuperseded = 2, kAborted = 4, kFailure = 8 };

  virtual ~MusicPlayer() = default;

  std::string DeviceType;
  std::string FileName;
  bool Notify = false;
  std::function<void(int notifyCode)> Done;

  virtual void Command(std::string_view command) = 0;
};

}  // namespace mogpon

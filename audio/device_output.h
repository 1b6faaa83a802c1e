#pragma once
// The output a device-driven engine mixes to: the silent clock from the start, so tunes
// keep their time at once, and the audio device in its place as soon as it opens.
//
// The device opens on a thread of its own that nobody waits for or joins: a sound server
// that never answers keeps that thread as long as it likes, and neither the game's sound
// nor its end waits for it. A device that opens once the output is closed is closed again
// at once, unheard (a device opens paused).

#include <memory>
#include <string>

#include "audio/audio_output.h"

namespace mogpon {

class DeviceOutput {
 public:
  // Without a thread for the clock there is no clock; without one for the opener, or with
  // no driver to try, there is no device.
  DeviceOutput(int bufferFrames, MixBuffer mix, const ThreadStarter& start);
  ~DeviceOutput();
  DeviceOutput(const DeviceOutput&) = delete;
  DeviceOutput& operator=(const DeviceOutput&) = delete;

  void Wake();
  // The device's driver, "clock" while there is none, "none" with neither.
  std::string Name() const;
  // Waits until the device has opened or failed to, then says what mixes.
  std::string AwaitDevice();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace mogpon

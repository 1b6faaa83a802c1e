#pragma once
// The audio device through SDL (SDL chooses its driver), run by a thread of its own that
// nobody waits for or joins: it opens the device when a sound is due and closes it once
// nothing sounds, so a game at rest costs nothing on the sound server, and the windows
// never wait on SDL or its device lock. A server that never answers keeps only that
// thread; one that goes away mid-game leaves the game silent, and a sound a while later
// tries again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace mogpon {

// What the device thread asks of the engine; called on that thread, and Mix on SDL's.
class DeviceHost {
 public:
  virtual ~DeviceHost() = default;
  enum class Next { Open, Wait, Close, End };
  // Waits a while for what the device should do: open (a sound is due, the device is
  // closed), close (nothing sounds), end (the engine is gone), or wait on (the device is
  // open and still needed; the thread then checks the device is still there).
  virtual Next AwaitChange(bool deviceOpen) = 0;
  // The device opened with this driver, or (empty) did not, or went away: silent until a
  // later sound tries again.
  virtual void DeviceSettled(const std::string& driver) = 0;
  // Mixes one buffer of interleaved stereo 16-bit frames.
  virtual void Mix(std::int16_t* out, std::size_t frames) = 0;
};

void StartSdlDevice(std::shared_ptr<DeviceHost> host, int bufferFrames);

}  // namespace mogpon

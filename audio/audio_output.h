#pragma once
// Where the mix goes: an audio device through SDL (sdl_output.cpp), or the silent clock
// (clock_output.cpp), which mixes in real time so tunes keep their timing and completions
// while there is no device. Either calls the mix on a thread of its own, a buffer at a
// time, and rests while nothing sounds.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace mogpon {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Something may sound: mix again from the next buffer on. Never lost: a wake that comes
  // while the output decides to rest still brings the next buffer.
  virtual void Wake() = 0;
  // SDL's driver name, or "clock".
  virtual std::string Name() const = 0;
};

// Mixes one buffer; true when nothing sounds any more.
using MixBuffer = std::function<bool(std::int16_t* out, std::size_t frames)>;

// Starts a thread; may throw std::system_error, as std::thread does when it cannot.
using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

// Chooses SDL's audio driver: the one the user named (SDL_AUDIODRIVER), or else those of
// the desktop's sound servers and ALSA that are there, in SDL's order. False when there is
// none to try. It sets SDL's hints, which SDL reads without a lock: call it before any
// other thread may use SDL.
bool ChooseSdlDriver();

// Opens the driver chosen, paused. Null when it does not open. May take long: a sound
// server that never answers holds it for half a minute.
std::unique_ptr<AudioOutput> OpenSdlOutput(int bufferFrames, MixBuffer mix);

// The silent clock; throws std::system_error when its thread cannot start.
std::unique_ptr<AudioOutput> StartClockOutput(int bufferFrames, MixBuffer mix, const ThreadStarter& start);

}  // namespace mogpon

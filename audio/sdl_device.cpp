#include "audio/sdl_device.h"

#include <mutex>
#include <thread>
#include <utility>

#include <SDL.h>

#include "audio/sound_engine.h"
#include "audio/sound_library_messages.h"

namespace mogpon {

namespace {

void SDLCALL Callback(void* host, Uint8* stream, int bytes) {
  static_cast<DeviceHost*>(host)->Mix(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 4);
}

SDL_AudioDeviceID Open(DeviceHost& host, int bufferFrames) {
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(bufferFrames);
  want.callback = &Callback;
  want.userdata = &host;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device) return 0;
  const char* driver = SDL_GetCurrentAudioDriver();
  host.DeviceSettled(driver ? driver : "?");
  SDL_PauseAudioDevice(device, 0);
  return device;
}

// SDL's audio subsystem is set up and taken down by one thread at a time: the device thread
// of an engine just closed may still be at it. Only device threads take this lock.
std::mutex& SubsystemMutex() {
  static std::mutex mutex;
  return mutex;
}

// SDL's audio, set up for the first device and for as long as one may open: a machine
// with none is let go of at once.
bool SetUpSdlAudio() {
  SilenceSoundLibraryMessages();
  // SDL's audio brings up its events, which by default catch SIGINT and SIGTERM to turn
  // them into quit events nobody reads here: the game would no longer end on them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void Run(const std::shared_ptr<DeviceHost>& host, int bufferFrames) {
  bool setUp = false;
  SDL_AudioDeviceID device = 0;
  for (;;) {
    const DeviceHost::Next next = host->AwaitChange(device != 0);
    const bool gone = device && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED;
    std::lock_guard lock(SubsystemMutex());
    if (device && (next != DeviceHost::Next::Wait || gone)) {
      SDL_CloseAudioDevice(device);  // waits for the callback to return
      device = 0;
      if (gone) host->DeviceSettled("");
    }
    if (next == DeviceHost::Next::Open && !device) {
      if (!setUp) setUp = SetUpSdlAudio();
      device = setUp ? Open(*host, bufferFrames) : 0;
      if (!device) host->DeviceSettled("");
    }
    if (setUp && !device && (gone || next != DeviceHost::Next::Close)) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);  // nothing there, or it went away: set up anew next time
      setUp = false;
    }
    if (next == DeviceHost::Next::End) break;
  }
  // SDL keeps its error text per thread; a thread it did not create must free it itself.
  SDL_TLSCleanup();
}

}  // namespace

void StartSdlDevice(std::shared_ptr<DeviceHost> host, int bufferFrames) {
  std::thread([host = std::move(host), bufferFrames] { Run(host, bufferFrames); }).detach();
}

}  // namespace mogpon

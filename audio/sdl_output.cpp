// The audio output on a real device through SDL, and the choice of SDL's driver.
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

#include <SDL.h>

#include "audio/audio_output.h"
#include "audio/mix_format.h"

namespace mogpon {

namespace {

// A real device through SDL. SDL keeps the device fed with silence while it is paused, so
// waking it loses no buffer.
class SdlOutput final : public AudioOutput {
 public:
  static std::unique_ptr<SdlOutput> Open(int bufferFrames, MixBuffer mix) {
    auto output = std::unique_ptr<SdlOutput>(new SdlOutput(std::move(mix)));
    std::lock_guard lock(SubsystemMutex());  // let go of before output, which takes it again
    return output->TryOpen(bufferFrames) ? std::move(output) : nullptr;
  }

  // The drivers to try, as SDL_HINT_AUDIODRIVER lists them: a server only when its socket
  // is there, ALSA only when there is a sound card. Drivers tried in vain write their
  // complaints to the terminal, and a machine without sound should hear nothing from them.
  static std::string PresentDrivers() {
    std::string drivers;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
      const std::string driver = SDL_GetAudioDriver(i);
      if (Present(driver)) drivers += (drivers.empty() ? "" : ",") + driver;
    }
    return drivers;
  }

  ~SdlOutput() override {
    if (device_ == 0) return;  // never opened
    std::lock_guard lock(SubsystemMutex());
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void Wake() override { SDL_PauseAudioDevice(device_, 0); }
  std::string Name() const override { return driver_; }

 private:
  explicit SdlOutput(MixBuffer mix) : mix_(std::move(mix)) {}

  // SDL's audio subsystem is set up and taken down by one thread at a time; an opener
  // given up on may still be at it.
  static std::mutex& SubsystemMutex() {
    static std::mutex mutex;
    return mutex;
  }

  static bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
  }

  // Whether the driver has something to talk to.
  static bool Present(const std::string& driver) {
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    const std::filesystem::path sockets = runtime && *runtime ? runtime : "";
    if (driver == "pulseaudio")
      return SDL_getenv("PULSE_SERVER") || (!sockets.empty() && Exists(sockets / "pulse" / "native")) ||
             Exists("/run/pulse/native");
    if (driver == "pipewire") return SDL_getenv("PIPEWIRE_REMOTE") || (!sockets.empty() && Exists(sockets / "pipewire-0"));
    if (driver == "alsa") {
      std::error_code error;
      for (std::filesystem::directory_iterator it("/dev/snd", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("pcmC") && name.ends_with('p')) return true;
      }
    }
    return false;
  }

  bool TryOpen(int bufferFrames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(bufferFrames);
    want.callback = &SdlOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    if (const char* driver = SDL_GetCurrentAudioDriver()) driver_ = driver;
    return true;
  }

  static void SDLCALL Callback(void* self, Uint8* stream, int bytes) {
    auto& output = *static_cast<SdlOutput*>(self);
    // Resting: SDL feeds the device silence until Wake(), which waits for this call to
    // return, so a wake is never lost.
    if (output.mix_(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 4))
      SDL_PauseAudioDevice(output.device_, 1);
  }

  MixBuffer mix_;
  SDL_AudioDeviceID device_ = 0;
  std::string driver_;
};

}  // namespace

bool ChooseSdlDriver() {
  // SDL's audio brings up its events, which by default catch SIGINT and SIGTERM to turn
  // them into quit events nobody reads here: the game would no longer end on them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (const char* named = SDL_GetHint(SDL_HINT_AUDIODRIVER); named && *named) return true;
  const std::string drivers = SdlOutput::PresentDrivers();
  if (drivers.empty()) return false;
  SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
  return true;
}

std::unique_ptr<AudioOutput> OpenSdlOutput(int bufferFrames, MixBuffer mix) {
  return SdlOutput::Open(bufferFrames, std::move(mix));
}

}  // namespace mogpon

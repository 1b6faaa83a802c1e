// The sound engine as wiring (sound_engine.h says which room does what): three threads of
// its own, the render worker, the effects thread (which also waits for the device) and the
// dispatcher of completions, and the mix of one buffer, run by the audio output.
#include "audio/sound_engine.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <SDL.h>

#include "audio/alert_sound.h"
#include "audio/audio_output.h"
#include "audio/device_opener.h"
#include "audio/effect_sound.h"
#include "audio/effect_voices.h"
#include "audio/engine_music_player.h"
#include "audio/limiter.h"
#include "audio/music_mixer.h"
#include "audio/render_worker.h"
#include "audio/sound_file.h"
#include "audio/tune_renderer.h"

namespace mogpon {

namespace {

using namespace std::chrono_literals;

// How long a caller that pulls the mix waits for a render or a load before mixing anyway.
constexpr auto kPullPatience = 60s;
// How long closing waits for what sounds to fade out.
constexpr auto kFadeOutPatience = 300ms;

class Engine final : public SoundEngine, private EffectPlayer {
 public:
  Engine(UiPoster post, SoundEngineOptions options)
      : post_(std::move(post)),
        options_(std::move(options)),
        soundFont_(options_.soundFont),
        core_(std::make_shared<MusicCore>()),
        alert_(std::make_shared<EffectSound>(EffectSound{AlertSound(kSampleRate)})) {
    core_->folders = options_.folders;
    core_->wake = [this] { WakeOutput(); };
    const auto frames = static_cast<std::size_t>(std::max(options_.bufferFrames, 64));
    music_.resize(frames * 2);
    if (options_.output == SoundEngineOptions::Output::Device) StartOpeningDevice();
    try {
      renderer_ = StartThread([this] { renderWorker_.Run(); });
      effects_ = StartThread([this] { RunEffects(); });
      if (options_.output != SoundEngineOptions::Output::Pull) dispatcher_ = StartThread([this] { RunDispatcher(); });
    } catch (...) {
      Close();  // what did start
      throw;
    }
  }

  ~Engine() override {
    FadeOut();
    Close();
  }

  EffectPlayer& Effects() override { return *this; }

  std::unique_ptr<MusicPlayer> NewMusicPlayer(MusicRole role) override {
    return NewEngineMusicPlayer(core_, role);
  }

  std::size_t FramesRendered() const override { return renderWorker_.FramesRendered(); }

  std::string OutputName() const override {
    if (options_.output == SoundEngineOptions::Output::Pull) return "pull";
    std::unique_lock lock(effectMutex_);
    deviceReady_.wait(lock, [this] { return deviceChosen_; });
    std::lock_guard outputLock(outputMutex_);
    return output_ ? output_->Name() : "none";
  }

  void Pull(std::size_t frames) override {
    if (options_.output != SoundEngineOptions::Output::Pull) return;
    std::vector<std::int16_t> buffer(music_.size());
    const std::size_t chunk = music_.size() / 2;
    for (std::size_t done = 0; done < frames;) {
      const std::size_t n = std::min(chunk, frames - done);
      {
        std::unique_lock lock(effectMutex_);
        effectsSettled_.wait_for(lock, kPullPatience, [this] { return !wantedEffect_ && !loadingEffect_; });
      }
      core_->mixer.WaitUntilReady(n, kPullPatience);
      Mix(buffer.data(), n);
      for (auto& call : core_->mixer.TakeDone()) Post(std::move(call));
      done += n;
    }
  }

 private:
  // Hands the effect to the effects thread: a WAV heard for the first time takes a few
  // milliseconds to load and convert, which the caller should not wait for.
  void PlayEffect(const std::string& fileName) override {
    std::lock_guard lock(effectMutex_);
    effectWanted_.notify_one();
    wantedEffect_ = fileName;  // an older one still waiting would be cut at once anyway
  }

  // A worker's own failures are handled where they happen; anything else that escapes it
  // ends the worker, never the program.
  std::thread StartThread(std::function<void()> body) {
    auto guarded = [body = std::move(body)] {
      try {
        body();
      } catch (...) {
      }
    };
    return options_.startThread ? options_.startThread(guarded) : std::thread(guarded);
  }

  // Stops the threads, then the output (which mixes on a thread of its own).
  void Close() {
    StopThreads();
    std::unique_ptr<AudioOutput> output;
    {
      std::lock_guard lock(outputMutex_);
      output = std::move(output_);
    }
    output.reset();
  }

  // Never waits for the device's opener, which may hang in a sound server: it is given up.
  void StopThreads() {
    {
      std::lock_guard lock(effectMutex_);
      stopping_ = true;
      effectWanted_.notify_all();
    }
    device_->Abandon();
    if (effects_.joinable()) effects_.join();
    core_->mixer.Shutdown();
    if (renderer_.joinable()) renderer_.join();
    if (dispatcher_.joinable()) dispatcher_.join();
  }

  // Mixes one buffer: the tune, the effect, the limiter. True when nothing sounds any more.
  bool Mix(std::int16_t* out, std::size_t frames) {
    const std::size_t chunk = music_.size() / 2;
    for (std::size_t done = 0; done < frames;) {
      const std::size_t n = std::min(chunk, frames - done);
      core_->mixer.Mix(music_.data(), n);
      voices_.MixInto(music_.data(), n);
      limiter_.Process(music_.data(), out + done * 2, n);
      done += n;
    }
    if (options_.observeMix) options_.observeMix(out, frames);
    core_->mixer.AnnounceDone();
    const bool idle = core_->mixer.Idle() && voices_.Idle();
    if (idle) {
      std::lock_guard lock(idleMutex_);
      idle_ = true;
      idleReached_.notify_all();
    }
    return idle;
  }

  void WakeOutput() {
    {
      std::lock_guard lock(idleMutex_);
      idle_ = false;
    }
    std::lock_guard lock(outputMutex_);
    if (output_) output_->Wake();
  }

  // The effects thread: opens the device, then plays effects as they are asked for.
  void RunEffects() {
    OpenOutput();
    for (;;) {
      std::string name;
      {
        std::unique_lock lock(effectMutex_);
        loadingEffect_ = false;
        effectsSettled_.notify_all();
        effectWanted_.wait(lock, [this] { return stopping_ || wantedEffect_; });
        if (stopping_) break;
        name = *std::exchange(wantedEffect_, std::nullopt);
        loadingEffect_ = true;
      }
      voices_.Collect();
      const auto sound = LoadOrAlert(name);
      if (!sound) continue;
      {
        // A newer effect asked for while this one loaded would cut it at once.
        std::lock_guard lock(effectMutex_);
        if (wantedEffect_) continue;
      }
      voices_.Start(std::move(sound));
      WakeOutput();
    }
    // SDL keeps its error text per thread; a thread it did not create must free it itself.
    SDL_TLSCleanup();
  }

  // The effect, or the alert when it cannot be played; nothing when loading fails for want
  // of memory or the like: that effect is not heard.
  std::shared_ptr<const EffectSound> LoadOrAlert(const std::string& name) {
    try {
      if (options_.beforeWork) options_.beforeWork();
      std::shared_ptr<const EffectSound> sound;
      if (const auto path = FindSoundFile(core_->folders, name)) sound = Effect(*path);
      return sound ? sound : alert_;
    } catch (...) {
      return nullptr;
    }
  }

  std::shared_ptr<const EffectSound> Effect(const std::filesystem::path& path) {
    if (const auto it = effectCache_.find(path); it != effectCache_.end()) return it->second;
    auto sound = LoadEffect(path);
    if (sound) effectCache_.emplace(path, sound);
    return sound;
  }

  void OpenOutput() {
    std::unique_ptr<AudioOutput> output;
    if (options_.output == SoundEngineOptions::Output::Device) {
      auto mix = [this](std::int16_t* out, std::size_t frames) { return Mix(out, frames); };
      output = device_->Await(options_.deviceDeadline);
      try {
        if (!output) output = StartClockOutput(options_.bufferFrames, mix);
      } catch (const std::system_error&) {
        // No clock either: the tunes never advance, and the game is silent.
      }
    }
    {
      std::lock_guard lock(outputMutex_);
      output_ = std::move(output);
    }
    std::lock_guard lock(effectMutex_);
    deviceChosen_ = true;
    deviceReady_.notify_all();
    // Whatever was asked before the device opened sounds now.
    WakeOutputLocked();
  }

  // Never joined, nor waited for beyond the deadline (device_opener.h).
  void StartOpeningDevice() {
    if (!ChooseSdlDriver()) {
      device_->Abandon();  // no device to open: the clock keeps time
      return;
    }
    auto mix = [this](std::int16_t* out, std::size_t frames) { return Mix(out, frames); };
    device_->Start([this](std::function<void()> body) { return StartThread(std::move(body)); }, options_.bufferFrames,
                   mix);
  }

  void WakeOutputLocked() {
    std::lock_guard lock(outputMutex_);
    if (output_) output_->Wake();
  }

  // Lets what sounds fade out rather than stop dead when the sound system closes.
  void FadeOut() {
    if (options_.output == SoundEngineOptions::Output::Pull) return;
    core_->mixer.Hush();
    voices_.FadeAll();
    std::unique_lock lock(idleMutex_);
    if (idle_) return;
    idleReached_.wait_for(lock, kFadeOutPatience, [this] { return idle_; });
  }

  void Post(std::function<void()> call) {
    if (!post_) return;
    try {
      post_(std::move(call));
    } catch (...) {
      // That Done is lost; the tunes play on.
    }
  }

  // Done is posted from here, never from the audio thread or from inside a command.
  void RunDispatcher() {
    while (auto calls = core_->mixer.WaitForDone())
      for (auto& call : *calls) Post(std::move(call));
  }

  const UiPoster post_;
  const SoundEngineOptions options_;
  const std::filesystem::path soundFont_;
  const std::shared_ptr<MusicCore> core_;
  const std::shared_ptr<const EffectSound> alert_;

  RenderWorker renderWorker_{core_->mixer, soundFont_, options_.beforeWork};

  // The mixing thread's own.
  std::vector<std::int32_t> music_;
  EffectVoices voices_;
  Limiter limiter_{static_cast<std::size_t>(std::max(options_.bufferFrames, 64))};

  mutable std::mutex effectMutex_;  // never taken on the audio thread
  std::condition_variable effectWanted_;
  std::condition_variable effectsSettled_;
  mutable std::condition_variable deviceReady_;
  std::optional<std::string> wantedEffect_;
  bool loadingEffect_ = true;  // also while the device opens
  bool deviceChosen_ = false;
  bool stopping_ = false;
  std::map<std::filesystem::path, std::shared_ptr<const EffectSound>> effectCache_;  // the effects thread's

  const std::shared_ptr<DeviceOpener> device_ = std::make_shared<DeviceOpener>();
  mutable std::mutex outputMutex_;  // never held by the mixing thread
  std::unique_ptr<AudioOutput> output_;

  std::mutex idleMutex_;
  std::condition_variable idleReached_;
  bool idle_ = true;

  std::thread renderer_;
  std::thread effects_;
  std::thread dispatcher_;
};

}  // namespace

SoundEngineOptions GameSoundEngineOptions(const SoundSources& sources) {
  SoundEngineOptions options;
  options.folders = sources.folders;
  options.soundFont = sources.soundFont;
  return options;
}

std::unique_ptr<SoundEngine> CreateSoundEngine(UiPoster post, SoundEngineOptions options) {
  try {
    return std::make_unique<Engine>(std::move(post), std::move(options));
  } catch (const std::exception&) {
    return nullptr;  // a thread that cannot start, say: no sound
  }
}

}  // namespace mogpon


// The sound engine as wiring (sound_engine.h says which room does what): the orders of the
// user-interface thread, and the mix of one buffer, run by the output.
#include "audio/sound_engine.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "audio/alert_sound.h"
#include "audio/device_output.h"
#include "audio/effect_sound.h"
#include "audio/effect_voice.h"
#include "audio/engine_music_player.h"
#include "audio/limiter.h"
#include "audio/mix_format.h"
#include "audio/music_mix.h"
#include "audio/sound_file.h"
#include "audio/tune_synth.h"

namespace mogpon {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kChunkFrames = 1024;  // mixed at a time, whatever the buffer
constexpr auto kFadeOutPatience = 300ms;    // closing waits this long for what sounds to fade out

ThreadStarter PlainThreads(ThreadStarter start) {
  if (start) return start;
  return [](std::function<void()> body) { return std::thread(std::move(body)); };
}

class Engine final : public SoundEngine, private EffectPlayer {
 public:
  Engine(UiPoster post, SoundEngineOptions options, std::unique_ptr<TuneSynth> synth)
      : post_(std::move(post)),
        options_(std::move(options)),
        synth_(std::move(synth)),
        music_(synth_.get()),
        core_(std::make_shared<SoundCore>()),
        alert_(std::make_shared<const EffectSound>(EffectSound{AlertSound(kSampleRate), 2})) {
    mix_.resize(kChunkFrames * 2);
    taken_.reserve(64);
    core_->folders = options_.folders;
    core_->tunesPlay = synth_ != nullptr;
    if (options_.output == SoundEngineOptions::Output::Device) {
      output_ = std::make_unique<DeviceOutput>(
          options_.bufferFrames, [this](std::int16_t* out, std::size_t frames) { return Mix(out, frames); },
          PlainThreads(options_.startThread));
      core_->wake = [this] { output_->Wake(); };
    }
  }

  ~Engine() override {
    FadeOut();
    output_.reset();  // nothing mixes from here on
    core_->wake = nullptr;
  }

  EffectPlayer& Effects() override { return *this; }

  std::unique_ptr<MusicPlayer> NewMusicPlayer(MusicRole role) override { return NewEngineMusicPlayer(core_, role); }

  // Everything is mixed as ever, so the tunes keep their timing; only the output is muted.
  void SetSoundOn(bool on) override { soundOn_ = on; }

  std::string OutputName() const override { return output_ ? output_->Name() : "pull"; }

  std::string AwaitDevice() override { return output_ ? output_->AwaitDevice() : "pull"; }

  void Pull(std::size_t frames) override {
    if (output_) return;
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(options_.bufferFrames) * 2);
    for (std::size_t done = 0; done < frames;) {
      const std::size_t n = std::min(buffer.size() / 2, frames - done);
      Mix(buffer.data(), n);
      done += n;
    }
  }

 private:
  void PlayEffect(Effect effect) override {
    SoundOrder order;
    order.kind = SoundOrder::Kind::Effect;
    order.effect = Sound(effect);
    core_->Send(std::move(order));
  }

  // The effect as the mix wants it, read the first time it is asked for (a few
  // milliseconds) and kept; the alert when its file cannot be found or read.
  std::shared_ptr<const EffectSound> Sound(Effect effect) {
    auto& sound = effects_[static_cast<std::size_t>(effect)];
    if (!sound) {
      if (const auto file = FindSoundFile(options_.folders, std::string(EffectFile(effect)))) sound = LoadEffect(*file);
      if (!sound) sound = alert_;
    }
    return sound;
  }

  // Mixes one buffer: the orders given since the last, the tunes, the effect, the
  // limiter; then the completions go out. True when nothing sounds any more.
  bool Mix(std::int16_t* out, std::size_t frames) noexcept {
    try {
      TakeOrders();
      for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kChunkFrames, frames - done);
        std::fill_n(mix_.data(), n * 2, 0);
        music_.Mix(mix_.data(), n);
        voice_.MixInto(mix_.data(), n);
        limiter_.Process(mix_.data(), out + done * 2, n);
        done += n;
      }
      if (!soundOn_) std::fill_n(out, frames * 2, 0);
      if (options_.observeMix) options_.observeMix(out, frames);
      PostCompletions();
      const bool idle = music_.Idle() && voice_.Idle();
      if (idle) NoteIdle();
      return idle;
    } catch (...) {
      std::fill_n(out, frames * 2, 0);  // never out of the audio callback
      return true;
    }
  }

  void TakeOrders() {
    core_->orders.TakeInto(taken_);
    for (const SoundOrder& order : taken_) {
      if (order.kind == SoundOrder::Kind::Effect) {
        voice_.Start(order.effect);
        continue;
      }
      if (order.kind == SoundOrder::Kind::Hush) voice_.FadeAll();
      music_.Apply(order);
    }
    taken_.clear();  // its room stays, for the next orders
  }

  // Posted from the thread that mixes, once the buffer holding what they report is out.
  void PostCompletions() {
    auto& completions = music_.Completions();
    for (auto& completion : completions) {
      if (!post_ || !completion.done) continue;
      try {
        post_([done = completion.done, code = completion.notifyCode, play = completion.play] { (*done)(code, play); });
      } catch (...) {
        // That Done is lost; the tunes play on.
      }
    }
    completions.clear();
  }

  void NoteIdle() {
    {
      std::lock_guard lock(idleMutex_);
      idle_ = true;
    }
    idleReached_.notify_all();
  }

  // Lets what sounds fade out rather than stop dead when the sound system closes.
  void FadeOut() {
    if (!output_ || output_->Name() == "none") return;
    {
      std::lock_guard lock(idleMutex_);
      idle_ = false;
    }
    SoundOrder hush;
    hush.kind = SoundOrder::Kind::Hush;
    core_->Send(std::move(hush));
    std::unique_lock lock(idleMutex_);
    idleReached_.wait_for(lock, kFadeOutPatience, [this] { return idle_; });
  }

  const UiPoster post_;
  const SoundEngineOptions options_;

  // The thread that mixes owns these.
  const std::unique_ptr<TuneSynth> synth_;
  MusicMix music_;
  EffectVoice voice_;
  Limiter limiter_{kChunkFrames};
  std::vector<std::int32_t> mix_;
  std::vector<SoundOrder> taken_;

  // The user-interface thread's.
  const std::shared_ptr<SoundCore> core_;
  const std::shared_ptr<const EffectSound> alert_;
  std::array<std::shared_ptr<const EffectSound>, kEffectCount> effects_;

  std::mutex idleMutex_;
  std::condition_variable idleReached_;
  std::atomic<bool> soundOn_{true};  // read by the mixing thread
  bool idle_ = true;

  std::unique_ptr<DeviceOutput> output_;  // last: it stops mixing before anything else goes
};

}  // namespace

SoundEngineOptions GameSoundEngineOptions(const SoundSources& sources) {
  SoundEngineOptions options;
  options.folders = sources.folders;
  options.soundFont = sources.soundFont;
  return options;
}

std::unique_ptr<TuneSynth> LoadTuneSynth(const SoundEngineOptions& options) {
  return TuneSynth::Create(options.soundFont, kSampleRate, kChunkFrames);
}

std::unique_ptr<SoundEngine> CreateSoundEngine(UiPoster post, SoundEngineOptions options,
                                               std::unique_ptr<TuneSynth> synth) {
  return std::make_unique<Engine>(std::move(post), std::move(options), std::move(synth));
}

std::unique_ptr<SoundEngine> CreateSoundEngine(UiPoster post, SoundEngineOptions options) {
  auto synth = LoadTuneSynth(options);
  return CreateSoundEngine(std::move(post), std::move(options), std::move(synth));
}

}  // namespace mogpon

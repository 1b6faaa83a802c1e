#include "audio/sound_engine.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include <SDL.h>

#include "audio/effect_sound.h"
#include "audio/limiter.h"
#include "audio/music_mix.h"
#include "audio/sound_library_messages.h"
#include "audio/tune_file.h"
#include "audio/tune_synth.h"
#include "data/file_lookup.h"

namespace mogpon {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kChunkFrames = 1024;  // mixed at a time, whatever the buffer
constexpr auto kFadeOutPatience = 300ms;    // closing waits this long for what sounds to fade out
constexpr auto kDeviceCheck = 250ms;        // how often an open device is checked for being there
constexpr auto kDeviceRetry = 2s;           // a device that did not open is tried again this much later
// The device stays open this long after the mix falls silent: what it has mixed is still
// on its way through the server, and closing drops it.
constexpr std::size_t kLingerFrames = kSampleRate * 3 / 10;
// At the end, silence mixed for this long after the last fade has carried the fade through
// the server's buffer, which closing the device drops.
constexpr std::size_t kDrainFrames = kSampleRate / 10;

Clock::duration FramesTime(std::size_t frames) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(frames) / kSampleRate));
}

// A plain name is looked up in the folders ignoring case; a path (UTF-8) is taken as it is.
// Empty when not found: reading it then finds nothing.
std::filesystem::path FindSoundFile(const std::vector<std::filesystem::path>& folders, const std::string& name) {
  const std::filesystem::path path(std::u8string(name.begin(), name.end()));
  if (path.has_parent_path()) return path;
  return FindInFolders(folders, name).value_or(std::filesystem::path());
}

// What the engine's threads share; it outlives the engine while they run.
class EngineState {
 public:
  enum class Device { Closed, Opening, Open, Silent };
  // What the device thread is to do next.
  enum class Next { Open, Check, Close, End };

  EngineState(UiPoster post, SoundEngineOptions options) : post_(std::move(post)), options_(std::move(options)) {
    if (Pulled()) device_ = Device::Silent;  // no device thread: the caller mixes
  }

  const SoundEngineOptions& Options() const { return options_; }
  bool Pulled() const { return options_.output == SoundEngineOptions::Output::Pull; }

  // The slow part, on a thread that may wait: the soundfont, the effects, the game's tunes.
  void Prepare() {
    synth_ = TuneSynth::Create(options_.soundFont, kChunkFrames);
    const auto alert = std::make_shared<const EffectSound>(EffectSound{AlertSound(kSampleRate), 2});
    for (int e = 0; e < kEffectCount; ++e) {
      auto& effect = effects_[static_cast<std::size_t>(e)];
      effect = LoadEffect(FindSoundFile(options_.folders, std::string(EffectFile(static_cast<Effect>(e)))));
      if (!effect) effect = alert;
    }
    if (synth_)
      for (const char* name : {kTitleTune, kGameTune, kScoreTune}) tunes_[name] = ReadTune(name);
    music_ = std::make_unique<MusicMix>(synth_.get(), [this](const std::string& name) {
      const auto known = tunes_.find(name);
      return known != tunes_.end() ? known->second : ReadTune(name);
    });
    std::lock_guard lock(mutex_);
    prepared_ = true;
    changed_.notify_all();
  }

  // User-interface thread.
  void Send(SoundOrder order) {
    std::lock_guard lock(mutex_);
    if (ended_) return;
    if (order.kind == SoundOrder::Kind::Effect) {
      if (!soundOn_) return;
      // Before the engine is prepared only the newest effect is worth keeping: it would cut
      // the older one at once.
      if (!prepared_) std::erase_if(orders_, [](const SoundOrder& o) { return o.kind == SoundOrder::Kind::Effect; });
    }
    orders_.push_back(std::move(order));
    changed_.notify_all();
  }

  void SetSoundOn(bool on) {
    std::lock_guard lock(mutex_);
    soundOn_ = on;
    changed_.notify_all();
  }

  // Lets what sounds fade out rather than stop dead, then lets the threads go.
  void End() {
    std::unique_lock lock(mutex_);
    if (device_ == Device::Open) {
      orders_.push_back(SoundOrder{});  // a hush
      changed_.notify_all();
      changed_.wait_for(lock, kFadeOutPatience, [this] { return quietFrames_ >= kDrainFrames && orders_.empty(); });
    }
    ended_ = true;
    changed_.notify_all();
  }

  std::string OutputName() const {
    std::lock_guard lock(mutex_);
    return NameLocked();
  }

  std::string AwaitDevice() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] {
      return prepared_ && device_ != Device::Opening && (orders_.empty() || device_ != Device::Closed);
    });
    return NameLocked();
  }

  // The device thread's next step. While no device is open it is the thread that mixes:
  // the tunes keep their time by the clock, unheard, and the orders no device will hear
  // take effect; it wakes for an order, for the sound coming on, or when the tune ends.
  Next AwaitChange(bool deviceOpen) {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (ended_) return Next::End;
      if (deviceOpen && !Due()) {
        device_ = Device::Closed;
        unheardSince_ = Clock::now();
        return Next::Close;
      }
      if (deviceOpen) {
        changed_.wait_for(lock, kDeviceCheck);
        return Next::Check;
      }
      if (!prepared_) {
        changed_.wait(lock);
        continue;
      }
      lock.unlock();
      const Clock::time_point wake = MixUnheard();
      lock.lock();
      if (Due()) {
        device_ = Device::Opening;
        return Next::Open;
      }
      if (!orders_.empty() || ended_) continue;
      if (wake == Clock::time_point::max()) {
        changed_.wait(lock);
      } else {
        changed_.wait_until(lock, wake);
      }
    }
  }

  // The device opened with this driver, or (empty) did not or went away: silent until a
  // later sound tries again.
  void DeviceSettled(const std::string& driver) {
    std::lock_guard lock(mutex_);
    if (device_ == Device::Open) unheardSince_ = Clock::now();  // it went away: the time passes unheard
    device_ = driver.empty() ? Device::Silent : Device::Open;
    retryAt_ = Clock::now() + kDeviceRetry;
    driver_ = driver;
    changed_.notify_all();
  }

  // One buffer: the orders since the last, the tunes, the effect, the limiter; then the
  // completions go out. With the sound off, or with no buffer (the device thread's step
  // while no device is open), the frames pass unheard and nothing renders.
  void Mix(std::int16_t* out, std::size_t frames) noexcept {
    const std::size_t samples = out ? frames * 2 : 0;
    std::fill_n(out, samples, 0);
    bool on = true;
    {
      std::lock_guard lock(mutex_);
      if (!prepared_ || ended_) return;
      if (out || !Audible()) taken_.swap(orders_);  // the device thread's step leaves a device's orders
      on = soundOn_;
    }
    try {
      if (!out) music_->Pass(frames);  // no buffer: the time passed, before the orders given in it
      TakeOrders();
      if (on && out) {
        MixHeard(out, frames);
      } else {
        voice_ = {};
        music_->Pass(out ? frames : 0);
      }
      if (options_.observeMix && samples > 0) options_.observeMix(out, frames);
      PostCompletions();
    } catch (...) {
      std::fill_n(out, samples, 0);  // never out of the audio callback
    }
    Settle(frames, out != nullptr);
  }

 private:
  std::shared_ptr<const TuneFile> ReadTune(const std::string& name) const {
    return ReadTuneFile(FindSoundFile(options_.folders, name), options_.shortestTuneSeconds);
  }

  // With the mutex held: what is asked for now can be heard, the sound on and a device
  // free to open. Without a device, only a new order tries again, and not at once.
  bool Audible() const { return soundOn_ && (device_ != Device::Silent || Clock::now() >= retryAt_); }
  // A device is wanted, and may open.
  bool Due() const {
    return Audible() && (!orders_.empty() || (quietFrames_ < kLingerFrames && device_ != Device::Silent));
  }

  std::string NameLocked() const {
    if (Pulled()) return "pull";
    return device_ == Device::Open ? driver_ : "none";
  }

  // How long the mix has been silent, with these frames mixed (heard) or passed unheard:
  // what passes unheard needs no device to linger for.
  void Settle(std::size_t frames, bool heard) {
    const bool idle = music_->Idle() && voice_.Idle();
    std::lock_guard lock(mutex_);
    quietFrames_ = !idle ? 0 : heard ? quietFrames_ + frames : std::max(quietFrames_, kLingerFrames);
    if (idle) changed_.notify_all();
  }

  void MixHeard(std::int16_t* out, std::size_t frames) {
    for (std::size_t done = 0; done < frames;) {
      const std::size_t n = std::min(kChunkFrames, frames - done);
      std::fill_n(mix_.data(), n * 2, 0);
      music_->Mix(mix_.data(), n);
      voice_.MixInto(mix_.data(), n);
      limiter_.Process(mix_.data(), out + done * 2, n);
      done += n;
    }
  }

  // On the device thread, no device open: the time since the last step passes, then the
  // orders given meanwhile take effect, unless a device is to hear them. Returns when the
  // tune that would be heard ends.
  Clock::time_point MixUnheard() {
    const std::chrono::duration<double> passed = Clock::now() - unheardSince_;
    const auto frames = static_cast<std::size_t>(std::max(0.0, passed.count() * kSampleRate));
    unheardSince_ += FramesTime(frames);
    Mix(nullptr, frames);
    const auto left = music_->FramesToEnd();
    return left ? unheardSince_ + FramesTime(*left) : Clock::time_point::max();
  }

  void TakeOrders() {
    for (const SoundOrder& order : taken_) {
      if (order.kind == SoundOrder::Kind::Effect) {
        voice_.Start(effects_[static_cast<std::size_t>(order.effect)]);
        continue;
      }
      if (order.kind == SoundOrder::Kind::Hush) voice_.FadeAll();
      music_->Apply(order);
    }
    taken_.clear();  // its room stays, for the next orders
  }

  // Posted from the thread that mixes, once the buffer holding what they report is out.
  void PostCompletions() {
    for (auto& completion : music_->Completions()) {
      try {
        if (post_)
          post_([c = std::move(completion)] {
            PlayerLink& link = *c.player;
            if (!link.self || !link.self->Done || link.play != c.play) return;
            const auto done = link.self->Done;  // a copy: the handler may well destroy the player
            done(c.notifyCode);
          });
      } catch (...) {
        // That Done is lost; the tunes play on.
      }
    }
    music_->Completions().clear();
  }

  const UiPoster post_;
  const SoundEngineOptions options_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<SoundOrder> orders_;
  bool prepared_ = false;
  bool soundOn_ = true;
  std::size_t quietFrames_ = kLingerFrames;  // the mix has been silent so long
  bool ended_ = false;
  Device device_ = Device::Closed;
  Clock::time_point retryAt_;  // when a device that failed is tried again
  std::string driver_;

  // Made by Prepare() before prepared_ is set; from then on the thread that mixes owns them.
  std::unique_ptr<TuneSynth> synth_;
  std::array<std::shared_ptr<const EffectSound>, kEffectCount> effects_;
  std::map<std::string, std::shared_ptr<const TuneFile>> tunes_;
  std::unique_ptr<MusicMix> music_;
  EffectVoice voice_;
  Limiter limiter_{kChunkFrames};
  std::vector<std::int32_t> mix_ = std::vector<std::int32_t>(kChunkFrames * 2);
  std::vector<SoundOrder> taken_;
  Clock::time_point unheardSince_ = Clock::now();  // the device thread's: time passed unheard up to here
};

SDL_AudioDeviceID OpenDevice(EngineState& host, int bufferFrames) {
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(bufferFrames);
  want.callback = [](void* engine, Uint8* stream, int bytes) {
    static_cast<EngineState*>(engine)->Mix(reinterpret_cast<std::int16_t*>(stream),
                                           static_cast<std::size_t>(bytes) / 4);
  };
  want.userdata = &host;
  // No changes allowed: SDL converts to the device's own format.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!device) return 0;
  const char* driver = SDL_GetCurrentAudioDriver();
  host.DeviceSettled(driver ? driver : "?");
  SDL_PauseAudioDevice(device, 0);
  return device;
}

// SDL's audio is set up and taken down by one device thread at a time: that of an engine
// just closed may still be at it.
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

// The device's own thread, never waited for: a server that never answers keeps only it.
// The device is open only while a sound is due, so a game at rest costs the sound server
// nothing, and the windows never wait on SDL's device lock.
void RunDevice(const std::shared_ptr<EngineState>& host) {
  bool setUp = false;
  SDL_AudioDeviceID device = 0;
  for (;;) {
    const EngineState::Next next = host->AwaitChange(device != 0);
    const bool gone = device && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED;
    std::lock_guard lock(SubsystemMutex());
    if (device && (next != EngineState::Next::Check || gone)) {
      SDL_CloseAudioDevice(device);  // waits for the callback to return
      device = 0;
      if (gone) host->DeviceSettled("");
    }
    if (next == EngineState::Next::Open && !device) {
      if (!setUp) setUp = SetUpSdlAudio();
      device = setUp ? OpenDevice(*host, host->Options().bufferFrames) : 0;
      if (!device) host->DeviceSettled("");
    }
    if (setUp && !device && (gone || next != EngineState::Next::Close)) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);  // nothing there, or it went away: set up anew next time
      setUp = false;
    }
    if (next == EngineState::Next::End) break;
  }
  // SDL keeps its error text per thread; a thread it did not create must free it itself.
  SDL_TLSCleanup();
}

// A music player, on the user-interface thread: its commands become orders for the mix,
// and the mix's completions a Done for the play in effect only.
class EngineMusicPlayer final : public MusicPlayer {
 public:
  EngineMusicPlayer(std::weak_ptr<EngineState> state, MusicRole role)
      : state_(std::move(state)), role_(role), link_(std::make_shared<PlayerLink>(PlayerLink{this})) {}

  ~EngineMusicPlayer() override {
    link_->self = nullptr;
    Send(MusicCommand::Close);
  }

  void Command(std::string_view command) override {
    const MusicCommand word = ParseMusicCommand(command);
    if (word == MusicCommand::Unknown) return;
    // "open", "close", "prev" and "play" end the play in effect: a Done on its way for it
    // is stale. (An "open" while a tune is open changes nothing, and a Done stays due.)
    const bool opens = word == MusicCommand::Open && !open_ && OpensTunes(DeviceType) && !FileName.empty();
    if (word == MusicCommand::Open && !opens) return;
    if (word == MusicCommand::Open || word == MusicCommand::Close || word == MusicCommand::Prev ||
        word == MusicCommand::Play)
      ++link_->play;
    if (word == MusicCommand::Open) open_ = true;
    if (word == MusicCommand::Close) open_ = false;
    Send(word);
  }

 private:
  void Send(MusicCommand word) {
    const auto state = state_.lock();
    if (!state) return;
    SoundOrder order;
    order.kind = SoundOrder::Kind::Music;
    order.player = link_;
    order.command = word;
    order.play = link_->play;
    order.notify = Notify;
    if (word == MusicCommand::Open) {
      order.tune = FileName;
      order.role = role_;
    }
    state->Send(std::move(order));
  }

  std::weak_ptr<EngineState> state_;
  MusicRole role_;
  // The player for its Done, while it lives, and its number for the play in effect; the
  // orders carry it to tell the players apart.
  std::shared_ptr<PlayerLink> link_;
  bool open_ = false;  // an "open" was sent since the last "close"
};

class Engine final : public SoundEngine, private EffectPlayer {
 public:
  Engine(UiPoster post, SoundEngineOptions options)
      : startReading_(std::exchange(options.startReading, {})),
        state_(std::make_shared<EngineState>(std::move(post), std::move(options))) {
    if (state_->Pulled()) {
      state_->Prepare();
      return;
    }
    auto read = [state = state_] { std::thread([state] { state->Prepare(); }).detach(); };
    if (startReading_) {
      startReading_(std::move(read));
    } else {
      read();
    }
    std::thread([state = state_] { RunDevice(state); }).detach();
  }

  ~Engine() override { state_->End(); }

  EffectPlayer& Effects() override { return *this; }
  std::unique_ptr<MusicPlayer> NewMusicPlayer(MusicRole role) override {
    return std::make_unique<EngineMusicPlayer>(state_, role);
  }
  void SetSoundOn(bool on) override { state_->SetSoundOn(on); }
  std::string OutputName() const override { return state_->OutputName(); }
  std::string AwaitDevice() override { return state_->AwaitDevice(); }

  void Pull(std::size_t frames) override {
    if (!state_->Pulled()) return;
    const auto bufferFrames = static_cast<std::size_t>(state_->Options().bufferFrames);
    std::vector<std::int16_t> buffer(bufferFrames * 2);
    for (std::size_t done = 0; done < frames;) {
      const std::size_t n = std::min(bufferFrames, frames - done);
      state_->Mix(buffer.data(), n);
      done += n;
    }
  }

 private:
  void PlayEffect(Effect effect) override {
    SoundOrder order;
    order.kind = SoundOrder::Kind::Effect;
    order.effect = effect;
    state_->Send(std::move(order));
  }

  const std::function<void(std::function<void()>)> startReading_;
  const std::shared_ptr<EngineState> state_;
};

}  // namespace

std::unique_ptr<SoundEngine> CreateSoundEngine(UiPoster post, SoundEngineOptions options) {
  return std::make_unique<Engine>(std::move(post), std::move(options));
}

}  // namespace mogpon

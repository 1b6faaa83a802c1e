#include "audio/sound_engine.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <SDL.h>

#include "audio/effect_sound.h"
#include "audio/effect_voice.h"
#include "audio/limiter.h"
#include "audio/music_mix.h"
#include "audio/sound_library_messages.h"
#include "audio/tune_file.h"
#include "audio/tune_synth.h"
#include "data/file_lookup.h"

namespace mogpon {

namespace {

using namespace std::chrono_literals;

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

// A plain name is looked up in the folders ignoring case; a path (UTF-8) is taken as it is.
std::optional<std::filesystem::path> FindSoundFile(const std::vector<std::filesystem::path>& folders,
                                                   const std::string& name) {
  const std::filesystem::path path(std::u8string(name.begin(), name.end()));
  if (!path.has_parent_path()) return FindInFolders(folders, name);
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) return path;
  return std::nullopt;
}

// What the engine's threads share; it outlives the engine while they run.
class EngineState {
 public:
  enum class Device { Closed, Opening, Open, Silent };
  // What the device thread is to do next.
  enum class Next { Open, Wait, Close, End };

  EngineState(UiPoster post, SoundEngineOptions options) : post_(std::move(post)), options_(std::move(options)) {
    mix_.resize(kChunkFrames * 2);
    if (options_.output == SoundEngineOptions::Output::Pull) {
      device_ = Device::Silent;
      retryAt_ = std::chrono::steady_clock::time_point::max();
    }
  }

  // The slow part, on a thread that may wait: the soundfont, the effects, the game's tunes.
  void Prepare() {
    synth_ = TuneSynth::Create(options_.soundFont, kSampleRate, kChunkFrames);
    const auto alert = std::make_shared<const EffectSound>(EffectSound{AlertSound(kSampleRate), 2});
    for (int e = 0; e < kEffectCount; ++e) {
      const auto file = FindSoundFile(options_.folders, std::string(EffectFile(static_cast<Effect>(e))));
      effects_[static_cast<std::size_t>(e)] = file ? LoadEffect(*file) : nullptr;
      if (!effects_[static_cast<std::size_t>(e)]) effects_[static_cast<std::size_t>(e)] = alert;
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
  }

  // Lets what sounds fade out rather than stop dead, then lets the threads go.
  void End() {
    std::unique_lock lock(mutex_);
    if (device_ == Device::Open) {
      orders_.push_back(SoundOrder{});  // a hush
      changed_.notify_all();
      changed_.wait_for(lock, kFadeOutPatience, [this] { return drained_ && orders_.empty(); });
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

  // The device thread's next step; on Wait it checks the open device is still there.
  Next AwaitChange(bool deviceOpen) {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (ended_) return Next::End;
      // Without a device, only a new order tries again, and not at once.
      const bool silent = device_ == Device::Silent;
      const bool due = prepared_ && (!orders_.empty() || (sounding_ && !silent));
      if (!deviceOpen && due && (!silent || std::chrono::steady_clock::now() >= retryAt_)) {
        device_ = Device::Opening;
        return Next::Open;
      }
      if (!deviceOpen && due) {
        // No device: the orders still take effect, silently, so a stop still reports.
        lock.unlock();
        Mix(nullptr, 0);
        lock.lock();
        continue;
      }
      if (deviceOpen && !due) {
        device_ = Device::Closed;
        return Next::Close;
      }
      if (deviceOpen) {
        changed_.wait_for(lock, kDeviceCheck);
        return Next::Wait;
      }
      changed_.wait(lock);
    }
  }

  // The device opened with this driver, or (empty) did not or went away: silent until a
  // later sound tries again.
  void DeviceSettled(const std::string& driver) {
    std::lock_guard lock(mutex_);
    device_ = driver.empty() ? Device::Silent : Device::Open;
    retryAt_ = std::chrono::steady_clock::now() + kDeviceRetry;
    driver_ = driver;
    changed_.notify_all();
  }

  // One buffer: the orders since the last, the tunes, the effect, the limiter; then the
  // completions go out.
  void Mix(std::int16_t* out, std::size_t frames) noexcept {
    std::fill_n(out, frames * 2, 0);
    bool on = true;
    {
      std::lock_guard lock(mutex_);
      if (!prepared_ || ended_) return;
      taken_.swap(orders_);
      on = soundOn_;
    }
    try {
      TakeOrders();
      for (std::size_t done = 0; done < frames;) {
        const std::size_t n = std::min(kChunkFrames, frames - done);
        std::fill_n(mix_.data(), n * 2, 0);
        music_->Mix(mix_.data(), n);
        voice_.MixInto(mix_.data(), n);
        limiter_.Process(mix_.data(), out + done * 2, n);
        done += n;
      }
      if (!on) std::fill_n(out, frames * 2, 0);  // the tunes keep their time unheard
      if (options_.observeMix && frames > 0) options_.observeMix(out, frames);
      PostCompletions();
    } catch (...) {
      std::fill_n(out, frames * 2, 0);  // never out of the audio callback
    }
    const bool idle = music_->Idle() && voice_.Idle();
    quietFrames_ = idle ? quietFrames_ + frames : 0;
    std::lock_guard lock(mutex_);
    drained_ = idle && quietFrames_ >= kDrainFrames;
    sounding_ = !idle || quietFrames_ < kLingerFrames;
    if (idle) changed_.notify_all();
  }

 private:
  std::shared_ptr<const std::string> ReadTune(const std::string& name) const {
    const auto file = FindSoundFile(options_.folders, name);
    return file ? ReadTuneFile(*file, options_.shortestTuneSeconds) : nullptr;
  }

  std::string NameLocked() const {
    if (options_.output == SoundEngineOptions::Output::Pull) return "pull";
    return device_ == Device::Open ? driver_ : "none";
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
        if (post_) post_(std::move(completion));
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
  bool sounding_ = false;  // the device is needed
  bool drained_ = true;    // the mix fell silent kDrainFrames ago
  bool ended_ = false;
  Device device_ = Device::Closed;
  std::chrono::steady_clock::time_point retryAt_;  // when a device that failed is tried again
  std::string driver_;

  // Made by Prepare() before prepared_ is set; from then on the thread that mixes owns them.
  std::unique_ptr<TuneSynth> synth_;
  std::array<std::shared_ptr<const EffectSound>, kEffectCount> effects_;
  std::map<std::string, std::shared_ptr<const std::string>> tunes_;
  std::unique_ptr<MusicMix> music_;
  EffectVoice voice_;
  Limiter limiter_{kChunkFrames};
  std::vector<std::int32_t> mix_;
  std::vector<SoundOrder> taken_;
  std::size_t quietFrames_ = 0;
};

void SDLCALL Callback(void* host, Uint8* stream, int bytes) {
  static_cast<EngineState*>(host)->Mix(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 4);
}

SDL_AudioDeviceID OpenDevice(EngineState& host, int bufferFrames) {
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
void RunDevice(const std::shared_ptr<EngineState>& host, int bufferFrames) {
  bool setUp = false;
  SDL_AudioDeviceID device = 0;
  for (;;) {
    const EngineState::Next next = host->AwaitChange(device != 0);
    const bool gone = device && SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED;
    std::lock_guard lock(SubsystemMutex());
    if (device && (next != EngineState::Next::Wait || gone)) {
      SDL_CloseAudioDevice(device);  // waits for the callback to return
      device = 0;
      if (gone) host->DeviceSettled("");
    }
    if (next == EngineState::Next::Open && !device) {
      if (!setUp) setUp = SetUpSdlAudio();
      device = setUp ? OpenDevice(*host, bufferFrames) : 0;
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
  EngineMusicPlayer(std::weak_ptr<EngineState> state, std::uint64_t id, MusicRole role)
      : state_(std::move(state)), role_(role), id_(id), link_(std::make_shared<PlayerLink>(PlayerLink{this})) {
    done_ = std::make_shared<const DoneCall>([link = link_](int code, std::uint64_t play) {
      if (!link->self || !link->self->Done || play != link->play) return;
      // A copy: the handler may well destroy this player.
      const auto done = link->self->Done;
      done(code);
    });
  }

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
  // On the user-interface thread: a Done posted after the player went, or for an earlier
  // play (one that ended just as a command replaced it), finds nobody.
  struct PlayerLink {
    MusicPlayer* self = nullptr;
    std::uint64_t play = 0;
  };

  void Send(MusicCommand word) {
    const auto state = state_.lock();
    if (!state) return;
    SoundOrder order;
    order.kind = SoundOrder::Kind::Music;
    order.player = id_;
    order.command = word;
    order.play = link_->play;
    order.notify = Notify;
    if (word == MusicCommand::Open) {
      order.tune = FileName;
      order.role = role_;
      order.done = done_;
    }
    state->Send(std::move(order));
  }

  std::weak_ptr<EngineState> state_;
  MusicRole role_;
  std::uint64_t id_;
  std::shared_ptr<PlayerLink> link_;
  std::shared_ptr<const DoneCall> done_;
  bool open_ = false;  // an "open" was sent since the last "close"
};

class Engine final : public SoundEngine, private EffectPlayer {
 public:
  Engine(UiPoster post, SoundEngineOptions options)
      : pull_(options.output == SoundEngineOptions::Output::Pull),
        bufferFrames_(static_cast<std::size_t>(options.bufferFrames)),
        startReading_(std::exchange(options.startReading, {})),
        state_(std::make_shared<EngineState>(std::move(post), std::move(options))) {
    if (pull_) {
      state_->Prepare();
      return;
    }
    auto read = [state = state_] { std::thread([state] { state->Prepare(); }).detach(); };
    if (startReading_) {
      startReading_(std::move(read));
    } else {
      read();
    }
    std::thread([state = state_, frames = static_cast<int>(bufferFrames_)] { RunDevice(state, frames); }).detach();
  }

  ~Engine() override { state_->End(); }

  EffectPlayer& Effects() override { return *this; }
  std::unique_ptr<MusicPlayer> NewMusicPlayer(MusicRole role) override {
    return std::make_unique<EngineMusicPlayer>(state_, ++players_, role);
  }
  void SetSoundOn(bool on) override { state_->SetSoundOn(on); }
  std::string OutputName() const override { return state_->OutputName(); }
  std::string AwaitDevice() override { return state_->AwaitDevice(); }

  void Pull(std::size_t frames) override {
    if (!pull_) return;
    std::vector<std::int16_t> buffer(bufferFrames_ * 2);
    for (std::size_t done = 0; done < frames;) {
      const std::size_t n = std::min(bufferFrames_, frames - done);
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

  const bool pull_;
  const std::size_t bufferFrames_;
  const std::function<void(std::function<void()>)> startReading_;
  const std::shared_ptr<EngineState> state_;
  std::uint64_t players_ = 0;
};

}  // namespace

std::unique_ptr<SoundEngine> CreateSoundEngine(UiPoster post, SoundEngineOptions options) {
  return std::make_unique<Engine>(std::move(post), std::move(options));
}

}  // namespace mogpon

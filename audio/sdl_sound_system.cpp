#include "audio/sdl_sound_system.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <malloc.h>

#include <SDL.h>

#include "audio/alert_sound.h"
#include "audio/music_mixer.h"
#include "audio/tune_renderer.h"
#include "data/ascii_case.h"
#include "data/file_lookup.h"

namespace mogpon {

namespace {

using namespace std::chrono_literals;

// How long a caller that pulls the mix waits for a render or a load before mixing anyway.
constexpr auto kPullPatience = 60s;
// How long the soundfont is kept after the last render.
constexpr auto kKeepSoundFont = 3s;
// How long closing waits for what sounds to fade out.
constexpr auto kFadeOutPatience = 300ms;

// A plain name is looked up in the folders ignoring case; a path is taken as it is.
std::optional<std::filesystem::path> Resolve(const std::vector<std::filesystem::path>& folders,
                                             const std::string& name) {
  if (name.find('/') == std::string::npos) return FindInFolders(folders, name);
  std::error_code error;
  if (std::filesystem::is_regular_file(name, error)) return std::filesystem::path(name);
  return std::nullopt;
}

// An effect ready to mix: interleaved stereo 16-bit frames at kSampleRate.
struct EffectSound {
  std::vector<std::int16_t> samples;
  std::size_t frames() const { return samples.size() / 2; }
};

// Reads a WAV file and converts it to the mix's format; null when it cannot be read or
// holds no sound.
std::shared_ptr<const EffectSound> LoadEffect(const std::filesystem::path& file) {
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.c_str(), &spec, &data, &bytes)) return nullptr;
  std::shared_ptr<EffectSound> sound;
  SDL_AudioCVT cvt{};
  const int needed = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 2, kSampleRate);
  if (needed >= 0 && bytes > 0) {
    std::vector<Uint8> buffer(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::copy_n(data, bytes, buffer.begin());
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(bytes);
    const bool converted = needed == 0 || SDL_ConvertAudio(&cvt) == 0;
    const std::size_t length = needed == 0 ? bytes : static_cast<std::size_t>(cvt.len_cvt);
    if (converted && length >= 4) {
      sound = std::make_shared<EffectSound>();
      sound->samples.resize(length / 4 * 2);
      std::copy_n(buffer.data(), sound->samples.size() * 2, reinterpret_cast<Uint8*>(sound->samples.data()));
    }
  }
  SDL_FreeWAV(data);
  return sound;
}

// The effect heard, and those a newer one cut, each fading out over a few milliseconds.
class EffectVoices {
 public:
  EffectVoices() {
    fading_.reserve(kMaxFading);
    finished_.reserve(kMaxFading * 2);
  }

  // Starts sound, cutting the one that plays.
  void Start(std::shared_ptr<const EffectSound> sound) {
    std::shared_ptr<const EffectSound> dropped;
    {
      std::lock_guard lock(mutex_);
      dropped = FadeCurrent();
      current_ = {std::move(sound), 0, 0};
    }
  }

  void FadeAll() {
    std::shared_ptr<const EffectSound> dropped;
    std::lock_guard lock(mutex_);
    dropped = FadeCurrent();
  }

  // Adds the voices to out. Sounds that end are let go of elsewhere, never here.
  void MixInto(std::int32_t* out, std::size_t frames) {
    std::lock_guard lock(mutex_);
    if (current_.sound) {
      const std::size_t n = std::min(frames, current_.sound->frames() - current_.position);
      const std::int16_t* from = current_.sound->samples.data() + current_.position * 2;
      for (std::size_t i = 0; i < n * 2; ++i) out[i] += from[i];
      current_.position += n;
      if (current_.position >= current_.sound->frames()) Finish(std::move(current_));
    }
    for (Voice& voice : fading_) {
      const std::size_t n = std::min({frames, voice.sound->frames() - voice.position, voice.length - voice.mixed});
      const std::int16_t* from = voice.sound->samples.data() + voice.position * 2;
      const auto length = static_cast<std::int32_t>(voice.length);
      for (std::size_t i = 0; i < n; ++i) {
        const auto gain = length - 1 - static_cast<std::int32_t>(voice.mixed + i);
        out[i * 2] += from[i * 2] * gain / length;
        out[i * 2 + 1] += from[i * 2 + 1] * gain / length;
      }
      voice.position += n;
      voice.mixed += n;
    }
    for (auto it = fading_.begin(); it != fading_.end();) {
      if (it->mixed < it->length && it->position < it->sound->frames()) {
        ++it;
        continue;
      }
      Finish(std::move(*it));
      it = fading_.erase(it);
    }
  }

  bool Idle() {
    std::lock_guard lock(mutex_);
    return !current_.sound && fading_.empty();
  }

  // Sounds finished on the audio thread, freed here.
  void Collect() {
    std::vector<std::shared_ptr<const EffectSound>> finished;
    std::lock_guard lock(mutex_);
    finished.swap(finished_);
    finished_.reserve(kMaxFading * 2);
  }

 private:
  static constexpr std::size_t kMaxFading = 4;
  struct Voice {
    std::shared_ptr<const EffectSound> sound;
    std::size_t position = 0;
    std::size_t length = 0;  // of the fade
    std::size_t mixed = 0;   // frames of the fade mixed
  };

  std::shared_ptr<const EffectSound> FadeCurrent() {
    if (!current_.sound) return nullptr;
    std::shared_ptr<const EffectSound> dropped;
    if (fading_.size() == kMaxFading) {
      dropped = std::move(fading_.front().sound);
      fading_.erase(fading_.begin());
    }
    Voice voice = std::move(current_);
    voice.length = std::min(MusicMixer::kFadeFrames, voice.sound->frames() - voice.position);
    current_ = {};
    if (voice.length > 0) fading_.push_back(std::move(voice));
    return dropped;
  }

  void Finish(Voice voice) {
    if (finished_.size() < finished_.capacity()) finished_.push_back(std::move(voice.sound));
  }

  std::mutex mutex_;  // held only for quick work, also on the audio thread
  Voice current_;
  std::vector<Voice> fading_;
  std::vector<std::shared_ptr<const EffectSound>> finished_;
};

// Keeps the sum of tune and effect under full scale. Where the sum would go over the
// ceiling, the gain falls to just what fits, starting a little ahead of the peak within
// the buffer, and comes back over a twentieth of a second. Below the ceiling with the gain
// at rest, every sample passes unchanged.
class Limiter {
 public:
  static constexpr std::int32_t kCeiling = 29204;  // -1 dBFS

  // Room for buffers of up to this many frames, so the audio thread never allocates.
  explicit Limiter(std::size_t frames) : need_(frames) {}

  void Process(const std::int32_t* in, std::int16_t* out, std::size_t frames) {
    if (gain_ >= 1.0f) {
      std::int32_t peak = 0;
      for (std::size_t i = 0; i < frames * 2; ++i) peak = std::max(peak, std::abs(in[i]));
      if (peak <= kCeiling) {
        for (std::size_t i = 0; i < frames * 2; ++i) out[i] = static_cast<std::int16_t>(in[i]);
        return;
      }
    }
    if (need_.size() < frames) need_.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
      const std::int32_t peak = std::max(std::abs(in[i * 2]), std::abs(in[i * 2 + 1]));
      need_[i] = peak > kCeiling ? static_cast<float>(kCeiling) / static_cast<float>(peak) : 1.0f;
    }
    // Looking ahead within the buffer: the gain may only fall so fast.
    for (std::size_t i = frames; i-- > 1;) need_[i - 1] = std::min(need_[i - 1], need_[i] + kAttackStep);
    for (std::size_t i = 0; i < frames; ++i) {
      gain_ = std::min(need_[i], gain_ + (1.0f - gain_) * kReleaseRate);
      if (gain_ > 0.9999f && need_[i] >= 1.0f) gain_ = 1.0f;
      for (std::size_t c = 0; c < 2; ++c) {
        const float value = static_cast<float>(in[i * 2 + c]) * gain_;
        out[i * 2 + c] = static_cast<std::int16_t>(
            std::clamp(std::lround(value), long{-kCeiling}, long{kCeiling}));
      }
    }
  }

 private:
  static constexpr float kAttackStep = 1.0f / 64;  // from full gain to none in 64 frames at most
  static constexpr float kReleaseRate = 1.0f / (0.05f * kSampleRate);
  float gain_ = 1.0f;
  std::vector<float> need_;
};

// What a player opens: the file, read by the renderer when it first needs it.
struct TuneFile {
  std::filesystem::path path;
  mutable std::shared_ptr<const MidiFile> midi;  // the renderer's
  mutable bool unreadable = false;
};

// What the players share with the system. Players hold it weakly, so a player that
// outlives the system is harmless: its commands then do nothing.
struct Core {
  MusicMixer mixer;
  std::vector<std::filesystem::path> folders;
  std::function<void()> wake;  // the output mixes again after resting
};

// Lives on the user-interface thread: cleared when the player goes, so a Done already
// posted finds nobody.
struct PlayerLink {
  MusicPlayer* self = nullptr;
};

class SdlMusicPlayer final : public MusicPlayer {
 public:
  SdlMusicPlayer(const std::shared_ptr<Core>& core, MusicRole role)
      : core_(core), link_(std::make_shared<PlayerLink>(PlayerLink{this})) {
    id_ = core->mixer.AddPlayer(role, [link = link_](int code) {
      if (!link->self || !link->self->Done) return;
      // A copy: the handler may well destroy this player.
      const auto done = link->self->Done;
      done(code);
    });
  }

  ~SdlMusicPlayer() override {
    link_->self = nullptr;
    if (auto core = core_.lock()) core->mixer.RemovePlayer(id_);
  }

  void Command(std::string_view command) override {
    const auto core = core_.lock();
    if (!core) return;
    const std::string name = AsciiLowered(command);
    MusicMixer& mixer = core->mixer;
    if (name == "open") {
      if (mixer.IsOpen(id_)) return;
      const std::string device = AsciiLowered(DeviceType);
      if (!device.empty() && device != "sequencer") return;
      if (const auto found = Resolve(core->folders, FileName))
        mixer.Open(id_, std::make_shared<const TuneFile>(TuneFile{*found, nullptr, false}));
    } else if (name == "close") {
      mixer.Close(id_);
    } else if (name == "prev") {
      mixer.Prev(id_);
    } else if (name == "stop") {
      mixer.Stop(id_);
    } else if (name == "play") {
      mixer.Play(id_, Notify);
      core->wake();
    }
  }

 private:
  std::weak_ptr<Core> core_;
  std::shared_ptr<PlayerLink> link_;
  MusicMixer::PlayerId id_ = 0;
};

// Where the mix goes.
class Output {
 public:
  virtual ~Output() = default;
  // Something may sound: mix again from the next buffer on.
  virtual void Wake() = 0;
  virtual std::string Name() const = 0;
};

// Mixes one buffer; true when nothing sounds any more.
using MixBuffer = std::function<bool(std::int16_t* out, std::size_t frames)>;

// A real device through SDL. SDL keeps the device fed with silence while it is paused, so
// waking it loses no buffer.
class SdlOutput final : public Output {
 public:
  // Opens the driver the user named (SDL_AUDIODRIVER), or else the first of the desktop's
  // sound servers and ALSA that is there to be opened: a server only when its socket is
  // there, ALSA only when there is a sound card. Drivers tried in vain write their
  // complaints to the terminal; a machine without sound should hear nothing from them.
  // Null when none opens.
  static std::unique_ptr<SdlOutput> Open(int bufferFrames, MixBuffer mix) {
    // SDL's audio brings up its events, which by default catch SIGINT and SIGTERM to turn
    // them into quit events nobody reads here: the game would no longer end on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    auto output = std::unique_ptr<SdlOutput>(new SdlOutput(std::move(mix)));
    if (const char* named = SDL_GetHint(SDL_HINT_AUDIODRIVER); named && *named)
      return output->TryOpen(bufferFrames) ? std::move(output) : nullptr;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
      const std::string driver = SDL_GetAudioDriver(i);
      if (!Present(driver)) continue;
      SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
      const bool opened = output->TryOpen(bufferFrames);
      SDL_ResetHint(SDL_HINT_AUDIODRIVER);
      if (opened) return output;
    }
    return nullptr;
  }

  ~SdlOutput() override {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }

  void Wake() override { SDL_PauseAudioDevice(device_, 0); }
  std::string Name() const override { return driver_; }

 private:
  explicit SdlOutput(MixBuffer mix) : mix_(std::move(mix)) {}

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

// No device: a clock mixes in real time while something sounds, so tunes keep their
// timing and completions, and sleeps otherwise.
class ClockOutput final : public Output {
 public:
  ClockOutput(int bufferFrames, MixBuffer mix)
      : frames_(static_cast<std::size_t>(bufferFrames)), mix_(std::move(mix)), thread_([this] { Run(); }) {}

  ~ClockOutput() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      changed_.notify_all();
    }
    thread_.join();
  }

  void Wake() override {
    std::lock_guard lock(mutex_);
    awake_ = true;
    changed_.notify_all();
  }
  std::string Name() const override { return "clock"; }

 private:
  void Run() {
    std::vector<std::int16_t> buffer(frames_ * 2);
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(static_cast<double>(frames_) / kSampleRate));
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stopping_ || awake_; });
      if (stopping_) return;
      auto next = std::chrono::steady_clock::now();
      while (!stopping_) {
        awake_ = false;
        lock.unlock();
        const bool idle = mix_(buffer.data(), frames_);
        lock.lock();
        if (idle && !awake_) break;
        next += period;
        changed_.wait_until(lock, next, [this] { return stopping_; });
      }
    }
  }

  const std::size_t frames_;
  MixBuffer mix_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool awake_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

class Engine final : public SdlSoundSystem, private EffectPlayer {
 public:
  Engine(UiPoster post, SdlSoundOptions options)
      : post_(std::move(post)),
        options_(std::move(options)),
        soundFont_(options_.soundFont.empty() ? FindSoundFont() : options_.soundFont),
        core_(std::make_shared<Core>()),
        alert_(std::make_shared<EffectSound>(EffectSound{AlertSound(kSampleRate)})) {
    core_->folders = options_.folders.empty() ? AssetFolders() : options_.folders;
    core_->wake = [this] { WakeOutput(); };
    const auto frames = static_cast<std::size_t>(std::max(options_.bufferFrames, 64));
    music_.resize(frames * 2);
    renderer_ = std::thread([this] { RunRenderer(); });
    effects_ = std::thread([this] { RunEffects(); });
    if (options_.output != SdlSoundOptions::Output::Pull) dispatcher_ = std::thread([this] { RunDispatcher(); });
  }

  ~Engine() override {
    FadeOut();
    {
      std::lock_guard lock(effectMutex_);
      stopping_ = true;
      effectWanted_.notify_all();
    }
    effects_.join();
    core_->mixer.Shutdown();
    renderer_.join();
    if (dispatcher_.joinable()) dispatcher_.join();
    std::lock_guard lock(outputMutex_);
    output_.reset();
  }

  EffectPlayer& Effects() override { return *this; }

  std::unique_ptr<MusicPlayer> NewMusicPlayer(MusicRole role) override {
    return std::make_unique<SdlMusicPlayer>(core_, role);
  }

  std::size_t FramesRendered() const override { return framesRendered_.load(); }

  std::string OutputName() const override {
    if (options_.output == SdlSoundOptions::Output::Pull) return "pull";
    std::unique_lock lock(effectMutex_);
    deviceReady_.wait(lock, [this] { return deviceChosen_; });
    std::lock_guard outputLock(outputMutex_);
    return output_ ? output_->Name() : "none";
  }

  void Pull(std::size_t frames) override {
    if (options_.output != SdlSoundOptions::Output::Pull) return;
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
      for (auto& call : core_->mixer.TakeDone())
        if (post_) post_(std::move(call));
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
      std::shared_ptr<const EffectSound> sound;
      if (const auto path = Resolve(core_->folders, name)) sound = Effect(*path);
      if (!sound) sound = alert_;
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

  std::shared_ptr<const EffectSound> Effect(const std::filesystem::path& path) {
    if (const auto it = effectCache_.find(path); it != effectCache_.end()) return it->second;
    auto sound = LoadEffect(path);
    if (sound) effectCache_.emplace(path, sound);
    return sound;
  }

  void OpenOutput() {
    std::unique_ptr<Output> output;
    if (options_.output == SdlSoundOptions::Output::Device) {
      auto mix = [this](std::int16_t* out, std::size_t frames) { return Mix(out, frames); };
      output = SdlOutput::Open(options_.bufferFrames, mix);
      if (!output) output = std::make_unique<ClockOutput>(options_.bufferFrames, mix);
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

  void WakeOutputLocked() {
    std::lock_guard lock(outputMutex_);
    if (output_) output_->Wake();
  }

  // Lets what sounds fade out rather than stop dead when the sound system closes.
  void FadeOut() {
    if (options_.output == SdlSoundOptions::Output::Pull) return;
    core_->mixer.Hush();
    voices_.FadeAll();
    std::unique_lock lock(idleMutex_);
    if (idle_) return;
    idleReached_.wait_for(lock, kFadeOutPatience, [this] { return idle_; });
  }

  // Renders tunes ahead of the mix, one pass at a time on one synth. The soundfont is
  // read when there is something to render and let go of when there has been nothing for
  // a while: at the selection window, and while the main window waits for a game, the game
  // holds none of it.
  void RunRenderer() {
    std::unique_ptr<SoundFontLibrary> library;
    struct Bound {
      std::uint64_t pass = 0;
      std::unique_ptr<TuneRender> render;
    } bound;
    std::vector<std::int16_t> frames;
    MusicMixer& mixer = core_->mixer;
    for (;;) {
      auto task = mixer.NextTask();
      if (!task) {
        // A tune that plays asks for more every few tenths of a second: its render stays
        // where it is, or every refill would render the tune again from its top.
        task = mixer.WaitForTask(kKeepSoundFont);
        if (!task && !mixer.Closed()) {
          bound = {};
          library.reset();
          // Its tables are many small blocks: hand the freed pages back to the system.
          malloc_trim(0);
          task = mixer.WaitForTask();
        }
        if (!task) break;
      }
      if (!library) library = std::make_unique<SoundFontLibrary>(soundFont_, kSampleRate);
      if (bound.pass != task->pass || !bound.render || bound.render->settled() != task->from) {
        bound = {};  // one synth at a time: the one left goes before the next is set up
        bound = {task->pass, Begin(*library, *task)};
        if (!bound.render) {
          mixer.Fail(*task);
          bound = {};
          continue;
        }
      }
      frames.clear();
      const bool rendered = bound.render->Render(task->frames, frames);
      framesRendered_ += frames.size() / 2;
      if (!rendered) {
        mixer.Fail(*task);
        bound = {};
        continue;
      }
      const bool finished = bound.render->finished();
      mixer.Deliver(*task, frames.data(), frames.size() / 2, bound.render->endFrame(),
                    finished ? std::optional(bound.render->settled()) : std::nullopt);
      if (finished) bound = {};
    }
  }

  // A render of the task's tune, brought up to the frame the task starts at.
  std::unique_ptr<TuneRender> Begin(const SoundFontLibrary& library, const MusicMixer::Task& task) {
    const auto& file = *static_cast<const TuneFile*>(task.source.get());
    if (!file.midi && !file.unreadable) {
      file.midi = ReadMidiFile(file.path);
      file.unreadable = !file.midi;
    }
    if (!file.midi) return nullptr;
    auto render = TuneRender::Begin(library, file.midi);
    std::vector<std::int16_t> skipped;
    while (render && render->settled() < task.from) {
      skipped.clear();
      const bool rendered = render->Render(std::min<std::size_t>(task.from - render->settled(), 1 << 16), skipped);
      framesRendered_ += skipped.size() / 2;
      if (!rendered ||
          (render->finished() && render->settled() < task.from))
        return nullptr;
    }
    return render;
  }

  // Done is posted from here, never from the audio thread or from inside a command.
  void RunDispatcher() {
    while (auto calls = core_->mixer.WaitForDone())
      for (auto& call : *calls)
        if (post_) post_(std::move(call));
  }

  const UiPoster post_;
  const SdlSoundOptions options_;
  const std::filesystem::path soundFont_;
  const std::shared_ptr<Core> core_;
  const std::shared_ptr<const EffectSound> alert_;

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

  mutable std::mutex outputMutex_;  // never held by the mixing thread
  std::unique_ptr<Output> output_;

  std::mutex idleMutex_;
  std::condition_variable idleReached_;
  bool idle_ = true;

  std::atomic<std::size_t> framesRendered_{0};
  std::thread renderer_;
  std::thread effects_;
  std::thread dispatcher_;
};

}  // namespace

std::unique_ptr<SdlSoundSystem> CreateSdlSoundSystem(UiPoster post, SdlSoundOptions options) {
  return std::make_unique<Engine>(std::move(post), std::move(options));
}

}  // namespace mogpon

#include "audio/sdl_sound_system.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <SDL.h>
#include <SDL_mixer.h>

#include "audio/alert_sound.h"
#include "audio/music_mixer.h"
#include "audio/tune_renderer.h"
#include "data/file_lookup.h"

namespace mogpon {

namespace {

constexpr int kEffectChannel = 0;

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

// A plain name is looked up in the folders ignoring case; a path is taken as it is.
std::optional<std::filesystem::path> Resolve(const std::vector<std::filesystem::path>& folders,
                                             const std::string& name) {
  if (name.find('/') == std::string::npos) return FindInFolders(folders, name);
  std::error_code error;
  if (std::filesystem::is_regular_file(name, error)) return std::filesystem::path(name);
  return std::nullopt;
}

// What the players share with the system. Players hold it weakly, so a player that
// outlives the system is harmless: its commands then do nothing.
class Core {
 public:
  explicit Core(std::vector<std::filesystem::path> folders) : folders_(std::move(folders)) {}

  MusicMixer mixer;
  std::atomic<bool> stopping{false};

  // The tune for a file, rendered once per file for the life of the system; a new one is
  // queued for the renderer thread. Null when the file is not found.
  std::shared_ptr<Tune> OpenTune(const std::string& fileName) {
    const auto found = Resolve(folders_, fileName);
    if (!found) return nullptr;
    std::error_code error;
    auto key = std::filesystem::weakly_canonical(*found, error);
    if (error) key = *found;
    std::lock_guard lock(mutex_);
    std::shared_ptr<Tune>& tune = tunes_[key];
    if (!tune) {
      tune = std::make_shared<Tune>();
      jobs_.push_back({key, tune});
      jobReady_.notify_one();
    }
    return tune;
  }

  struct Job {
    std::filesystem::path file;
    std::shared_ptr<Tune> tune;
  };

  // The next tune to render; nothing once stopping.
  std::optional<Job> NextJob() {
    std::unique_lock lock(mutex_);
    jobReady_.wait(lock, [this] { return stopping.load() || !jobs_.empty(); });
    if (stopping) return std::nullopt;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    return job;
  }

  void Stop() {
    std::lock_guard lock(mutex_);
    stopping = true;
    jobReady_.notify_all();
  }

 private:
  const std::vector<std::filesystem::path> folders_;
  std::mutex mutex_;
  std::condition_variable jobReady_;
  std::map<std::filesystem::path, std::shared_ptr<Tune>> tunes_;
  std::deque<Job> jobs_;
};

// Lives on the user-interface thread: cleared when the player goes, so a Done already
// posted finds nobody.
struct PlayerLink {
  MusicPlayer* self = nullptr;
};

class SdlMusicPlayer final : public MusicPlayer {
 public:
  SdlMusicPlayer(const std::shared_ptr<Core>& core, MusicRole role) : core_(core), role_(role) {
    Connect(core->mixer);
  }

  ~SdlMusicPlayer() override {
    link_->self = nullptr;
    if (auto core = core_.lock()) core->mixer.RemovePlayer(id_);
  }

  void Command(std::string_view command) override {
    const auto core = core_.lock();
    if (!core) return;
    const std::string name = Lower(command);
    MusicMixer& mixer = core->mixer;
    if (name == "open") {
      if (mixer.IsOpen(id_)) return;
      const std::string device = Lower(DeviceType);
      if (!device.empty() && device != "sequencer") return;
      if (auto tune = core->OpenTune(FileName)) {
        Reconnect(mixer);
        mixer.Open(id_, std::move(tune));
      }
    } else if (name == "close") {
      mixer.Close(id_);
    } else if (name == "prev") {
      mixer.Prev(id_);
    } else if (name == "stop") {
      mixer.Stop(id_);
    } else if (name == "play") {
      mixer.Play(id_, Notify);
    }
  }

 private:
  void Connect(MusicMixer& mixer) {
    link_ = std::make_shared<PlayerLink>(PlayerLink{this});
    id_ = mixer.AddPlayer(role_, [link = link_](int code) {
      if (!link->self || !link->self->Done) return;
      // A copy: the handler may well destroy this player.
      const auto done = link->self->Done;
      done(code);
    });
  }

  // Each open is a new device, as a closed and reopened sequencer is. A Done still on its
  // way from the device before reports on a tune that is gone, and is dropped. Without
  // this, the main window's Done handler, whose "close" cuts the play that the handler
  // itself started the time before, would be called again by that cut, and again, for
  // ever: from the second game on, the game would keep a core busy.
  void Reconnect(MusicMixer& mixer) {
    link_->self = nullptr;
    mixer.RemovePlayer(id_);
    Connect(mixer);
  }

  std::weak_ptr<Core> core_;
  const MusicRole role_;
  std::shared_ptr<PlayerLink> link_;
  MusicMixer::PlayerId id_ = 0;
};

class SdlSoundSystem final : public SoundSystem, private EffectPlayer {
 public:
  SdlSoundSystem(UiPoster post, SdlSoundOptions options)
      : post_(std::move(post)),
        options_(std::move(options)),
        folders_(options_.folders.empty() ? AssetFolders() : options_.folders),
        core_(std::make_shared<Core>(folders_)) {
    effects_ = std::thread([this] { RunEffects(); });
    renderer_ = std::thread([this] { RunRenderer(); });
    dispatcher_ = std::thread([this] { RunDispatcher(); });
  }

  ~SdlSoundSystem() override {
    {
      std::lock_guard lock(effectMutex_);
      stopping_ = true;
      effectWanted_.notify_all();
    }
    core_->Stop();
    effects_.join();
    renderer_.join();
    if (deviceOpen_) {
      Mix_HookMusic(nullptr, nullptr);
      Mix_SetPostMix(nullptr, nullptr);
      Mix_HaltChannel(-1);
      for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
      if (alert_) Mix_FreeChunk(alert_);
      Mix_CloseAudio();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }
    core_->mixer.Shutdown();
    dispatcher_.join();
  }

  EffectPlayer& Effects() override { return *this; }

  std::unique_ptr<MusicPlayer> NewMusicPlayer(MusicRole role) override {
    return std::make_unique<SdlMusicPlayer>(core_, role);
  }

 private:
  // Hands the effect to the effects thread: a WAV heard for the first time takes a few
  // milliseconds to load and convert, which the caller should not wait for.
  void PlayEffect(const std::string& fileName) override {
    std::lock_guard lock(effectMutex_);
    effectWanted_.notify_one();
    wantedEffect_ = fileName;  // an older one still waiting would be cut at once anyway
  }

  // The effects thread: opens the device, then plays effects as they are asked for.
  void RunEffects() {
    OpenDevice();
    for (;;) {
      std::string name;
      {
        std::unique_lock lock(effectMutex_);
        effectWanted_.wait(lock, [this] { return stopping_ || wantedEffect_; });
        if (stopping_) break;
        name = *std::exchange(wantedEffect_, std::nullopt);
      }
      Mix_Chunk* chunk = nullptr;
      if (const auto path = Resolve(folders_, name)) chunk = LoadChunk(*path);
      if (!chunk) chunk = alert_;
      {
        // A newer effect asked for while this one loaded would cut it at once.
        std::lock_guard lock(effectMutex_);
        if (wantedEffect_) continue;
      }
      if (chunk) Mix_PlayChannel(kEffectChannel, chunk, 0);
    }
    // SDL keeps its error text per thread; a thread it did not create must free it itself.
    SDL_TLSCleanup();
  }

  Mix_Chunk* LoadChunk(const std::filesystem::path& path) {
    if (!deviceOpen_) return nullptr;
    if (const auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk && chunk->alen == 0) {
      Mix_FreeChunk(chunk);
      chunk = nullptr;
    }
    if (chunk) chunks_.emplace(path, chunk);
    return chunk;
  }

  bool TryOpenDevice() {
    // SDL's audio brings up its events, which by default catch SIGINT and SIGTERM to turn
    // them into quit events nobody reads here: the game would no longer end on them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudioDevice(kSampleRate, AUDIO_S16SYS, 2, options_.bufferFrames, nullptr, 0) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }

  void OpenDevice() {
    // The driver the user named (or SDL's choice) first; with no sound card, the dummy
    // driver keeps every tune's timing and completion as if it were heard.
    bool open = TryOpenDevice();
    if (!open) {
      SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
      open = TryOpenDevice();
    }
    if (!open) return;

    Mix_AllocateChannels(1);
    alertSamples_ = AlertSound(kSampleRate);
    alert_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(alertSamples_.data()),
                               static_cast<Uint32>(alertSamples_.size() * sizeof(std::int16_t)));
    if (options_.observeMix) Mix_SetPostMix(&SdlSoundSystem::Observe, this);
    Mix_HookMusic(&SdlSoundSystem::MixMusic, &core_->mixer);
    deviceOpen_ = true;
  }

  static void SDLCALL MixMusic(void* mixer, Uint8* stream, int bytes) {
    static_cast<MusicMixer*>(mixer)->Mix(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(bytes) / 4);
  }

  static void SDLCALL Observe(void* self, Uint8* stream, int bytes) {
    static_cast<SdlSoundSystem*>(self)->options_.observeMix(reinterpret_cast<const std::int16_t*>(stream),
                                                            static_cast<std::size_t>(bytes) / 4);
  }

  // Renders tunes as they are opened; needs no device, so it starts at once.
  void RunRenderer() {
    const TuneRenderer renderer(options_.soundFont.empty() ? FindSoundFont() : options_.soundFont, kSampleRate);
    while (auto job = core_->NextJob()) {
      auto pcm = renderer.Render(job->file, &core_->stopping, [&](std::shared_ptr<const Pcm> part) {
        core_->mixer.Publish(job->tune, std::move(part));
      });
      if (core_->stopping) break;
      core_->mixer.Finish(job->tune, std::move(pcm));
    }
  }

  // Done is posted from here, never from the audio thread or from inside a command.
  void RunDispatcher() {
    while (auto calls = core_->mixer.WaitForDone())
      for (auto& call : *calls)
        if (post_) post_(std::move(call));
  }

  const UiPoster post_;
  const SdlSoundOptions options_;
  const std::vector<std::filesystem::path> folders_;
  const std::shared_ptr<Core> core_;

  std::mutex effectMutex_;  // never taken on the audio thread
  std::condition_variable effectWanted_;
  std::optional<std::string> wantedEffect_;
  bool stopping_ = false;

  // The effects thread's own, until it ends.
  bool deviceOpen_ = false;
  std::map<std::filesystem::path, Mix_Chunk*> chunks_;
  std::vector<std::int16_t> alertSamples_;
  Mix_Chunk* alert_ = nullptr;

  std::thread effects_;
  std::thread renderer_;
  std::thread dispatcher_;
};

}  // namespace

std::unique_ptr<SoundSystem> CreateSdlSoundSystem(UiPoster post, SdlSoundOptions options) {
  return std::make_unique<SdlSoundSystem>(std::move(post), std::move(options));
}

std::unique_ptr<SoundSystem> CreateSdlSoundSystem(UiPoster post) {
  return CreateSdlSoundSystem(std::move(post), SdlSoundOptions{});
}

}  // namespace mogpon

#include "audio/deferred_sound_system.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mogpon {

namespace {

class DeferredPlayer;

}  // namespace

// Everything here lives on the user-interface thread, except what the loading thread
// hands over through (loadMutex, abandoned, loaded).
struct DeferredSoundSystem::State : EffectPlayer, std::enable_shared_from_this<DeferredSoundSystem::State> {
  struct Command {
    DeferredPlayer* player = nullptr;  // null: an effect
    std::string name;
    Effect effect = Effect::Decopopora;
    std::string deviceType;
    std::string fileName;
    bool notify = false;
  };

  UiPoster post;
  SoundSources sources;
  Loader loader;
  std::shared_ptr<SoundSystem> stack;
  bool failed = false;
  bool soundOn = true;
  std::vector<Command> waiting;
  std::vector<DeferredPlayer*> players;

  std::thread loading;
  std::mutex loadMutex;
  bool abandoned = false;  // the system is gone: the loading thread posts nothing
  std::atomic<bool> loaded{false};

  void PlayEffect(Effect effect) override {
    if (stack) {
      stack->Effects().PlayEffect(effect);
    } else if (!failed) {
      // A newer effect cuts an older one at once: only the newest is worth keeping.
      std::erase_if(waiting, [](const Command& command) { return !command.player; });
      waiting.push_back({nullptr, {}, effect, {}, {}, false});
      Load();
    }
  }

  void Load();
  void Start(const std::shared_ptr<SoundStarter>& starter);
  void Forget(DeferredPlayer* player);
};

namespace {

class DeferredPlayer final : public MusicPlayer {
 public:
  DeferredPlayer(std::weak_ptr<DeferredSoundSystem::State> state, MusicRole role)
      : state_(std::move(state)), role_(role) {}

  ~DeferredPlayer() override {
    stacked_.reset();  // before anything else: a Done it posted then finds nobody
    if (auto state = state_.lock()) state->Forget(this);
  }

  void Command(std::string_view command) override {
    if (stacked_) {
      Apply(command, DeviceType, FileName, Notify);
    } else if (auto state = state_.lock(); state && !state->failed) {
      state->waiting.push_back({this, std::string(command), Effect::Decopopora, DeviceType, FileName, Notify});
      state->Load();
    }
  }

  // The stack has started: from now on this player is one of its players.
  void Join(SoundSystem& stack) {
    stacked_ = stack.NewMusicPlayer(role_);
    stacked_->Done = [this](int code) {
      if (!Done) return;
      // A copy: the handler may well destroy this player.
      const auto done = Done;
      done(code);
    };
  }

  void Apply(std::string_view command, const std::string& deviceType, const std::string& fileName, bool notify) {
    stacked_->DeviceType = deviceType;
    stacked_->FileName = fileName;
    stacked_->Notify = notify;
    stacked_->Command(command);
  }

 private:
  std::weak_ptr<DeferredSoundSystem::State> state_;
  MusicRole role_;
  std::unique_ptr<MusicPlayer> stacked_;
};

// The loading thread yields to everything else: the windows come first.
void BecomeTheLoader() {
  pthread_setname_np(pthread_self(), "sound loader");
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
}

}  // namespace

void DeferredSoundSystem::State::Start(const std::shared_ptr<SoundStarter>& starter) {
  if (starter) stack = starter->Start(post);
  std::vector<Command> commands;
  commands.swap(waiting);
  if (!stack) {
    failed = true;
    return;
  }
  stack->SetSoundOn(soundOn);
  for (DeferredPlayer* player : players) player->Join(*stack);
  for (const Command& command : commands) {
    if (command.player) {
      command.player->Apply(command.name, command.deviceType, command.fileName, command.notify);
    } else {
      stack->Effects().PlayEffect(command.effect);
    }
  }
}

void DeferredSoundSystem::State::Forget(DeferredPlayer* player) {
  std::erase(players, player);
  std::erase_if(waiting, [player](const Command& command) { return command.player == player; });
}

DeferredSoundSystem::DeferredSoundSystem(UiPoster post, SoundSources sources, Loader loader)
    : state_(std::make_shared<State>()) {
  state_->post = std::move(post);
  state_->sources = std::move(sources);
  state_->loader = std::move(loader);
}

DeferredSoundSystem::~DeferredSoundSystem() {
  {
    std::lock_guard lock(state_->loadMutex);
    state_->abandoned = true;
  }
  if (state_->loading.joinable()) {
    // A load still under way (a device or a bus that hangs, say) must not hold up the end
    // of the program: it is left to finish on its own and its result is dropped.
    if (state_->loaded) {
      state_->loading.join();
    } else {
      state_->loading.detach();
    }
  }
  // Players that outlive the system keep players of the stack that then do nothing.
  state_->stack.reset();
}

void DeferredSoundSystem::Load() { state_->Load(); }

void DeferredSoundSystem::State::Load() {
  if (loading.joinable() || stack || failed) return;
  loading = std::thread([weak = weak_from_this(), loader = loader, post = post, sources = sources] {
    BecomeTheLoader();
    std::shared_ptr<SoundStarter> starter = loader ? loader() : nullptr;
    if (starter) starter->Prepare(sources);
    const auto state = weak.lock();
    if (!state) return;
    std::lock_guard lock(state->loadMutex);
    if (!state->abandoned && post) {
      post([weak, starter] {
        if (const auto alive = weak.lock()) alive->Start(starter);
      });
    }
    state->loaded = true;
  });
}

EffectPlayer& DeferredSoundSystem::Effects() { return *state_; }

void DeferredSoundSystem::SetSoundOn(bool on) {
  state_->soundOn = on;
  if (state_->stack) state_->stack->SetSoundOn(on);
}

std::unique_ptr<MusicPlayer> DeferredSoundSystem::NewMusicPlayer(MusicRole role) {
  auto player = std::make_unique<DeferredPlayer>(state_, role);
  state_->players.push_back(player.get());
  if (state_->stack) player->Join(*state_->stack);
  return player;
}

}  // namespace mogpon

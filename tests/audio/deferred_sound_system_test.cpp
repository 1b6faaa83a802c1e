// The game's sound system before and after the sound stack starts: commands given before
// are applied in order once it does, each with the player's properties as they were when
// it was given; the stack is loaded on a low-priority thread; without a stack the game is
// silent; and the real sound module loads from the build, while the program itself links
// none of the sound libraries.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "audio/deferred_sound_system.h"
#include "audio/sound_engine.h"
#include "audio/sound_module.h"
#include "audio/sound_names.h"
#include "audio_test_kit.h"

namespace mogpon {
namespace {

// A stack that writes down what reaches it.
class LoggingStack final : public SoundSystem, public EffectPlayer {
 public:
  explicit LoggingStack(std::vector<std::string>& log) : log_(log) {}

  class Player final : public MusicPlayer {
   public:
    Player(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void Command(std::string_view command) override {
      log_.push_back(name_ + " " + std::string(command) + " " + DeviceType + " " + FileName + (Notify ? " notify" : ""));
    }

   private:
    std::vector<std::string>& log_;
    std::string name_;
  };

  EffectPlayer& Effects() override { return *this; }
  std::unique_ptr<MusicPlayer> NewMusicPlayer(MusicRole role) override {
    return std::make_unique<Player>(log_, role == MusicRole::Background ? "main" : "score");
  }
  void PlayEffect(Effect effect) override { log_.push_back("effect " + std::string(EffectFile(effect))); }
  void SetSoundOn(bool) override {}

 private:
  std::vector<std::string>& log_;
};

class Starter final : public SoundStarter {
 public:
  using Start_ = std::function<std::unique_ptr<SoundSystem>(UiPoster, const SoundSources&)>;
  explicit Starter(Start_ start) : start_(std::move(start)) {}
  void Prepare(const SoundSources& sources) override { sources_ = sources; }
  std::unique_ptr<SoundSystem> Start(UiPoster post) override { return start_(std::move(post), sources_); }

 private:
  Start_ start_;
  SoundSources sources_;
};

// Where the program found its files, as main hands them over.
SoundSources GameSources(const std::filesystem::path& folder) { return {{folder}, FindSoundFont()}; }

// Loads the real engine on pulled output, as the game's starter would; `adjust` sees what
// the engine is handed and may change its options. `stack` is the engine once started.
DeferredSoundSystem::Loader PulledEngine(SoundEngine*& stack,
                                         std::function<void(const SoundSources&, SoundEngineOptions&)> adjust = {}) {
  return [&stack, adjust] {
    return std::make_unique<Starter>([&stack, adjust](UiPoster post, const SoundSources& sources) {
      auto options = GameSoundEngineOptions(sources);
      options.output = SoundEngineOptions::Output::Pull;
      if (adjust) adjust(sources, options);
      auto system = CreateSoundEngine(std::move(post), options);
      stack = system.get();
      return system;
    });
  };
}

// Opens the title tune and plays it, each completion written down in `done`.
void PlayTitleTune(MusicPlayer& player, std::vector<int>& done) {
  player.Done = [&done](int code) { done.push_back(code); };
  player.DeviceType = kSequencer;
  player.FileName = "Mogpon.mid";
  player.Command("open");
  player.Notify = true;
  player.Command("play");
}

// Mixes until the tune reports its end, or for 1000 buffers at most.
void PullUntilDone(SoundEngine& stack, testkit::TestUi& ui, const std::vector<int>& done) {
  for (int buffers = 0; done.empty() && buffers < 1000; ++buffers) {
    stack.Pull(512);
    ui.RunPending();
  }
}

TEST(DeferredSoundSystem, CommandsBeforeTheStackStartsAreAppliedInOrderOnceItDoes) {
  testkit::TestUi ui;
  std::vector<std::string> log;
  std::atomic<int> loaderNice{0};
  std::promise<void> loading, release;
  DeferredSoundSystem sound(ui.Poster(), {}, [&, released = release.get_future().share()] {
    loaderNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    loading.set_value();
    released.wait();
    return std::make_unique<Starter>([&](UiPoster, const SoundSources&) { return std::make_unique<LoggingStack>(log); });
  });

  // The main window's load, the start of a game, the high-score window: all before the
  // stack is there.
  auto main = sound.NewMusicPlayer(MusicRole::Background);
  main->DeviceType = kSequencer;
  main->FileName = "Mogpon.mid";
  main->Command("open");
  sound.Effects().PlayEffect(Effect::Decopopora);
  main->FileName = "江戸.MID";
  main->Notify = true;
  main->Command("prev");
  main->Command("play");
  auto score = sound.NewMusicPlayer(MusicRole::Fanfare);
  score->FileName = "ｽｺｱ.MID";
  score->Command("open");
  auto gone = sound.NewMusicPlayer(MusicRole::Background);
  gone->Command("open");
  gone.reset();  // a window closed before the stack came: its commands go with it
  ui.RunPending();
  EXPECT_TRUE(log.empty());
  // The first command started the loading, without waiting for Load().
  loading.get_future().wait();

  sound.Load();
  release.set_value();
  ASSERT_TRUE(ui.PumpUntil([&] { return !log.empty(); }));
  EXPECT_EQ(log, (std::vector<std::string>{
                     "main open sequencer Mogpon.mid",
                     "effect decopopora.wav",
                     "main prev sequencer 江戸.MID notify",
                     "main play sequencer 江戸.MID notify",
                     "score open  ｽｺｱ.MID",
                 }));
  EXPECT_GE(loaderNice.load(), 10) << "the stack is loaded at a low priority";

  // From now on, straight through.
  log.clear();
  main->Notify = false;
  main->Command("stop");
  sound.Effects().PlayEffect(Effect::Ite);
  EXPECT_EQ(log, (std::vector<std::string>{"main stop sequencer 江戸.MID", "effect ite.wav"}));
}

TEST(DeferredSoundSystem, DoneFromTheStackReachesThePlayer) {
  ASSERT_FALSE(FindSoundFont().empty()) << "no General MIDI soundfont installed";
  testkit::TempFolder folder;
  testkit::WriteMidi(folder / "mogpon.mid", {{72, 0.0, 0.2}});
  testkit::TestUi ui;
  SoundEngine* stack = nullptr;
  DeferredSoundSystem sound(ui.Poster(), GameSources(folder.path()), PulledEngine(stack));
  auto main = sound.NewMusicPlayer(MusicRole::Background);
  std::vector<int> done;
  PlayTitleTune(*main, done);

  sound.Load();
  ASSERT_TRUE(ui.PumpUntil([&] { return stack != nullptr; }));
  PullUntilDone(*stack, ui, done);
  EXPECT_EQ(done, std::vector<int>{MusicPlayer::kSuccessful});
}

// main decides where files come from, once: the stack plays from the folders and with the
// soundfont it was handed, a soundfont the player named in a folder of their own included.
TEST(DeferredSoundSystem, TheStackUsesTheFoldersAndSoundFontTheProgramChose) {
  ASSERT_FALSE(FindSoundFont().empty()) << "no General MIDI soundfont installed";
  testkit::TempFolder folder;
  const auto effects = folder / "effects", tunes = folder / "tunes", fonts = folder / "my fonts";
  for (const auto& made : {effects, tunes, fonts}) std::filesystem::create_directories(made);
  testkit::WriteConstantWav(effects / "ITE.WAV", 1000, testkit::Frames(0.05));
  testkit::WriteMidi(tunes / "mogpon.mid", {{72, 0.0, 0.2}});
  std::filesystem::copy_file(FindSoundFont(), fonts / "mine.sf2");
  const testkit::ScopedEnv named("SDL_SOUNDFONTS", "/nonexistent/none.sf2:" + (fonts / "mine.sf2").string());
  const SoundSources chosen{{effects, tunes}, FindSoundFont()};
  ASSERT_EQ(chosen.soundFont, fonts / "mine.sf2");

  testkit::TestUi ui;
  testkit::MixRecorder recorder;
  SoundSources handed;
  SoundEngine* stack = nullptr;
  DeferredSoundSystem sound(ui.Poster(), chosen,
                            PulledEngine(stack, [&](const SoundSources& sources, SoundEngineOptions& options) {
                              handed = sources;
                              options.observeMix = recorder.Observer();
                            }));
  auto main = sound.NewMusicPlayer(MusicRole::Background);
  std::vector<int> done;
  PlayTitleTune(*main, done);
  sound.Load();
  ASSERT_TRUE(ui.PumpUntil([&] { return stack != nullptr; }));
  EXPECT_EQ(handed.folders, chosen.folders);
  EXPECT_EQ(handed.soundFont, chosen.soundFont);

  // The tune sounds (with no soundfont it would neither sound nor end) ...
  PullUntilDone(*stack, ui, done);
  EXPECT_EQ(done, std::vector<int>{MusicPlayer::kSuccessful});
  EXPECT_TRUE(testkit::FirstSound(recorder.Samples()));
  // ... and so does the effect, from the other folder.
  const std::size_t before = recorder.frames();
  sound.Effects().PlayEffect(Effect::Ite);
  stack->Pull(testkit::Frames(0.1));
  EXPECT_TRUE(testkit::FirstSound(recorder.Samples(), before));
}

TEST(DeferredSoundSystem, WhileTheStackLoadsOnlyTheNewestEffectWaits) {
  testkit::TestUi ui;
  std::vector<std::string> log;
  DeferredSoundSystem sound(ui.Poster(), {}, [&] {
    return std::make_unique<Starter>([&](UiPoster, const SoundSources&) { return std::make_unique<LoggingStack>(log); });
  });
  auto main = sound.NewMusicPlayer(MusicRole::Background);
  main->DeviceType = kSequencer;
  main->FileName = "Mogpon.mid";
  sound.Effects().PlayEffect(Effect::Decopopora);
  main->Command("open");
  sound.Effects().PlayEffect(Effect::Ite);
  main->Command("play");
  sound.Effects().PlayEffect(Effect::Nza);
  main->Command("stop");

  sound.Load();
  ASSERT_TRUE(ui.PumpUntil([&] { return !log.empty(); }));
  // An effect a newer one follows would be cut at once: only the last is worth playing.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "main open sequencer Mogpon.mid",
                     "main play sequencer Mogpon.mid",
                     "effect nza.wav",
                     "main stop sequencer Mogpon.mid",
                 }));
}

TEST(DeferredSoundSystem, WithoutAStackTheGameIsSilent) {
  testkit::TestUi ui;
  std::atomic<bool> loaded{false};
  DeferredSoundSystem sound(ui.Poster(), {}, [&] {
    loaded = true;
    return nullptr;
  });
  auto main = sound.NewMusicPlayer(MusicRole::Background);
  std::vector<int> done;
  main->Done = [&](int code) { done.push_back(code); };
  main->Command("open");
  sound.Load();
  // The loader's result is posted once it returns: the system gives up when that runs.
  ASSERT_TRUE(ui.PumpUntil([&] { return loaded.load() && ui.Posted() > 0; }));
  ui.RunPending();
  main->Notify = true;
  main->Command("play");
  main->Command("stop");
  sound.Effects().PlayEffect(Effect::Ite);
  ui.RunPending();
  EXPECT_TRUE(done.empty());
}

TEST(DeferredSoundSystem, ClosingWhileTheStackLoadsDoesNotWaitForIt) {
  testkit::TestUi ui;
  std::mutex mutex;
  std::condition_variable changed;
  bool loading = false, release = false, returned = false;
  std::vector<std::string> log;
  {
    DeferredSoundSystem sound(ui.Poster(), {}, [&] {
      std::unique_lock lock(mutex);
      loading = true;
      changed.notify_all();
      changed.wait(lock, [&] { return release; });
      returned = true;
      changed.notify_all();
      return std::make_unique<Starter>([&](UiPoster, const SoundSources&) { return std::make_unique<LoggingStack>(log); });
    });
    sound.NewMusicPlayer(MusicRole::Background)->Command("open");
    sound.Load();
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return loading; });
  }  // closed while the loader still works
  std::unique_lock lock(mutex);
  release = true;
  changed.notify_all();
  changed.wait(lock, [&] { return returned; });
  lock.unlock();
  // The system was gone before the loader returned: it posts nothing, and so nothing of
  // the stack it loaded ever runs.
  ui.RunPending();
  EXPECT_EQ(ui.Posted(), 0u);
  EXPECT_TRUE(log.empty());
}

// The nice value of this process's thread whose name starts so, if there is one.
std::optional<int> NiceOfThread(const std::string& namePrefix) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (!name.starts_with(namePrefix)) continue;
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 19; ++i) fields >> field;  // proc(5): nice is field 19
    return std::stoi(field);
  }
  return std::nullopt;
}

// The stack is loaded at a low priority, but started on the user-interface thread: the
// threads it starts, SDL's audio thread among them, do not inherit the loader's priority.
TEST(DeferredSoundSystem, TheSoundIsMixedAtTheGamesPriorityNotTheLoaders) {
  const testkit::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  testkit::TestUi ui;
  DeferredSoundSystem sound(ui.Poster(), GameSources(MOGPON_TEST_ASSET_DIR),
                            [] { return LoadSoundModule(MOGPON_SOUND_MODULE); });
  sound.Load();
  ASSERT_TRUE(ui.PumpUntil([] { return NiceOfThread("SDLAudio").has_value(); })) << "no audio thread";
  EXPECT_LE(*NiceOfThread("SDLAudio"), getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())));
}

TEST(SoundModule, LoadsFromTheBuildAndStartsTheStack) {
  testkit::TestUi ui;
  auto starter = LoadSoundModule(MOGPON_SOUND_MODULE);
  ASSERT_TRUE(starter);
  starter->Prepare(GameSources(MOGPON_TEST_ASSET_DIR));
  auto stack = starter->Start(ui.Poster());
  ASSERT_TRUE(stack);
  auto player = stack->NewMusicPlayer(MusicRole::Background);
  player->FileName = "no such tune.mid";
  player->Command("open");
  player->Command("play");
  stack->Effects().PlayEffect(Effect::Ite);
  stack.reset();

  // Anything else is no module, and says nothing.
  EXPECT_FALSE(LoadSoundModule("/nonexistent/mogpon2-sound.so"));
  EXPECT_FALSE(LoadSoundModule("libm.so.6"));
}

// An interrupted copy or install leaves the module cut short: mapping it would fault on
// the first page past its end. Such a file is no module, and the game is silent.
TEST(SoundModule, ACutShortModuleIsNoModule) {
  testkit::TempFolder folder;
  for (const std::uintmax_t length : {0, 64, 4096, 65536}) {  // its loaded part is some 120 kB
    SCOPED_TRACE(length);
    const auto cut = folder / "mogpon2-sound.so";
    std::filesystem::copy_file(MOGPON_SOUND_MODULE, cut, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(cut, length);
    EXPECT_FALSE(LoadSoundModule(cut));
  }
  EXPECT_TRUE(SoundModuleLooksWhole(MOGPON_SOUND_MODULE));
}

}  // namespace
}  // namespace mogpon

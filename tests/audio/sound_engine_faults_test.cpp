// The sound engine at its edges: no device at all, a device that is only open while
// something sounds (and Linux's sound server that never answers, in
// sound_server_faults_linux_test.cpp). Each ends in a game that keeps going (silent where
// it must) and closes at once, never in a hang or an abort.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/sound_engine.h"
#include "audio/sound_names.h"
#include "audio_test_kit.h"

namespace mogpon {
namespace {

using namespace std::chrono_literals;

// The device thread has let go of SDL's audio.
bool SdlAudioIsDown() { return SDL_WasInit(SDL_INIT_AUDIO) == 0; }

// Opens mogpon.mid, plays it and stops it at once; its Done reports into done.
std::unique_ptr<MusicPlayer> StopATuneAtOnce(SoundSystem& system, std::vector<int>& done) {
  auto main = system.NewMusicPlayer(MusicRole::Background);
  main->Done = [&done](int code) { done.push_back(code); };
  main->DeviceType = kSequencer;
  main->FileName = "mogpon.mid";
  main->Command("open");
  main->Notify = true;
  main->Command("play");
  main->Command("stop");
  return main;
}

// With no device that opens, the game is silent and plays on: a stop still reports.
TEST(SoundEngineFaults, WithNoDeviceTheCommandsStillTakeEffectSilently) {
  testkit::TempFolder folder;
  testkit::WriteMidi(folder / "mogpon.mid", {{72, 0.0, 2.0}});
  const testkit::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  testkit::TestUi ui;
  auto system = CreateSoundEngine(ui.Poster(), testkit::EngineOptions({folder.path()}));
  std::vector<int> done;
  const auto main = StopATuneAtOnce(*system, done);
  system->Effects().PlayEffect(Effect::Ite);
  EXPECT_EQ(system->AwaitDevice(), "none");
  EXPECT_TRUE(ui.PumpUntil([&] { return !done.empty(); }));
  EXPECT_EQ(done, std::vector<int>{MusicPlayer::kAborted});
  system.reset();
  EXPECT_TRUE(ui.PumpUntil(SdlAudioIsDown));
}

// The soundfont takes tens of milliseconds to read, and the program may have the reading
// start later, once its first window is up: what the windows ask for meanwhile waits, in
// order, and takes effect once it is read.
TEST(SoundEngineFaults, CommandsGivenBeforeTheSoundfontIsReadTakeEffect) {
  testkit::TempFolder folder;
  testkit::WriteMidi(folder / "mogpon.mid", {{72, 0.0, 2.0}});
  const testkit::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  for (const bool startedLater : {false, true}) {
    SCOPED_TRACE(startedLater ? "reading started later" : "reading started at once");
    testkit::TestUi ui;
    std::function<void()> startReading;
    auto options = testkit::EngineOptions({folder.path()});
    if (startedLater) options.startReading = [&](std::function<void()> job) { startReading = std::move(job); };
    auto system = CreateSoundEngine(ui.Poster(), std::move(options));
    std::vector<int> done;
    const auto main = StopATuneAtOnce(*system, done);
    if (startedLater) {
      ASSERT_TRUE(startReading);
      ui.RunPending();
      EXPECT_TRUE(done.empty());
      startReading();
    }
    EXPECT_TRUE(ui.PumpUntil([&] { return !done.empty(); }));
    EXPECT_EQ(done, std::vector<int>{MusicPlayer::kAborted});
    system.reset();
    EXPECT_TRUE(ui.PumpUntil(SdlAudioIsDown));
  }
}

// A game at rest costs the sound server nothing: the device is open only while something
// sounds, and opens again for the next sound.
TEST(SoundEngineFaults, TheDeviceIsOpenOnlyWhileSomethingSounds) {
  testkit::TempFolder folder;
  testkit::WriteConstantWav(folder / "ite.wav", 1000, testkit::Frames(0.05));
  const testkit::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  testkit::TestUi ui;
  auto system = CreateSoundEngine(ui.Poster(), testkit::EngineOptions({folder.path()}));
  EXPECT_EQ(system->AwaitDevice(), "none");  // nothing asked for yet
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    system->Effects().PlayEffect(Effect::Ite);
    EXPECT_EQ(system->AwaitDevice(), "dummy");
    EXPECT_TRUE(ui.PumpUntil([&] { return system->OutputName() == "none"; })) << "the device stayed open";
  }
  system.reset();
  EXPECT_TRUE(ui.PumpUntil(SdlAudioIsDown));
}

// With the sound off the device is let go and nothing renders, yet a tune's Done comes
// when the tune would have ended (the main window restarts the title tune on it); on
// again, the device opens once more for what plays.
TEST(SoundEngineFaults, WithTheSoundOffTheDeviceClosesAndTheTunesKeepTheirTime) {
  testkit::TempFolder folder;
  testkit::WriteMidi(folder / "mogpon.mid", {{72, 0.0, 1.5}});
  const testkit::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  testkit::TestUi ui;
  auto system = CreateSoundEngine(ui.Poster(), testkit::EngineOptions({folder.path()}));
  std::vector<int> done;
  auto main = system->NewMusicPlayer(MusicRole::Background);
  main->Done = [&done](int code) { done.push_back(code); };
  main->DeviceType = kSequencer;
  main->FileName = "mogpon.mid";
  main->Command("open");
  main->Notify = true;
  const auto played = std::chrono::steady_clock::now();
  main->Command("play");
  EXPECT_EQ(system->AwaitDevice(), "dummy");
  system->SetSoundOn(false);
  EXPECT_TRUE(ui.PumpUntil([&] { return system->OutputName() == "none"; })) << "the device stayed open";
  EXPECT_TRUE(ui.PumpUntil([&] { return !done.empty(); }, 10s)) << "no Done with the sound off";
  EXPECT_EQ(done, std::vector<int>{MusicPlayer::kSuccessful});
  const auto took = std::chrono::steady_clock::now() - played;
  EXPECT_GE(took, 1.5s - 50ms) << "the Done came before the tune would have ended";
  EXPECT_LT(took, 5s) << "the Done came long after the tune would have ended";
  EXPECT_EQ(system->OutputName(), "none");

  system->SetSoundOn(true);
  main->Command("prev");
  main->Command("play");
  EXPECT_EQ(system->AwaitDevice(), "dummy");
  system.reset();
  EXPECT_TRUE(ui.PumpUntil(SdlAudioIsDown));
}

}  // namespace
}  // namespace mogpon

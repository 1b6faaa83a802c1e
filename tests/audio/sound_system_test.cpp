// The windows' command sequences on a real mixer: the start button picks the game tune by
// the time limit, the main window's Done handler keeps the title tune repeating, and the
// high-score window's fanfare is the only tune heard while it plays. And the sound system
// stays out of the program's way: signals still end it, and a window closed after the
// sound system has gone does not crash it.
#include <gtest/gtest.h>

#include <csignal>

#include "sound_test_fixture.h"

namespace mogpon {
namespace {

using testkit::Frames;

class SoundSystemTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    // Named like the game's tunes, spelt with other letter cases on disk.
    testkit::WriteMidi(folder / "mogpon.MID", {{72, 0.0, 0.3}});
    testkit::WriteMidi(folder / "江戸.mid", {{60, 0.0, 0.3}, {64, 0.3, 0.6}});
    testkit::WriteMidi(folder / "ｽｺｱ.MID", {{79, 0.0, 0.25}, {84, 0.25, 0.5}}, 56);
    testkit::WriteMidi(folder / "long.mid", {{48, 0.0, 0.5}, {50, 0.5, 1.0}, {52, 1.0, 1.5}});
    Start();
  }

  // The main window's player as its load leaves it: the title tune open.
  std::unique_ptr<Player> MainWindowPlayer() {
    auto player = NewPlayer(MusicRole::Background, kTitleTune);
    player->music->Command("open");
    return player;
  }

  // The high-score window's load and its tune.
  std::unique_ptr<Player> OpenHighScoreWindow() {
    auto player = NewPlayer(MusicRole::Fanfare);
    MusicPlayer& m = *player->music;
    Reopen(m, kScoreTune);
    m.Notify = true;
    m.Command("prev");
    m.Command("play");
    return player;
  }
};

TEST_F(SoundSystemTest, StartButtonPlaysTheGameTuneForSixtyOneToOneHundredTwentySeconds) {
  const auto title = Reference("mogpon.MID");
  const auto edo = Reference("江戸.mid");
  const struct {
    int jikan;
    bool gameTune;
  } cases[] = {{60, false}, {61, true}, {120, true}, {121, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jikan);
    auto player = MainWindowPlayer();
    const std::size_t from = recorder.frames();
    MusicPlayer& m = *player->music;
    if (c.jikan > 60 && c.jikan <= 120) {
      m.Command("close");
      m.DeviceType = "sequencer";
      m.FileName = "江戸.MID";
      m.Command("open");
    }
    m.Notify = true;
    m.Command("prev");
    m.Command("play");
    WaitDone(*player, 1);
    m.Command("close");
    WaitFrames(Frames(0.2));

    const auto recording = recorder.Samples();
    const auto heard = testkit::FirstSound(recording, from);
    ASSERT_TRUE(heard);
    const Pcm& expected = c.gameTune ? *edo : *title;
    const std::size_t leadIn = *testkit::FirstSound(expected.samples);
    EXPECT_TRUE(testkit::HoldsPcm(recording, *heard - leadIn, expected, 0, expected.endFrame));
  }
}

TEST_F(SoundSystemTest, TheTitleTuneRepeatsThroughDone) {
  auto player = MainWindowPlayer();
  RestartTitleOnDone(*player);
  player->music->Notify = true;
  player->music->Command("prev");
  player->music->Command("play");
  WaitDone(*player, 3);
  player->music->Done = nullptr;
  player->music->Command("close");

  // Each round starts within a tenth of a second of the last note of the one before. The
  // start of a round is found past the fade-out of the release it cuts.
  const auto title = Reference("mogpon.MID");
  const auto recording = recorder.Samples();
  const std::size_t fade = MusicMixer::kFadeFrames;
  auto first = testkit::FindPcm(recording, *title);
  ASSERT_TRUE(first);
  std::size_t round = *first;
  for (int i = 0; i < 2; ++i) {
    const auto next = testkit::FindPcm(recording, *title, round + fade + 1, fade);
    ASSERT_TRUE(next) << "round " << i + 2;
    EXPECT_GE(*next - fade, round + title->endFrame);
    EXPECT_LE(*next - fade, round + title->endFrame + Frames(0.1));
    round = *next - fade;
  }
}

TEST_F(SoundSystemTest, AfterAGameTheFanfareIsHeardAloneThenTheTitleTuneFromItsBeginning) {
  auto main = MainWindowPlayer();
  RestartTitleOnDone(*main);
  main->music->Notify = true;
  main->music->Command("prev");
  main->music->Command("play");
  WaitAudible();

  // The end of a game: "stop" (its Done restarts the title tune), then the high-score
  // window opens, all before the user-interface thread gets to the posted Done.
  main->music->Command("stop");
  const std::size_t stoppedAt = recorder.frames();
  auto highScores = OpenHighScoreWindow();
  WaitDone(*highScores, 1);
  WaitDone(*main, 2);  // the stop, then the title tune's own end
  main->music->Done = nullptr;
  main->music->Command("close");

  const auto title = Reference("mogpon.MID");
  const auto fanfare = Reference("ｽｺｱ.MID");
  const auto recording = recorder.Samples();
  const std::size_t fade = MusicMixer::kFadeFrames;
  const auto found = testkit::FindPcm(recording, *fanfare, stoppedAt, fade);
  ASSERT_TRUE(found);
  const std::size_t fanfareStart = *found - fade;
  // The whole fanfare, release included, with nothing mixed into it; then the title tune,
  // which waited, from its first frame.
  EXPECT_TRUE(testkit::HoldsPcm(recording, fanfareStart + fade, *fanfare, fade, fanfare->frames() - fade));
  const std::size_t titleStart = fanfareStart + fanfare->frames();
  EXPECT_TRUE(testkit::HoldsPcm(recording, titleStart, *title, 0, title->endFrame));
  // The title tune reports its own end, not the fanfare's.
  EXPECT_GE(main->doneAtFrame[1], titleStart + title->endFrame);
}

TEST_F(SoundSystemTest, ATuneHeldByTheFanfareGoesOnWhenTheHighScoreWindowCloses) {
  auto main = NewPlayer(MusicRole::Background, "long.mid");
  main->music->Command("open");
  main->music->Notify = true;
  main->music->Command("play");
  WaitAudible();
  WaitFrames(Frames(0.2));
  auto highScores = OpenHighScoreWindow();
  WaitFrames(Frames(0.4));
  const std::size_t closedAt = recorder.frames();
  highScores->music->Command("close");  // the window closes before its tune ends
  WaitDone(*main, 1);

  const auto tune = Reference("long.mid");
  const auto fanfare = Reference("ｽｺｱ.MID");
  const auto recording = recorder.Samples();
  const auto start = testkit::FindPcm(recording, *tune);
  ASSERT_TRUE(start);
  std::size_t held = 0;  // frames of the tune heard before the fanfare took over
  while (testkit::HoldsPcm(recording, *start + held, *tune, held, 1)) ++held;
  ASSERT_GT(held, Frames(0.1));
  ASSERT_LT(held, tune->endFrame);
  EXPECT_TRUE(testkit::FindPcm(recording, *fanfare, *start + held, MusicMixer::kFadeFrames));

  // After the close the tune goes on from where it was held (past the fanfare's fade-out),
  // and only its real end raises Done.
  const std::size_t fade = MusicMixer::kFadeFrames;
  const auto resumed = testkit::FindPcm(recording, *tune, closedAt, held + fade);
  ASSERT_TRUE(resumed);
  EXPECT_TRUE(testkit::HoldsPcm(recording, *resumed, *tune, held + fade, tune->endFrame - held - fade));
  EXPECT_GE(main->doneAtFrame[0], *resumed - fade + tune->endFrame - held);
  EXPECT_EQ(main->done, std::vector<int>{MusicPlayer::kSuccessful});
}

TEST_F(SoundSystemTest, TheProgramStillEndsOnSigtermAndCtrlC) {
  // SDL would catch both to turn them into quit events that nobody here reads.
  auto dispositions = [] {
    std::vector<void (*)(int)> handlers;
    for (int signal : {SIGTERM, SIGINT}) {
      struct sigaction action {};
      sigaction(signal, nullptr, &action);
      handlers.push_back(action.sa_handler);
    }
    return handlers;
  };
  system.reset();
  const auto before = dispositions();
  auto options = testkit::EngineOptions({folder.path()});
  system = CreateSoundEngine(ui.Poster(), options);  // on a device, as in the game
  EXPECT_FALSE(system->OutputName().empty());            // waits for the device to open
  EXPECT_EQ(dispositions(), before);
}

TEST_F(SoundSystemTest, APlayerThatOutlivesTheSoundSystemDoesNothing) {
  auto player = MainWindowPlayer();
  player->music->Notify = true;
  player->music->Command("play");
  WaitAudible();
  system.reset();
  for (const char* command : {"stop", "close", "open", "prev", "play", "close"}) player->music->Command(command);
  ui.RunPending();
  EXPECT_TRUE(player->done.empty());
}

}  // namespace
}  // namespace mogpon

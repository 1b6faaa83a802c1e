// The windows' music cues on the real engine: the start button picks the game tune by the
// time limit, the main window's Done handler keeps the title tune repeating, and the
// high-score window's fanfare is the only tune heard while it plays, the tune it holds
// going on afterwards with its own instruments. And the sound system stays out of the
// program's way: signals still end it, and a window closed after the sound system has
// gone does not crash it.
#include <gtest/gtest.h>

#include <csignal>

#include "game/game_settings.h"
#include "sound_test_fixture.h"

namespace mogpon {
namespace {

using testkit::Frames;
using testkit::KeyHertz;
using testkit::ToneAmplitude;

constexpr int kTitleKey = 60;
constexpr int kGameKey = 67;
constexpr int kFanfareKey = 76;

// Notes of a tenth of a second every half second, from 0 s.
std::vector<testkit::Note> Beats(int key, int count) {
  std::vector<testkit::Note> notes;
  for (int i = 0; i < count; ++i) notes.push_back({key, 0.5 * i, 0.5 * i + 0.1});
  return notes;
}

class SoundSystemTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    // Named like the game's tunes, spelt with other letter cases on disk.
    testkit::WriteMidi(folder / "mogpon.MID", Beats(kTitleKey, 2), 0, 0.1);  // ends at 0.7 s
    testkit::WriteMidi(folder / "江戸.mid", Beats(kGameKey, 2), 0, 0.1);
    testkit::WriteMidi(folder / "ｽｺｱ.MID", {{kFanfareKey, 0.0, 0.15}, {kFanfareKey, 0.4, 0.55}}, 56);
    Start();
  }

  // The main window's player as its load leaves it: the title tune open.
  std::unique_ptr<Player> MainWindowPlayer() {
    auto player = NewPlayer(MusicRole::Background);
    OpenTitleTune(*player->music);
    return player;
  }

  // The high-score window's load and its tune.
  std::unique_ptr<Player> OpenHighScoreWindow() {
    auto player = NewPlayer(MusicRole::Fanfare);
    PlayFanfare(*player->music);
    return player;
  }

  // Which of the test tunes sounds in frames [from, from + count): its key, or 0.
  int KeyHeard(std::size_t from, std::size_t count = Frames(0.08)) {
    const auto recording = recorder.Samples();
    int loudest = 0;
    double amplitude = 30;  // quieter is nothing
    for (int key : {kTitleKey, kGameKey, kFanfareKey}) {
      const double a = ToneAmplitude(recording, from, count, KeyHertz(key));
      if (a > amplitude) amplitude = a, loudest = key;
    }
    return loudest;
  }
  std::vector<std::size_t> OnsetsFrom(std::size_t from, double loud = 300) {
    return testkit::Onsets(recorder.Samples(), from, loud);
  }
};

TEST_F(SoundSystemTest, StartButtonPlaysTheGameTuneForSixtyOneToOneHundredTwentySeconds) {
  const struct {
    std::int16_t jikan;
    int key;
  } cases[] = {{60, kTitleKey}, {61, kGameKey}, {120, kGameKey}, {121, kTitleKey}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jikan);
    auto player = MainWindowPlayer();
    GameSettings settings;
    settings.Jikan = c.jikan;
    const std::size_t from = recorder.frames();
    StartGameMusic(*player->music, settings.HasOwnTune());
    WaitDone(*player, 1);
    player->music->Command("close");
    WaitFrames(Frames(0.2));
    const auto onsets = OnsetsFrom(from);
    ASSERT_EQ(onsets.size(), 2u);
    EXPECT_EQ(KeyHeard(onsets[0]), c.key);
  }
}

TEST_F(SoundSystemTest, TheTitleTuneRepeatsThroughDone) {
  auto player = MainWindowPlayer();
  RestartTitleOnDone(*player);
  StartGameMusic(*player->music, false);
  WaitDone(*player, 3);
  player->music->Done = nullptr;
  player->music->Command("close");

  // Each round starts within a few buffers of the end of the one before (0.7 s after its
  // start): the close cuts what still rings, and the next starts once it has faded.
  const auto onsets = OnsetsFrom(0);
  ASSERT_GE(onsets.size(), 6u);
  for (std::size_t round = 1; round < 3; ++round) {
    const std::size_t begun = onsets[round * 2];
    const std::size_t before = onsets[round * 2 - 2];
    EXPECT_GE(begun, before + Frames(0.7)) << "round " << round + 1;
    EXPECT_LE(begun, before + Frames(0.7) + 4 * bufferFrames) << "round " << round + 1;
    EXPECT_EQ(KeyHeard(begun), kTitleKey);
  }
}

TEST_F(SoundSystemTest, AfterAGameTheFanfareIsHeardAloneThenTheTitleTuneFromItsBeginning) {
  auto main = MainWindowPlayer();
  RestartTitleOnDone(*main);
  StartGameMusic(*main->music, false);
  WaitAudible();

  // The end of a game: "stop" (its Done restarts the title tune), then the high-score
  // window opens, all before the user-interface thread gets to the posted Done.
  main->music->Command("stop");
  const std::size_t stoppedAt = recorder.frames();
  auto highScores = OpenHighScoreWindow();
  WaitDone(*highScores, 1);
  const std::size_t fanfareEnd = highScores->doneAtFrame[0];
  WaitDone(*main, 2);  // the stop, then the title tune's own end
  main->music->Done = nullptr;
  main->music->Command("close");

  // The fanfare's two notes with nothing mixed in, its release included; then the title
  // tune, which waited, from its first note.
  const auto onsets = OnsetsFrom(stoppedAt);
  ASSERT_GE(onsets.size(), 4u);
  EXPECT_EQ(KeyHeard(onsets[0]), kFanfareKey);
  EXPECT_EQ(KeyHeard(onsets[1]), kFanfareKey);
  for (std::size_t at = onsets[0]; at + Frames(0.05) < fanfareEnd; at += Frames(0.05))
    EXPECT_LT(ToneAmplitude(recorder.Samples(), at, Frames(0.05), KeyHertz(kTitleKey)), 30) << "at " << at;
  EXPECT_GT(onsets[2], fanfareEnd) << "the title tune waited for the fanfare to ring out";
  EXPECT_EQ(KeyHeard(onsets[2]), kTitleKey);
  EXPECT_NEAR(static_cast<double>(onsets[3] - onsets[2]), static_cast<double>(Frames(0.5)), 128);
  // The title tune reports its own end, not the fanfare's.
  EXPECT_GE(main->doneAtFrame[1] + 128, onsets[2] + Frames(0.7));
}

TEST_F(SoundSystemTest, ATuneHeldByTheFanfareGoesOnWhenTheHighScoreWindowClosesWithItsOwnInstruments) {
  // A quiet piano, then the fanfare's loud trumpet on the same channel.
  std::vector<testkit::MidiEvent> events{{0, std::string("\xc0\x00", 2)}, {0, std::string("\xb0\x07\x32", 3)}};
  for (int i = 0; i < 4; ++i) {
    events.push_back({testkit::Tick(0.5 * i), "\x90\x3c\x64"});
    events.push_back({testkit::Tick(0.5 * i + 0.1), std::string("\x80\x3c\x00", 3)});
  }
  testkit::WriteMidiEvents(folder / "long.mid", events, testkit::Tick(1.7));
  auto main = NewPlayer(MusicRole::Background, "long.mid");
  main->music->Command("open");
  main->music->Notify = true;
  main->music->Command("play");
  WaitAudible();
  const std::size_t start = *testkit::FirstSound(recorder.Samples());
  WaitFrames(Frames(0.7));
  const std::size_t held = recorder.frames() - start;  // frames of the tune heard
  auto highScores = OpenHighScoreWindow();
  WaitFrames(Frames(0.4));
  const std::size_t closedAt = recorder.frames();
  highScores->music->Command("close");  // the window closes before its tune ends
  WaitDone(*main, 1);

  // Past the close, the tune goes on from where it was held: its third note comes when due.
  constexpr double kQuietNote = 60;
  const auto onsets = OnsetsFrom(closedAt, kQuietNote);
  ASSERT_GE(onsets.size(), 2u);
  const std::size_t due = closedAt + (Frames(1.0) - held);
  EXPECT_NEAR(static_cast<double>(onsets[0]), static_cast<double>(due), 3.0 * static_cast<double>(bufferFrames));
  // As quiet, and the same instrument, as its first note: the fanfare's took nothing.
  const auto recording = recorder.Samples();
  const std::size_t window = Frames(0.08);
  const auto first = testkit::Onsets(recording, start, kQuietNote)[0];
  auto harmonics = [&](std::size_t at) {
    std::vector<double> h;
    for (int n = 1; n <= 4; ++n) h.push_back(ToneAmplitude(recording, at, window, n * KeyHertz(60)));
    return h;
  };
  const auto before = harmonics(first), after = harmonics(onsets[0]);
  for (std::size_t n = 0; n < before.size(); ++n)
    EXPECT_NEAR(after[n], before[n], 0.25 * before[0] + 5) << "harmonic " << n + 1;
  // Only its real end raises Done.
  EXPECT_EQ(main->done, std::vector<int>{MusicPlayer::kSuccessful});
  EXPECT_GE(main->doneAtFrame[0] + 128, onsets[1] + Frames(0.2));  // the track ends 0.2 s after its last note
}

TEST_F(SoundSystemTest, TheProgramStillEndsOnSigtermAndCtrlC) {
  // SDL would catch both to turn them into quit events that nobody here reads.
  // The handler of each, read by setting it and putting it back (all C++ has for it).
  auto dispositions = [] {
    std::vector<void (*)(int)> handlers;
    for (int signal : {SIGTERM, SIGINT}) {
      handlers.push_back(std::signal(signal, SIG_DFL));
      std::signal(signal, handlers.back());
    }
    return handlers;
  };
  system.reset();
  const auto before = dispositions();
  const testkit::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  system = CreateSoundEngine(ui.Poster(), testkit::EngineOptions({folder.path()}));  // on a device, as in the game
  system->Effects().PlayEffect(Effect::Ite);                                         // the device opens for it
  EXPECT_EQ(system->AwaitDevice(), "dummy");
  EXPECT_EQ(dispositions(), before);
  system.reset();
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

// A music player driven by command strings, on a real mixer: Done follows the Notify rule
// (once per play, at the last note or when "stop" stops it, never for a play that a later
// command takes the place of, never without Notify), stop and play resume, prev and play
// start over, and a tune that cannot be played fails without a word.
#include <gtest/gtest.h>

#include "sound_test_fixture.h"

namespace mogpon {
namespace {

using testkit::Frames;

class MusicPlayerTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    testkit::WriteMidi(folder / "mogpon.MID", {{72, 0.0, 0.3}});
    testkit::WriteMidi(folder / "long.mid", {{60, 0.0, 0.4}, {62, 0.4, 0.8}, {64, 0.8, 1.2}, {65, 1.2, 1.6}});
  }
};

TEST_F(MusicPlayerTest, DoneComesWithTheBufferOfTheLastNote) {
  Start();
  auto player = NewPlayer(MusicRole::Background, "Mogpon.mid");
  // Issued at once: the tune is still being rendered, so the play waits for it.
  player->music->Command("open");
  player->music->Notify = true;
  player->music->Command("play");
  WaitDone(*player, 1);
  EXPECT_EQ(player->done, std::vector<int>{MusicPlayer::kSuccessful});

  const auto title = Reference("mogpon.MID");
  const auto start = testkit::FindPcm(recorder.Samples(), *title);
  ASSERT_TRUE(start) << "the tune was not heard from its beginning";
  // Done is posted after the buffer that holds the last note: within one buffer of it.
  const std::size_t lastNote = *start + title->endFrame;
  EXPECT_GE(player->doneAtFrame[0], lastNote);
  EXPECT_LE(player->doneAtFrame[0], lastNote + bufferFrames);
  EXPECT_NEAR(static_cast<double>(title->endFrame), static_cast<double>(Frames(0.3)), 128);

  // Nothing more for that play.
  player->music->Command("stop");
  player->music->Command("close");
  Barrier();
  EXPECT_EQ(player->done.size(), 1u);
}

TEST_F(MusicPlayerTest, OnlyStopOrTheEndReportsAPlay) {
  Start();
  const struct {
    const char* command;
    std::vector<int> codes;
  } cases[] = {
      {"stop", {MusicPlayer::kAborted}},
      {"close", {}},
      {"prev", {}},
      // The second play carries on, still with Notify set, and reports its own end.
      {"play", {MusicPlayer::kSuccessful}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    auto player = NewPlayer(MusicRole::Background, "long.mid");
    player->music->Command("open");
    player->music->Notify = true;
    player->music->Command("play");
    WaitAudible();
    player->music->Command(c.command);
    if (!c.codes.empty()) WaitDone(*player, c.codes.size());
    player->music->Command("stop");
    player->music->Command("close");
    Barrier();
    EXPECT_EQ(player->done, c.codes);
  }
}

TEST_F(MusicPlayerTest, NoDoneWithoutNotify) {
  Start();
  auto player = NewPlayer(MusicRole::Background, "Mogpon.mid");
  player->music->Command("open");
  player->music->Command("play");
  WaitAudible();
  WaitFrames(Frames(0.6));  // past its last note
  player->music->Command("play");
  player->music->Command("stop");
  player->music->Command("close");
  Barrier();
  EXPECT_TRUE(player->done.empty());
}

TEST_F(MusicPlayerTest, StopThenPlayResumesAndPrevThenPlayStartsOver) {
  Start();
  auto player = NewPlayer(MusicRole::Background, "long.mid");
  auto pause = [&](double seconds) {
    player->music->Command("stop");
    WaitFrames(Frames(seconds));
  };
  player->music->Command("open");
  player->music->Command("play");
  WaitAudible();
  WaitFrames(Frames(0.5));
  pause(0.15);
  player->music->Command("play");
  WaitFrames(Frames(0.3));
  pause(0.15);
  player->music->Command("prev");
  player->music->Command("play");
  WaitFrames(Frames(0.3));
  pause(0.05);

  const auto tune = Reference("long.mid");
  const auto recording = recorder.Samples();
  const auto start = testkit::FindPcm(recording, *tune);
  ASSERT_TRUE(start);
  std::size_t heard = 0;  // frames of the tune played before the first stop
  while (testkit::HoldsPcm(recording, *start + heard, *tune, heard, 1)) ++heard;
  ASSERT_GT(heard, Frames(0.4));

  // After the silence that follows the stop, the tune goes on from where it stopped.
  const std::size_t gap = *start + heard + MusicMixer::kFadeFrames;
  const auto resumed = testkit::FindPcm(recording, *tune, gap, heard, 1024);
  ASSERT_TRUE(resumed);
  EXPECT_EQ(testkit::FirstSound(recording, gap), resumed);
  // And after prev, from its very beginning.
  const auto restarted = testkit::FindPcm(recording, *tune, *resumed + Frames(0.3));
  ASSERT_TRUE(restarted);
  EXPECT_LT(*restarted, *resumed + Frames(0.7));
}

TEST_F(MusicPlayerTest, ATunePlayedThroughIsRenderedOnce) {
  // Rendered a little ahead of the mix as it plays: never all of it again for each part.
  std::vector<testkit::Note> notes;
  for (int i = 0; i < 48; ++i) notes.push_back({60 + i % 12, i * 0.25, i * 0.25 + 0.2});
  testkit::WriteMidi(folder / "twelve.mid", notes);
  Start();
  auto player = NewPlayer(MusicRole::Background, "twelve.mid");
  player->music->Command("open");
  player->music->Notify = true;
  player->music->Command("play");
  WaitDone(*player, 1);
  const auto tune = Reference("twelve.mid");
  EXPECT_TRUE(testkit::FindPcm(recorder.Samples(), *tune, 0, tune->endFrame - 2048));  // heard to its end
  EXPECT_LE(system->FramesRendered(), tune->frames());
}

TEST_F(MusicPlayerTest, ATuneThatCannotBePlayedFailsSilently) {
  testkit::WriteText(folder / "text.mid", "not a tune");
  testkit::WriteText(folder / "broken.sf2", "RIFF, and then no soundfont at all");
  const struct {
    const char* name;
    const char* deviceType;
    const char* fileName;
    const char* soundFont;
  } cases[] = {
      {"missing file", "sequencer", "江戸.MID", ""},
      {"not a MIDI file", "sequencer", "text.mid", ""},
      {"another device", "cdaudio", "Mogpon.mid", ""},
      {"no soundfont", "sequencer", "Mogpon.mid", "missing.sf2"},
      {"a broken soundfont", "sequencer", "Mogpon.mid", "broken.sf2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SoundEngineOptions options;
    if (*c.soundFont) options.soundFont = folder / c.soundFont;
    Start(options);
    auto player = NewPlayer(MusicRole::Background, c.fileName);
    player->music->DeviceType = c.deviceType;
    player->music->Command("open");
    player->music->Notify = true;
    player->music->Command("prev");
    player->music->Command("play");
    WaitFrames(Frames(0.5));
    player->music->Command("stop");
    player->music->Command("close");
    const std::size_t end = recorder.frames();
    if (*c.soundFont) {
      WaitFrames(Frames(0.2));  // with no soundfont even the barrier's tune cannot play
    } else {
      Barrier();
    }
    EXPECT_TRUE(player->done.empty());
    auto recording = recorder.Samples();
    recording.resize(end * 2);
    EXPECT_EQ(testkit::FirstSound(recording), std::nullopt);
  }
}

}  // namespace
}  // namespace mogpon

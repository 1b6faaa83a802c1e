// A music player driven by command strings, on the real engine: Done follows the Notify
// rule (once per play, at the end of its track or when "stop" stops it, never for a play
// that a later command takes the place of, never without Notify); stop and play resume,
// prev and play start over; a tune that is open sounds at once when played; and a tune
// that cannot be played fails without a word.
#include <gtest/gtest.h>

#include "sound_test_fixture.h"

namespace mogpon {
namespace {

using testkit::Frames;

// Notes of a tenth of a second every half second, from 0 s: easy to tell apart.
std::vector<testkit::Note> Beats(int key, int count) {
  std::vector<testkit::Note> notes;
  for (int i = 0; i < count; ++i) notes.push_back({key, 0.5 * i, 0.5 * i + 0.1});
  return notes;
}

class MusicPlayerTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    testkit::WriteMidi(folder / "mogpon.MID", {{72, 0.0, 0.3}}, 0, 0.15);
    testkit::WriteMidi(folder / "long.mid", Beats(60, 5));
    testkit::WriteMidi(folder / "other.mid", Beats(67, 5));
  }

  // The frame a play issued now starts at, and the first note's onset after it.
  std::size_t Now() const { return recorder.frames(); }
  std::optional<std::size_t> NextOnset(std::size_t from) {
    const auto onsets = testkit::Onsets(recorder.Samples(), from);
    return onsets.empty() ? std::nullopt : std::optional(onsets.front());
  }
};

TEST_F(MusicPlayerTest, DoneComesWithinABufferOfTheEndOfTheTrackAndTheLastNoteRingsOut) {
  // The note ends at 0.3 s; the track at 0.45 s.
  Start();
  auto player = NewPlayer(MusicRole::Background, "Mogpon.mid");
  player->music->Command("open");
  player->music->Notify = true;
  player->music->Command("play");
  WaitDone(*player, 1);
  EXPECT_EQ(player->done, std::vector<int>{MusicPlayer::kSuccessful});
  WaitFrames(Frames(0.5));

  const auto recording = recorder.Samples();
  const auto start = testkit::FirstSound(recording);
  ASSERT_TRUE(start);
  const std::size_t end = *start + Frames(0.45);
  EXPECT_GE(player->doneAtFrame[0] + 128, end);
  EXPECT_LE(player->doneAtFrame[0], end + bufferFrames + 128);
  // Nothing cuts the release: it dies away by itself.
  EXPECT_LE(testkit::LargestStepIntoSilence(recording), 40);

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
  WaitFrames(Frames(0.6));  // past its end
  player->music->Command("play");
  player->music->Command("stop");
  player->music->Command("close");
  Barrier();
  EXPECT_TRUE(player->done.empty());
}

TEST_F(MusicPlayerTest, APlayAtTheEndEndsAtOnceSilently) {
  Start();
  auto player = NewPlayer(MusicRole::Background, "Mogpon.mid");
  player->music->Command("open");
  player->music->Notify = true;
  player->music->Command("play");
  WaitDone(*player, 1);
  WaitFrames(Frames(0.5));
  const std::size_t again = Now();
  player->music->Command("play");
  WaitDone(*player, 2);
  EXPECT_LE(player->doneAtFrame[1], again + 2 * bufferFrames);
  EXPECT_EQ(testkit::FirstSound(recorder.Samples(), again), std::nullopt);
}

TEST_F(MusicPlayerTest, StopThenPlayResumesAndPrevThenPlayStartsOver) {
  Start();
  auto player = NewPlayer(MusicRole::Background, "long.mid");
  MusicPlayer& m = *player->music;
  m.Command("open");
  m.Command("play");
  WaitAudible();
  const std::size_t start = *testkit::FirstSound(recorder.Samples());
  WaitFrames(Frames(0.7));
  const std::size_t heldAt = Now() - start;  // frames of the tune played
  m.Command("stop");
  WaitFrames(Frames(0.3));
  EXPECT_LT(testkit::Level(recorder.Samples(), Now() - Frames(0.1), Frames(0.1)), 1.0) << "silent once stopped";

  // It goes on from where it stopped: its next note comes as much later as it was due.
  const std::size_t resumed = Now();
  m.Command("play");
  WaitFrames(Frames(0.8));
  const auto next = NextOnset(resumed);
  ASSERT_TRUE(next);
  const std::size_t due = resumed + (Frames(1.0) - heldAt);
  EXPECT_NEAR(static_cast<double>(*next), static_cast<double>(due), 3.0 * static_cast<double>(bufferFrames));

  // And after prev, from its top: its first note at once (past the fade of the cut).
  const std::size_t restarted = Now();
  m.Command("prev");
  m.Command("play");
  WaitFrames(Frames(0.3));
  const auto first = NextOnset(restarted);
  ASSERT_TRUE(first);
  EXPECT_LE(*first, restarted + 3 * bufferFrames);
}

TEST_F(MusicPlayerTest, ATuneAlreadyOpenSoundsWithinAFewFramesOfPlay) {
  Start();
  auto player = NewPlayer(MusicRole::Background, "Mogpon.mid");
  player->music->Command("open");
  WaitFrames(Frames(0.1));
  const std::size_t played = Now();
  player->music->Command("play");
  PullBuffer();
  const auto heard = testkit::FirstSound(recorder.Samples(), played);
  ASSERT_TRUE(heard);
  RecordProperty("frames_to_first_sound", static_cast<int>(*heard - played));
  EXPECT_LE(*heard, played + 32);
}

TEST_F(MusicPlayerTest, OpenWhileOpenKeepsTheOpenTune) {
  Start();
  auto player = NewPlayer(MusicRole::Background, "long.mid");
  player->music->Command("open");
  player->music->FileName = "other.mid";
  player->music->Command("open");
  const std::size_t from = Now();
  player->music->Command("play");
  WaitFrames(Frames(0.2));
  const auto recording = recorder.Samples();
  EXPECT_GT(testkit::ToneAmplitude(recording, from, Frames(0.2), testkit::KeyHertz(60)),
            4 * testkit::ToneAmplitude(recording, from, Frames(0.2), testkit::KeyHertz(67)));
}

TEST_F(MusicPlayerTest, APausedTuneStandsStillWithoutADoneAndResumesWhereItStood) {
  // Five beats, the last at 2.0 s; the track ends at 2.1 s.
  Start();
  auto player = NewPlayer(MusicRole::Background, "long.mid");
  player->music->Command("open");
  player->music->Notify = true;
  const std::size_t from = Now();
  player->music->Command("play");
  WaitFrames(Frames(0.75));  // two beats heard
  player->music->Command("pause");
  const std::size_t paused = Now();
  WaitFrames(Frames(1.0));
  player->music->Command("resume");
  WaitDone(*player, 1);
  EXPECT_EQ(player->done, std::vector<int>{MusicPlayer::kSuccessful});

  const auto recording = recorder.Samples();
  std::vector<std::int16_t> stood(recording.begin() +
                                      static_cast<std::ptrdiff_t>((paused + bufferFrames + Frames(0.1)) * 2),
                                  recording.begin() + static_cast<std::ptrdiff_t>((paused + Frames(1.0)) * 2));
  EXPECT_EQ(testkit::FirstSound(stood), std::nullopt) << "the paused tune sounded";
  EXPECT_EQ(testkit::Onsets(recording, from).size(), 5u) << "a beat lost or played twice";
  // It ends the time it stood still later than it would have.
  const std::size_t played = player->doneAtFrame[0] - from;
  EXPECT_GE(played + bufferFrames, Frames(2.1 + 1.0) - Frames(0.25));
  EXPECT_LE(played, Frames(2.1 + 1.0) + 2 * bufferFrames);

  // A tune that is not paused takes no notice of "resume".
  const std::size_t after = Now();
  player->music->Command("resume");
  WaitFrames(Frames(0.5));
  Barrier();
  EXPECT_EQ(player->done.size(), 1u);
  EXPECT_EQ(testkit::Onsets(recorder.Samples(), after).size(), 0u);
}

TEST_F(MusicPlayerTest, WithSoundOffATuneIsSilentButKeepsItsTime) {
  Start();
  auto player = NewPlayer(MusicRole::Background, "long.mid");
  player->music->Command("open");
  player->music->Notify = true;
  const std::size_t from = Now();
  player->music->Command("play");
  WaitFrames(Frames(0.6));
  system->SetSoundOn(false);
  const std::size_t off = Now();
  system->Effects().PlayEffect(Effect::Ite);  // not heard either
  WaitDone(*player, 1);
  const std::size_t played = player->doneAtFrame[0] - from;
  EXPECT_GE(played + bufferFrames, Frames(2.1));
  EXPECT_LE(played, Frames(2.1) + 2 * bufferFrames);
  const auto recording = recorder.Samples();
  EXPECT_EQ(testkit::FirstSound(recording, off), std::nullopt) << "heard with the sound off";

  // On again: what plays is heard.
  system->SetSoundOn(true);
  player->music->Command("prev");
  player->music->Command("play");
  WaitAudible();
}

TEST_F(MusicPlayerTest, SwitchedOnAgainATunePlaysOnFromWhereItWouldBeAndEndsOnTime) {
  // A note every half second, each a step higher: what is heard tells where the tune is.
  std::vector<testkit::Note> steps;
  for (int i = 0; i < 6; ++i) steps.push_back({60 + 2 * i, 0.5 * i, 0.5 * i + 0.2});
  testkit::WriteMidi(folder / "steps.mid", steps, 0, 0.1);  // its track ends at 2.8 s
  Start();
  auto player = NewPlayer(MusicRole::Background, "steps.mid");
  player->music->Command("open");
  player->music->Notify = true;
  const std::size_t from = Now();
  player->music->Command("play");
  WaitFrames(Frames(0.3));
  system->SetSoundOn(false);  // the notes at 0.5 s and 1.0 s pass unheard
  WaitFrames(Frames(1.0));
  system->SetSoundOn(true);
  const std::size_t on = Now();
  WaitDone(*player, 1);
  EXPECT_EQ(player->done, std::vector<int>{MusicPlayer::kSuccessful});
  const std::size_t played = player->doneAtFrame[0] - from;
  EXPECT_GE(played + bufferFrames, Frames(2.8));
  EXPECT_LE(played, Frames(2.8) + 2 * bufferFrames);

  const auto recording = recorder.Samples();
  const auto onsets = testkit::Onsets(recording, on);
  ASSERT_EQ(onsets.size(), 3u) << "the notes at 1.5, 2.0 and 2.5 s";
  EXPECT_NEAR(static_cast<double>(onsets[0] - from), static_cast<double>(Frames(1.5)),
              static_cast<double>(bufferFrames));
  const auto tone = [&](int key) {
    return testkit::ToneAmplitude(recording, onsets[0], Frames(0.15), testkit::KeyHertz(key));
  };
  EXPECT_GT(tone(66), 4 * tone(62)) << "the note due at 1.5 s, not the first one unheard";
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
    const std::size_t end = Now();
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

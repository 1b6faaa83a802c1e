// The players' rules, frame by frame and without a device: when Done is raised and with
// which code, what is heard when two players play, and what happens to commands issued
// while a tune is still being rendered.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "audio/music_mixer.h"

namespace mogpon {
namespace {

// A tune whose every frame says which tune it is (left) and which frame it is (right).
std::shared_ptr<Tune> MakeTune(std::int16_t mark, std::size_t notes, std::size_t release) {
  auto pcm = std::make_shared<Pcm>();
  for (std::size_t i = 0; i < notes + release; ++i) {
    pcm->samples.push_back(mark);
    pcm->samples.push_back(static_cast<std::int16_t>(i));
  }
  pcm->endFrame = notes;
  auto tune = std::make_shared<Tune>();
  tune->state = Tune::State::Ready;
  tune->pcm = pcm;
  return tune;
}

struct Heard {
  std::int16_t mark;
  std::int16_t frame;
  bool operator==(const Heard&) const = default;
};

class MusicMixerTest : public ::testing::Test {
 protected:
  struct Player {
    MusicMixer::PlayerId id;
    std::vector<int> done;
  };

  std::unique_ptr<Player> Add(MusicRole role) {
    auto player = std::make_unique<Player>();
    player->id = mixer.AddPlayer(role, [p = player.get()](int code) { p->done.push_back(code); });
    return player;
  }

  // Mixes frames and delivers the completions, as the user-interface thread would.
  std::vector<Heard> Pull(std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2, 12345);
    mixer.Mix(out.data(), frames);
    for (auto& call : mixer.TakeDone()) call();
    std::vector<Heard> heard;
    for (std::size_t i = 0; i < frames; ++i) heard.push_back({out[i * 2], out[i * 2 + 1]});
    return heard;
  }

  MusicMixer mixer;
};

TEST_F(MusicMixerTest, PlayReportsOnceAtTheFrameOfItsLastNoteAndThenRingsOut) {
  auto player = Add(MusicRole::Background);
  mixer.Open(player->id, MakeTune(1, 1000, 100));
  mixer.Play(player->id, true);

  EXPECT_EQ(Pull(999).back(), (Heard{1, 998}));
  EXPECT_TRUE(player->done.empty());
  const auto next = Pull(300);
  EXPECT_EQ(player->done, std::vector<int>{MusicPlayer::kSuccessful});
  EXPECT_EQ(next[0], (Heard{1, 999}));
  EXPECT_EQ(next[100], (Heard{1, 1099}));  // the release, straight after the notes
  EXPECT_EQ(next[101], (Heard{0, 0}));

  mixer.Stop(player->id);
  mixer.Close(player->id);
  Pull(10);
  EXPECT_EQ(player->done.size(), 1u);
}

TEST_F(MusicMixerTest, NoNotifyNoDone) {
  auto player = Add(MusicRole::Background);
  mixer.Open(player->id, MakeTune(1, 100, 0));
  mixer.Play(player->id, false);
  Pull(50);
  mixer.Stop(player->id);
  mixer.Play(player->id, false);
  Pull(100);
  mixer.Close(player->id);
  EXPECT_TRUE(player->done.empty());
}

TEST_F(MusicMixerTest, OnlyStopReportsAPlayItEnds) {
  // A superseded play must stay silent: the title tune's restart on Done closes the device,
  // and a report of that would restart it again, for ever.
  const struct {
    const char* command;
    std::vector<int> codes;
  } cases[] = {{"stop", {MusicPlayer::kAborted}},
               {"close", {}},
               {"prev", {}},
               {"open", {}},
               {"play", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    auto player = Add(MusicRole::Background);
    mixer.Open(player->id, MakeTune(1, 1000, 0));
    mixer.Play(player->id, true);
    Pull(100);
    const std::string command = c.command;
    if (command == "stop") mixer.Stop(player->id);
    if (command == "close") mixer.Close(player->id);
    if (command == "prev") mixer.Prev(player->id);
    if (command == "open") {
      mixer.Close(player->id);
      mixer.Open(player->id, MakeTune(2, 1000, 0));
    }
    if (command == "play") mixer.Play(player->id, false);
    Pull(2000);  // past the end of the tune, should anything still be playing
    mixer.Stop(player->id);
    mixer.Close(player->id);
    Pull(10);
    EXPECT_EQ(player->done, c.codes);
    mixer.RemovePlayer(player->id);
  }
}

TEST_F(MusicMixerTest, StopAfterTheEndAndPlayAfterStopReportNothingMore) {
  auto player = Add(MusicRole::Background);
  mixer.Open(player->id, MakeTune(1, 100, 0));
  mixer.Play(player->id, true);
  Pull(150);
  mixer.Stop(player->id);  // the play already ended and reported
  EXPECT_EQ(player->done, std::vector<int>{MusicPlayer::kSuccessful});

  mixer.Prev(player->id);
  mixer.Play(player->id, true);
  Pull(10);
  mixer.Stop(player->id);
  mixer.Stop(player->id);
  mixer.Play(player->id, false);  // resumes unwatched
  Pull(200);
  EXPECT_EQ(player->done, (std::vector<int>{MusicPlayer::kSuccessful, MusicPlayer::kAborted}));
}

TEST_F(MusicMixerTest, StopThenPlayResumesAndPrevThenPlayStartsOver) {
  auto player = Add(MusicRole::Background);
  mixer.Open(player->id, MakeTune(1, 1000, 0));
  mixer.Play(player->id, false);
  Pull(300);
  mixer.Stop(player->id);
  Pull(MusicMixer::kFadeFrames + 10);
  mixer.Play(player->id, false);
  EXPECT_EQ(Pull(1).front(), (Heard{1, 300}));
  mixer.Prev(player->id);
  mixer.Play(player->id, false);
  const auto restarted = Pull(MusicMixer::kFadeFrames + 1);
  EXPECT_EQ(restarted.back(), (Heard{1, MusicMixer::kFadeFrames}));
}

TEST_F(MusicMixerTest, PlayAtTheEndCompletesAtOnce) {
  auto player = Add(MusicRole::Background);
  mixer.Open(player->id, MakeTune(1, 100, 0));
  mixer.Play(player->id, true);
  Pull(200);
  mixer.Play(player->id, true);
  Pull(1);
  EXPECT_EQ(player->done, (std::vector<int>{MusicPlayer::kSuccessful, MusicPlayer::kSuccessful}));
}

TEST_F(MusicMixerTest, OpenWhileOpenKeepsTheOpenTune) {
  auto player = Add(MusicRole::Background);
  mixer.Open(player->id, MakeTune(1, 100, 0));
  mixer.Open(player->id, MakeTune(2, 100, 0));
  mixer.Play(player->id, false);
  EXPECT_EQ(Pull(1).front(), (Heard{1, 0}));
}

TEST_F(MusicMixerTest, FanfareHoldsAPlayingBackgroundTuneWhereItIs) {
  auto background = Add(MusicRole::Background);
  auto fanfare = Add(MusicRole::Fanfare);
  mixer.Open(background->id, MakeTune(1, 2000, 0));
  mixer.Open(fanfare->id, MakeTune(2, 500, 100));
  mixer.Play(background->id, true);
  Pull(300);
  mixer.Play(fanfare->id, true);

  // The background fades out under the first frames of the fanfare, then only the
  // fanfare is heard, its release included.
  const auto during = Pull(600);
  for (std::size_t i = MusicMixer::kFadeFrames; i < 600; ++i)
    ASSERT_EQ(during[i], (Heard{2, static_cast<std::int16_t>(i)})) << i;
  EXPECT_EQ(fanfare->done, std::vector<int>{MusicPlayer::kSuccessful});
  EXPECT_TRUE(background->done.empty());
  // Then the background carries on from where it was held, and reports its own end.
  const auto after = Pull(1699);
  EXPECT_EQ(after.front(), (Heard{1, 300}));
  EXPECT_EQ(after.back(), (Heard{1, 1998}));
  EXPECT_TRUE(background->done.empty());
  Pull(1);
  EXPECT_EQ(background->done, std::vector<int>{MusicPlayer::kSuccessful});
}

TEST_F(MusicMixerTest, BackgroundStartedDuringTheFanfareStartsWhenItsPlayerCloses) {
  auto background = Add(MusicRole::Background);
  auto fanfare = Add(MusicRole::Fanfare);
  mixer.Open(fanfare->id, MakeTune(2, 500, 0));
  mixer.Play(fanfare->id, false);
  Pull(100);
  mixer.Open(background->id, MakeTune(1, 1000, 0));
  mixer.Play(background->id, true);
  const auto during = Pull(100);
  EXPECT_EQ(during.back(), (Heard{2, 199}));
  mixer.Close(fanfare->id);
  const auto after = Pull(MusicMixer::kFadeFrames + 1);
  EXPECT_EQ(after.back(), (Heard{1, MusicMixer::kFadeFrames}));  // from its beginning
}

TEST_F(MusicMixerTest, AFanfareStillRenderingAlreadyHoldsTheBackground) {
  auto background = Add(MusicRole::Background);
  auto fanfare = Add(MusicRole::Fanfare);
  mixer.Open(background->id, MakeTune(1, 2000, 0));
  mixer.Play(background->id, false);
  Pull(100);
  auto rendering = std::make_shared<Tune>();
  mixer.Open(fanfare->id, rendering);
  mixer.Play(fanfare->id, false);
  EXPECT_EQ(Pull(MusicMixer::kFadeFrames + 1).back(), (Heard{0, 0}));
  mixer.Finish(rendering, MakeTune(2, 100, 0)->pcm);
  EXPECT_EQ(Pull(1).front(), (Heard{2, 0}));
}

TEST_F(MusicMixerTest, CommandsBeforeTheRenderTakeEffectWhenItEnds) {
  auto player = Add(MusicRole::Background);
  auto tune = std::make_shared<Tune>();
  mixer.Open(player->id, tune);
  mixer.Play(player->id, true);
  EXPECT_EQ(Pull(100).back(), (Heard{0, 0}));
  mixer.Finish(tune, MakeTune(1, 100, 0)->pcm);
  EXPECT_EQ(Pull(100).front(), (Heard{1, 0}));
  EXPECT_EQ(player->done, std::vector<int>{MusicPlayer::kSuccessful});

  // A play cut short before its tune is ready still reports, once.
  auto other = Add(MusicRole::Background);
  auto slow = std::make_shared<Tune>();
  mixer.Open(other->id, slow);
  mixer.Play(other->id, true);
  mixer.Stop(other->id);
  mixer.Finish(slow, MakeTune(3, 100, 0)->pcm);
  EXPECT_EQ(Pull(10).front(), (Heard{0, 0}));
  EXPECT_EQ(other->done, std::vector<int>{MusicPlayer::kAborted});
}

TEST_F(MusicMixerTest, ATunePublishedInPartsPlaysOnSeamlesslyAndEndsWithTheWhole) {
  auto whole = MakeTune(1, 300, 20)->pcm;
  auto part = [&](std::size_t frames) {
    auto p = std::make_shared<Pcm>(*whole);
    p->samples.resize(frames * 2);
    p->complete = false;
    return p;
  };
  auto player = Add(MusicRole::Background);
  auto tune = std::make_shared<Tune>();
  mixer.Open(player->id, tune);
  mixer.Publish(tune, part(100));
  mixer.Play(player->id, true);

  // Plays what there is, then waits for more, silent and without finishing.
  const auto first = Pull(150);
  EXPECT_EQ(first[99], (Heard{1, 99}));
  EXPECT_EQ(first[100], (Heard{0, 0}));
  mixer.Play(player->id, true);  // not at an end yet: the play carries on
  mixer.Publish(tune, part(200));
  EXPECT_EQ(Pull(50).front(), (Heard{1, 100}));
  EXPECT_TRUE(player->done.empty());
  mixer.Finish(tune, whole);
  const auto rest = Pull(200);
  EXPECT_EQ(rest.front(), (Heard{1, 150}));
  EXPECT_EQ(rest[149], (Heard{1, 299}));
  EXPECT_EQ(rest[169], (Heard{1, 319}));
  EXPECT_EQ(player->done, std::vector<int>{MusicPlayer::kSuccessful});
}

TEST_F(MusicMixerTest, AFailedRenderEndsThePlayWithoutReporting) {
  auto player = Add(MusicRole::Background);
  auto tune = std::make_shared<Tune>();
  mixer.Open(player->id, tune);
  mixer.Play(player->id, true);
  mixer.Finish(tune, nullptr);
  mixer.Play(player->id, true);
  mixer.Stop(player->id);
  mixer.Close(player->id);
  Pull(10);
  EXPECT_TRUE(player->done.empty());
}

}  // namespace
}  // namespace mogpon

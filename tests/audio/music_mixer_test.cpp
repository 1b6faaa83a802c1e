// The players' rules, frame by frame and without a device: when Done is raised and with
// which code, what is heard when two players play, how a tune is rendered ahead of the mix
// (a little at a time, its head kept for "prev"), what happens to commands issued while
// a tune is still being rendered, and that nothing stops dead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/music_mixer.h"
#include "audio/tune_vocabulary.h"

namespace mogpon {
namespace {

// A tune whose every frame says which tune it is (left) and which frame it is (right).
struct Synthetic {
  std::int16_t mark;
  std::size_t notes;
  std::size_t release;
};

MusicMixer::TuneSource MakeTune(std::int16_t mark, std::size_t notes, std::size_t release) {
  return std::make_shared<const Synthetic>(Synthetic{mark, notes, release});
}

struct Heard {
  std::int32_t mark;
  std::int32_t frame;
  bool operator==(const Heard&) const = default;
};

// Small buffers, so a few thousand frames go round the ring.
constexpr TuneBuffering kSizes{400, 300, 150};

class MusicMixerTest : public ::testing::Test {
 protected:
  struct Player {
    MusicMixer::PlayerId id;
    std::vector<int> done;
  };

  std::unique_ptr<Player> Add(MusicRole role) {
    auto player = std::make_unique<Player>();
    player->id = mixer.AddPlayer(role, [p = player.get()](int code, MusicMixer::PlayNumber) { p->done.push_back(code); });
    return player;
  }

  // The renderer's part: hands in what the mixer asks for, up to `limit` frames of a tune
  // (all of it by default), and nothing of a tune whose render is held back.
  void Render(std::size_t limit = SIZE_MAX) {
    while (auto task = mixer.NextTask()) {
      const auto& tune = *static_cast<const Synthetic*>(task->source.get());
      if (held.count(task->source.get())) return;
      const std::size_t length = tune.notes + tune.release;
      const std::size_t end = std::min({task->from + task->frames, length, std::max(limit, task->from)});
      if (end <= task->from) return;
      std::vector<std::int16_t> frames;
      for (std::size_t f = task->from; f < end; ++f) {
        frames.push_back(tune.mark);
        frames.push_back(static_cast<std::int16_t>(f));
      }
      const bool whole = end == length;
      mixer.Deliver(*task, frames.data(), end - task->from, whole ? std::optional(tune.notes) : std::nullopt,
                    whole ? std::optional(length) : std::nullopt);
      ++deliveries;
    }
  }

  // Mixes frames, rendering ahead between buffers, and delivers the completions, as the
  // user-interface thread would.
  std::vector<Heard> Pull(std::size_t frames, std::size_t limit = SIZE_MAX) {
    std::vector<Heard> heard;
    for (std::size_t done = 0; done < frames;) {
      const std::size_t n = std::min<std::size_t>(64, frames - done);
      Render(limit);
      std::vector<std::int32_t> out(n * 2, 12345);
      mixer.Mix(out.data(), n);
      for (auto& call : mixer.TakeDone()) call();
      for (std::size_t i = 0; i < n; ++i) heard.push_back({out[i * 2], out[i * 2 + 1]});
      done += n;
    }
    return heard;
  }

  MusicMixer mixer{kSizes};
  std::set<const void*> held;
  int deliveries = 0;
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
    switch (ParseMusicCommand(c.command)) {
      case MusicCommand::Stop:
        mixer.Stop(player->id);
        break;
      case MusicCommand::Close:
        mixer.Close(player->id);
        break;
      case MusicCommand::Prev:
        mixer.Prev(player->id);
        break;
      case MusicCommand::Open:
        mixer.Close(player->id);
        mixer.Open(player->id, MakeTune(2, 1000, 0));
        break;
      case MusicCommand::Play:
        mixer.Play(player->id, false);
        break;
      case MusicCommand::Unknown:
        FAIL() << c.command;
    }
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
  Pull(900);  // well past the head and round the ring
  mixer.Stop(player->id);
  Pull(MusicMixer::kFadeFrames + 10);
  mixer.Play(player->id, false);
  EXPECT_EQ(Pull(1).front(), (Heard{1, 900}));
  mixer.Prev(player->id);
  mixer.Play(player->id, false);
  // From the top at once: the head is kept, nothing needs rendering first.
  const int before = deliveries;
  std::vector<std::int32_t> out(2 * (MusicMixer::kFadeFrames + 1));
  mixer.Mix(out.data(), MusicMixer::kFadeFrames + 1);
  EXPECT_EQ(deliveries, before);
  EXPECT_EQ(out[MusicMixer::kFadeFrames * 2 + 1], static_cast<std::int32_t>(MusicMixer::kFadeFrames));
  EXPECT_EQ(Pull(1000 - MusicMixer::kFadeFrames - 1).back(), (Heard{1, 999}));  // and on past the head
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
    ASSERT_EQ(during[i], (Heard{2, static_cast<std::int32_t>(i)})) << i;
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
  const auto rendering = MakeTune(2, 100, 0);
  held.insert(rendering.get());
  mixer.Open(fanfare->id, rendering);
  mixer.Play(fanfare->id, false);
  EXPECT_EQ(Pull(MusicMixer::kFadeFrames + 1).back(), (Heard{0, 0}));
  held.clear();
  EXPECT_EQ(Pull(1).front(), (Heard{2, 0}));
}

TEST_F(MusicMixerTest, CommandsBeforeTheRenderTakeEffectWhenTheFramesCome) {
  auto player = Add(MusicRole::Background);
  const auto tune = MakeTune(1, 100, 0);
  held.insert(tune.get());
  mixer.Open(player->id, tune);
  mixer.Play(player->id, true);
  EXPECT_FALSE(mixer.Ready(1));
  EXPECT_EQ(Pull(100).back(), (Heard{0, 0}));
  held.clear();
  Render();
  EXPECT_TRUE(mixer.Ready(1));
  EXPECT_EQ(Pull(100).front(), (Heard{1, 0}));
  EXPECT_EQ(player->done, std::vector<int>{MusicPlayer::kSuccessful});

  // A play cut short before its tune is ready still reports, once.
  auto other = Add(MusicRole::Background);
  const auto slow = MakeTune(3, 100, 0);
  held.insert(slow.get());
  mixer.Open(other->id, slow);
  mixer.Play(other->id, true);
  mixer.Stop(other->id);
  held.clear();
  EXPECT_EQ(Pull(10).front(), (Heard{0, 0}));
  EXPECT_EQ(other->done, std::vector<int>{MusicPlayer::kAborted});
}

TEST_F(MusicMixerTest, ATuneRenderedALittleAtATimePlaysOnSeamlesslyAndEndsAtItsLastNote) {
  auto player = Add(MusicRole::Background);
  mixer.Open(player->id, MakeTune(1, 300, 20));
  mixer.Play(player->id, true);

  // Plays what there is, then waits for more, silent and without finishing.
  const auto first = Pull(150, 100);
  EXPECT_EQ(first[99], (Heard{1, 99}));
  EXPECT_EQ(first[100], (Heard{0, 0}));
  mixer.Play(player->id, true);  // not at an end yet: the play carries on
  EXPECT_EQ(Pull(50, 200).front(), (Heard{1, 100}));
  EXPECT_TRUE(player->done.empty());
  const auto rest = Pull(200);
  EXPECT_EQ(rest.front(), (Heard{1, 150}));
  EXPECT_EQ(rest[149], (Heard{1, 299}));
  EXPECT_EQ(rest[169], (Heard{1, 319}));
  EXPECT_EQ(player->done, std::vector<int>{MusicPlayer::kSuccessful});
}

TEST_F(MusicMixerTest, ATuneIsRenderedOnlyAsFarAheadAsItsRing) {
  auto heard = Add(MusicRole::Background);
  auto waiting = Add(MusicRole::Background);
  mixer.Open(heard->id, MakeTune(1, 5000, 0));
  mixer.Open(waiting->id, MakeTune(2, 5000, 0));
  mixer.Play(heard->id, false);
  Render();
  // What is heard: its ring full; what only waits to be played: its first frames.
  EXPECT_FALSE(mixer.NextTask());
  std::vector<std::int32_t> out(2 * 200);
  mixer.Mix(out.data(), 200);
  const auto task = mixer.NextTask();
  ASSERT_TRUE(task);
  EXPECT_EQ(task->from, kSizes.ringFrames);
  EXPECT_EQ(task->frames, 200u);

  // And a tune that cannot be rendered ends its play without a word.
  mixer.Play(waiting->id, true);
  const auto failing = mixer.NextTask();
  ASSERT_TRUE(failing);
  mixer.Fail(*failing);
  mixer.Stop(waiting->id);
  Pull(10);
  EXPECT_TRUE(waiting->done.empty());
}

TEST_F(MusicMixerTest, NothingStopsDeadItFadesOut) {
  // A tune that stops being heard goes down to silence over kFadeFrames, whatever ends it,
  // instead of jumping from where it was to zero.
  const char* const commands[] = {"stop", "close", "prev", "fanfare"};
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    MusicMixer fresh{kSizes};
    auto player = fresh.AddPlayer(MusicRole::Background, nullptr);
    auto fanfare = fresh.AddPlayer(MusicRole::Fanfare, nullptr);
    // A loud constant tune, so any jump shows.
    const auto tune = MakeTune(-10575, 10000, 0);
    fresh.Open(player, tune);
    fresh.Play(player, false);
    auto feed = [&] {
      while (auto task = fresh.NextTask()) {
        std::vector<std::int16_t> frames(task->frames * 2, -10575);
        fresh.Deliver(*task, frames.data(), task->frames, std::nullopt, std::nullopt);
      }
    };
    feed();
    std::vector<std::int32_t> out(2 * 512);
    fresh.Mix(out.data(), 200);
    feed();
    const std::string name = command;
    if (name == "stop") fresh.Stop(player);
    if (name == "close") fresh.Close(player);
    if (name == "prev") fresh.Prev(player);
    if (name == "fanfare") {
      fresh.Open(fanfare, MakeTune(0, 10000, 0));
      fresh.Play(fanfare, false);
      while (auto task = fresh.NextTask()) {
        std::vector<std::int16_t> frames(task->frames * 2, 0);  // a silent fanfare
        fresh.Deliver(*task, frames.data(), task->frames, std::nullopt, std::nullopt);
      }
    }
    feed();
    fresh.Mix(out.data(), 512);
    std::int32_t previous = -10575;
    for (std::size_t i = 0; i < MusicMixer::kFadeFrames; ++i) {
      ASSERT_LE(std::abs(out[i * 2] - previous), 10575 / static_cast<int>(MusicMixer::kFadeFrames) + 1) << i;
      previous = out[i * 2];
    }
    EXPECT_EQ(out[MusicMixer::kFadeFrames * 2], 0);
    EXPECT_TRUE(fresh.Idle() || name == "fanfare");
  }
}

}  // namespace
}  // namespace mogpon

// The main window's Done handler reloads and plays the title tune, and its "close" ends
// the play that the start button began. That must not come back as one more Done, or
// handler and player would call each other for ever: from the second game on the program
// kept a core busy and its memory crept up by a kilobyte a game.
#include <gtest/gtest.h>

#include "sound_test_fixture.h"

namespace mogpon {
namespace {

TEST_F(SoundTest, TheTitleTuneRestartRunsOnceForEachEndOfItsPlay) {
  // Long enough that no tune ends by itself while the test runs.
  testkit::WriteMidi(folder / kTitleTune, {{60, 0.0, 60.0}});
  Start();
  auto main = NewPlayer(MusicRole::Background);
  OpenTitleTune(*main->music);
  RestartTitleOnDone(*main);
  const auto restarts = [&] { return static_cast<int>(main->done.size()); };

  // Three games of the main window: the start button, then the "stop" at the end. From
  // the second on, the start's "prev" ends the restarted title tune, which reports
  // nothing; only each stop restarts the title tune.
  for (int game = 1; game <= 3; ++game) {
    StartGameMusic(*main->music, false);
    main->music->Command("stop");
    ASSERT_TRUE(PullUntil([&] { return restarts() == game; }));
  }
  Barrier();  // every Done raised so far has arrived
  EXPECT_EQ(restarts(), 3);
}

// The title tune ends and its Done is on its way to the user-interface thread when the
// start button opens and plays the game tune. That Done reports a play that is over: it
// must not reach the handler, which would close the game tune and play the title tune for
// the whole game.
TEST_F(SoundTest, ADoneForAPlayNoLongerCurrentIsDropped) {
  testkit::WriteMidi(folder / kTitleTune, {{72, 0.0, 0.2}});
  testkit::WriteMidi(folder / kGameTune, {{60, 0.0, 60.0}});
  Start();
  auto main = NewPlayer(MusicRole::Background);
  RestartTitleOnDone(*main);
  RestartTitleTune(*main->music);
  // Mix until the title tune's Done is posted, without letting the event loop run it.
  for (std::size_t pulled = 0; ui.Pending() == 0; pulled += bufferFrames) {
    ASSERT_LT(pulled, kPatienceFrames) << "the title tune never ended";
    system->Pull(bufferFrames);
  }

  // The start button, before that Done is handled.
  MusicPlayer& m = *main->music;
  StartGameMusic(m, true);
  ui.RunPending();

  EXPECT_TRUE(main->done.empty()) << "the stale Done reached the handler";
  EXPECT_EQ(m.FileName, kGameTune);
  // The game tune plays on, and its own stop still reports.
  m.Command("stop");
  WaitDone(*main, 1);
  EXPECT_EQ(main->done, std::vector<int>{MusicPlayer::kAborted});
}

}  // namespace
}  // namespace mogpon

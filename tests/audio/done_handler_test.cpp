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
  testkit::WriteMidi(folder / "Mogpon.mid", {{60, 0.0, 60.0}});
  Start();
  auto main = NewPlayer(MusicRole::Background, "Mogpon.mid");
  main->music->Command("open");
  RestartTitleOnDone(*main);
  const auto restarts = [&] { return static_cast<int>(main->done.size()); };

  // Three games of the main window: the start button, then the "stop" at the end. From
  // the second on, the start's "prev" ends the restarted title tune, which reports
  // nothing; only each stop restarts the title tune.
  for (int game = 1; game <= 3; ++game) {
    main->music->Notify = true;
    main->music->Command("prev");
    main->music->Command("play");
    main->music->Command("stop");
    ASSERT_TRUE(PullUntil([&] { return restarts() == game; }));
  }
  Barrier();  // every Done raised so far has arrived
  EXPECT_EQ(restarts(), 3);
}

}  // namespace
}  // namespace mogpon

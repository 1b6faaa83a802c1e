// SPDX-License-Identifier: GPL-2.0-or-later
// A paused game stands still (no ticks, no moves, no clicks, its tune held without a Done,
// the screen saying so) and, resumed, ends exactly as the same game played straight through:
// the same messages, statistics and file bytes.
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "windows/controls.h"
#include "windows/form1.h"
#include "windows/texts.h"
#include "window_test_support.h"

namespace mogpon {
namespace {

using testing::WindowFixture;

struct Played {
  std::vector<QString> messages;
  std::vector<unsigned char> users, scores;
};

// Two hits, a miss, ten ticks, then pause() (when given) and a hit; then to the end.
Played PlayOneGame(const std::function<void(WindowFixture&, Form1&)>& pause) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(1, QStringLiteral("XYZ"));
  main.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
  main.Command1_Click();
  main.DECO_Click();
  main.DECO_Click();
  main.Form_Click();
  for (int i = 0; i < 10; ++i) fixture.timer().Fire();
  if (pause) pause(fixture, main);
  main.DECO_Click();
  while (main.Play.running() && fixture.timer().Fire()) {
  }
  EXPECT_FALSE(main.Play.running());
  return {fixture.dialogs.messages, fixture.Bytes("User.Dat"), fixture.Bytes("Hscore.DAT")};
}

// Checks that the game stands still while paused, then resumes it with P.
void ExpectStandingStillThenResume(WindowFixture& fixture, Form1& main, const QString& countdown) {
  ASSERT_TRUE(main.Paused());
  EXPECT_TRUE(main.mnuGamePause->isChecked());
  EXPECT_EQ(main.Label3->text(), PausedText());
  EXPECT_EQ(fixture.sound.log.back(), "main pause");
  const QPoint target = main.DECO->pos();
  const int shots = main.Play.Parsent;
  const auto points = main.Play.Tensu;
  EXPECT_FALSE(fixture.timer().Fire());
  main.DECO_Click();
  main.Form_Click();
  // The game tune held where it is reaches no end, and raises no Done.
  fixture.sound.Find("main")->ReachEnd();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(fixture.sound.Find("main")->doneRaised, 0);
  EXPECT_EQ(main.DECO->pos(), target);
  EXPECT_EQ(main.Play.Parsent, shots);
  EXPECT_EQ(main.Play.Tensu, points);

  // It waits for the player: only they resume it.
  main.showNormal();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  EXPECT_TRUE(main.Paused());
  QTest::keyClick(&main, Qt::Key_P);
  EXPECT_FALSE(main.Paused());
  EXPECT_EQ(fixture.sound.log.back(), "main resume");
  EXPECT_EQ(main.Label3->text(), countdown);
}

TEST(Pause, APausedGameEndsExactlyAsTheSameGameStraightThrough) {
  const Played straight = PlayOneGame(nullptr);
  const struct {
    const char* way;
    std::function<void(Form1&)> pause;
  } ways[] = {
      {"P", [](Form1& main) { QTest::keyClick(&main, Qt::Key_P); }},
      {"Pause", [](Form1& main) { QTest::keyClick(&main, Qt::Key_Pause); }},
      {"the menu item", [](Form1& main) { main.mnuGamePause->trigger(); }},
      {"minimising the window", [](Form1& main) { main.showMinimized(); }},
      {"another program taking the focus", [](Form1&) { emit qApp->applicationStateChanged(Qt::ApplicationInactive); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    const Played paused = PlayOneGame([&w](WindowFixture& fixture, Form1& main) {
      const QString countdown = main.Label3->text();
      w.pause(main);
      ExpectStandingStillThenResume(fixture, main, countdown);
    });
    EXPECT_EQ(paused.messages, straight.messages);
    EXPECT_EQ(paused.users, straight.users);
    EXPECT_EQ(paused.scores, straight.scores);
  }
}

TEST(Pause, NothingToPauseWithoutAGame) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  EXPECT_FALSE(main.mnuGamePause->isEnabled());
  QTest::keyClick(&main, Qt::Key_P);
  main.showMinimized();
  EXPECT_FALSE(main.Paused());
  EXPECT_TRUE(main.Command1->isEnabled());
}

// Stopped while paused, the game ends as it stood: its tune stops with its Done, and the
// countdown shows again.
TEST(Pause, StopWhilePausedEndsTheGameAsItStood) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  main.Command1_Click();
  main.DECO_Click();
  fixture.timer().Fire();
  const QString countdown = main.Label3->text();
  main.mnuGamePause_Click();
  ASSERT_TRUE(main.Paused());
  main.mnuGameStop_Click();
  EXPECT_FALSE(main.Paused());
  EXPECT_FALSE(main.mnuGamePause->isChecked());
  EXPECT_FALSE(main.mnuGamePause->isEnabled());
  EXPECT_EQ(main.Label3->text(), countdown);
  ASSERT_EQ(fixture.dialogs.messages.size(), 1u);
  EXPECT_EQ(fixture.dialogs.messages[0], "10点，シュート率100％，総合10");
  EXPECT_EQ(fixture.sound.Find("main")->doneRaised, 1);
}

}  // namespace
}  // namespace mogpon

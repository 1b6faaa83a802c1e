// SPDX-License-Identifier: GPL-2.0-or-later
// The sound goes off and on at once, by its menu item or Ctrl+M, during a game too, and the
// choice is remembered for the next run: the one thing the program remembers.
#include <QFile>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "windows/form1.h"
#include "windows/preferences.h"
#include "window_test_support.h"

namespace mogpon {
namespace {

using testing::WindowFixture;

TEST(SoundSwitch, CtrlMTurnsTheSoundOffAndOnAndIsRemembered) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  EXPECT_TRUE(main.mnuOptionSound->isChecked());
  EXPECT_TRUE(fixture.sound.soundOn);

  main.Command1_Click();  // mid-tune, with the ｵﾌﾟｼｮﾝ menu out of reach
  ASSERT_FALSE(main.mnuOption->menuAction()->isEnabled());
  QTest::keyClick(&main, Qt::Key_M, Qt::ControlModifier);
  EXPECT_FALSE(fixture.sound.soundOn);
  EXPECT_EQ(fixture.sound.log.back(), "sound off");
  EXPECT_FALSE(main.mnuOptionSound->isChecked());
  EXPECT_FALSE(Preferences(fixture.DataFile("mogpon2.ini")).SoundOn());
  EXPECT_TRUE(main.Play.running()) << "the game plays on";

  QTest::keyClick(&main, Qt::Key_M, Qt::ControlModifier);
  EXPECT_TRUE(fixture.sound.soundOn);
  EXPECT_EQ(fixture.sound.log.back(), "sound on");
  EXPECT_TRUE(Preferences(fixture.DataFile("mogpon2.ini")).SoundOn());
}

TEST(SoundSwitch, ARunStartsSilentWhenTheLastEndedSilent) {
  WindowFixture fixture;
  Preferences(fixture.DataFile("mogpon2.ini")).SetSoundOn(false);
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  EXPECT_FALSE(main.mnuOptionSound->isChecked());
  EXPECT_FALSE(fixture.sound.soundOn);
  ASSERT_FALSE(fixture.sound.log.empty());
  EXPECT_EQ(fixture.sound.log.front(), "sound off") << "before the title tune opens";
}

// The game's own settings start afresh each run: only the sound is written down.
TEST(SoundSwitch, NothingElseIsRemembered) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  main.Settings.ApplyDialog(90, 20);
  main.mnuFontBig_Click();
  main.mnuOptionSound->trigger();
  QFile file(QString::fromStdU16String(fixture.DataFile("mogpon2.ini").u16string()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));  // Windows' line ends read as "\n"
  EXPECT_EQ(file.readAll().trimmed(), "[sound]\non=false");
}

}  // namespace
}  // namespace mogpon

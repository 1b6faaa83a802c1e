// SPDX-License-Identifier: GPL-2.0-or-later
// Whole games played through the main window: start, hits and misses, the countdown, the
// end-of-game sequence with its message, statistics, table and saved files.
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "game/calendar.h"
#include "windows/controls.h"
#include "windows/form1.h"
#include "windows/form3.h"
#include "windows/geometry.h"
#include "window_test_support.h"

namespace mogpon {
namespace {

using testing::WindowFixture;

// Keeps the effects in the order they were played and drops every other entry, such as the tune
// commands. The 7 is the length of the prefix with its space, so "effect ite.wav" gives "ite.wav".
std::vector<std::string> EffectsIn(const std::vector<std::string>& log) {
  std::vector<std::string> effects;
  for (const auto& entry : log)
    if (entry.rfind("effect ", 0) == 0) effects.push_back(entry.substr(7));
  return effects;
}

// The range must lie inside the bytes, since nothing here checks it. The callers therefore assert
// the file's size before they slice it.
std::vector<unsigned char> Slice(const std::vector<unsigned char>& bytes, std::size_t from, std::size_t length) {
  return {bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + length)};
}

// Gives the eight bytes as the machine holds them in memory, so a comparison with a file also
// fixes the byte order the file uses.
std::vector<unsigned char> DoubleBytes(double value) {
  std::vector<unsigned char> bytes(8);
  std::memcpy(bytes.data(), &value, 8);
  return bytes;
}

// Ticks until the game ends; returns how many ticks it took.
int TickToTheEnd(WindowFixture& fixture, Form1& main) {
  // The tick that ends the game is counted too: Fire has already returned true when running() is
  // asked again. A Fire that returns false stops the loop uncounted, so a timer that is off cannot
  // hang the test.
  int ticks = 0;
  while (main.Play.running() && fixture.timer().Fire()) ++ticks;
  return ticks;
}

TEST(GameWindow, WholeGameFromSelectionToSavedFiles) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(2, QStringLiteral("たろう"));
  // The menu title carries the name padded to 20 characters: three of the name and 17 spaces.
  EXPECT_EQ(main.mnuUser->title(), QStringLiteral("たろう") + QString(17, ' '));
  EXPECT_EQ(fixture.sound.log, (std::vector<std::string>{"main open Mogpon.mid", "effect decopopora.wav"}));
  EXPECT_FALSE(fixture.program().SelectionWindow() && fixture.program().SelectionWindow()->isVisible());
  // Forgets the sounds of loading and choosing, so that the comparisons below see only what the
  // game itself commands.
  fixture.sound.Clear();

  main.Command1_Click();
  EXPECT_EQ(fixture.sound.log, (std::vector<std::string>{"main prev", "main play notify"}));
  EXPECT_EQ(fixture.timer().Interval(), 750);
  EXPECT_TRUE(fixture.timer().IsEnabled());

  // The first hit draws two numbers, the first for the target's left edge and the second for its
  // top. They must be in place before the click.
  fixture.random.values = {0.25f, 0.5f};
  main.DECO_Click();
  // The same steps in the same order as a move of the target: single-precision arithmetic, a cut
  // to whole twips, and only then the change to pixels. Rounding anywhere else could put the
  // expected place a pixel off.
  const int targetLeft = static_cast<int>((static_cast<float>(OuterWidthTwips(&main)) - 2000.0f) * 0.25f);
  const int targetTop = static_cast<int>((static_cast<float>(OuterHeightTwips(&main)) - 2500.0f) * 0.5f);
  EXPECT_EQ(main.DECO->pos(), QPoint(PixelsOf(targetLeft), PixelsOf(targetTop)));
  main.DECO_Click();
  main.DECO_Click();
  // A click beside the target adds a shot but no points, so three hits and this miss give 30
  // points and a Parsent of 4, which is a count of shots and not a percentage.
  main.Form_Click();
  EXPECT_EQ(main.lblTen->text(), "0030");
  EXPECT_EQ(main.Play.Parsent, 4);

  // At the 750 ms interval checked above, 41 ticks are 30.75 s of play.
  EXPECT_EQ(TickToTheEnd(fixture, main), 41);
  EXPECT_EQ(main.Label3->text(), "世界崩壊まであと0秒");
  ASSERT_EQ(fixture.dialogs.messages.size(), 1u);
  // Three hits in four shots are 75 %, and 30 points times 0.75 give 22.5.
  EXPECT_EQ(fixture.dialogs.messages[0], "30点，シュート率75％，総合22.5");
  EXPECT_EQ(fixture.dialogs.lastTitle, "モグポン２");
  EXPECT_EQ(main.lblTen->text(), "0022");  // the final score, 22.5 rounded to even
  // The running score is already cleared for the next game while the label still shows the final
  // one.
  EXPECT_EQ(main.Play.Tensu, 0);
  EXPECT_EQ(main.Ranks, 10);
  // One "ite.wav" for each of the three hits and nothing for the miss; the remaining four belong
  // to the end of the game, in this order.
  EXPECT_EQ(EffectsIn(fixture.sound.log), (std::vector<std::string>{"ite.wav", "ite.wav", "ite.wav", "ugyaaa.wav",
                                                                    "nza.wav", "mane.wav", "decopopora.wav"}));
  EXPECT_NE(std::find(fixture.sound.log.begin(), fixture.sound.log.end(), "main stop"), fixture.sound.log.end());

  const PlayerStats& stats = fixture.program().Roster().Player;
  EXPECT_EQ(stats.Games, 1);
  // 22.5 has an exact binary form, so plain equality is enough. The player in memory keeps the
  // fraction that the saved record loses.
  EXPECT_EQ(stats.Average, 22.5f);
  EXPECT_EQ(stats.Hits, 3.0f);
  EXPECT_EQ(stats.Shots, 4);

  // User.Dat: slot 3 holds the name in Shift-JIS and the rounded statistics.
  const auto users = fixture.Bytes("User.Dat");
  // Eight slots of 128 bytes each.
  ASSERT_EQ(users.size(), 1024u);
  std::vector<unsigned char> slot3 = {0x82, 0xBD, 0x82, 0xEB, 0x82, 0xA4};
  // The padding counts bytes, not characters: the three characters take six bytes, so 14 spaces
  // follow here where the menu title has 17.
  slot3.resize(20, ' ');
  // Low byte first: games 1, average 22 and hits 3 in two bytes each, then shots 4 in four bytes.
  // The rest of the slot is zero.
  for (int b : {1, 0, 22, 0, 3, 0, 4, 0, 0, 0}) slot3.push_back(static_cast<unsigned char>(b));
  slot3.resize(128, 0);
  // Slot index 2 starts at byte 2 * 128 = 256.
  EXPECT_EQ(Slice(users, 256, 128), slot3);
  EXPECT_EQ(Slice(users, 0, 128), std::vector<unsigned char>(128, 0));

  // Hscore.DAT: the game went to the top of a fresh table.
  const auto scores = fixture.Bytes("Hscore.DAT");
  // Ten places of 128 bytes each.
  ASSERT_EQ(scores.size(), 1280u);
  std::vector<unsigned char> top(slot3.begin(), slot3.begin() + 20);
  // The entry starts with the same 20 name bytes as the user's slot. Three two-byte numbers
  // follow, 22 being the rounded final score, then the day and the time as doubles: 42 bytes in
  // use, zeros up to 128.
  for (int b : {22, 0, 30, 0, 13, 0}) top.push_back(static_cast<unsigned char>(b));
  for (unsigned char b : DoubleBytes(DayCountOf(2026, 12, 16))) top.push_back(b);
  for (unsigned char b : DoubleBytes(TimeOfDayOf(11, 45, 18))) top.push_back(b);
  top.resize(128, 0);
  EXPECT_EQ(Slice(scores, 0, 128), top);

  // The high-score window opened by itself with the new entry on top.
  Form3* table = fixture.program().HighScoreWindow();
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->isVisible());
  // The start button stays disabled as long as the table is open; closing it at the end of this
  // test must enable it again.
  EXPECT_FALSE(main.Command1->isEnabled());
  ASSERT_EQ(table->Picture1->Lines().size(), 10);
  EXPECT_EQ(table->Picture1->Lines()[0], "0022");
  EXPECT_EQ(table->Picture1->Lines()[1], "0000");
  EXPECT_EQ(table->Picture2->Lines()[0], QStringLiteral("たろう") + QString(17, ' '));
  // A place without a game has an empty name, not one of 20 spaces, although its score reads
  // "0000".
  EXPECT_EQ(table->Picture2->Lines()[1], "");
  EXPECT_EQ(table->Picture5->Lines()[0], " 30 ");
  EXPECT_EQ(table->Picture6->Lines()[0], " 13 ");
  EXPECT_EQ(table->Picture3->Lines()[0], ShortDateText(DayCountOf(2026, 12, 16)));
  // Looks only for the digits, so the text around them may vary; the whole line is printed on
  // failure.
  EXPECT_TRUE(table->Picture4->Lines()[0].contains("11:45:18")) << table->Picture4->Lines()[0].toStdString();
  // The places no game has taken show no date and time.
  EXPECT_EQ(table->Picture3->Lines()[1], NoDateText());
  EXPECT_EQ(table->Picture4->Lines()[1], NoTimeText());
  table->close();
  EXPECT_TRUE(main.Command1->isEnabled());
}

TEST(GameWindow, EndOfGameRunsOnceWhileTicksArriveDuringTheResultBox) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  main.Command1_Click();
  main.DECO_Click();
  // These ticks arrive while the outer Fire is still inside the end of the game. Were the end to
  // run again, there would be a second message and a second game in the statistics. TickToTheEnd
  // does not count them, so the total stays 41.
  fixture.dialogs.onMessage = [&] {
    for (int i = 0; i < 5; ++i) fixture.timer().Fire();  // the toolkit may tick under a modal box
  };
  const int ticks = TickToTheEnd(fixture, main);
  EXPECT_EQ(ticks, 41);
  EXPECT_EQ(fixture.dialogs.messages.size(), 1u);
  EXPECT_EQ(fixture.program().Roster().Player.Games, 1);
  EXPECT_EQ(main.Label3->text(), "世界崩壊まであと0秒");
  const auto effects = EffectsIn(fixture.sound.log);
  EXPECT_EQ(std::count(effects.begin(), effects.end(), "ugyaaa.wav"), 1);
  EXPECT_FALSE(fixture.timer().IsEnabled());
}

TEST(GameWindow, StopBeforeTheFirstTickScoresTheClicksSoFar) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  main.activateWindow();
  // Key shortcuts reach only an active window, so the test waits for that before it presses any.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  main.Command1_Click();
  main.DECO_Click();
  QTest::keyClick(&main, Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(fixture.dialogs.messages.size(), 1u);
  // One hit in one shot is 100 %, so the total equals the 10 points.
  EXPECT_EQ(fixture.dialogs.messages[0], "10点，シュート率100％，総合10");
  EXPECT_EQ(main.Label3->text(), "世界崩壊まであと");  // no tick has shown a countdown yet
  EXPECT_EQ(fixture.program().Roster().Player.Games, 1);
  EXPECT_FALSE(main.Play.running());

  // Ctrl+S again while idle does nothing.
  QTest::keyClick(&main, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(fixture.dialogs.messages.size(), 1u);
}

TEST(GameWindow, ScoreDisplayKeepsTheLastFinalScoreUntilTheFirstHit) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  main.Command1_Click();
  main.DECO_Click();
  main.DECO_Click();
  main.mnuGameStop_Click();  // 20 points at 100 %
  EXPECT_EQ(main.lblTen->text(), "0020");
  // The finished game opened the table, and a player has to close it before the start button works
  // again.
  fixture.program().HighScoreWindow()->close();

  main.Command1_Click();
  EXPECT_EQ(main.lblTen->text(), "0020");
  main.Form_Click();
  EXPECT_EQ(main.lblTen->text(), "0020");
  // Shows "0010" and not "0030": the new game counted from zero even while the label still held
  // the old score.
  main.DECO_Click();
  EXPECT_EQ(main.lblTen->text(), "0010");
}

// Esc, the game's own start key, and Ctrl+N, every desktop's, each press the start button
// exactly when it can be pressed: not while a window that disables it is open, nor during a
// game.
TEST(GameWindow, StartKeysStartAGameOnlyWhenTheButtonCanBePressed) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_N, Qt::ControlModifier}};
  for (const auto& k : keys) {
    SCOPED_TRACE(QKeySequence(k.key | k.modifiers).toString().toStdString());
    // A new fixture for each key, so the game the first key starts cannot be running when the
    // second is tried.
    WindowFixture fixture;
    Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    main.Command1->setEnabled(false);  // as while the settings dialog is open
    QTest::keyClick(&main, k.key, k.modifiers);
    EXPECT_FALSE(main.Play.running());
    // The menu entry must follow the button, though only the button was disabled here.
    EXPECT_FALSE(main.mnuGameStart->isEnabled());

    main.Command1->setEnabled(true);
    QTest::keyClick(&main, k.key, k.modifiers);
    EXPECT_TRUE(main.Play.running());
    // A restart would leave running() true as well. It would however command the tune again, so an
    // unchanged log length is what shows that the key did nothing.
    const auto logged = fixture.sound.log.size();
    QTest::keyClick(&main, k.key, k.modifiers);  // hidden during the game: nothing happens
    EXPECT_TRUE(main.Play.running());
    EXPECT_EQ(fixture.sound.log.size(), logged);
    EXPECT_FALSE(main.mnuGameStart->isEnabled());
  }
}

// A date that is not shows every field of the locale's date form as dashes, a month's
// name too, and keeps what the form writes between fields.
TEST(GameWindow, NoDateKeepsTheShapeOfEveryDateForm) {
  // Day and month take two dashes even where the form has a single letter, a short month name
  // takes three and a four-digit year four. Quoted text loses its quotes and stays, as in the
  // Bulgarian row.
  const struct {
    const char* locale;
    const char* format;
    const char* dashes;
  } cases[] = {
      {"ja_JP", "yyyy/MM/dd", "----/--/--"},
      {"en_US", "M/d/yyyy", "--/--/----"},
      // English texts with the C locale's forms (LANGUAGE=en, LANG=C.UTF-8).
      {"en_US", "d MMM yyyy", "-- --- ----"},
      {"de_DE", "dd.MM.yyyy", "--.--.----"},
      {"bg_BG", "d.MM.yyyy 'г'.", "--.--.---- г."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NoDateText(QLocale(QString::fromLatin1(c.locale)), QString::fromUtf8(c.format)),
              QString::fromUtf8(c.dashes))
        << c.locale << " " << c.format;
}

TEST(GameWindow, MenuStatesIdleAndDuringAGame) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  struct State {
    bool command1Visible, stopEnabled, hiscoreVisible, optionEnabled, timerOn;
  };
  auto state = [&] {
    // isVisibleTo asks whether the button would show inside the main window, so the answer does
    // not depend on the window itself being on screen.
    return State{main.Command1->isVisibleTo(&main), main.mnuGameStop->isEnabled(), main.mnuGameHiscore->isVisible(),
                 main.mnuOption->menuAction()->isEnabled(), fixture.timer().IsEnabled()};
  };
  // All five flip together: stopping and the timer belong to a running game, the other three to
  // the idle window.
  auto expect = [](const State& s, bool idle) {
    EXPECT_EQ(s.command1Visible, idle);
    EXPECT_EQ(s.stopEnabled, !idle);
    EXPECT_EQ(s.hiscoreVisible, idle);
    EXPECT_EQ(s.optionEnabled, idle);
    EXPECT_EQ(s.timerOn, !idle);
  };
  expect(state(), true);
  main.Command1_Click();
  expect(state(), false);
  main.mnuGameStop_Click();
  expect(state(), true);
}

TEST(GameWindow, ResizeSnapsToTheSmallestSizeAndKeepsTheCountdownAtTheBottom) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  main.resize(100, 100);
  main.Form_Resize();
  // One pixel of slack, since a size in twips is rounded to whole pixels.
  EXPECT_GE(OuterWidthTwips(&main), 5000 - kTwipsPerPixel);
  EXPECT_GE(OuterHeightTwips(&main), 5000 - kTwipsPerPixel);
  // Form_Resize is not called by hand this time, so the resize itself has to move the countdown.
  main.resize(PixelsOf(9000), PixelsOf(7000));
  EXPECT_EQ(main.Label3->y(), PixelsOf(OuterHeightTwips(&main) - 1400));
  EXPECT_EQ(main.Shape2->y(), PixelsOf(OuterHeightTwips(&main) - 1300));
}

TEST(GameWindow, TitleTuneRestartsWhenTheGameTuneIsDone) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  // Set before the start, because the start picks the tune by the time limit. At 90 another file
  // is opened, hence the close and open that a game on the title tune does not log.
  main.Settings.Jikan = 90;
  fixture.sound.Clear();
  main.Command1_Click();
  EXPECT_EQ(fixture.sound.log,
            (std::vector<std::string>{"main close", "main open 江戸.MID", "main prev", "main play notify"}));
  fixture.sound.Clear();
  fixture.sound.Find("main")->ReachEnd();
  // The end of a tune is reported through the event loop; without this call the handler would not
  // have run yet.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(fixture.sound.log, (std::vector<std::string>{"main close", "main open Mogpon.mid", "main play notify"}));
}

TEST(GameWindow, UserMenuFiguresAndColours) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  main.mnuUAbSyot_Click();  // never played: no box at all
  EXPECT_TRUE(fixture.dialogs.messages.empty());
  main.mnuUAvScore_Click();
  ASSERT_EQ(fixture.dialogs.messages.size(), 1u);
  EXPECT_EQ(fixture.dialogs.messages.back(), "0");

  // Answers for the two colour dialogs in turn: yellow is chosen first, then the empty value
  // stands for a cancelled dialog.
  fixture.dialogs.colours = {QColor(Qt::yellow), std::nullopt};
  main.mnuDisplay_Click();
  EXPECT_EQ(main.Client->palette().color(QPalette::Window), QColor(Qt::yellow));
  main.mnuDisplay_Click();  // cancelled: unchanged
  EXPECT_EQ(main.Client->palette().color(QPalette::Window), QColor(Qt::yellow));

  main.mnuFontBig_Click();
  EXPECT_EQ(main.lblTen->font().pointSizeF(), 36);
  EXPECT_EQ(main.Label3->font().pointSizeF(), 36);
}

}  // namespace
}  // namespace mogpon

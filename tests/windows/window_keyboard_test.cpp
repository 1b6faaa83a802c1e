// SPDX-License-Identifier: GPL-2.0-or-later
// Playing by keyboard and mouse as on any desktop: the settings dialog by Tab, arrows and
// Esc; choosing a player only by double-click or Enter; the user menu of a never-named slot.
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

#include "windows/controls.h"
#include "windows/form1.h"
#include "windows/form2.h"
#include "windows/form3.h"
#include "windows/form4.h"
#include "windows/help_window.h"
#include "windows/keys.h"
#include "windows/texts.h"
#include "window_test_support.h"

namespace mogpon {
namespace {

using testing::WindowFixture;

TEST(Keyboard, SettingsDialogByTabArrowsAndEscape) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  main.mnuOptionEnabled_Click();
  Form2* dialog = fixture.program().SettingsWindow();
  ASSERT_NE(dialog, nullptr);
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));

  // The time bar has the keyboard first; Tab goes on to the speed bar and the buttons.
  EXPECT_EQ(QApplication::focusWidget(), dialog->ba);
  QTest::keyClick(dialog->ba, Qt::Key_Right);
  EXPECT_EQ(dialog->Label1->text(), "31");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dialog->bi);
  QTest::keyClick(dialog->bi, Qt::Key_Left);
  QTest::keyClick(dialog->bi, Qt::Key_Left);
  EXPECT_EQ(dialog->Label3->text(), "11");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dialog->OKbt);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dialog->NObt);

  // Esc is キャンセル: nothing changes and the start button comes back.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(fixture.program().SettingsWindow(), nullptr);
  EXPECT_EQ(main.Settings.Jikan, 30);
  EXPECT_EQ(main.Settings.SpeedA, 750);
  EXPECT_TRUE(main.Command1->isEnabled());
}

// How many pixels of two looks of the same control differ plainly (by more than a fifth of
// the full range in some channel): what the eye tells apart.
int PlainlyDifferentPixels(const QImage& one, const QImage& other) {
  int different = 0;
  for (int y = 0; y < std::min(one.height(), other.height()); ++y)
    for (int x = 0; x < std::min(one.width(), other.width()); ++x) {
      const QColor a = one.pixelColor(x, y);
      const QColor b = other.pixelColor(x, y);
      const int change =
          std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
      if (change > 51) ++different;
    }
  return different;
}

// The bar the arrows move carries a mark the other has not, from the moment the dialog
// opens (the time bar) and after Tab (the speed bar): a line at least along the bar.
TEST(Keyboard, TheBarTheArrowsMoveIsMarked) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  main.mnuOptionEnabled_Click();
  Form2& dialog = *fixture.program().SettingsWindow();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  ASSERT_EQ(QApplication::focusWidget(), dialog.ba);
  const QImage timeMarked = dialog.ba->grab().toImage();
  const QImage speedPlain = dialog.bi->grab().toImage();
  QTest::keyClick(dialog.ba, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), dialog.bi);
  const QImage timePlain = dialog.ba->grab().toImage();
  const QImage speedMarked = dialog.bi->grab().toImage();
  const struct {
    const char* bar;
    QScrollBar* control;
    QImage marked, plain;
  } bars[] = {{"time", dialog.ba, timeMarked, timePlain}, {"speed", dialog.bi, speedMarked, speedPlain}};
  for (const auto& b : bars) EXPECT_GE(PlainlyDifferentPixels(b.marked, b.plain), b.control->width()) << b.bar;
}

// What carries the focus band is what the keys act on, from the first key: Enter chooses
// the slot the band is on (the first at the start, the one just named after 作成), and the
// arrows move on from it.
TEST(Keyboard, EnterChoosesTheSlotThatCarriesTheFocusBand) {
  const auto nameTheFifthSlot = [](WindowFixture& fixture, Form4& selection) {
    QListWidget& list = *selection.List1;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(4)).center());
    fixture.dialogs.inputs.push_back(QStringLiteral("Taro"));
    selection.Command1_Click();
  };
  const struct {
    const char* keys;
    std::function<void(WindowFixture&, Form4&)> before;
    std::vector<int> moves;  // before Enter
    int chosen;
  } cases[] = {
      {"Enter", {}, {}, 0},
      {"Down, Enter", {}, {Qt::Key_Down}, 1},
      {"Up, Enter", {}, {Qt::Key_Up}, 0},
      {"Down, Down, Up, Enter", {}, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 1},
      {"End, Enter", {}, {Qt::Key_End}, 7},
      {"Enter after naming the fifth slot", nameTheFifthSlot, {}, 4},
      {"Down, Enter after naming the fifth slot", nameTheFifthSlot, {Qt::Key_Down}, 5},
  };
  for (const auto& c : cases) {
    WindowFixture fixture;
    Form4* const active = fixture.ActiveSelectionWindow();
    ASSERT_NE(active, nullptr);
    Form4& selection = *active;
    if (c.before) c.before(fixture, selection);
    fixture.dialogs.inputs.push_back("XYZ");  // a slot without a name is named first
    ASSERT_EQ(QApplication::focusWidget(), selection.List1) << c.keys;
    for (const int key : c.moves) QTest::keyClick(selection.List1, static_cast<Qt::Key>(key));
    EXPECT_EQ(selection.List1->currentRow(), c.chosen) << c.keys << ": the band is elsewhere";
    QTest::keyClick(selection.List1, Qt::Key_Return);
    ASSERT_NE(fixture.program().LoadedMainWindow(), nullptr) << c.keys << ": nobody chosen";
    EXPECT_EQ(fixture.program().Roster().usernum, c.chosen) << c.keys;
  }
}

// A desktop set to activate list items with a single click.
class SingleClickDesktop : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ItemView_ActivateItemOnSingleClick) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// A left click at `at` delivered as the window system delivers one, stamped `gap` ms after
// the last test input: the toolkit itself then tells from the stamps whether two clicks make
// a double-click (QTest's clicks on a widget bypass that and never do).
void ClickStampedAfter(QWidget& widget, QPoint at, int gap) {
  QWindow* window = widget.window()->windowHandle();
  const QPoint global = widget.mapToGlobal(at);
  const QPoint local = window->mapFromGlobal(global);
  QTest::lastMouseTimestamp += gap;
  qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {},
                      QTest::lastMouseTimestamp);
  qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                      ++QTest::lastMouseTimestamp);
  QApplication::processEvents();
}

TEST(Mouse, ChoosingAPlayerTakesADoubleClickOrEnterNeverOneClick) {
  using Gesture = std::function<void(QListWidget&, QPoint)>;
  const auto click = [](QListWidget& list, QPoint at) { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at); };
  const int doubleClickTime = QGuiApplication::styleHints()->mouseDoubleClickInterval();
  const auto twoClicks = [doubleClickTime](int gap) {
    return [doubleClickTime, gap](QListWidget& list, QPoint at) {
      ClickStampedAfter(*list.viewport(), at, 2 * doubleClickTime);
      ClickStampedAfter(*list.viewport(), at, gap);
    };
  };
  const struct {
    const char* gesture;
    Gesture act;
    bool chooses;
  } cases[] = {
      {"one click", click, false},
      {"two clicks far apart in time", twoClicks(doubleClickTime + 200), false},
      {"two clicks close together in time", twoClicks(doubleClickTime / 4), true},
      {"click, then Return",
       [&](QListWidget& l, QPoint at) {
         click(l, at);
         QTest::keyClick(&l, Qt::Key_Return);
       },
       true},
      {"click, then keypad Enter",
       [&](QListWidget& l, QPoint at) {
         click(l, at);
         QTest::keyClick(&l, Qt::Key_Enter, Qt::KeypadModifier);
       },
       true},
      {"double-click",  // as the toolkit delivers one: press, release, double-click, release
       [&](QListWidget& l, QPoint at) {
         click(l, at);
         QTest::mouseDClick(l.viewport(), Qt::LeftButton, {}, at);
         QTest::mouseRelease(l.viewport(), Qt::LeftButton, {}, at);
       },
       true},
  };
  for (const auto& c : cases) {
    WindowFixture fixture;
    ASSERT_TRUE(fixture.program().Start());
    Form4& selection = *fixture.program().SelectionWindow();
    auto* desktop = new SingleClickDesktop;
    desktop->setParent(selection.List1);
    selection.List1->setStyle(desktop);
    selection.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&selection));
    fixture.dialogs.inputs.push_back("XYZ");  // a slot without a name is named first

    c.act(*selection.List1, selection.List1->visualItemRect(selection.List1->item(2)).center());
    EXPECT_EQ(fixture.program().Roster().usernum, 2) << c.gesture;
    EXPECT_EQ(fixture.program().LoadedMainWindow() != nullptr, c.chooses) << c.gesture;
    EXPECT_EQ(fixture.Bytes("User.Dat").empty(), !c.chooses) << c.gesture;
  }
}

// A game is never played without a name: a slot without one is named in the name box
// first, and a box cancelled or left blank chooses nobody.
TEST(Keyboard, ASlotWithoutANameAsksForOneFirst) {
  const struct {
    const char* answer;
    bool chooses;
  } cases[] = {{"", false}, {"   ", false}, {"\u3000\u3000", false}, {"Zoe", true}};
  for (const auto& c : cases) {
    WindowFixture fixture;
    Form4* const active = fixture.ActiveSelectionWindow();
    ASSERT_NE(active, nullptr);
    Form4& selection = *active;
    fixture.dialogs.inputs.push_back(QString::fromUtf8(c.answer));
    QTest::keyClick(selection.List1, Qt::Key_Down);
    QTest::keyClick(selection.List1, Qt::Key_Return);
    EXPECT_EQ(fixture.dialogs.lastTitle, "ユーザー名入力") << c.answer;
    Form1* main = fixture.program().LoadedMainWindow();
    EXPECT_EQ(main != nullptr, c.chooses) << c.answer;
    EXPECT_EQ(fixture.Bytes("User.Dat").empty(), !c.chooses) << c.answer;
    if (main) {
      EXPECT_EQ(main->mnuUser->title(), "Zoe" + QString(17, QLatin1Char(' ')));
    }
  }
}

// Enter presses the button that has the keyboard: OK in the settings dialog (which then
// applies the bars), 作成 in the player list (which then asks for a name).
TEST(Keyboard, EnterPressesTheFocusedButton) {
  WindowFixture fixture;
  Form4* const active = fixture.ActiveSelectionWindow();
  ASSERT_NE(active, nullptr);
  Form4& selection = *active;
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), selection.Command1);
  fixture.dialogs.inputs.push_back("Bob");
  QTest::keyClick(selection.Command1, Qt::Key_Return);
  EXPECT_EQ(fixture.dialogs.lastTitle, "ユーザー名入力");
  EXPECT_TRUE(selection.List1->item(0)->text().startsWith("Bob"));

  Form1& main = fixture.ChoosePlayer(0, QString());
  main.mnuOptionEnabled_Click();
  Form2* dialog = fixture.program().SettingsWindow();
  ASSERT_NE(dialog, nullptr);
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  QTest::keyClick(dialog->ba, Qt::Key_Right);
  for (int i = 0; i < 2; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), dialog->OKbt);
  QTest::keyClick(dialog->OKbt, Qt::Key_Return);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(fixture.program().SettingsWindow(), nullptr);
  EXPECT_EQ(main.Settings.Jikan, 31);
  EXPECT_TRUE(main.Command1->isEnabled());
}

// The start button hides as a game starts but keeps the keyboard, the window having nothing
// else that takes it: Enter and Space in a game change nothing, the score and the time left
// stay as they were.
TEST(Keyboard, EnterOrSpaceInAGameLeaveItAsItIs) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  main.Command1->setFocus();
  QTest::keyClick(main.Command1, Qt::Key_Return);
  ASSERT_TRUE(main.Play.running());
  main.DECO_Click();
  ASSERT_TRUE(fixture.timer().Fire());
  const int score = main.Play.Tensu;
  const float timeLeft = main.Play.Zikan;
  ASSERT_GT(score, 0);
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &main, key);
    const std::string name = QKeySequence(key).toString().toStdString();
    EXPECT_EQ(main.Play.Tensu, score) << name;
    EXPECT_EQ(main.Play.Zikan, timeLeft) << name;
  }
}

// The high-score window, opened by a game that entered the table, closes with Esc, Enter
// or its own button, and gives the start button back.
TEST(Keyboard, TheHighScoreWindowClosesWithEscEnterOrItsButton) {
  const struct {
    const char* way;
    std::function<void(Form3&)> close;
  } ways[] = {
      {"Esc", [](Form3& table) { QTest::keyClick(&table, Qt::Key_Escape); }},
      {"Enter", [](Form3& table) { QTest::keyClick(&table, Qt::Key_Return); }},
      {"keypad Enter", [](Form3& table) { QTest::keyClick(&table, Qt::Key_Enter, Qt::KeypadModifier); }},
      {"its button", [](Form3& table) { table.CloseButton->click(); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    WindowFixture fixture;
    Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
    main.Command1_Click();
    main.mnuGameStop_Click();  // a fresh table: every game enters it
    QPointer<Form3> table = fixture.program().HighScoreWindow();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Places->Lines().front(), PlaceText(1, true));
    EXPECT_EQ(table->Places->Lines().back(), "10");
    EXPECT_FALSE(main.Command1->isEnabled());
    table->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(table));
    w.close(*table);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(table);
    EXPECT_TRUE(main.Command1->isEnabled());
  }
}

// Every command with keys of its own shows its first key in its menu item.
TEST(Keyboard, EveryMenuItemShowsItsKey) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  const std::pair<QAction*, KeyCommand> items[] = {
      {main.mnuGameStart, KeyCommand::Start}, {main.mnuGamePause, KeyCommand::Pause},
      {main.mnuGameStop, KeyCommand::Stop},   {main.mnuGameHiscore, KeyCommand::HighScores},
      {main.mnuGameExit, KeyCommand::Quit},   {main.mnuOptionSound, KeyCommand::Sound},
      {main.mnuHelpHowTo, KeyCommand::Help},
  };
  for (const auto& [action, command] : items) {
    EXPECT_EQ(action->shortcuts(), ShortcutsOf(command)) << action->text().toStdString();
    EXPECT_FALSE(action->shortcut().isEmpty()) << action->text().toStdString();
  }
  EXPECT_EQ(main.mnuGameStart->shortcut(), QKeySequence(Qt::Key_Escape));
}

// F1 opens the help window, with every key of the table; Esc or Enter close it. A game
// waits while the player reads.
TEST(Keyboard, F1OpensTheHelpWhichEscOrEnterCloses) {
  for (const Qt::Key closing : {Qt::Key_Escape, Qt::Key_Return}) {
    WindowFixture fixture;
    Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    main.Command1_Click();
    QTest::keyClick(&main, Qt::Key_F1);
    QPointer<HelpWindow> help = main.Help();
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(main.Paused());
    const QString text = help->Text->toPlainText();
    for (const KeyUse& use : KeyTable()) EXPECT_TRUE(text.contains(use.keys)) << use.keys.toStdString();
    const auto folder = std::filesystem::absolute(fixture.DataFile("")).lexically_normal();
    EXPECT_TRUE(text.contains(QString::fromStdString(folder.string()))) << "where the files live";
    help->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    QTest::keyClick(help, closing);
    EXPECT_FALSE(help && help->isVisible()) << "focus on " << QApplication::focusWidget()->metaObject()->className();
  }
}

TEST(Keyboard, TheAboutBoxGivesNameVersionLicenceAndCredits) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  main.mnuHelpAbout->trigger();
  ASSERT_EQ(fixture.dialogs.messages.size(), 1u);
  EXPECT_EQ(fixture.dialogs.lastTitle, "モグポン２について");
  const QString about = fixture.dialogs.messages[0];
  for (const char* credit : {"モグポン２", "GPL-2.0-or-later", "Monapo", "IPA", "TimGM6mb", "Qt", "SDL", "FluidSynth"})
    EXPECT_TRUE(about.contains(QString::fromUtf8(credit))) << credit;
}

}  // namespace
}  // namespace mogpon

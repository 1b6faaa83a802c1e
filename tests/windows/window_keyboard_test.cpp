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
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

#include "windows/form1.h"
#include "windows/form2.h"
#include "windows/form4.h"
#include "windows/toolkit.h"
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
      const int change = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                   std::abs(a.blue() - b.blue())});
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
  for (const auto& b : bars)
    EXPECT_GE(PlainlyDifferentPixels(b.marked, b.plain), b.control->width()) << b.bar;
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
    ASSERT_TRUE(fixture.program().Start());
    Form4& selection = *fixture.program().SelectionWindow();
    selection.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&selection));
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
  const auto click = [](QListWidget& list, QPoint at) {
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
  };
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
      {"click, then Return", [&](QListWidget& l, QPoint at) { click(l, at); QTest::keyClick(&l, Qt::Key_Return); },
       true},
      {"click, then keypad Enter",
       [&](QListWidget& l, QPoint at) { click(l, at); QTest::keyClick(&l, Qt::Key_Enter, Qt::KeypadModifier); }, true},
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
    ASSERT_TRUE(fixture.program().Start());
    Form4& selection = *fixture.program().SelectionWindow();
    selection.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&selection));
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

}  // namespace
}  // namespace mogpon

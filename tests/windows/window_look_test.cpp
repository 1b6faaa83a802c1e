// SPDX-License-Identifier: GPL-2.0-or-later
// What the windows look like at the scale and in the language this run was started with
// (QT_SCALE_FACTOR, LANGUAGE: the suite runs in Japanese at 1, 1.5 and 2, and in English at
// 1 and 2): no caption or title cut off, high-score columns whose texts keep apart inside
// their designed boxes, the start button's own face, each window's own icon.
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "game/calendar.h"
#include "game/game_result.h"
#include "windows/controls.h"
#include "windows/fonts.h"
#include "windows/form1.h"
#include "windows/form2.h"
#include "windows/form3.h"
#include "windows/form4.h"
#include "windows/geometry.h"
#include "windows/name_box.h"
#include "windows/services.h"
#include "windows/text_fit.h"
#include "windows/texts.h"
#include "windows/picture_files.h"
#include "window_test_support.h"

namespace mogpon {
namespace {

using testing::WindowFixture;

double TextWidth(const QWidget* widget, const QString& text) { return TextAdvance(widget, text); }

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

// The room a control leaves for its caption, in logical pixels.
double CaptionRoom(const QWidget* widget) {
  if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
  }
  return widget->contentsRect().width();
}

QString CaptionOf(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* button = qobject_cast<const QPushButton*>(widget)) return button->text();
  if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) return frame->title();
  return {};
}

// The selection window, and then the other three open at once: main, settings (showing
// its widest numbers) and high scores.
struct AllWindows {
  explicit AllWindows(WindowFixture& fixture) {
    if (!fixture.program().Start()) throw std::runtime_error("selection window failed");
    selection = fixture.program().SelectionWindow();
  }
  void ChooseAndOpenTheOthers(WindowFixture& fixture) {
    main = &fixture.ChoosePlayer(1, QStringLiteral("ＷＷＷＷＷＷＷＷＷＷ"));
    // The countdown's widest text: the first tick of the longest game.
    main->Settings.Jikan = 180;
    main->Command1_Click();
    fixture.timer().Fire();
    main->mnuOptionEnabled_Click();
    settings = fixture.program().SettingsWindow();
    settings->ba->setValue(180);
    settings->bi->setValue(30);
    main->mnuGameHiscore_Click();
    scores = fixture.program().HighScoreWindow();
  }
  Form4* selection = nullptr;
  Form1* main = nullptr;
  Form2* settings = nullptr;
  Form3* scores = nullptr;
};

// Every caption in window that is wider than the room its control leaves for it inside the
// window (a label that sizes itself to a long text may reach past the window's edge); every
// item of its menu bar that does not fit the bar; and its title, when a title bar as wide
// as the window would cut it.
std::vector<std::string> CutCaptions(const QWidget* window) {
  std::vector<std::string> cut;
  const std::string where = " in " + window->windowTitle().toStdString();
  for (const QWidget* control : window->findChildren<QWidget*>()) {
    const QString caption = CaptionOf(control);
    if (caption.isEmpty() || control->window() != window) continue;  // not the dialogs the window owns
    // The room the control leaves, less what the window's edges hide of the control.
    const QRect inWindow(control->mapTo(window, QPoint(0, 0)), control->size());
    const int hidden = inWindow.width() - inWindow.intersected(window->rect()).width();
    // A label given a room draws a caption too wide for it narrower.
    const auto* label = qobject_cast<const AutoLabel*>(control);
    const double width = TextWidth(control, caption) * (label ? label->Narrowing() : 1.0);
    const double room = CaptionRoom(control) - hidden;
    if (width > room)
      cut.push_back(caption.toStdString() + where + " (" + std::to_string(width) + " in " + std::to_string(room) + ")");
  }
  for (const QMenuBar* bar : window->findChildren<QMenuBar*>())
    for (QAction* menu : bar->actions())
      if (!bar->rect().contains(bar->actionGeometry(menu))) cut.push_back(menu->text().toStdString() + where);
  if (TitleBarWidth(window->windowTitle()) > window->frameGeometry().width()) cut.push_back("the title" + where);
  return cut;
}

TEST(WindowLook, NoCaptionIsCutOff) {
  WindowFixture fixture;
  AllWindows all(fixture);
  EXPECT_EQ(CutCaptions(all.selection), std::vector<std::string>{});
  all.ChooseAndOpenTheOthers(fixture);
  EXPECT_EQ(all.settings->Label1->text(), "180");
  EXPECT_TRUE(all.main->Label3->text().contains("180")) << all.main->Label3->text().toStdString();
  for (const QWidget* window :
       {static_cast<QWidget*>(all.main), static_cast<QWidget*>(all.settings), static_cast<QWidget*>(all.scores)})
    EXPECT_EQ(CutCaptions(window), std::vector<std::string>{});
}

// The countdown of the longest game at its first tick, and the paused game's notice, stay
// whole at every text size; the window keeps its designed size.
TEST(WindowLook, TheCountdownIsWholeAtEveryTextSize) {
  WindowFixture fixture;
  AllWindows all(fixture);
  all.ChooseAndOpenTheOthers(fixture);
  Form1& main = *all.main;
  const QSize designed = main.size();
  for (auto size : {&Form1::mnuFontSmall_Click, &Form1::mnuFontMid_Click, &Form1::mnuFontBig_Click}) {
    (main.*size)();
    for (bool paused : {false, true}) {
      if (paused != main.Paused()) main.mnuGamePause_Click();
      SCOPED_TRACE(main.Label3->text().toStdString() + " at " + std::to_string(main.Label3->font().pointSizeF()));
      EXPECT_EQ(CutCaptions(&main), std::vector<std::string>{});
      EXPECT_LE(main.Label3->geometry().right(), main.Client->width() - 1);
      // Narrowed, never squeezed out of reading.
      EXPECT_GT(main.Label3->Narrowing(), 0.6);
      EXPECT_EQ(main.size(), designed);
    }
  }
}

// The menu bar and its menus draw from unhinted outlines, as Qt draws at scale 2: hinted at
// scale 1, the Japanese faces' small glyphs looked like a jagged bitmap face.
TEST(WindowLook, TheMenusAreDrawnFromUnhintedOutlines) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  std::vector<const QWidget*> menus{main.menuBar()};
  for (std::size_t i = 0; i < menus.size(); ++i) {
    EXPECT_EQ(menus[i]->font().hintingPreference(), QFont::PreferNoHinting) << menus[i]->objectName().toStdString();
    for (const QAction* item : menus[i]->actions())
      if (item->menu()) menus.push_back(item->menu());
  }
  EXPECT_EQ(menus.size(), 6u);  // the bar, three menus and two submenus
}

// Every message box the player meets, the user menu's bare numbers too, is wide enough for
// a title bar to show its whole title: the title in bold, beside an icon and three
// buttons as openbox's default theme draws them (106 pixels besides the title).
TEST(WindowLook, MessageBoxesAreWideEnoughForTheirTitle) {
  QtDialogs dialogs;
  const QString title = ProgramTitle();
  QFont bold = QApplication::font();
  bold.setBold(true);
  const double titleWidth = QFontMetricsF(bold).horizontalAdvance(title);
  UserRecord slot;
  slot.Average = 75;
  slot.Hits = 12;
  slot.Shots = 48;
  PlayerStats stats;
  const GameResult result = ScoreGame(30, 4, stats);
  for (const QString& text :
       {AverageScoreMessage(slot), *ShotRateMessage(slot), AverageScoreMessage(UserRecord{}), ResultText(result)}) {
    int width = 0;
    QTimer::singleShot(0, [&width] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      width = box->frameGeometry().width();
      box->close();
    });
    dialogs.ShowMessage(nullptr, title, text);
    EXPECT_GE(width - 106, titleWidth) << text.toStdString() << ": " << width;
  }
}

// Each note the name box gives fits the room kept for it below the text, line by line.
TEST(WindowLook, NameBoxNotesFitTheirRoom) {
  // The box as the selection window opens it.
  WindowFixture fixture;
  ASSERT_TRUE(fixture.program().Start());
  fixture.program().SelectionWindow()->Command1_Click();
  NameBox box(nullptr, fixture.dialogs.lastPrompt, fixture.dialogs.lastTitle);
  box.show();
  QLabel& status = *box.Status();
  // The room left, a refused character, a replacement in a box then full, a refused paste.
  for (const QString& paste : {QStringLiteral("Taro"), QStringLiteral("𠮷"), QStringLiteral("ABCDEFGHIJKLMN〜"),
                               QStringLiteral("ABCDEFGHIJKLMNOPQRSTU")}) {
    box.Edit()->insert(paste);
    ASSERT_FALSE(status.text().isEmpty());
    const QStringList lines = status.text().split(u'\n');
    EXPECT_LE(lines.size() * status.fontMetrics().lineSpacing(), status.contentsRect().height())
        << status.text().toStdString();
    for (const QString& line : lines)
      EXPECT_LE(TextWidth(&status, line), status.contentsRect().width()) << line.toStdString();
  }
  EXPECT_EQ(box.Edit()->text(), "TaroABCDEFGHIJKLMN～");
  EXPECT_GE(box.frameGeometry().width(), TitleBarWidth(box.windowTitle()));
}

// A label that sized a caption once sizes it again after its font or style changes, not
// as it was.
TEST(WindowLook, SelfSizingLabelFitsACaptionSeenBeforeAfterItsFontChanges) {
  const QString shorter = QStringLiteral("世界崩壊まであと9秒");
  const QString longer = QStringLiteral("世界崩壊まであと30秒");
  QWidget window;
  AutoLabel label(QString(), &window);
  label.setFont(LayoutFont(kGothic, 12));
  const struct {
    const char* change;
    std::function<void()> apply;
  } kChanges[] = {
      {"figures bigger", [&] { label.SetPointSize(36); }},
      {"font set", [&] { label.setFont(LayoutFont(kMincho, 9)); }},
      {"style", [&] { label.setStyleSheet(QStringLiteral("QLabel { padding: 7px; }")); }},
  };
  for (const auto& change : kChanges) {
    for (const QString& caption : {shorter, longer}) label.SetCaption(caption);
    change.apply();
    for (const QString& caption : {shorter, longer}) {
      label.SetCaption(caption);
      EXPECT_EQ(label.size(), label.sizeHint()) << change.change << ": " << caption.toStdString();
    }
  }
}

// Logical pixels of a column's own background that every line leaves before the next
// column and before the window's edge: texts of two columns read apart.
constexpr int kVisibleGap = 4;

// Each column in its designed box at its designed size, every line inside the column's
// room (narrower where it must be, never so much it cannot be read), and nothing drawn in
// the margins that keep it apart from its neighbours: a line drawn wider than its room
// would reach them.
void ExpectEveryValueWhole(Form3& table) {
  const struct {
    TextColumn* column;
    int left, width;
  } columns[] = {
      {table.Places, 0, 600},       {table.Picture2, 600, 2655}, {table.Picture1, 3240, 855},
      {table.Picture5, 4080, 975},  {table.Picture6, 5040, 975}, {table.Picture3, 6000, 1455},
      {table.Picture4, 7440, 1335},
  };
  const QImage shot = table.grab().toImage();
  const double ratio = shot.devicePixelRatio();
  for (const auto& c : columns) {
    TextColumn& column = *c.column;
    EXPECT_EQ(column.geometry(), QRect(PixelsOf(c.left), PixelsOf(240), PixelsOf(c.width), PixelsOf(3615)));
    EXPECT_EQ(column.font().pointSizeF(), 15.6);
    ASSERT_EQ(column.Lines().size(), 10);
    const QRect area = column.TextArea().translated(column.pos());
    for (int i = 0; i < 10; ++i) {
      const QString line = column.Lines()[i];
      const double width = TextWidth(&column, QString(line).remove(QRegularExpression(" +$")));
      const double narrowing = column.Narrowing(i);
      EXPECT_EQ(narrowing, width <= area.width() ? 1.0 : area.width() / width) << line.toStdString();
      // Readable still: even twenty replacement characters (bytes that are no name), the
      // widest line a name field can give, keep three eighths of their width beside the
      // gap that parts them from the scores.
      EXPECT_GE(narrowing, 0.375) << line.toStdString();
      // and clear of the window's right edge, whatever frame took its share of the width
      EXPECT_LT(area.left() + width * narrowing, table.width() - 1) << line.toStdString();
    }

    // Nothing is drawn in the column's margins, below the headings that overlap its top
    // (its last pixel lies under the next column).
    const QColor background = column.palette().color(QPalette::Window);
    const int top = table.Command1->geometry().bottom() + 1;
    const int bottom = std::min(column.geometry().bottom(), table.height() - 1);
    const auto marginIsBare = [&](int fromX, int toX) {  // logical pixels, toX excluded
      for (int x = static_cast<int>(std::ceil(fromX * ratio)); x < static_cast<int>(toX * ratio); ++x)
        for (int y = static_cast<int>(std::ceil(top * ratio)); y < static_cast<int>(bottom * ratio); ++y)
          if (shot.pixelColor(x, y) != background) return false;
      return true;
    };
    EXPECT_TRUE(marginIsBare(column.x(), area.left())) << "left of " << c.left;
    const int seenEnd = std::min(column.geometry().right(), table.width());  // the next column covers the last pixel
    EXPECT_TRUE(marginIsBare(area.right() + 1, seenEnd)) << "right of " << c.left;
    // and a gap the eye sees after every text, before the next column or the window's edge
    EXPECT_TRUE(marginIsBare(seenEnd - kVisibleGap, seenEnd)) << "no gap after the texts at " << c.left;
  }
}

// The widest entries a file can hold, and entries that hold no date.
void FillTableWithTheWidestEntries(Form1& main, const std::filesystem::path& file) {
  const double lateInTheDay = TimeOfDayOf(22, 58, 58);
  const struct {
    const char16_t* name;
    std::int16_t score, timeLimit, speedLevel;
    double date, time;
  } entries[] = {
      {u"ＷＷＷＷＷＷＷＷＷＷ", 32767, 180, 30, DayCountOf(9999, 12, 28), lateInTheDay},
      {u"WWWWWWWWWWWWWWWWWWWW", -32768, -32768, -32768, DayCountOf(2026, 12, 28), TimeOfDayOf(10, 58, 58)},
      {u"ﾓｸﾞﾗﾀﾀｷﾉﾒｲｼﾞﾝｻﾏﾃﾞｽﾖ", -9999, 180, 30, DayCountOf(100, 10, 28), lateInTheDay},
      {u"@@@@@@@@@@@@@@@@@@@@", 32767, 180, 30, std::numeric_limits<double>::quiet_NaN(), 1e300},
      {u"ｗｗｗｗｗｗｗｗｗｗ", 32767, 180, 30, -1e300, TimeOfDayOf(6, 0, 0)},
  };
  int place = 1;
  for (const auto& e : entries) {
    ScoreRecord entry;
    entry.Name = FixedText20::From(e.name);
    entry.Score = e.score;
    entry.TimeLimit = e.timeLimit;
    entry.SpeedLevel = e.speedLevel;
    entry.PlayDate = e.date;
    entry.PlayTime = e.time;
    main.HighScoreStore().PutScore(place++, entry);
  }
  // A name of bytes that are no characters: twenty replacement characters.
  ScoreRecord entry;
  entry.Score = 1;
  entry.PlayDate = DayCountOf(2026, 12, 28);
  main.HighScoreStore().PutScore(place, entry);
  std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
  bytes.seekp((place - 1) * 128);
  bytes.write(std::string(20, '\xFF').data(), 20);
  // Places 7 to 10 stay empty.
}

// text with its blank before AM or PM as the locale writes it: a space in Qt 6.4's locale
// data, a narrow no-break space (U+202F) from Qt 6.5's on.
QString WithTheLocalesDayHalfGap(QString text, const QLocale& locale) {
  const QString format = locale.timeFormat(QLocale::ShortFormat);
  const qsizetype dayHalf = format.indexOf(QLatin1Char('a'), 0, Qt::CaseInsensitive);
  if (dayHalf > 0) text.replace(QLatin1Char(' '), format[dayHalf - 1]);
  return text;
}

// Under Japanese, American and no locale, with the widest values and values that are no
// date: each column keeps its designed place and face size, and every value is shown whole
// inside it, drawn narrower only where the face at that size needs more room.
TEST(WindowLook, HighScoreColumnsShowEveryValueWholeInTheirDesignedBoxes) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  FillTableWithTheWidestEntries(main, fixture.DataFile("Hscore.DAT"));
  const QLocale before;
  const struct {
    const char* locale;
    QString date, time;      // of the first entry
    QString year100, early;  // the third entry's date, the fifth's time
    QString noDate, noTime;  // of an entry with no date, and of an empty place
  } locales[] = {
      {"ja_JP", "9999/12/28", "22:58:58", "0100/10/28", "6:00:00", "----/--/--", "--:--:--"},
      {"en_US", "12/28/9999", "10:58:58 PM", "10/28/0100", "6:00:00 AM", "--/--/----", "--:--:--"},
      {"C", "9999/12/28", "22:58:58", "0100/10/28", "6:00:00", "----/--/--", "--:--:--"},
  };
  for (const auto& l : locales) {
    SCOPED_TRACE(l.locale);
    QLocale::setDefault(QLocale(QString::fromLatin1(l.locale)));
    main.mnuGameHiscore_Click();
    Form3& table = *fixture.program().HighScoreWindow();
    EXPECT_EQ(table.Picture3->Lines()[0], l.date);
    EXPECT_EQ(table.Picture4->Lines()[0], WithTheLocalesDayHalfGap(l.time, QLocale()));
    EXPECT_EQ(table.Picture3->Lines()[2], l.year100);
    EXPECT_EQ(table.Picture3->Lines()[4], l.noDate);  // a day count out of the date type's span
    EXPECT_EQ(table.Picture4->Lines()[4], WithTheLocalesDayHalfGap(l.early, QLocale()));
    for (int place : {3, 6, 9}) {  // not a number; and places no game has taken
      EXPECT_EQ(table.Picture3->Lines()[place], l.noDate) << place;
      EXPECT_EQ(table.Picture4->Lines()[place], l.noTime) << place;
    }
    EXPECT_EQ(table.Picture2->Lines()[5], QString(20, QChar(0xFFFD)));
    // Ten full-width characters, the most a name holds, lose less than a fifth of their width.
    EXPECT_GT(table.Picture2->Narrowing(0), 0.8);
    ExpectEveryValueWhole(table);
    table.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // gone, so it loads afresh
  }
  QLocale::setDefault(before);
}

TEST(WindowLook, StartButtonKeepsTheStandardFaceWhateverTheColours) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  const QPalette standard = QApplication::palette(main.Command1);
  fixture.dialogs.colours = {QColor(Qt::black), QColor(Qt::black)};
  main.mnuDisplay_Click();
  main.mnuLabel_Click();
  ASSERT_EQ(main.Client->palette().color(QPalette::Window), QColor(Qt::black));
  for (const auto role : {QPalette::Button, QPalette::ButtonText, QPalette::Window, QPalette::WindowText})
    EXPECT_EQ(main.Command1->palette().color(role), standard.color(role)) << role;
  // And on screen: the face in the middle of the button is the standard button colour.
  const QImage face = main.Command1->grab().toImage();
  EXPECT_NE(face.pixelColor(face.width() / 8, face.height() / 2), QColor(Qt::black));
}

// With every slot named, the widest names a name field holds among them, all eight lie
// whole inside the list, no scroll bar in it, each name whole (the widest drawn narrower
// in the same face and height), and the list lies whole inside the window.
TEST(WindowLook, TheListShowsAllEightSlotsWhole) {
  WindowFixture fixture;
  ASSERT_TRUE(fixture.program().Start());
  Form4& selection = *fixture.program().SelectionWindow();
  const QString names[] = {QStringLiteral("ＷＷＷＷＷＷＷＷＷＷ"),
                           QStringLiteral("gjpqＷＷＷＷＷＷＷＷ"),
                           QStringLiteral("WWWWWWWWWWWWWWWWWWWW"),
                           QStringLiteral("寿限無寿限無五劫の擦"),
                           QStringLiteral("ﾓｸﾞﾗﾀﾀｷﾉﾒｲｼﾞﾝｻﾏﾃﾞｽﾖ"),
                           QStringLiteral("MMMMMMMMMMMMMMMMMMM"),
                           QStringLiteral("Taro"),
                           QStringLiteral("@@@@@@@@@@@@@@@@@@@@")};
  for (int row = 0; row < 8; ++row) {
    fixture.dialogs.inputs.push_back(names[row]);
    selection.List1->setCurrentRow(row);
    selection.Command1_Click();
  }
  const QListWidget& list = *selection.List1;
  const QRect inside = list.viewport()->rect();
  EXPECT_FALSE(list.horizontalScrollBar()->isVisible());
  EXPECT_FALSE(list.verticalScrollBar()->isVisible());
  for (int row = 0; row < 8; ++row) {
    const QListWidgetItem& entry = *list.item(row);
    const QRect place = list.visualItemRect(&entry);
    EXPECT_TRUE(inside.contains(place)) << "slot " << row + 1 << " at " << Text(place) << " in a list showing "
                                        << Text(inside);
    const QFont font = entry.data(Qt::FontRole).isValid() ? entry.font() : list.font();
    EXPECT_EQ(font.pointSizeF(), list.font().pointSizeF()) << row;
    EXPECT_EQ(font.family(), list.font().family()) << row;
    // Shown whole: the name in the entry's font fits the entry, less the style's margins,
    // laid out at logical size and at the screen's real pixel size alike.
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    EXPECT_LE(TextAdvance(font, list.devicePixelRatioF(), entry.text()), place.width() - 2 * margin)
        << entry.text().toStdString();
  }
  EXPECT_TRUE(selection.rect().contains(list.geometry()))
      << "list at " << Text(list.geometry()) << " in a window of " << selection.width() << " x " << selection.height();
}

// Each window opened again in later games shows the very icon the first one showed: the
// platform keeps a copy of every icon a window is given.
TEST(WindowLook, AWindowOpenedAgainShowsTheSameIcon) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  std::map<std::string, std::set<qint64>> icons;  // of each window, by Qt's cache key
  for (int game = 0; game < 3; ++game) {
    main.Command1_Click();
    main.mnuGameStop_Click();  // a fresh table takes every game: the high-score window opens
    Form3* table = fixture.program().HighScoreWindow();
    ASSERT_NE(table, nullptr);
    icons["high scores"].insert(table->windowIcon().cacheKey());
    table->close();
    main.mnuOptionEnabled_Click();
    icons["settings"].insert(fixture.program().SettingsWindow()->windowIcon().cacheKey());
    fixture.program().SettingsWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  for (const auto& [window, keys] : icons) EXPECT_EQ(keys.size(), 1u) << window;
}

TEST(WindowLook, EachWindowShowsItsOwnIcon) {
  WindowFixture fixture;
  AllWindows all(fixture);
  const QImage selectionIcon = all.selection->windowIcon().pixmap(32).toImage();
  all.ChooseAndOpenTheOthers(fixture);
  const struct {
    QImage icon;
    const char* picture;
  } windows[] = {
      {selectionIcon, "form4.png"},
      {all.main->windowIcon().pixmap(32).toImage(), "form1.png"},
      {all.settings->windowIcon().pixmap(32).toImage(), "form2.png"},
      {all.scores->windowIcon().pixmap(32).toImage(), "form3.png"},
  };
  for (const auto& window : windows) {
    const QImage own = QIcon(LoadPicture({MOGPON_TEST_ASSET_DIR}, window.picture)).pixmap(32).toImage();
    ASSERT_FALSE(own.isNull()) << window.picture;
    EXPECT_EQ(window.icon, own) << window.picture;
  }
}

}  // namespace
}  // namespace mogpon

// What the windows look like at the scale this run was started with (QT_SCALE_FACTOR; the
// suite runs at 1, 1.5 and 2): no caption cut off, high-score columns whose texts keep
// apart inside their designed boxes, the start button's own face, each window's own icon.
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <functional>

#include "game/calendar.h"
#include "windows/form1.h"
#include "windows/form2.h"
#include "windows/form3.h"
#include "windows/form4.h"
#include "windows/toolkit.h"
#include "window_test_support.h"

namespace mogpon {
namespace {

using testing::WindowFixture;

// The width text takes in widget's font, in logical pixels: the larger of the width laid
// out at logical size and the width laid out at the screen's real pixel size, where glyph
// widths round differently.
double TextWidth(const QWidget* widget, const QString& text) {
  const double ratio = widget->devicePixelRatioF();
  QFont device = widget->font();
  device.setPointSizeF(device.pointSizeF() * ratio);
  return std::max(QFontMetricsF(widget->font()).horizontalAdvance(text),
                  QFontMetricsF(device).horizontalAdvance(text) / ratio);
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

// Every caption in window that is wider than the room its control leaves for it.
std::vector<std::string> CutCaptions(const QWidget* window) {
  std::vector<std::string> cut;
  for (const QWidget* control : window->findChildren<QWidget*>()) {
    const QString caption = CaptionOf(control);
    if (!caption.isEmpty() && TextWidth(control, caption) > CaptionRoom(control))
      cut.push_back(caption.toStdString() + " in " + window->windowTitle().toStdString());
  }
  return cut;
}

TEST(WindowLook, NoCaptionIsCutOff) {
  WindowFixture fixture;
  AllWindows all(fixture);
  EXPECT_EQ(CutCaptions(all.selection), std::vector<std::string>{});
  all.ChooseAndOpenTheOthers(fixture);
  EXPECT_EQ(all.settings->Label1->text(), "180");
  for (const QWidget* window : {static_cast<QWidget*>(all.main), static_cast<QWidget*>(all.settings),
                                static_cast<QWidget*>(all.scores)})
    EXPECT_EQ(CutCaptions(window), std::vector<std::string>{});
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

TEST(WindowLook, HighScoreColumnsKeepTheirTextsApartInTheirDesignedBoxes) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  // The widest entries the table can hold.
  for (int place = 1; place <= 10; ++place) {
    ScoreRecord entry;
    entry.Name = FixedText20::From(u"ＷＷＷＷＷＷＷＷＷＷＷＷＷＷＷＷＷＷＷＷ");
    entry.Score = 32767;
    entry.TimeLimit = 180;
    entry.SpeedLevel = 30;
    entry.PlayDate = DayCountOf(2026, 12, 28);
    entry.PlayTime = TimeOfDayOf(23, 58, 59);
    main.HighScoreStore().PutScore(place, entry);
  }
  main.mnuGameHiscore_Click();
  Form3& table = *fixture.program().HighScoreWindow();

  const struct {
    TextColumn* column;
    int left, width;
    bool wholeText;  // names may be longer than their column and are cut inside it
  } columns[] = {
      {table.Picture2, 0, 2655, false},   {table.Picture1, 2640, 855, true}, {table.Picture5, 3480, 975, true},
      {table.Picture6, 4440, 975, true}, {table.Picture3, 5400, 1455, true}, {table.Picture4, 6840, 1335, true},
  };
  const QImage shot = table.grab().toImage();
  const double ratio = shot.devicePixelRatio();
  for (const auto& c : columns) {
    TextColumn& column = *c.column;
    EXPECT_EQ(column.geometry(), QRect(PixelsOf(c.left), PixelsOf(240), PixelsOf(c.width), PixelsOf(3615)));
    EXPECT_EQ(column.font().pointSizeF(), 15.6);
    ASSERT_EQ(column.Lines().size(), 10);
    const QRect area = column.TextArea().translated(column.pos());
    if (c.wholeText) {
      for (const QString& line : column.Lines()) {
        EXPECT_LE(TextWidth(&column, line), area.width()) << line.toStdString();
        // and clear of the window's right edge, whatever frame took its share of the width
        EXPECT_LT(area.left() + TextWidth(&column, line), table.width() - 1) << line.toStdString();
      }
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
    EXPECT_TRUE(marginIsBare(area.right() + 1, std::min(column.geometry().right(), table.width()))) << "right of " << c.left;
  }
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

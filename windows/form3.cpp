// SPDX-License-Identifier: GPL-2.0-or-later
#include "form3.h"

#include <QCloseEvent>
#include <QDate>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTime>

#include "audio/music_cues.h"
#include "audio/sound_system.h"
#include "data/record_file.h"
#include "game/calendar.h"
#include "game/hi_score_table.h"
#include "game/number_text.h"
#include "windows/colours.h"
#include "windows/controls.h"
#include "windows/fonts.h"
#include "windows/form1.h"
#include "windows/geometry.h"
#include "windows/program.h"
#include "windows/texts.h"
#include "windows/window_place.h"

namespace mogpon {

namespace {

// Builds the high-score window and turns stored scores into the text it shows. The constructor
// only lays out the columns, headings and close button. Form_Load has to be called separately: it
// disables the main window's Command1 and has ShowScores fill the columns from the main window's
// score store. closeEvent enables Command1 again and closes the music. Dates and times go through
// the functions at the end, which share the locale and format helpers, so a real value and its
// dashes follow the same form.
constexpr double kColumnPoints = 15.6;
// The place column before the designed ones, which keep their sizes and move right by it,
// and the close button's row below them (twips).
constexpr int kPlaceWidth = 600;
constexpr int kColumnsTop = 240;
constexpr int kColumnsHeight = 3615;
constexpr int kButtonGap = 60;
constexpr int kButtonWidth = 972;
constexpr int kButtonHeight = 372;
constexpr int kMarginBelowButton = 84;

}  // namespace

Form3::Form3(GameProgram& program, Form1& main, int newPlace)
    : QWidget(&main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      program_(program),
      main_(main),
      music_(program.services().sound.NewMusicPlayer(MusicRole::Fanfare)),
      newPlace_(newPlace) {
  // Qt deletes the window once its close event is accepted, so it has to be created with new and
  // not used after closing.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("優秀救出（叩き）者", "the high-score table"));
  setWindowIcon(program.WindowIcon("form3.png"));
  setFont(LayoutFont(kGothic, 9));

  // The first two fields point at the form's own members, so the loop below can store each widget
  // it creates in them.
  struct Column {
    TextColumn** column;
    QPushButton** heading;
    QString caption;
    int left;
    int width;
    bool white;
  };
  // Rows stand in screen order, not in the order of the member numbers. Each left is counted from
  // the first designed column, so Places at -600 lands at 0 once kPlaceWidth is added.
  // Neighbouring designed columns overlap by 15 twips, one pixel: names end at 2655 and scores
  // start at 2640.
  const Column columns[] = {
      {&Places, &PlaceHeading, tr("順位", "column heading: the place in the table"), -kPlaceWidth, kPlaceWidth, true},
      {&Picture2, &Command3, tr("氏名", "column heading: the player's name"), 0, 2655, false},
      {&Picture1, &Command2, tr("点数", "column heading: the final score"), 2640, 855, true},
      {&Picture5, &Command4, tr("制限時間", "column heading: the game's time limit in seconds"), 3480, 975, false},
      {&Picture6, &Command5, tr("速度", "column heading: the game's speed level"), 4440, 975, true},
      {&Picture3, &Command1, tr("日付", "column heading: the day of the game"), 5400, 1455, false},
      {&Picture4, &Command6, tr("時間", "column heading: the time of day of the game"), 6840, 1335, true},
  };
  for (const Column& c : columns) {
    auto* column = new TextColumn(this);
    column->setFont(LayoutFont(kGothic, kColumnPoints));
    SetTextColour(column, Qt::black);
    if (c.white) SetBackground(column, ColourOf(kWhite));
    else SetBackground(column, palette().color(QPalette::Button));
    PlaceTwips(column, kPlaceWidth + c.left, kColumnsTop, c.width, kColumnsHeight);
    *c.column = column;

    auto* heading = new QPushButton(c.caption, this);
    // Keeps the headings out of the Tab order, so they cannot take the keyboard from the close
    // button.
    heading->setFocusPolicy(Qt::NoFocus);
    PlaceTwips(heading, kPlaceWidth + c.left, 0, c.width, 255);
    *c.heading = heading;
  }

  // Esc and Enter close the table, as its own button does.
  const int designedWidth = kPlaceWidth + 8208;
  // 240 + 3615 + 60 = 3915 twips.
  constexpr int buttonTop = kColumnsTop + kColumnsHeight + kButtonGap;
  CloseButton = new QPushButton(tr("閉じる", "closes the high-score table"), this);
  CloseButton->setAutoDefault(true);
  PlaceTwips(CloseButton, designedWidth - 240 - kButtonWidth, buttonTop, kButtonWidth, kButtonHeight);
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
  // Qt has separate codes for the main Enter key (Key_Return) and the keypad's (Key_Enter), so
  // both are needed.
  for (const auto key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
    connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, &QWidget::close);
  CloseButton->setFocus();

  constexpr int addedHeight = kButtonGap + kButtonHeight + kMarginBelowButton;
  // The client area must reach the margin below the button: 3915 + 372 + 84 = 4371 twips, 291
  // pixels.
  PlaceWindowTwips(this, {.left = 1656,
                          .top = 3036,
                          .width = designedWidth,
                          .height = 3852 + addedHeight,
                          .fixed = true,
                          .minimumClient = QSize(0, PixelsOf(buttonTop + kButtonHeight + kMarginBelowButton))});
}

Form3::~Form3() = default;

void Form3::Form_Load() {
  main_.Command1->setEnabled(false);
  ShowScores();
}

// Each pass prints one line into every column, which keeps the rows aligned. Places count from 1
// in the store and from 0 in entries_, so kPlaces must not exceed that array's ten elements.
void Form3::ShowScores() {
  try {
    for (int i = 0; i < HiScoreTable::kPlaces; ++i) {
      ScoreRecord& entry = entries_[static_cast<std::size_t>(i)];
      entry = main_.HighScoreStore().GetScore(i + 1);
      // Places start at 1, so a newPlace_ of 0 marks no row.
      Places->PrintLine(PlaceText(i + 1, i + 1 == newPlace_));
      Picture1->PrintLine(QString::fromStdString(ZeroPaddedText(entry.Score)));
      Picture2->PrintLine(DisplayName(entry.Name.Chars()));
      // A place no game has taken yet holds the zero date, 30 December 1899.
      const bool played = entry.PlayDate != 0;
      Picture3->PrintLine(played ? ShortDateText(entry.PlayDate) : NoDateText());
      // Goes by the date as well: a PlayTime of 0 in a played entry is still shown as a time.
      Picture4->PrintLine(played ? TimeOfDayText(entry.PlayTime) : NoTimeText());
      Picture5->PrintLine(PrintedNumber(entry.TimeLimit));
      Picture6->PrintLine(PrintedNumber(entry.SpeedLevel));
    }
  } catch (const DataFileError& error) {
    program_.Fail(error);
    // Leaves before the fanfare and the call, which sound only after all places have been read.
    return;
  }
  PlayFanfare(*music_);
  program_.services().sound.Effects().PlayEffect(Effect::Mane);
}

void Form3::closeEvent(QCloseEvent* event) {
  // A second close event must not enable the button or close the music again.
  if (!unloaded_) {
    unloaded_ = true;
    main_.Command1->setEnabled(true);
    music_->Command("close");
  }
  event->accept();
}

namespace {

// The program's locale (the system's unless set otherwise), or Japanese conventions when it
// names none (the C locale).
QLocale DisplayLocale() {
  const QLocale locale;
  return locale.language() == QLocale::C ? QLocale(QLocale::Japanese, QLocale::Japan) : locale;
}

// The short date form with the year in four digits, whatever the locale's own short form
// does with it: a two-digit 99 could be 1999 or 1899.
QString DateFormat() {
  QString format = DisplayLocale().dateFormat(QLocale::ShortFormat);
  static const QRegularExpression year(QStringLiteral("y+"));
  // The pattern takes a whole run of y at once: "M/d/yy" becomes "M/d/yyyy", and "yyyy" stays as
  // it is.
  return format.replace(year, QStringLiteral("yyyy"));
}

// The short time form with seconds, after the minutes with the same separator.
QString TimeFormat() {
  QString format = DisplayLocale().timeFormat(QLocale::ShortFormat);
  if (format.contains(QLatin1Char('s'))) return format;
  const qsizetype minutes = format.indexOf(QStringLiteral("mm"));
  if (minutes < 0) return format;
  // "h:mm AP" has its minutes at index 2 and a colon before them, so ":ss" goes in at index 4 and
  // gives "h:mm:ss AP". A form that starts with the minutes gets a colon.
  const QChar separator = minutes > 0 ? format[minutes - 1] : QLatin1Char(':');
  return format.insert(minutes + 2, separator + QStringLiteral("ss"));
}

// A time form's digits as dashes, without its words (AM, 午後): a time that is not.
QString Dashes(const QString& sample) {
  QString dashes;
  for (const QChar c : sample) {
    if (c.isDigit()) dashes += u'-';
    else if (!c.isLetter()) dashes += c;
  }
  // Dropping a word such as PM leaves the space beside it, which is trimmed here.
  return dashes.trimmed();
}

}  // namespace

QString PlaceText(int place, bool justMade) {
  // A free function has no tr of its own; this looks the text up among Form3's translations.
  if (justMade) return Form3::tr("▶%1", "the place of the entry the game just made").arg(place);
  return QString::number(place);
}

QString ShortDateText(double dayCount) {
  // The range is checked first, so only a day count within it is converted to a calendar date.
  if (!IsDayCountInRange(dayCount)) return NoDateText();
  const LocalDateTime when = LocalDateTimeOf(dayCount);
  return DisplayLocale().toString(QDate(when.year, when.month, when.day), DateFormat());
}

QString TimeOfDayText(double dayCount) {
  if (!IsDayCountInRange(dayCount)) return NoTimeText();
  const LocalDateTime when = LocalDateTimeOf(dayCount);
  return DisplayLocale().toString(QTime(when.hour, when.minute, when.second), TimeFormat());
}

QString NoDateText() { return NoDateText(DisplayLocale(), DateFormat()); }

QString NoDateText(const QLocale& locale, const QString& format) {
  // Each field (day, month, year) as dashes as wide as a date writes it ("Dec" too); what
  // the form writes between them as it is.
  const QDate sample(2000, 12, 28);
  QString dashes;
  for (qsizetype i = 0; i < format.size();) {
    const QChar c = format[i];
    qsizetype end = i + 1;
    // Quoted text is copied without its quotes: "d 'de' MMM" keeps the "de". Without a closing
    // quote the copy runs to the end of the format.
    if (c == u'\'') {
      while (end < format.size() && format[end] != u'\'') dashes += format[end++];
      i = end + 1;
      continue;
    }
    if (c != u'd' && c != u'M' && c != u'y') {
      dashes += c;
      i = end;
      continue;
    }
    while (end < format.size() && format[end] == c) ++end;
    // The whole run of one letter is formatted as a single field, because its length decides the
    // width: "MM" gives 12, while "MMMM" gives the month's full name in the locale.
    dashes += QString(locale.toString(sample, format.mid(i, end - i)).size(), u'-');
    i = end;
  }
  return dashes.trimmed();
}

// 12:58:58 has two digits in every field on both 12-hour and 24-hour clocks, so the usual result
// is "--:--:--".
QString NoTimeText() { return Dashes(DisplayLocale().toString(QTime(12, 58, 58), TimeFormat())); }

}  // namespace mogpon

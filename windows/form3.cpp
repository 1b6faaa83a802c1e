#include "form3.h"

#include <QCloseEvent>
#include <QDate>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTime>

#include "audio/sound_system.h"
#include "audio/music_cues.h"
#include "data/record_file.h"
#include "game/calendar.h"
#include "game/hi_score_table.h"
#include "game/number_text.h"
#include "windows/colours.h"
#include "windows/form1.h"
#include "windows/program.h"
#include "windows/toolkit.h"
#include "windows/window_place.h"

namespace mogpon {

namespace {

constexpr double kColumnPoints = 15.6;

}  // namespace

Form3::Form3(GameProgram& program, Form1& main)
    : QWidget(&main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      program_(program), main_(main), music_(program.services().sound.NewMusicPlayer(MusicRole::Fanfare)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("優秀救出（叩き）者", "the high-score table"));
  setWindowIcon(program.WindowIcon("form3.png"));
  setFont(LayoutFont(kGothic, 9));

  struct Column {
    TextColumn** column;
    QPushButton** heading;
    QString caption;
    int left;
    int width;
    bool white;
  };
  const Column columns[] = {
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
    PlaceTwips(column, c.left, 240, c.width, 3615);
    *c.column = column;

    auto* heading = new QPushButton(c.caption, this);
    heading->setFocusPolicy(Qt::NoFocus);
    PlaceTwips(heading, c.left, 0, c.width, 255);
    *c.heading = heading;
  }
  PlaceWindowTwips(this, {.left = 1656, .top = 3036, .width = 8208, .height = 3852, .fixed = true});
}

Form3::~Form3() = default;

void Form3::Form_Load() {
  main_.Command1->setEnabled(false);
  ShowScores();
}

void Form3::ShowScores() {
  try {
    for (int i = 0; i < HiScoreTable::kPlaces; ++i) {
      ScoreRecord& entry = entries_[static_cast<std::size_t>(i)];
      entry = main_.HighScoreStore().GetScore(i + 1);
      Picture1->PrintLine(QString::fromStdString(ZeroPaddedText(entry.Score)));
      Picture2->PrintLine(DisplayName(entry.Name.Chars()));
      // A place no game has taken yet holds the zero date, 30 December 1899.
      const bool played = entry.PlayDate != 0;
      Picture3->PrintLine(played ? ShortDateText(entry.PlayDate) : NoDateText());
      Picture4->PrintLine(played ? TimeOfDayText(entry.PlayTime) : NoTimeText());
      Picture5->PrintLine(PrintedNumber(entry.TimeLimit));
      Picture6->PrintLine(PrintedNumber(entry.SpeedLevel));
    }
  } catch (const DataFileError& error) {
    program_.Fail(error);
    return;
  }
  PlayFanfare(*music_);
  program_.services().sound.Effects().PlayEffect(Effect::Mane);
}

void Form3::closeEvent(QCloseEvent* event) {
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
  return format.replace(year, QStringLiteral("yyyy"));
}

// The short time form with seconds, after the minutes with the same separator.
QString TimeFormat() {
  QString format = DisplayLocale().timeFormat(QLocale::ShortFormat);
  if (format.contains(QLatin1Char('s'))) return format;
  const qsizetype minutes = format.indexOf(QStringLiteral("mm"));
  if (minutes < 0) return format;
  const QChar separator = minutes > 0 ? format[minutes - 1] : QLatin1Char(':');
  return format.insert(minutes + 2, separator + QStringLiteral("ss"));
}

// A form's digits as dashes, without its words (AM, 午後): a date or time that is not.
QString Dashes(const QString& sample) {
  QString dashes;
  for (const QChar c : sample) {
    if (c.isDigit()) dashes += u'-';
    else if (!c.isLetter()) dashes += c;
  }
  return dashes.trimmed();
}

}  // namespace

QString ShortDateText(double dayCount) {
  if (!IsDayCountInRange(dayCount)) return NoDateText();
  const LocalDateTime when = LocalDateTimeOf(dayCount);
  return DisplayLocale().toString(QDate(when.year, when.month, when.day), DateFormat());
}

QString TimeOfDayText(double dayCount) {
  if (!IsDayCountInRange(dayCount)) return NoTimeText();
  const LocalDateTime when = LocalDateTimeOf(dayCount);
  return DisplayLocale().toString(QTime(when.hour, when.minute, when.second), TimeFormat());
}

QString NoDateText() { return Dashes(DisplayLocale().toString(QDate(2000, 12, 28), DateFormat())); }

QString NoTimeText() { return Dashes(DisplayLocale().toString(QTime(12, 58, 58), TimeFormat())); }

}  // namespace mogpon

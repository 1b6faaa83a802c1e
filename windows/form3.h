// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The high-score window: the ten entries of the high-score file in six columns after their
// places, the entry the game just made marked, its own fanfare and a call. While it is open
// the main window's start button is disabled; Esc, Enter or its close button closes it.

#include <QLocale>
#include <QWidget>

#include <array>
#include <memory>

#include "audio/music_player.h"
#include "game/records.h"

class QPushButton;

namespace mogpon {

class Form1;
class GameProgram;
class TextColumn;

class Form3 : public QWidget {
  Q_OBJECT
 public:
  // newPlace: the place of the entry the game just made, 0 for none.
  Form3(GameProgram& program, Form1& main, int newPlace = 0);
  ~Form3() override;

  void Form_Load();
  void ShowScores();

  TextColumn* Places = nullptr;
  TextColumn* Picture1 = nullptr;  // scores
  TextColumn* Picture2 = nullptr;  // names
  TextColumn* Picture3 = nullptr;  // dates
  TextColumn* Picture4 = nullptr;  // times
  TextColumn* Picture5 = nullptr;  // time limits
  TextColumn* Picture6 = nullptr;  // speed levels
  // The column headings; pressing them does nothing.
  QPushButton* Command1 = nullptr;  // 日付
  QPushButton* Command2 = nullptr;  // 点数
  QPushButton* Command3 = nullptr;  // 氏名
  QPushButton* Command4 = nullptr;  // 制限時間
  QPushButton* Command5 = nullptr;  // 速度
  QPushButton* Command6 = nullptr;  // 時間
  QPushButton* PlaceHeading = nullptr;
  QPushButton* CloseButton = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  GameProgram& program_;
  Form1& main_;
  std::unique_ptr<MusicPlayer> music_;
  std::array<ScoreRecord, 10> entries_{};
  int newPlace_;
  bool unloaded_ = false;
};

// A place as the place column shows it: "3", or "▶3" for the entry just made.
QString PlaceText(int place, bool justMade);

// How the window shows a stored date and time of day, in the locale's short forms: the
// date with a four-digit year, the time with seconds. A value that is no date of the years
// 100 to 9999 shows as NoDateText or NoTimeText: the form's digits as dashes.
QString ShortDateText(double dayCount);
QString TimeOfDayText(double dayCount);
QString NoDateText();
// The same for a date form in a locale: every field as dashes ("d MMM yyyy": "-- --- ----").
QString NoDateText(const QLocale& locale, const QString& format);
QString NoTimeText();

}  // namespace mogpon

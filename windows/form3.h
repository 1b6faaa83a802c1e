#pragma once
// The high-score window: the ten entries of the high-score file in six columns, its own
// fanfare and a call. While it is open the main window's start button is disabled.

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
  Form3(GameProgram& program, Form1& main);
  ~Form3() override;

  void Form_Load();
  void ShowScores();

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

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  GameProgram& program_;
  Form1& main_;
  std::unique_ptr<MusicPlayer> music_;
  std::array<ScoreRecord, 10> entries_{};
  bool unloaded_ = false;
};

// How the window shows a stored date and time of day, in the locale's short forms: the
// date with a four-digit year, the time with seconds. A value that is no date of the years
// 100 to 9999 shows as NoDateText or NoTimeText: the form's digits as dashes.
QString ShortDateText(double dayCount);
QString TimeOfDayText(double dayCount);
QString NoDateText();
QString NoTimeText();

}  // namespace mogpon

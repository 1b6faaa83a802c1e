// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The main window, in which the game is played. It owns the game play, the settings and
// the in-memory high-score table; its handlers drive them, show what they return, start
// sounds and tunes, and run the end-of-game sequence that ties the result, the player's
// statistics, the table and the high-score window together.
//
// Handlers are public and named after their control and event, so other windows and
// tests can drive the window exactly as the toolkit's events do.

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

#include "audio/music_player.h"
#include "audio/sound_names.h"
#include "data/high_score_file.h"
#include "game/game_play.h"
#include "game/game_settings.h"
#include "game/hi_score_table.h"
#include "windows/help_window.h"
#include "windows/picture_files.h"
#include "windows/preferences.h"
#include "windows/services.h"

class QAction;
class QMenu;
class QPushButton;

namespace mogpon {

class AutoLabel;
class FilledRect;
class GameProgram;
class ImageControl;

class Form1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit Form1(GameProgram& program);
  ~Form1() override;

  // Read and written by the other windows.
  GameSettings Settings;    // SpeedA, Jikan
  GamePlay Play{Settings};  // Tensu, Zikan, Parsent, DecoFlash
  int Ranks = 0;
  QPushButton* Command1 = nullptr;  // the start button; other windows enable and disable it

  // The load sequence; false when it ended the program.
  bool Form_Load();
  void SetUserCaption(const QString& name);

  void Form_Resize();
  void Form_Click();
  void DECO_Click();
  void Command1_Click();
  void Timer1_Timer();
  void MMControl1_Done(int notifyCode);
  void mnuGameStart_Click();
  void mnuGamePause_Click();
  void mnuGameStop_Click();
  void mnuGameHiscore_Click();
  void mnuGameExit_Click();
  void mnuOptionEnabled_Click();
  void mnuDisplay_Click();
  void mnuLabel_Click();
  void mnuFontBig_Click();
  void mnuFontMid_Click();
  void mnuFontSmall_Click();
  void mnuUAvScore_Click();
  void mnuUAbSyot_Click();
  void mnuOptionSound_Click();
  void mnuHelpHowTo_Click();
  void mnuHelpAbout_Click();

  // A game stands still while paused: no ticks, no moves, no clicks, its tune held.
  bool Paused() const { return paused_; }
  HelpWindow* Help() const { return help_; }

  // The open high-score file, shared with the high-score window.
  ScoreRecordStore& HighScoreStore() { return *highScoreFile_; }

  // Controls, for the windows that touch them and for tests.
  AutoLabel* lblTen = nullptr;
  AutoLabel* Label3 = nullptr;
  ImageControl* DECO = nullptr;
  FilledRect* Shape1 = nullptr;
  FilledRect* Shape2 = nullptr;
  QWidget* Client = nullptr;
  QMenu* mnuGame = nullptr;
  QAction* mnuGameStart = nullptr;
  QAction* mnuGamePause = nullptr;
  QAction* mnuGameStop = nullptr;
  QAction* mnuBar2 = nullptr;
  QAction* mnuGameHiscore = nullptr;
  QAction* mnuBar = nullptr;
  QAction* mnuGameExit = nullptr;
  QMenu* mnuOption = nullptr;
  QAction* mnuOptionEnabled = nullptr;
  QMenu* mnuOptionCOlor = nullptr;
  QAction* mnuDisplay = nullptr;
  QAction* mnuLabel = nullptr;
  QMenu* mnuOptionFont = nullptr;
  QAction* mnuFontBig = nullptr;
  QAction* mnuFontMid = nullptr;
  QAction* mnuFontSmall = nullptr;
  QAction* mnuOptionSound = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* mnuHelpHowTo = nullptr;
  QAction* mnuHelpAbout = nullptr;
  QMenu* mnuUser = nullptr;
  QAction* mnuUAvScore = nullptr;
  QAction* mnuUAbSyot = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void EndOfGame();
  void PlaceTarget();
  void SetPaused(bool paused);
  // The player turned to another program or minimised the window: a game waits for them.
  void PauseWhileAway();
  void ShowCountdown(const QString& text);
  bool ShowPicture(const std::string& fileName);
  void PlayEffect(Effect effect);
  void SetFontSize(double points);

  GameProgram& program_;
  Services& services_;
  std::unique_ptr<TickTimer> timer_;
  std::unique_ptr<MusicPlayer> music_;
  std::optional<HighScoreFile> highScoreFile_;
  std::optional<HiScoreTable> hiScores_;
  bool endingGame_ = false;
  bool unloaded_ = false;
  bool paused_ = false;
  QString countdown_;  // what the countdown showed last, shown again on resuming
  PictureFiles targetPictures_;
  Preferences preferences_;
  QPointer<HelpWindow> help_;
};

}  // namespace mogpon

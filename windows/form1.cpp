// SPDX-License-Identifier: GPL-2.0-or-later
#include "form1.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPushButton>

#include <initializer_list>

#include "audio/music_cues.h"
#include "audio/sound_system.h"
#include "game/game_result.h"
#include "windows/colours.h"
#include "windows/controls.h"
#include "windows/fonts.h"
#include "windows/geometry.h"
#include "windows/help_window.h"
#include "windows/keys.h"
#include "windows/program.h"
#include "windows/texts.h"
#include "windows/picture_files.h"
#include "windows/window_place.h"

namespace mogpon {

namespace {

// An outer size, frame and title bar included, which Form_Resize enforces for both width and
// height.
constexpr int kMinimumOuterTwips = 5000;

}  // namespace

// Members are initialised in the order the class declares them, not the order written here:
// program_ and services_ have to stay declared ahead of the members built from them.
Form1::Form1(GameProgram& program)
    : program_(program),
      services_(program.services()),
      timer_(services_.timers()),
      music_(services_.sound.NewMusicPlayer(MusicRole::Background)),
      targetPictures_(services_.assetFolders, services_.findPicture),
      preferences_(services_.preferencesFile) {
  // Closing deletes the window, so it has to be created with new, and pointers to it end with the
  // close.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(ProgramTitle());
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowIcon(program_.WindowIcon("form1.png"));
  BuildControls();
  BuildMenus();
  // Comes after BuildControls because a resize leads to Form_Resize, which uses Client, Label3 and
  // Shape2.
  PlaceWindowTwips(this,
                   {.left = 1176, .top = 2124, .width = 6744, .height = 5964, .smallestOuter = kMinimumOuterTwips});

  // The timer stays off until a game starts. The 500 is only a first value: Command1_Click sets
  // Settings.SpeedA before it enables the timer.
  timer_->SetEnabled(false);
  timer_->SetInterval(500);
  timer_->onTick = [this] { Timer1_Timer(); };

  const bool soundOn = preferences_.SoundOn();
  // The menu item is connected through its triggered signal, which setChecked does not emit, so
  // mnuOptionSound_Click does not run here and the preference is not written back.
  mnuOptionSound->setChecked(soundOn);
  if (!soundOn) services_.sound.SetSoundOn(false);  // the sound starts on
  // Having this as the context object ends the connection together with the window. With no game
  // running the call changes nothing, since SetPaused refuses to pause then.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) PauseWhileAway();
  });

  // The callback holds a guarded pointer, which turns null when the window is destroyed, so a late
  // notice from the player is dropped.
  QPointer<Form1> self(this);
  music_->Done = [self](int notifyCode) {
    if (self) self->MMControl1_Done(notifyCode);
  };
}

Form1::~Form1() {
  // Cleared before the members go, so that taking the player down cannot call back into a
  // half-destroyed window.
  if (music_) music_->Done = nullptr;
}

// Siblings created later are drawn above earlier ones, so the order here is also the stacking
// order: the black rectangles lie under the labels, and the start button is made last.
void Form1::BuildControls() {
  Client = new QWidget(this);
  setCentralWidget(Client);
  SetBackground(Client, ColourOf(kTeal));
  auto* fieldClicks = new ClickTracker(Client);
  connect(fieldClicks, &ClickTracker::clicked, this, &Form1::Form_Click);

  Shape1 = new FilledRect(ColourOf(kBlack), Client);
  PlaceTwips(Shape1, 120, 240, 975, 495);
  Shape2 = new FilledRect(ColourOf(kBlack), Client);
  PlaceTwips(Shape2, 120, 5280, 5412, 612);

  Label3 = new AutoLabel(tr("世界崩壊まであと", "the countdown before the first tick of a game"), Client);
  Label3->setFont(LayoutFont(kGothic, 27.6));
  SetBackground(Label3, ColourOf(kRed));
  SetTextColour(Label3, ColourOf(kWhite));
  PlaceTwips(Label3, 0, 5160, 4140, 552);
  Label3->adjustSize();
  // Gives SetPaused and EndOfGame a text to put back even when a game is paused before its first
  // tick.
  countdown_ = Label3->text();

  lblTen = new AutoLabel(QStringLiteral("0000"), Client);
  lblTen->setFont(LayoutFont(kGothic, 24));
  lblTen->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  SetBackground(lblTen, ColourOf(kRed));
  SetTextColour(lblTen, ColourOf(kWhite));
  PlaceTwips(lblTen, 12, 120, 960, 480);
  lblTen->adjustSize();

  DECO = new ImageControl(Client);
  PlaceTwips(DECO, 4800, 720, 1080, 1080);
  const QPixmap cursor = LoadPicture(services_.assetFolders, "target.png");
  // The hot spot is the middle of the picture: a 32 by 32 cursor points with pixel (16, 16).
  // Without the picture the ordinary cursor stays, and the program goes on.
  if (!cursor.isNull()) DECO->setCursor(QCursor(cursor, cursor.width() / 2, cursor.height() / 2));
  connect(DECO, &ImageControl::clicked, this, &Form1::DECO_Click);

  // The start button stays above everything drawn on the window and keeps the standard
  // button face and text whatever colours the player gives the window.
  Command1 = new QPushButton(tr("核ボタン　ＯＮ", "the start button"), Client);
  KeepStandardColours(Command1);
  Command1->setAutoDefault(true);  // Enter presses it when it has the keyboard
  Command1->setFont(LayoutFont(kGothic, 14.4));
  PlaceTwips(Command1, 960, 2160, 2775, 615);
  connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
  // The start command can be given exactly when the start button can be pressed.
  Command1->installEventFilter(this);
}

void Form1::BuildMenus() {
  QMenuBar* bar = menuBar();
  mnuGame = bar->addMenu(tr("ｹﾞｰﾑ(&G)"));
  // The start button's command, Esc being the game's own key for it.
  mnuGameStart = mnuGame->addAction(tr("開始(&N)", "starts a game"), this, &Form1::mnuGameStart_Click);
  mnuGamePause =
      mnuGame->addAction(tr("一時停止(&P)", "pauses and resumes the game"), this, &Form1::mnuGamePause_Click);
  mnuGamePause->setCheckable(true);
  // Command1_Click enables this when a game starts, and EndOfGame disables it again.
  mnuGamePause->setEnabled(false);
  mnuGameStop = mnuGame->addAction(tr("中止(&S)", "stops the game"), this, &Form1::mnuGameStop_Click);
  mnuBar2 = mnuGame->addSeparator();
  mnuGameHiscore = mnuGame->addAction(tr("優秀救出（叩き）者(&H)", "opens the high-score table"), this,
                                      &Form1::mnuGameHiscore_Click);
  mnuBar = mnuGame->addSeparator();
  mnuHelpHowTo = mnuGame->addAction(tr("遊び方(&Y)", "opens the help window"), this, &Form1::mnuHelpHowTo_Click);
  mnuHelpAbout = mnuGame->addAction(tr("バージョン情報(&A)", "opens the About box"), this, &Form1::mnuHelpAbout_Click);
  mnuGame->addSeparator();
  mnuGameExit = mnuGame->addAction(tr("終了(&E)", "ends the program"), this, &Form1::mnuGameExit_Click);

  mnuOption = bar->addMenu(tr("ｵﾌﾟｼｮﾝ(&O) "));
  mnuOptionEnabled =
      mnuOption->addAction(tr("動作(&E)", "opens the settings dialog"), this, &Form1::mnuOptionEnabled_Click);
  mnuOptionCOlor = mnuOption->addMenu(tr("色(&C)"));
  mnuDisplay = mnuOptionCOlor->addAction(tr("救助場所(&D)", "the background colour"), this, &Form1::mnuDisplay_Click);
  mnuLabel = mnuOptionCOlor->addAction(tr("点数や時間(&L)", "the colour of the score and the countdown"), this,
                                       &Form1::mnuLabel_Click);
  mnuOptionFont = mnuOption->addMenu(tr("ﾌｫﾝﾄ(&F)", "the size of the score and the countdown"));
  mnuFontBig = mnuOptionFont->addAction(tr("大", "font size"), this, &Form1::mnuFontBig_Click);
  mnuFontMid = mnuOptionFont->addAction(tr("中", "font size"), this, &Form1::mnuFontMid_Click);
  mnuFontSmall = mnuOptionFont->addAction(tr("小", "font size"), this, &Form1::mnuFontSmall_Click);
  mnuOptionSound = mnuOption->addAction(tr("音を鳴らす(&N)", "turns effects and music on and off"), this,
                                        &Form1::mnuOptionSound_Click);
  mnuOptionSound->setCheckable(true);

  const std::pair<QAction*, KeyCommand> keyed[] = {
      {mnuGameStart, KeyCommand::Start},        {mnuGamePause, KeyCommand::Pause}, {mnuGameStop, KeyCommand::Stop},
      {mnuGameHiscore, KeyCommand::HighScores}, {mnuHelpHowTo, KeyCommand::Help},  {mnuGameExit, KeyCommand::Quit},
      {mnuOptionSound, KeyCommand::Sound}};
  for (const auto& [action, command] : keyed) {
    action->setShortcuts(ShortcutsOf(command));
    // Reached from the window too, so a key works while its menu is out of reach (ｵﾌﾟｼｮﾝ
    // during a game).
    addAction(action);
  }

  // The title stays empty until SetUserCaption puts the player's name there.
  mnuUser = bar->addMenu(QString());
  mnuUAvScore = mnuUser->addAction(tr("平均スコア"), this, &Form1::mnuUAvScore_Click);
  mnuUAbSyot = mnuUser->addAction(tr("平均ショット率"), this, &Form1::mnuUAbSyot_Click);

  for (QWidget* menu : std::initializer_list<QWidget*>{bar, mnuGame, mnuOption, mnuOptionCOlor, mnuOptionFont, mnuUser})
    DrawTextSmoothly(menu);
}

// Once the title tune is open, the steps run from what needs no window to what does. Each failure
// is reported through program_.Fail before false is returned, so the caller need not report it
// again.
bool Form1::Form_Load() {
  services_.random.Randomize();
  Play.Parsent = 0;
  mnuGameStop->setEnabled(false);
  OpenTitleTune(*music_);
  // Loaded before show(), so a picture that cannot be read stops the start before the window
  // appears.
  if (!ShowPicture("DECO1.BMP")) return false;
  Settings.ResetDefaults();
  show();
  PlayEffect(Effect::Decopopora);
  try {
    // The table is built on the open file, so the file has to come first. HighScoreStore()
    // dereferences this optional and may be called only once this line has succeeded.
    highScoreFile_.emplace(services_.dataFolder);
    hiScores_.emplace(*highScoreFile_);
    hiScores_->LoadTable();
  } catch (const DataFileError& error) {
    program_.Fail(error);
    return false;
  }
  return true;
}

void Form1::SetUserCaption(const QString& name) { mnuUser->setTitle(LiteralMenuText(name)); }

void Form1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  Form_Resize();
}

// Runs at every resize: first it holds the window to its smallest outer size, then it lets the
// countdown and its black backing follow the bottom edge.
void Form1::Form_Resize() {
  // setMinimumSize counts the client area only, so the frame's share is taken off: with a frame 16
  // pixels wider than the client, the client's minimum width is 16 pixels under the outer one.
  const QSize extra = frameGeometry().size() - geometry().size();
  setMinimumSize(PixelsOf(kMinimumOuterTwips) - extra.width(), PixelsOf(kMinimumOuterTwips) - extra.height());
  if (OuterWidthTwips(this) < kMinimumOuterTwips) SetOuterSizeTwips(this, kMinimumOuterTwips, OuterHeightTwips(this));
  if (OuterHeightTwips(this) < kMinimumOuterTwips) SetOuterSizeTwips(this, OuterWidthTwips(this), kMinimumOuterTwips);
  // Read again after the corrections above, so the controls follow the size the window ended up
  // with. At an outer height of 5964 twips the label goes to 4564 and its backing to 4664.
  const int outerHeight = OuterHeightTwips(this);
  MoveTwips(Label3, TwipsOf(Label3->x()), outerHeight - 1400);
  // The countdown stays whole at every text size: past the window's edge it is narrowed.
  Label3->SetRoom(Client->width() - Label3->x());
  MoveTwips(Shape2, TwipsOf(Shape2->x()), outerHeight - 1300);
}

void Form1::closeEvent(QCloseEvent* event) {
  // A window can receive more than one close event. The flag lets the shutdown run once, so the
  // program is told of the unloading a single time.
  if (!unloaded_) {
    unloaded_ = true;
    timer_->SetEnabled(false);
    music_->Command("close");
    program_.MainWindowUnloaded();
  }
  event->accept();
}

void Form1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && isMinimized()) PauseWhileAway();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
      // Keeps the start menu item in step with the button. isHidden() asks only whether the button
      // itself was hidden; isVisible() would also be false while the whole window is not shown.
      // The event is passed on, not consumed.
      if (watched == Command1) mnuGameStart->setEnabled(Command1->isEnabled() && !Command1->isHidden());
      break;
    default: break;
  }
  return QMainWindow::eventFilter(watched, event);
}

void Form1::Form_Click() {
  // A click beside the target still reaches the game's own count, but not while paused.
  if (!paused_) Play.ClickField();
}

void Form1::DECO_Click() {
  if (paused_) return;
  // False means the click did not score: only a sound is played, and the score and the target stay
  // as they are. After a hit the target jumps at once, without waiting for the next tick.
  if (!Play.ClickTarget()) {
    PlayEffect(Effect::Rosia);
    return;
  }
  lblTen->SetCaption(QString::fromStdString(Play.ScoreText()));
  PlayEffect(Effect::Ite);
  PlaceTarget();
}

void Form1::Command1_Click() {
  // The hidden button keeps the keyboard when nothing else in the window takes it: Enter or
  // Space in a game must not start it over.
  if (Play.running()) return;
  StartGameMusic(*music_, Settings.HasOwnTune());

  Play.Start();
  // The speed is read when a game starts, so a value set in the settings dialog takes effect with
  // the next game.
  timer_->SetInterval(Settings.SpeedA);
  timer_->SetEnabled(true);

  // Hiding the button also disables the start menu item, by way of eventFilter.
  Command1->setVisible(false);
  mnuGameHiscore->setVisible(false);
  mnuOption->menuAction()->setEnabled(false);
  mnuGameStop->setEnabled(true);
  mnuGamePause->setEnabled(true);
}

void Form1::mnuGameStart_Click() {
  // Goes through the button's own click, so the menu, the shortcut and the mouse share one path
  // and obey the same conditions.
  if (Command1->isVisible() && Command1->isEnabled()) Command1->click();
}

void Form1::mnuGamePause_Click() { SetPaused(!paused_); }

void Form1::SetPaused(bool paused) {
  // A wish to pause with no game running, or while one is ending, becomes a wish not to be paused.
  if (paused && (!Play.running() || endingGame_)) paused = false;
  // Set before the early return below, because choosing a checkable item has already flipped its
  // mark: a refused pause has to take the mark off again.
  mnuGamePause->setChecked(paused);
  if (paused == paused_) return;
  paused_ = paused;
  timer_->SetEnabled(!paused);
  music_->Command(paused ? "pause" : "resume");
  Label3->SetCaption(paused ? PausedText() : countdown_);
}

void Form1::PauseWhileAway() {
  // Only ever pauses. Coming back to the window does not resume the game; the player does that
  // from the menu or with its key.
  if (!paused_) SetPaused(true);
}

void Form1::ShowCountdown(const QString& text) {
  // The text is kept even when it is not shown, so resuming shows the latest countdown and not an
  // older one.
  countdown_ = text;
  if (!paused_) Label3->SetCaption(text);
}

void Form1::Timer1_Timer() {
  // Ticks that arrive while the result box of the ending game is open change nothing.
  if (endingGame_ || paused_ || program_.failed()) return;
  const TickResult tick = Play.Tick();
  ShowCountdown(CountdownText(tick));
  // The tick that ends the game still goes on to move the target, unless ending it made the
  // program fail.
  if (tick.timeUp) {
    EndOfGame();
    if (program_.failed()) return;
  }
  music_->Notify = true;
  PlaceTarget();
}

void Form1::MMControl1_Done(int) { RestartTitleTune(*music_); }

void Form1::mnuGameStop_Click() {
  if (!Play.running()) return;
  EndOfGame();
}

void Form1::EndOfGame() {
  // The result box below can let other events in, such as another stop command. The flag keeps the
  // ending from starting twice.
  if (endingGame_) return;
  // Stopped while paused: the game ends as it stands, the countdown shown as it stood.
  if (paused_) {
    // Cleared by hand, not through SetPaused(false), which would start the timer again and resume
    // the tune of a game that is over.
    paused_ = false;
    mnuGamePause->setChecked(false);
    Label3->SetCaption(countdown_);
  }
  endingGame_ = true;
  UserRoster& roster = program_.Roster();

  PlayEffect(Play.Tensu != 0 ? Effect::Ugyaaa : Effect::Zunbara);
  // Worked out while Tensu still holds the points of play; further down Tensu takes the final
  // score, which is what the ranking and the label use.
  const GameResult result = ScoreGame(Play.Tensu, Play.Parsent, roster.Player);
  services_.dialogs.ShowMessage(this, ProgramTitle(), ResultText(result));
  Play.Halt();
  timer_->SetEnabled(false);
  Command1->setVisible(true);
  Play.Tensu = FinalScore(result);
  try {
    // Zero means the score earned no place, and the table is then left alone.
    Ranks = hiScores_->CountRanks(Play.Tensu);
    lblTen->SetCaption(QString::fromStdString(Play.ScoreText()));
    mnuOption->menuAction()->setEnabled(true);
    mnuGameHiscore->setVisible(true);
    mnuGameStop->setEnabled(false);
    mnuGamePause->setEnabled(false);
    music_->Command("stop");
    if (Ranks != 0) {
      PlayEffect(Effect::Nza);
      hiScores_->InsertEntry(Ranks, roster.Player.Name, Play.Tensu, Settings, services_.clock.Now());
      // Ranks counts from the bottom of the table, places from the top. Were kPlaces 10, Ranks 10
      // would give place 1 and Ranks 1 place 10. The entry is inserted first, so the window opens
      // with it there.
      program_.OpenHighScores(HiScoreTable::kPlaces + 1 - Ranks);  // the place the entry took
      if (program_.failed()) return;
    }
    // The label was written earlier, so it goes on showing the final score after the points are
    // cleared.
    Play.Tensu = 0;
    PlayEffect(Effect::Decopopora);
    roster.SavePlayer();
  } catch (const DataFileError& error) {
    // endingGame_ stays set on this path, so ticks and pauses are ignored from here on.
    program_.Fail(error);
    return;
  }
  endingGame_ = false;
}

void Form1::PlaceTarget() {
  // Draw the horizontal number first, then the vertical one.
  const float across = services_.random.Next();
  // Kept as a statement of its own: C++ does not fix the order in which the arguments of one call
  // are evaluated, and swapped draws would put the target elsewhere.
  const float down = services_.random.Next();
  const Placement placement = Play.PlaceTarget(OuterWidthTwips(this), OuterHeightTwips(this), across, down);
  MoveTwips(DECO, placement.left, placement.top);
  ShowPicture(placement.picture);
}

bool Form1::ShowPicture(const std::string& fileName) {
  // Read from its file at every jump; the file is only decoded again when it changed.
  const QPixmap picture = targetPictures_.Load(fileName);
  if (picture.isNull()) {
    program_.Fail(PictureErrorText(services_.assetFolders, fileName));
    return false;
  }
  // Equal cache keys mean the same pixmap, so the control is left alone when the target jumps
  // without changing its picture.
  if (DECO->pixmap().cacheKey() != picture.cacheKey()) DECO->SetPicture(picture);
  return true;
}

void Form1::PlayEffect(Effect effect) { services_.sound.Effects().PlayEffect(effect); }

void Form1::mnuGameHiscore_Click() { program_.OpenHighScores(); }

void Form1::mnuGameExit_Click() { close(); }

void Form1::mnuOptionEnabled_Click() { program_.OpenSettings(); }

void Form1::mnuDisplay_Click() {
  const auto colour = services_.dialogs.PickColour(this, Client->palette().color(QPalette::Window));
  // No colour comes back when the player cancels, and the background then stays.
  if (colour) SetBackground(Client, *colour);
}

void Form1::mnuLabel_Click() {
  // One label's colour can stand for both as the dialog's first choice, since both start white and
  // are changed together here.
  const auto colour = services_.dialogs.PickColour(this, lblTen->palette().color(QPalette::WindowText));
  if (!colour) return;
  SetTextColour(lblTen, *colour);
  SetTextColour(Label3, *colour);
}

void Form1::mnuFontBig_Click() { SetFontSize(36); }
// Sets both labels to 24 points, so the countdown does not return to the 27.6 it starts with.
void Form1::mnuFontMid_Click() { SetFontSize(24); }
void Form1::mnuFontSmall_Click() { SetFontSize(11); }

void Form1::SetFontSize(double points) {
  lblTen->SetPointSize(points);
  Label3->SetPointSize(points);
}

void Form1::mnuOptionSound_Click() {
  // Qt flips the check mark before it emits triggered, so this is already the new state.
  const bool on = mnuOptionSound->isChecked();
  services_.sound.SetSoundOn(on);
  preferences_.SetSoundOn(on);
}

void Form1::mnuHelpHowTo_Click() {
  // The game waits while the player reads.
  if (Play.running()) PauseWhileAway();
  // help_ turns null when the help window is destroyed, and a new one is made then; otherwise the
  // same window is brought to the front.
  if (!help_) help_ = new HelpWindow(this, services_.dataFolder, services_.preferencesFile);
  help_->show();
  help_->raise();
  help_->activateWindow();
}

void Form1::mnuHelpAbout_Click() {
  if (Play.running()) PauseWhileAway();
  services_.dialogs.ShowMessage(this, AboutTitle(), AboutText());
}

void Form1::mnuUAvScore_Click() {
  services_.dialogs.ShowMessage(this, ProgramTitle(), AverageScoreMessage(program_.Roster().ChosenSlot()));
}

void Form1::mnuUAbSyot_Click() {
  const auto text = ShotRateMessage(program_.Roster().ChosenSlot());
  // An empty result means there is nothing to tell, and no box opens.
  if (text) services_.dialogs.ShowMessage(this, ProgramTitle(), *text);
}

}  // namespace mogpon

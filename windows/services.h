// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The small interfaces through which the windows reach the outside world: modal boxes,
// random numbers, the timer, the clock and the program's end. The program passes in the real ones; tests pass
// in scripted ones and drive whole games without a display, a sound card or luck.

#include <QColor>
#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "data/file_lookup.h"
#include "game/calendar.h"

class QWidget;

namespace mogpon {

class SoundSystem;

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A modal message box with an OK button.
  virtual void ShowMessage(QWidget* parent, const QString& title, const QString& text) = 0;
  // A modal input box for a player's name, which takes only what a name field keeps
  // (NameValidator); the typed name, or empty text when cancelled.
  virtual QString InputName(QWidget* parent, const QString& prompt, const QString& title) = 0;
  // The colour picker, opened on the current colour; nothing when cancelled.
  virtual std::optional<QColor> PickColour(QWidget* parent, const QColor& current) = 0;
};

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual void Randomize() = 0;  // seeds from the clock
  virtual float Next() = 0;      // uniform in [0, 1)
};

// A repeating timer with an interval in milliseconds; ticks arrive on the UI thread.
class TickTimer {
 public:
  virtual ~TickTimer() = default;
  virtual void SetInterval(int milliseconds) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool IsEnabled() const = 0;
  virtual int Interval() const = 0;
  std::function<void()> onTick;
};

using TimerFactory = std::function<std::unique_ptr<TickTimer>()>;

// Ends the program with a status, once its windows are closed.
class ProgramEnd {
 public:
  virtual ~ProgramEnd() = default;
  virtual void End(int status) = 0;
};

// Everything the windows are given from outside.
struct Services {
  SoundSystem& sound;
  Dialogs& dialogs;
  RandomSource& random;
  Clock& clock;
  ProgramEnd& end;
  TimerFactory timers;
  std::filesystem::path dataFolder;                 // where User.Dat and Hscore.DAT live
  std::vector<std::filesystem::path> assetFolders;  // pictures, searched in order
  FolderLookup findPicture = FindIgnoringCase;      // how a picture is found in one folder
  std::filesystem::path preferencesFile{};          // what is remembered between runs (preferences.h)
};

// The real implementations.
class QtDialogs : public Dialogs {
 public:
  void ShowMessage(QWidget* parent, const QString& title, const QString& text) override;
  QString InputName(QWidget* parent, const QString& prompt, const QString& title) override;
  std::optional<QColor> PickColour(QWidget* parent, const QColor& current) override;
};

class ClockSeededRandom : public RandomSource {
 public:
  void Randomize() override;
  float Next() override;

 private:
  std::mt19937 engine_{0x6d6f67};
};

class SystemClock : public Clock {
 public:
  LocalDateTime Now() const override;
};

// Stops the application's event loop with the status: at once when it runs, and as soon as
// it starts when the end comes before it.
class EventLoopEnd : public ProgramEnd {
 public:
  void End(int status) override;
};

std::unique_ptr<TickTimer> NewQtTickTimer();

}  // namespace mogpon

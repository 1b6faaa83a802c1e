// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Scripted stand-ins for the outside world, so whole games run through the windows on
// Qt's offscreen platform without a display, a sound card or luck.

#include <QApplication>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/completion_rule.h"
#include "audio/sound_system.h"
#include "windows/program.h"
#include "windows/services.h"

namespace mogpon::testing {

// Records every effect and every music command in one log, in order:
// "effect ite.wav", "main open Mogpon.mid", "main play notify", "score open ｽｺｱ.MID",
// "main pause", "sound off" ...
//
// Its players keep what a real player would: the tune open and whether it plays. When a
// play completes is the shared CompletionRule's to say, and Done is posted to the event
// loop, as the real sound system delivers it: never from inside Command.
class RecordingSound : public SoundSystem, public EffectPlayer {
 public:
  class Player : public MusicPlayer {
   public:
    Player(RecordingSound& owner, std::string name);
    ~Player() override;
    void Command(std::string_view command) override;

    // The tune plays to its end, as time would make it.
    void ReachEnd();

    const std::string& name() const { return name_; }
    const std::string& openTune() const { return open_; }  // empty when closed
    bool playing() const { return completion_.Playing(); }
    bool paused() const { return completion_.Paused(); }
    int doneRaised = 0;     // Dones posted
    int doneDelivered = 0;  // Dones that reached the handler

   private:
    void Raise(int code);

    RecordingSound& owner_;
    std::string name_;
    std::string open_;
    CompletionRule completion_;
    std::shared_ptr<Player*> self_;  // cleared when the player goes, so a posted Done finds nobody
  };

  std::vector<std::string> log;
  std::vector<Player*> players;  // the live ones, oldest first
  // Dones posted and not yet run (shared with them: one may run after the recorder is gone).
  std::shared_ptr<int> donesInFlight = std::make_shared<int>(0);

  EffectPlayer& Effects() override { return *this; }
  std::unique_ptr<MusicPlayer> NewMusicPlayer(MusicRole role) override {
    auto player = std::make_unique<Player>(*this, role == MusicRole::Background ? "main" : "score");
    players.push_back(player.get());
    return player;
  }
  void PlayEffect(Effect effect) override { log.push_back("effect " + std::string(EffectFile(effect))); }
  void SetSoundOn(bool on) override {
    soundOn = on;
    log.push_back(on ? "sound on" : "sound off");
  }
  bool soundOn = true;

  Player* Find(const std::string& name) const;
  void Clear() { log.clear(); }
};

// Message boxes are recorded and answered at once; name boxes take scripted answers,
// typed a character at a time through the name box's own validator, so the name is what
// the real box would have kept; while a message box is "open", onMessage runs (to deliver
// ticks into it, say).
class ScriptedDialogs : public Dialogs {
 public:
  std::vector<QString> messages;
  std::deque<QString> inputs;
  std::deque<std::optional<QColor>> colours;
  std::function<void()> onMessage;

  void ShowMessage(QWidget*, const QString& title, const QString& text) override {
    lastTitle = title;
    messages.push_back(text);
    if (onMessage) onMessage();
  }
  QString InputName(QWidget*, const QString& prompt, const QString& title) override;
  std::optional<QColor> PickColour(QWidget*, const QColor&) override {
    if (colours.empty()) return std::nullopt;
    auto answer = colours.front();
    colours.pop_front();
    return answer;
  }

  QString lastTitle;
  QString lastPrompt;
};

// The title, labels and buttons of the modal dialog that open() shows, which is then
// cancelled.
QStringList ModalDialogTexts(const std::function<void()>& open);

// How a message may spell a path: as it was given, and made absolute in the system's own
// spelling (on Windows with its drive and backslashes), longest first.
QStringList PathSpellings(const std::filesystem::path& path);

class ScriptedRandom : public RandomSource {
 public:
  std::deque<float> values;
  int randomized = 0;
  void Randomize() override { ++randomized; }
  float Next() override {
    if (values.empty()) return 0.5f;
    const float value = values.front();
    values.pop_front();
    return value;
  }
};

class FixedClock : public Clock {
 public:
  LocalDateTime now{2026, 12, 16, 11, 45, 18};
  LocalDateTime Now() const override { return now; }
};

// Keeps the status of each end the program asked for; the test's event loop runs on.
class RecordedEnd : public ProgramEnd {
 public:
  std::vector<int> statuses;
  void End(int status) override { statuses.push_back(status); }
};

// A timer that ticks only when the test says so.
class ManualTimer : public TickTimer {
 public:
  void SetInterval(int milliseconds) override { interval_ = milliseconds; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool IsEnabled() const override { return enabled_; }
  int Interval() const override { return interval_; }
  // Delivers one tick, as the toolkit would: only while enabled.
  bool Fire() {
    if (!enabled_) return false;
    if (onTick) onTick();
    return true;
  }

 private:
  int interval_ = 0;
  bool enabled_ = false;
};

// A fresh data folder, the shipped pictures, and the program wired to the stand-ins.
// Pictures are looked for in the data folder first (the working folder of the real
// program), then among the shipped ones unless told otherwise.
class WindowFixture {
 public:
  explicit WindowFixture(bool shippedPictures = true);
  ~WindowFixture();

  GameProgram& program() { return *program_; }
  ManualTimer& timer() { return *timers_.back(); }
  std::filesystem::path DataFile(const char* name) const { return folder_ / name; }
  std::vector<unsigned char> Bytes(const char* name) const;

  // Starts the program, names the slot at row, and double-clicks it.
  Form1& ChoosePlayer(int row, const QString& name);
  // Starts the program and gives its selection window the keyboard, as a player meets it;
  // nullptr when it did not start or never became active.
  Form4* ActiveSelectionWindow();

  RecordingSound sound;
  ScriptedDialogs dialogs;
  std::map<std::string, int> pictureLookups;  // folder lookups of each picture name
  ScriptedRandom random;
  FixedClock clock;
  RecordedEnd end;

 private:
  std::filesystem::path folder_;
  std::vector<ManualTimer*> timers_;
  std::unique_ptr<GameProgram> program_;
};

}  // namespace mogpon::testing

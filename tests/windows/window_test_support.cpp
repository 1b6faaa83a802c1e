// SPDX-License-Identifier: GPL-2.0-or-later
#include "window_test_support.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <iterator>
#include <random>

#include "audio/sound_names.h"
#include "windows/fonts.h"
#include "windows/form4.h"
#include "windows/name_box.h"

namespace mogpon::testing {

RecordingSound::Player::Player(RecordingSound& owner, std::string name)
    : owner_(owner), name_(std::move(name)), self_(std::make_shared<Player*>(this)) {}

// The shared cell is emptied first, then the player leaves the recorder's list, so Find never
// hands out a dead pointer. Because owner_ is a reference, the recorder must outlive its players.
RecordingSound::Player::~Player() {
  *self_ = nullptr;
  std::erase(owner_.players, this);
}

// The log entry is written before the rule is applied, so a command is recorded whether or not it
// takes effect. With Notify set, "play" on the player named "main" is logged as "main play
// notify".
void RecordingSound::Player::Command(std::string_view command) {
  const MusicCommand word = ParseMusicCommand(command);
  std::string entry = name_ + " " + std::string(command);
  if (word == MusicCommand::Open) entry += " " + FileName;
  if (word == MusicCommand::Play && Notify) entry += " notify";
  owner_.log.push_back(entry);

  // What a real player does with each command, less the sound.
  const bool wasOpen = completion_.Open();
  const bool opens = !FileName.empty() && OpensTunes(DeviceType);
  const auto code = completion_.Apply(word, Notify, opens);
  if (!completion_.Open()) open_.clear();
  // The name is taken only on the step from closed to open, so a later change of FileName does not
  // alter what openTune() reports for a tune still open.
  if (!wasOpen && completion_.Open()) open_ = FileName;
  if (code) Raise(*code);
}

void RecordingSound::Player::ReachEnd() {
  if (const auto code = completion_.ReachedEnd()) Raise(*code);
}

void RecordingSound::Player::Raise(int code) {
  ++doneRaised;
  ++*owner_.donesInFlight;
  // The queued call captures shared pointers and not the player itself, since either the player or
  // the recorder may be gone by the time it runs.
  QMetaObject::invokeMethod(
      qApp,
      [self = self_, code, inFlight = owner_.donesInFlight] {
        // Counted down before the check for a living player, so the count returns to zero even
        // when nobody is left to notify.
        --*inFlight;
        Player* player = *self;
        if (!player) return;
        ++player->doneDelivered;
        if (const auto done = player->Done) done(code);  // a copy: the handler may end the player
      },
      Qt::QueuedConnection);
}

QString ScriptedDialogs::InputName(QWidget*, const QString& prompt, const QString& title) {
  lastPrompt = prompt;
  lastTitle = title;
  // An empty script answers with a null string and never consults the validator.
  if (inputs.empty()) return {};
  const QString answer = inputs.front();
  inputs.pop_front();
  NameValidator validator;
  QString typed;
  // Going by code points keeps a surrogate pair together as one typed character. A character that
  // leaves the text anything but Acceptable is dropped and typing goes on with the next.
  for (const char32_t c : answer.toUcs4()) {
    QString next = typed + QString::fromUcs4(&c, 1);
    int position = static_cast<int>(next.size());
    if (validator.validate(next, position) == QValidator::Acceptable) typed = next;
  }
  return typed;
}

QStringList ModalDialogTexts(const std::function<void()>& open) {
  QStringList texts;
  // Armed before open() because a modal dialog holds that call until it closes; the timer fires
  // inside the dialog's own event loop, and reject() then lets open() return.
  QTimer::singleShot(0, [&texts] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    texts << dialog->windowTitle();
    for (const auto* label : dialog->findChildren<QLabel*>()) texts << label->text();
    for (const auto* button : dialog->findChildren<QPushButton*>()) texts << button->text();
    dialog->reject();
  });
  open();
  return texts;
}

QStringList PathSpellings(const std::filesystem::path& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored).lexically_normal();
  QStringList spellings{QString::fromStdU16String(absolute.u16string()), QString::fromStdU16String(path.u16string())};
  // A path given already absolute and normal yields one spelling. From /work, "data/a.dat" yields
  // "/work/data/a.dat" and then "data/a.dat".
  spellings.removeDuplicates();
  return spellings;
}

// When two living players share a name, the older one is returned.
RecordingSound::Player* RecordingSound::Find(const std::string& name) const {
  for (Player* player : players)
    if (player->name() == name) return player;
  return nullptr;
}

WindowFixture::WindowFixture(bool shippedPictures) {
  std::random_device entropy;
  folder_ = std::filesystem::temp_directory_path() / ("mogpon-windows-" + std::to_string(entropy()));
  std::filesystem::create_directories(folder_);
  InstallFontSubstitutes();
  Services services{sound,
                    dialogs,
                    random,
                    clock,
                    end,
                    [this] {
                      auto timer = std::make_unique<ManualTimer>();
                      // The program owns the timer; the fixture keeps a bare pointer, so timer()
                      // gives the newest one made and is usable only while the program keeps it.
                      timers_.push_back(timer.get());
                      return timer;
                    },
                    folder_,
                    {folder_}};
  if (shippedPictures) services.assetFolders.emplace_back(MOGPON_TEST_ASSET_DIR);
  // Each test remembers its own preferences: none silences another.
  services.preferencesFile = folder_ / "mogpon2.ini";
  services.findPicture = [this](const std::filesystem::path& folder, std::string_view name) {
    // Counts calls, one per folder: a name sought in both the data folder and the shipped one adds
    // 2.
    ++pictureLookups[std::string(name)];
    return FindIgnoringCase(folder, name);
  };
  program_ = std::make_unique<GameProgram>(std::move(services));
}

WindowFixture::~WindowFixture() {
  program_.reset();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

// Binary mode keeps line endings as stored. A missing file gives an empty vector, just as an empty
// file does.
std::vector<unsigned char> WindowFixture::Bytes(const char* name) const {
  std::ifstream in(folder_ / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Form4* WindowFixture::ActiveSelectionWindow() {
  if (!program_->Start()) return nullptr;
  Form4* selection = program_->SelectionWindow();
  selection->activateWindow();
  return QTest::qWaitForWindowActive(selection) ? selection : nullptr;
}

// An empty name skips the naming step and opens the slot as it stands. Failures throw, since a
// reference cannot report them as null.
Form1& WindowFixture::ChoosePlayer(int row, const QString& name) {
  if (!program_->SelectionWindow() && !program_->Start()) throw std::runtime_error("selection window failed");
  Form4& selection = *program_->SelectionWindow();
  selection.List1->setCurrentRow(row);
  if (!name.isEmpty()) {
    dialogs.inputs.push_back(name);
    selection.Command1_Click();
    // Selected again so the double-click meets the intended row, whatever naming did to the list's
    // selection.
    selection.List1->setCurrentRow(row);
  }
  selection.List1_DblClick();
  Form1* main = program_->LoadedMainWindow();
  if (!main) throw std::runtime_error("main window failed");
  return *main;
}

}  // namespace mogpon::testing

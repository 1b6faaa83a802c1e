// SPDX-License-Identifier: GPL-2.0-or-later
// The program's start: listing, naming and choosing a player, and the errors that end the
// program before anything is harmed.
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "windows/controls.h"
#include "windows/data_folder.h"
#include "windows/form1.h"
#include "windows/form2.h"
#include "windows/form4.h"
#include "system_error_codes.h"
#include "window_test_support.h"

namespace mogpon {
namespace {

using testing::WindowFixture;

// The list's rows from top to bottom, so an index into the result is the slot's row. Padding
// spaces are kept, which lets the tests check the full 20 characters of a name.
QStringList Entries(const Form4& selection) {
  QStringList entries;
  for (int i = 0; i < selection.List1->count(); ++i) entries << selection.List1->item(i)->text();
  return entries;
}

// The scripted inputs are used up in order, one for each name box that opens, so the order of the
// clicks below decides which slot gets which name.
TEST(SelectionWindow, NamingSlotsAndChoosingAPlayerSavesThemAll) {
  WindowFixture fixture;
  ASSERT_TRUE(fixture.program().Start());
  Form4& selection = *fixture.program().SelectionWindow();
  EXPECT_EQ(Entries(selection), QStringList(8, QString()));  // a fresh file: blank slots

  // Create without a click names the first slot; cancelling or an empty name changes nothing.
  fixture.dialogs.inputs = {"Alice", "", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
  selection.Command1_Click();
  EXPECT_EQ(fixture.dialogs.lastPrompt, "ユーザー名を入れてください｡");
  EXPECT_EQ(fixture.dialogs.lastTitle, "ユーザー名入力");
  selection.Command1_Click();
  // Names are padded to the fixed width: 5 letters and 15 spaces make 20. The answer given to the
  // second click has left this entry alone.
  EXPECT_EQ(Entries(selection)[0], "Alice" + QString(15, ' '));
  EXPECT_TRUE(selection.List1->selectedItems().isEmpty());

  // With a row selected, Create names that slot instead of the first. It takes the third answer,
  // whose 26 letters end at T once cut.
  selection.List1->setCurrentRow(4);
  selection.Command1_Click();
  EXPECT_EQ(Entries(selection)[4], "ABCDEFGHIJKLMNOPQRST");  // cut to 20 characters

  // A double-click with nothing selected (the list was just refilled) does nothing.
  selection.List1_DblClick();
  EXPECT_EQ(fixture.program().LoadedMainWindow(), nullptr);
  // Naming alone writes nothing: the names given so far are held in memory, and the file stays
  // empty until a player is chosen.
  EXPECT_TRUE(fixture.Bytes("User.Dat").empty());

  // A slot without a name is named first, in the name box.
  fixture.dialogs.inputs = {"Carol"};
  selection.List1->setCurrentRow(6);
  // One double-click does two things here: it asks for the missing name, then goes on to load the
  // main window with that player.
  selection.List1_DblClick();
  ASSERT_NE(fixture.program().LoadedMainWindow(), nullptr);
  const auto users = fixture.Bytes("User.Dat");
  // All eight slots are written at once, 128 bytes each, so 8 × 128 = 1024. A record starts with
  // its 20-byte name: row 4 begins at 4 × 128 = 512 and row 6 at 6 × 128 = 768.
  ASSERT_EQ(users.size(), 1024u);
  EXPECT_EQ(std::string(users.begin(), users.begin() + 20), "Alice" + std::string(15, ' '));
  EXPECT_EQ(std::string(users.begin() + 512, users.begin() + 532), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(std::string(users.begin() + 768, users.begin() + 788), "Carol" + std::string(15, ' '));
  // The player number is the row counted from zero, not from one.
  EXPECT_EQ(fixture.program().Roster().usernum, 6);
}

// The first program stays alive to the end of the test, because it is what keeps User.Dat in use
// while the second one starts.
TEST(SelectionWindow, SecondCopyInTheSameFolderEndsWithAClearMessage) {
  WindowFixture first;
  first.ChoosePlayer(0, QStringLiteral("XYZ"));
  const auto usersBefore = first.Bytes("User.Dat");

  testing::RecordingSound sound;
  testing::ScriptedDialogs dialogs;
  testing::ScriptedRandom random;
  testing::FixedClock clock;
  testing::RecordedEnd end;
  GameProgram second(Services{sound,
                              dialogs,
                              random,
                              clock,
                              end,
                              [] { return std::make_unique<testing::ManualTimer>(); },
                              first.DataFile("User.Dat").parent_path(),
                              {MOGPON_TEST_ASSET_DIR}});
  // Start reports the refusal by its return value as well as through the end, which is asked
  // exactly once, with status 1.
  EXPECT_FALSE(second.Start());
  EXPECT_TRUE(second.failed());
  EXPECT_EQ(end.statuses, std::vector<int>{1});
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0], QStringLiteral("「User.Dat」は、ほかに起動中のモグポン２が使っています。\n"
                                                "そちらを終了してから、もう一度起動してください。\n（%1）")
                                     .arg(QString::fromStdString(first.DataFile("User.Dat").string())));
  EXPECT_EQ(dialogs.lastTitle, "モグポン２");
  // The refused copy must not have touched the file the first one is using.
  EXPECT_EQ(first.Bytes("User.Dat"), usersBefore);
}

// The one folder serves for both data and pictures and starts out empty, so the data files can be
// made there but no picture is found.
TEST(SelectionWindow, MissingTargetPictureEndsTheProgramWithAMessage) {
  testing::RecordingSound sound;
  testing::ScriptedDialogs dialogs;
  testing::ScriptedRandom random;
  testing::FixedClock clock;
  testing::RecordedEnd end;
  const QTemporaryDir made(QDir::tempPath() + "/mogpon-no-pictures-XXXXXX");
  ASSERT_TRUE(made.isValid());
  // The path goes over as UTF-16, so a temporary folder with letters outside ASCII does not pass
  // through a narrow encoding.
  const std::filesystem::path folder = made.path().toStdU16String();
  {
    GameProgram program(Services{
        sound, dialogs, random, clock, end, [] { return std::make_unique<testing::ManualTimer>(); }, folder, {folder}});
    // The start itself succeeds: the picture is not missed until a player is chosen and the main
    // window is wanted.
    ASSERT_TRUE(program.Start());
    dialogs.inputs = {"XYZ"};
    program.SelectionWindow()->List1->setCurrentRow(0);
    program.SelectionWindow()->List1_DblClick();
    EXPECT_TRUE(program.failed());
    EXPECT_EQ(end.statuses, std::vector<int>{1});
    // The name box is not counted among the messages, so the single entry is the error.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // Qt gives paths with forward slashes on every platform, while the message shows the
    // platform's own separators.
    EXPECT_EQ(dialogs.messages[0], "画像ファイル「DECO1.BMP」が見つかりません。\n探したフォルダー:\n" +
                                       QDir::toNativeSeparators(made.path()));
  }
}

// Every message that ends the program is in Japanese; only the names of files and folders,
// and what an unexpected error says of itself, are as they are.
TEST(ErrorMessages, AreJapanese) {
  const std::filesystem::path file = "/home/player/games/mogpon/User.Dat";
  std::vector<QString> texts;
  for (const auto operation : {DataFileError::Operation::Open, DataFileError::Operation::Lock,
                               DataFileError::Operation::Read, DataFileError::Operation::Write}) {
    // Each operation is paired with each code. The system's own description is passed in too, and
    // English wording from it that reached the message would fail the letter check below.
    for (const int code : testing::SystemErrorCodesToTry())
      texts.push_back(DataErrorText(DataFileError(file, operation, std::strerror(code), code)));
  }
  const std::vector<std::filesystem::path> folders = {"/home/player/games/mogpon", MOGPON_TEST_ASSET_DIR};
  texts.push_back(PictureErrorText(folders, "DECO1.BMP"));                        // found, not a picture
  texts.push_back(PictureErrorText({"/home/player/games/mogpon"}, "DECO1.BMP"));  // not found
  texts.push_back(UnexpectedErrorText(std::runtime_error("")));
  const std::filesystem::path folder = "/home/player/.local/share/mogpon2";
  for (const auto error : {std::errc::permission_denied, std::errc::read_only_file_system, std::errc::not_a_directory,
                           std::errc::file_exists, std::errc::no_space_on_device})
    texts.push_back(DataFolderErrorText(folder, std::make_error_code(error)));
  texts.push_back(DataFolderErrorText({}, std::make_error_code(std::errc::no_such_file_or_directory)));
  texts.push_back(DataFolderErrorText(folder, std::make_error_code(std::errc::illegal_byte_sequence)));
  texts.push_back(DataFolderErrorText(folder, DataFolderProblem::NotPrivate));
  texts.push_back(
      DataErrorText(DataFileError(file, DataFileError::Operation::Open, std::string(DataFileError::kSymbolicLink))));
  QStringList names;
  // Whole paths are listed before the bare file names, so a full path is taken out in one piece
  // rather than losing its last part first.
  for (const std::filesystem::path& path : {file, folder, folders[0], folders[1]})
    names << testing::PathSpellings(path);
  names << QStringLiteral("User.Dat") << QStringLiteral("DECO1.BMP") << QStringLiteral("deco1.bmp");
  for (const QString& text : texts) {
    QString words = text;
    for (const QString& name : names) words.remove(name);
    // With the names removed, a single ASCII letter left over counts as untranslated text. The
    // failure prints the message as it was before the removal.
    EXPECT_FALSE(words.contains(QRegularExpression("[A-Za-z]"))) << text.toStdString();
  }
}

TEST(SettingsDialog, ShowsTheSettingsAndAcceptingKeepsTheStartButtonRules) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  main.mnuOptionEnabled_Click();
  Form2* dialog = fixture.program().SettingsWindow();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Label1->text(), "30");
  EXPECT_EQ(dialog->Label3->text(), "13");
  // Opening the settings disables the start button. Both ways out of the dialog, accepting and
  // cancelling, have to enable it again.
  EXPECT_FALSE(main.Command1->isEnabled());
  dialog->OKbt_Click();  // accepted unchanged: 750 ms becomes level 13's 760 ms
  EXPECT_EQ(main.Settings.SpeedA, 760);
  EXPECT_EQ(main.Settings.Jikan, 30);
  EXPECT_TRUE(main.Command1->isEnabled());

  main.mnuOptionEnabled_Click();
  // The dialog is fetched again after reopening, since the pointer from the first opening may no
  // longer be valid.
  dialog = fixture.program().SettingsWindow();
  ASSERT_NE(dialog, nullptr);
  dialog->bi->setValue(30);
  dialog->ba->setValue(180);
  // The label follows the controls at once, before anything is accepted, so a changed label does
  // not mean changed settings.
  EXPECT_EQ(dialog->Label3->text(), "30");
  dialog->close();  // the close box cancels
  // Still the 760 ms from the first acceptance: the values set just above went no further than the
  // dialog.
  EXPECT_EQ(main.Settings.SpeedA, 760);
  EXPECT_TRUE(main.Command1->isEnabled());
}

}  // namespace
}  // namespace mogpon

namespace mogpon {
namespace {

TEST(MainWindow, ClosingItClosesEveryOtherWindowAndTheTune) {
  testing::WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  main.mnuGameHiscore_Click();
  main.mnuOptionEnabled_Click();
  ASSERT_NE(fixture.program().HighScoreWindow(), nullptr);
  ASSERT_NE(fixture.program().SettingsWindow(), nullptr);
  // Emptied after both windows are open, so the exact comparison at the end sees just what closing
  // causes.
  fixture.sound.Clear();

  main.mnuGameExit_Click();
  // Objects given to deleteLater are destroyed when this event is delivered. No event loop is
  // running here to do that, so it is sent by hand before the pointers are checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(fixture.program().HighScoreWindow(), nullptr);
  EXPECT_EQ(fixture.program().SettingsWindow(), nullptr);
  EXPECT_EQ(fixture.program().LoadedMainWindow(), nullptr);
  // The whole log is compared, so the order counts, main before score, and an additional sound
  // call during closing would fail the test.
  EXPECT_EQ(fixture.sound.log, (std::vector<std::string>{"main close", "score close"}));
}

}  // namespace
}  // namespace mogpon

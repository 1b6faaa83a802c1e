// SPDX-License-Identifier: GPL-2.0-or-later
// With the desktop's language English (the suite runs this program with LANGUAGE=en), every
// text a player can see is English: the windows, their menus and mnemonics, the boxes, the
// name box's notes, the countdown and the result, the error messages and Qt's own dialogs.
// Only data keeps its own letters (the players' names), and the data files keep names in
// code page 932 as under Japanese.
#include <QAbstractButton>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <stdexcept>

#include "windows/controls.h"
#include "windows/form1.h"
#include "windows/form2.h"
#include "windows/form3.h"
#include "windows/form4.h"
#include "windows/language.h"
#include "windows/name_box.h"
#include "windows/program.h"
#include "windows/services.h"
#include "windows/texts.h"
#include "system_error_codes.h"
#include "window_test_support.h"

namespace mogpon {
namespace {

using testing::WindowFixture;

// Kana, kanji, Japanese punctuation and the full-width and half-width forms.
bool HasJapanese(const QString& text) {
  static const QRegularExpression japanese(
      QStringLiteral("[\\x{3000}-\\x{30FF}\\x{3400}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
  return text.contains(japanese);
}

// A menu's title and its items, its submenus' too.
void AddMenuTexts(const QMenu* menu, QStringList& texts) {
  texts << menu->title();
  for (const QAction* action : menu->actions()) {
    if (action->menu()) AddMenuTexts(action->menu(), texts);
    else if (!action->isSeparator()) texts << action->text();
  }
}

// Every text a window shows of its own: its title, its labels, buttons and frames, and the
// menus of its menu bar.
QStringList TextsOf(const QWidget* window) {
  QStringList texts{window->windowTitle()};
  for (const QLabel* label : window->findChildren<QLabel*>()) texts << label->text();
  for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) texts << button->text();
  for (const QGroupBox* frame : window->findChildren<QGroupBox*>()) texts << frame->title();
  for (const QMenuBar* bar : window->findChildren<QMenuBar*>())
    for (const QAction* action : bar->actions())
      if (action->menu()) AddMenuTexts(action->menu(), texts);
  texts.removeAll(QString());
  return texts;
}

// The texts with the data in them taken out: what the player typed, quoted in “”.
QStringList WithoutQuotedData(QStringList texts) {
  static const QRegularExpression quoted(QStringLiteral("“[^”]*”"));
  for (QString& text : texts) text.remove(quoted);
  return texts;
}

std::vector<std::string> JapaneseIn(const QStringList& texts) {
  std::vector<std::string> found;
  for (const QString& text : texts)
    if (HasJapanese(text)) found.push_back(text.toStdString());
  return found;
}

TEST(English, IsTheLanguageChosenFromTheDesktop) {
  ASSERT_EQ(ChooseLanguage(QLocale::system().uiLanguages()).language(), QLocale::English)
      << "this program is run with LANGUAGE=en";
  EXPECT_EQ(ProgramTitle(), "Mogpon 2");
}

TEST(English, EveryWindowBoxAndNoteIsEnglish) {
  WindowFixture fixture;
  ASSERT_TRUE(fixture.program().Start());
  Form4& selection = *fixture.program().SelectionWindow();
  EXPECT_EQ(selection.windowTitle(), "Welcome to Mogpon's World");
  QStringList texts = TextsOf(&selection);

  // The name box as the selection window opens it, with each note it gives.
  selection.Command1_Click();
  NameBox box(nullptr, fixture.dialogs.lastPrompt, fixture.dialogs.lastTitle);
  box.show();
  texts << TextsOf(&box);
  for (const QString& paste : {QStringLiteral("Taro"), QStringLiteral("𠮷"), QStringLiteral("ABCDEFGHIJKLMN〜"),
                               QStringLiteral("ABCDEFGHIJKLMNOPQRSTU")}) {
    box.Edit()->insert(paste);
    texts << box.StatusText();
  }
  box.close();

  // The main window, the settings dialog and the table; a game with two hits in three
  // shots, its countdown at every tick, its result and the table it opens; the user menu's
  // figures.
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("たろう"));
  EXPECT_EQ(main.windowTitle(), "Mogpon 2");
  const QString name = QStringLiteral("たろう") + QString(17, ' ');
  EXPECT_EQ(main.mnuUser->title(), name);  // data, as it is
  QStringList mainTexts = TextsOf(&main);
  EXPECT_EQ(mainTexts.removeAll(name), 1);
  texts << mainTexts;
  main.mnuOptionEnabled_Click();
  texts << TextsOf(fixture.program().SettingsWindow());
  fixture.program().SettingsWindow()->NObt_Click();
  main.mnuGameHiscore_Click();
  texts << TextsOf(fixture.program().HighScoreWindow());
  fixture.program().HighScoreWindow()->close();

  main.Command1_Click();
  main.DECO_Click();
  main.DECO_Click();
  main.Form_Click();
  QStringList countdown;
  while (main.Play.running() && fixture.timer().Fire()) countdown << main.Label3->text();
  EXPECT_EQ(countdown.front(), "Doom in 30 seconds");
  EXPECT_TRUE(countdown.contains("Doom in 1 second"));
  ASSERT_EQ(fixture.dialogs.messages.size(), 1u);
  EXPECT_EQ(fixture.dialogs.messages[0], "You scored 20 points with 66% accuracy. Overall score: 13.2");
  EXPECT_EQ(fixture.dialogs.lastTitle, "Mogpon 2");
  ASSERT_NE(fixture.program().HighScoreWindow(), nullptr);
  texts << TextsOf(fixture.program().HighScoreWindow());
  fixture.program().HighScoreWindow()->close();
  main.mnuUAvScore_Click();
  main.mnuUAbSyot_Click();
  ASSERT_EQ(fixture.dialogs.messages.size(), 3u);
  texts << countdown << fixture.dialogs.messages.back() << fixture.dialogs.messages[1] << fixture.dialogs.lastTitle;

  EXPECT_EQ(JapaneseIn(WithoutQuotedData(texts)), std::vector<std::string>{});
}

// The messages that end the program; only the names of files and folders are as they are.
TEST(English, ErrorMessagesAreEnglish) {
  const std::filesystem::path file = "/home/プレイヤー/mogpon/User.Dat";
  QStringList texts;
  for (const auto operation : {DataFileError::Operation::Open, DataFileError::Operation::Lock,
                               DataFileError::Operation::Read, DataFileError::Operation::Write}) {
    for (const int code : testing::SystemErrorCodesToTry())
      texts << DataErrorText(DataFileError(file, operation, std::strerror(code), code));
  }
  const std::vector<std::filesystem::path> folders = {"/home/プレイヤー/mogpon", MOGPON_TEST_ASSET_DIR};
  texts << PictureErrorText(folders, "DECO1.BMP");                      // found, not a picture
  texts << PictureErrorText({"/home/プレイヤー/mogpon"}, "DECO1.BMP");  // not found
  texts << UnexpectedErrorText(std::runtime_error("no CP932 to UTF-8 conversion"));
  // The folders' names are the player's and the checkout's, in whatever language.
  for (QString& text : texts)
    for (const std::filesystem::path& folder : folders)
      for (const QString& spelling : testing::PathSpellings(folder)) text.remove(spelling);
  EXPECT_EQ(JapaneseIn(texts), std::vector<std::string>{});
  EXPECT_EQ(texts.back(), "Mogpon 2 has to close because of an error.\n(Details: no CP932 to UTF-8 conversion)");
}

TEST(English, QtsOwnDialogsAreEnglish) {
  QtDialogs dialogs;
  const struct {
    const char* dialog;
    std::function<void()> open;
    QStringList expected;
  } cases[] = {
      {"colour picker",
       [&] { EXPECT_EQ(dialogs.PickColour(nullptr, Qt::red), std::nullopt); },
       {"Select Color", "OK", "Cancel"}},
      {"name box",
       [&] { EXPECT_EQ(dialogs.InputName(nullptr, "Enter your name.", "Player Name"), ""); },
       {"OK", "Cancel"}},
  };
  for (const auto& c : cases) {
    const QStringList texts = testing::ModalDialogTexts(c.open);
    ASSERT_FALSE(texts.isEmpty()) << c.dialog;
    for (const QString& text : c.expected) EXPECT_TRUE(texts.contains(text)) << c.dialog << ": " << text.toStdString();
    EXPECT_EQ(JapaneseIn(texts), std::vector<std::string>{}) << c.dialog;
  }
}

// Each item of the menu bar and of every menu has an access key, none shared within a menu,
// and the keys open what their items say: Alt+O, then the settings item's key.
TEST(English, EveryMenuItemHasItsOwnAccessKey) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("Taro"));
  // The player's menu, whose title is the name as it is, is looked at for its items only.
  std::vector<const QWidget*> menus{main.menuBar(), main.mnuUser};
  for (std::size_t i = 0; i < menus.size(); ++i) {
    std::set<QString> keys;
    for (const QAction* action : menus[i]->actions()) {
      if (action->isSeparator() || action == main.mnuUser->menuAction()) continue;
      const QString key = QKeySequence::mnemonic(action->text()).toString();
      EXPECT_FALSE(key.isEmpty()) << action->text().toStdString();
      EXPECT_TRUE(keys.insert(key).second) << key.toStdString() << " twice, at " << action->text().toStdString();
      if (action->menu()) menus.push_back(action->menu());
    }
  }

  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  QTest::keyClick(&main, QKeySequence::mnemonic(main.mnuOption->title())[0].key(), Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main.mnuOption));
  QTest::keyClick(main.mnuOption, QKeySequence::mnemonic(main.mnuOptionEnabled->text())[0].key());
  EXPECT_NE(fixture.program().SettingsWindow(), nullptr);
}

TEST(English, NamesAreSavedInCodePage932AsEver) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(2, QStringLiteral("たろう"));
  main.Command1_Click();
  main.mnuGameStop_Click();
  std::vector<unsigned char> name = {0x82, 0xBD, 0x82, 0xEB, 0x82, 0xA4};
  name.resize(20, ' ');
  const auto users = fixture.Bytes("User.Dat");
  const auto scores = fixture.Bytes("Hscore.DAT");
  ASSERT_EQ(users.size(), 1024u);
  ASSERT_EQ(scores.size(), 1280u);
  EXPECT_EQ(std::vector<unsigned char>(users.begin() + 256, users.begin() + 276), name);
  EXPECT_EQ(std::vector<unsigned char>(scores.begin(), scores.begin() + 20), name);
}

}  // namespace
}  // namespace mogpon

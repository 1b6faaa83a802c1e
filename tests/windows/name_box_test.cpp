// The name box takes only what User.Dat keeps of a name, says in Japanese how much room is
// left and why it refused a character, and the name it gives is the name the next start
// lists.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "data/user_roster.h"
#include "windows/name_box.h"

namespace mogpon {
namespace {

enum class Way { Keys, Paste };

// Types text as a player does: ASCII on the keyboard, everything else one character at a
// time committed by the input method; or pastes it at once.
void Enter(QLineEdit& edit, const QString& text, Way way) {
  if (way == Way::Paste) {
    edit.insert(text);
    return;
  }
  for (const char32_t c : text.toUcs4()) {
    const QString character = QString::fromUcs4(&c, 1);
    if (c < 0x80) {
      QTest::keyClicks(&edit, character);
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(character);
      QApplication::sendEvent(&edit, &commit);
    }
  }
}

// The name slot 0 shows at the next start after the name was given to it and chosen.
QString NameAtNextStart(const QString& name) {
  std::random_device entropy;
  const auto folder = std::filesystem::temp_directory_path() / ("mogpon-name-" + std::to_string(entropy()));
  std::filesystem::create_directories(folder);
  {
    UserRoster roster;
    roster.LoadRoster(folder);
    roster.NameSlot(name.toStdU16String());
    roster.ChoosePlayer(0);
  }
  QString shown;
  {
    UserRoster next;
    shown = QString::fromStdU16String(next.LoadRoster(folder)[0].Chars());
  }  // closed: Windows removes no file that is open
  std::filesystem::remove_all(folder);
  return shown;
}

const QString kTooLong = QStringLiteral("ユーザー名は半角20文字（全角10文字）までです。");

TEST(NameBox, TakesOnlyWhatTheFileKeepsAndSaysWhy) {
  const struct {
    QString typed;
    Way way;
    QString kept;  // what the box holds afterwards
    QString note;  // what it says below the text
  } cases[] = {
      {"Taro", Way::Keys, "Taro", "あと半角16文字分（全角8文字分）入ります。"},
      {"", Way::Keys, "", "あと半角20文字分（全角10文字分）入ります。"},
      // Full-width: ten fill the twenty bytes.
      {"すーぱーもぐらたたきの名人さまです", Way::Keys, "すーぱーもぐらたたき", kTooLong},
      {"もぐら", Way::Keys, "もぐら", "あと半角14文字分（全角7文字分）入ります。"},
      // Half-width katakana take one byte each.
      {"ｽｰﾊﾟｰﾓｸﾞﾗﾀﾀｷﾉﾒｲｼﾞﾝｻﾏﾃﾞｽ", Way::Keys, "ｽｰﾊﾟｰﾓｸﾞﾗﾀﾀｷﾉﾒｲｼﾞﾝｻﾏ", kTooLong},
      // Characters code page 932 does not have are refused by name.
      {"José", Way::Keys, "Jos", "「é」(U+00E9)は、\nユーザー名に使えない文字です。"},
      {"José Zoë 𠮷", Way::Keys, "Jos Zo ", "「𠮷」(U+20BB7)は、\nユーザー名に使えない文字です。"},
      {"A\u0301", Way::Keys, "A", "「\u25CC\u0301」(U+0301)は、\nユーザー名に使えない文字です。"},
      // 20 bytes fit, the 21st does not.
      {"ABCDEFGHIJKLMNOPQRST", Way::Keys, "ABCDEFGHIJKLMNOPQRST", "これ以上は入りません。\n" + kTooLong},
      {"ABCDEFGHIJKLMNOPQRSTU", Way::Keys, "ABCDEFGHIJKLMNOPQRST", kTooLong},
      {"ABCDEFGHIJKLMNOPQRS", Way::Keys, "ABCDEFGHIJKLMNOPQRS", "あと半角1文字分入ります。"},
      // A double-byte character that would take bytes 20 and 21.
      {"ABCDEFGHIJKLMNOPQRSあ", Way::Keys, "ABCDEFGHIJKLMNOPQRS", kTooLong},
      {"ABCDEFGHIJKLMNOPQRあ", Way::Keys, "ABCDEFGHIJKLMNOPQRあ", "これ以上は入りません。\n" + kTooLong},
      // A paste goes in whole or not at all.
      {"ABCDEFGHIJKLMNOPQRSTU", Way::Paste, "", kTooLong},
      {"José", Way::Paste, "", "「é」(U+00E9)は、\nユーザー名に使えない文字です。"},
      {"もぐらたたき", Way::Paste, "もぐらたたき", "あと半角8文字分（全角4文字分）入ります。"},
      // What the file keeps as a look-alike goes in as that look-alike, and the box says so.
      {"ポン〜", Way::Keys, "ポン～", "「〜」は「～」として入ります。\nあと半角14文字分（全角7文字分）入ります。"},
      {"¥100", Way::Keys, "\\100", "あと半角16文字分（全角8文字分）入ります。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    NameBox box(nullptr, QStringLiteral("ユーザー名を入れてください｡"), QStringLiteral("ユーザー名入力"));
    box.show();
    Enter(*box.Edit(), c.typed, c.way);
    EXPECT_EQ(box.Edit()->text(), c.kept);
    EXPECT_EQ(box.StatusText(), c.note);
    // Whatever the box holds is what the next start lists, padded to 20 characters.
    EXPECT_EQ(NameAtNextStart(box.Edit()->text()), c.kept + QString(20 - c.kept.size(), u' '));
  }
}

TEST(NameBox, SaysTheRoomLeftAgainOnceARefusedCharacterIsGone) {
  NameBox box(nullptr, QStringLiteral("ユーザー名を入れてください｡"), QStringLiteral("ユーザー名入力"));
  box.show();
  EXPECT_EQ(box.StatusText(), "あと半角20文字分（全角10文字分）入ります。");
  Enter(*box.Edit(), QStringLiteral("すーぱーもぐらたたきの"), Way::Keys);
  EXPECT_EQ(box.StatusText(), kTooLong);
  QTest::keyClick(box.Edit(), Qt::Key_Backspace);
  EXPECT_EQ(box.StatusText(), "あと半角2文字分（全角1文字分）入ります。");
  Enter(*box.Edit(), QStringLiteral("の"), Way::Keys);
  EXPECT_EQ(box.Edit()->text(), "すーぱーもぐらたたの");
}

}  // namespace
}  // namespace mogpon

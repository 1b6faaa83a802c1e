// SPDX-License-Identifier: GPL-2.0-or-later
#include "keys.h"

#include <QCoreApplication>
#include <QStringList>

namespace mogpon {

namespace {

// Holds the main window's shortcuts and builds the translated key table from them. ShortcutsOf is
// the one source for those keys: Listed turns its answer into text, and KeyTable puts that text
// beside descriptions looked up through Text. The table is built anew on each call, so it follows
// the translator installed at that moment.
QString Text(const char* source) { return QCoreApplication::translate("mogpon::Keys", source); }

QString Listed(KeyCommand command) {
  QStringList keys;
  // The portable form keeps Qt's untranslated key names, so Start reads "Esc, Ctrl+N" in any
  // language.
  for (const QKeySequence& key : ShortcutsOf(command)) keys << key.toString(QKeySequence::PortableText);
  return keys.join(QStringLiteral(", "));
}

}  // namespace

// The order within a list matters, as the first key is the one the menu item shows. A new command
// needs a case here, or it gets an empty list and so no shortcut.
QList<QKeySequence> ShortcutsOf(KeyCommand command) {
  switch (command) {
    // Esc is the game's own start key; Ctrl+N is every desktop's.
    case KeyCommand::Start: return {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_N)};
    case KeyCommand::Pause: return {QKeySequence(Qt::Key_P), QKeySequence(Qt::Key_Pause)};
    case KeyCommand::Stop: return {QKeySequence(Qt::CTRL | Qt::Key_S)};
    case KeyCommand::HighScores: return {QKeySequence(Qt::CTRL | Qt::Key_H)};
    case KeyCommand::Quit: return {QKeySequence(Qt::CTRL | Qt::Key_Q)};
    case KeyCommand::Sound: return {QKeySequence(Qt::CTRL | Qt::Key_M)};
    case KeyCommand::Help: return {QKeySequence(Qt::Key_F1)};
  }
  return {};
}

std::vector<KeyUse> KeyTable() {
  // QT_TRANSLATE_NOOP only marks the literal for the translation tools and yields it unchanged;
  // Text does the lookup. Both must name the same context, "mogpon::Keys", or the text stays
  // Japanese.
  const QString list = Text(QT_TRANSLATE_NOOP("mogpon::Keys", "ユーザー一覧"));
  const QString main = Text(QT_TRANSLATE_NOOP("mogpon::Keys", "メイン画面"));
  const QString settings = Text(QT_TRANSLATE_NOOP("mogpon::Keys", "細かな設定の画面"));
  const QString scores = Text(QT_TRANSLATE_NOOP("mogpon::Keys", "優秀救出（叩き）者の表"));
  const QString help = Text(QT_TRANSLATE_NOOP("mogpon::Keys", "遊び方の画面"));
  // Rows with Listed follow ShortcutsOf by themselves. The keys written out as literals belong to
  // handlers elsewhere, such as the help window's keyPressEvent, and have to be changed together
  // with them.
  return {
      {list, QStringLiteral("Enter"),
       Text(QT_TRANSLATE_NOOP("mogpon::Keys", "帯のある枠を選ぶ（名前のない枠は先に名前を聞く）"))},
      {list, QStringLiteral("↑ ↓"), Text(QT_TRANSLATE_NOOP("mogpon::Keys", "帯をほかの枠へ動かす"))},
      {list, QStringLiteral("Tab, Enter"),
       Text(QT_TRANSLATE_NOOP("mogpon::Keys", "作成ボタンで選んだ枠に名前をつける"))},
      {main, Listed(KeyCommand::Start), Text(QT_TRANSLATE_NOOP("mogpon::Keys", "ゲームを始める"))},
      {main, Listed(KeyCommand::Pause), Text(QT_TRANSLATE_NOOP("mogpon::Keys", "ゲームを一時停止する、また続ける"))},
      {main, Listed(KeyCommand::Stop), Text(QT_TRANSLATE_NOOP("mogpon::Keys", "ゲームを中止する"))},
      {main, Listed(KeyCommand::HighScores), Text(QT_TRANSLATE_NOOP("mogpon::Keys", "優秀救出（叩き）者の表を開く"))},
      {main, Listed(KeyCommand::Sound), Text(QT_TRANSLATE_NOOP("mogpon::Keys", "音を消す、また鳴らす"))},
      {main, Listed(KeyCommand::Help), Text(QT_TRANSLATE_NOOP("mogpon::Keys", "この遊び方を開く"))},
      {main, Listed(KeyCommand::Quit), Text(QT_TRANSLATE_NOOP("mogpon::Keys", "モグポン２を終わる"))},
      {main, QStringLiteral("Alt+G, Alt+O"),
       Text(QT_TRANSLATE_NOOP("mogpon::Keys", "メニューを開く（下線の文字で項目を選ぶ）"))},
      {settings, QStringLiteral("Tab, ← →"),
       Text(QT_TRANSLATE_NOOP("mogpon::Keys", "バーとボタンの間を移り、矢印でバーを動かす"))},
      {settings, QStringLiteral("Enter"), Text(QT_TRANSLATE_NOOP("mogpon::Keys", "選ばれているボタンを押す"))},
      {settings, QStringLiteral("Esc"), Text(QT_TRANSLATE_NOOP("mogpon::Keys", "キャンセル"))},
      {scores, QStringLiteral("Esc, Enter"), Text(QT_TRANSLATE_NOOP("mogpon::Keys", "表を閉じる"))},
      {help, QStringLiteral("Esc, Enter"), Text(QT_TRANSLATE_NOOP("mogpon::Keys", "遊び方を閉じる"))},
  };
}

}  // namespace mogpon

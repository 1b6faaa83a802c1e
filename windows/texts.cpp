// SPDX-License-Identifier: GPL-2.0-or-later
#include "texts.h"

#include <QCoreApplication>

#include "game/number_text.h"

namespace mogpon {

namespace {

// Callers widen to std::int64_t first: a plain int would be ambiguous between this overload and
// the float one.
QString Number(std::int64_t value) { return QString::fromStdString(IntegerText(value)); }
QString Number(float value) { return QString::fromStdString(SingleText(value)); }

}  // namespace

// Looked up at each call, so the title follows whichever translator is installed at that moment.
QString ProgramTitle() { return QCoreApplication::translate("mogpon::Texts", "モグポン２"); }

QString CountdownText(const TickResult& tick) {
  // Any fraction is dropped, because %n takes a whole number, which also selects the plural form
  // in a translation.
  const int seconds = static_cast<int>(tick.secondsLeft);
  return QCoreApplication::translate("mogpon::Texts", "世界崩壊まであと%n秒", "the countdown", seconds);
}

QString PausedText() {
  return QCoreApplication::translate("mogpon::Texts", "一時停止中（Pで再開）", "the countdown's place while paused");
}

QString AboutTitle() {
  return QCoreApplication::translate("mogpon::Texts", "%1について", "the About box's title").arg(ProgramTitle());
}

// All three arguments go into one arg call, so a percent sign inside one is not taken for a
// placeholder. MOGPON_VERSION must be a string literal, and qVersion names the Qt loaded at run
// time.
QString AboutText() {
  return QCoreApplication::translate(
             "mogpon::Texts",
             "%1　バージョン %2\n\n"
             "プログラム、絵、効果音、曲: GNU 一般公衆利用許諾書 第2版またはそれ以降（GPL-2.0-or-later）\n\n"
             "フォント: Monapo、IPA P ゴシック、IPA P 明朝（IPA フォントライセンス v1.0）\n"
             "サウンドフォント: TimGM6mb（GPL-2）\n"
             "ライブラリ: Qt %3（LGPL-3）、SDL 2（zlib）、FluidSynth（LGPL-2.1 以降）",
             "the About box: program title, version, Qt's version")
      .arg(ProgramTitle(), QStringLiteral(MOGPON_VERSION), QString::fromLatin1(qVersion()));
}

QString ResultText(const GameResult& result) {
  // The rate is empty for a game without a shot, so it is tested before being dereferenced below;
  // the percent sign then stands with no number.
  if (!result.rate)
    return QCoreApplication::translate("mogpon::Texts", "%1点，シュート率％，総合%2",
                                       "the result of a game without a shot: points, overall score")
        .arg(Number(std::int64_t{result.points}), Number(result.overall));
  return QCoreApplication::translate("mogpon::Texts", "%1点，シュート率%2％，総合%3",
                                     "the result of a game: points, shot rate in percent, overall score")
      .arg(Number(std::int64_t{result.points}), Number(*result.rate), Number(result.overall));
}

QString AverageScoreMessage(const UserRecord& slot) {
  return QCoreApplication::translate("mogpon::Texts", "%1", "the player's average score")
      .arg(Number(std::int64_t{slot.Average}));
}

std::optional<QString> ShotRateMessage(const UserRecord& slot) {
  const auto rate = ShotRate(slot);
  if (!rate) return std::nullopt;
  // Only %1 is a placeholder; the last percent sign is printed as it stands.
  return QCoreApplication::translate("mogpon::Texts", "%1%", "the player's shot rate in percent").arg(Number(*rate));
}

QString PrintedNumber(long long value) {
  // Zero counts as not negative: 0 gives " 0 ", while -5 gives "-5 ".
  return (value < 0 ? QString::number(value) : " " + QString::number(value)) + " ";
}

QString DisplayName(const std::u16string& chars) {
  QString text = QString::fromStdU16String(chars);
  // Removes NULs anywhere in the name, not just at its end.
  text.remove(QChar(u'\0'));
  return text;
}

QString MenuName(const std::u16string& chars) {
  QString text = QString::fromStdU16String(chars);
  // Swaps one for one where DisplayName deletes, so the length is unchanged.
  return text.replace(QChar(u'\0'), QChar(u' '));
}

QString LiteralMenuText(const QString& text) {
  // Copied because replace edits in place. "A&B" becomes "A&&B", which a Qt menu draws as "A&B".
  QString literal = text;
  return literal.replace("&", "&&");
}

}  // namespace mogpon

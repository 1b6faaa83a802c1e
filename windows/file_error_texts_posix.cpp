/*
 * Turns an errno value into a sentence for the player through one switch, where codes that mean
 * the same to the player share a text. The Japanese source text is the lookup key for the
 * translators installed at the time of the call, and is itself returned when none has a match. No
 * state is kept between calls.
 */
#include "file_error_texts.h"

#include <QCoreApplication>

#include <cerrno>

namespace mogpon {

// The texts are the windows' own (the program's context), worded beside them in one place.
QString SystemReasonText(int errorCode) {
  switch (errorCode) {
    case EACCES:
    case EPERM:
      return QCoreApplication::translate("mogpon::GameProgram", "この場所のファイルを読み書きする権限がありません。");
    case EROFS: return QCoreApplication::translate("mogpon::GameProgram", "書き込みのできない場所にあります。");
    case ENOSPC:
    case EDQUOT: return QCoreApplication::translate("mogpon::GameProgram", "ディスクの空きが足りません。");
    case EFBIG: return QCoreApplication::translate("mogpon::GameProgram", "ファイルの大きさが上限を超えます。");
    case EIO: return QCoreApplication::translate("mogpon::GameProgram", "ディスクの読み書き中にエラーが起きました。");
    case ENOENT:
    case ENOTDIR: return QCoreApplication::translate("mogpon::GameProgram", "フォルダーが見つかりません。");
    case EISDIR: return QCoreApplication::translate("mogpon::GameProgram", "その名前のフォルダーがあります。");
    case EMFILE:
    case ENFILE: return QCoreApplication::translate("mogpon::GameProgram", "開いているファイルが多すぎます。");
    case ENAMETOOLONG: return QCoreApplication::translate("mogpon::GameProgram", "フォルダーの名前が長すぎます。");
    case ELOOP: return QCoreApplication::translate("mogpon::GameProgram", "シンボリックリンクが循環しています。");
    case ENOLCK: return QCoreApplication::translate("mogpon::GameProgram", "ファイルをロックできません。");
    default:
      // Codes not listed above, 0 included, end here with their number shown: 22 reads エラー番号 22.
      // The number goes in after translation, so a translated text must keep %1.
      return QCoreApplication::translate("mogpon::GameProgram", "システムのエラーです（エラー番号 %1）。")
          .arg(errorCode);
  }
}

}  // namespace mogpon

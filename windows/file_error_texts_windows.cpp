/*
 * Turns a Windows error number into one sentence for the player, through a single switch. Codes
 * that come to the same thing for a player share a text. The Japanese sentence is itself the key
 * for the translation lookup, so changing its wording here loses the matching entry. A number with
 * no case of its own still gives a message, one that shows the number.
 */
#include "file_error_texts.h"

#include <QCoreApplication>

#include <windows.h>

namespace mogpon {

namespace {
constexpr DWORD kQuotaExceeded = 1295;  // ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack
}

// The texts are the windows' own (the program's context), worded beside them in one place.
QString SystemReasonText(int errorCode) {
  // Win32 error numbers are DWORDs, so the int is turned back into one: 5 stays 5 and matches
  // ERROR_ACCESS_DENIED.
  switch (static_cast<DWORD>(errorCode)) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return QCoreApplication::translate("mogpon::GameProgram", "この場所のファイルを読み書きする権限がありません。");
    case ERROR_WRITE_PROTECT:
      return QCoreApplication::translate("mogpon::GameProgram", "書き込みのできない場所にあります。");
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kQuotaExceeded: return QCoreApplication::translate("mogpon::GameProgram", "ディスクの空きが足りません。");
    case ERROR_FILE_TOO_LARGE:
      return QCoreApplication::translate("mogpon::GameProgram", "ファイルの大きさが上限を超えます。");
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
      return QCoreApplication::translate("mogpon::GameProgram", "ディスクの読み書き中にエラーが起きました。");
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return QCoreApplication::translate("mogpon::GameProgram", "フォルダーが見つかりません。");
    case ERROR_DIRECTORY: return QCoreApplication::translate("mogpon::GameProgram", "その名前のフォルダーがあります。");
    case ERROR_TOO_MANY_OPEN_FILES:
      return QCoreApplication::translate("mogpon::GameProgram", "開いているファイルが多すぎます。");
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return QCoreApplication::translate("mogpon::GameProgram", "フォルダーの名前が長すぎます。");
    case ERROR_CANT_RESOLVE_FILENAME:
      return QCoreApplication::translate("mogpon::GameProgram", "シンボリックリンクが循環しています。");
    case ERROR_LOCK_FAILED:
    case ERROR_NOT_LOCKED: return QCoreApplication::translate("mogpon::GameProgram", "ファイルをロックできません。");
    default:
      // The number is filled in after the lookup, so a translation has to keep the %1.
      return QCoreApplication::translate("mogpon::GameProgram", "システムのエラーです（エラー番号 %1）。")
          .arg(errorCode);
  }
}

}  // namespace mogpon

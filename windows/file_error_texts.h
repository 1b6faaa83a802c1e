#pragma once
// Why a call to the system failed, in the player's words. Each platform's own error codes
// (errno on POSIX, GetLastError() on Windows) are worded in one file of its own
// (file_error_texts_posix.cpp, file_error_texts_windows.cpp), in the same words.

#include <QString>

namespace mogpon {

QString SystemReasonText(int errorCode);

}  // namespace mogpon

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The texts the windows build from the rules' numbers, and the program's title, in the
// language the program speaks (see language.h). Each is one whole sentence with its
// numbers as arguments, so a translation can order and word it as its language does. In
// Japanese they are the rules' own texts, character for character.

#include <QString>

#include <optional>
#include <string>

#include "game/game_play.h"
#include "game/game_result.h"
#include "game/records.h"

namespace mogpon {

// "モグポン２": the main window's caption and the title of every message box.
QString ProgramTitle();

// What the countdown shows at a tick: "世界崩壊まであと30秒".
QString CountdownText(const TickResult& tick);
// What the countdown's place shows while a game is paused.
QString PausedText();

// The About box: the program's name and version, its licence, and the credits of the
// fonts, the soundfont and the libraries it uses.
QString AboutTitle();
QString AboutText();

// The result message of a finished game: "150点，シュート率75％，総合112.5".
QString ResultText(const GameResult& result);

// What the user menu's two commands show of a saved slot: its average score ("75"), and its
// shot rate ("25%", nothing without shots).
QString AverageScoreMessage(const UserRecord& slot);
std::optional<QString> ShotRateMessage(const UserRecord& slot);

// How a number prints in a text column: a blank (or the minus sign) before it and a blank
// after it: " 30 ".
QString PrintedNumber(long long value);

// A name of 20 characters as listed: NUL characters (a never-used slot) show as nothing.
QString DisplayName(const std::u16string& chars);
// A name of 20 characters as a menu caption: NUL characters show as spaces, so the menu of
// a never-named slot keeps its 20-character width and stays visible.
QString MenuName(const std::u16string& chars);

// A menu caption that shows text literally ("&" is not taken as an access key).
QString LiteralMenuText(const QString& text);

}  // namespace mogpon

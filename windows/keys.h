// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The keys the program answers to, in one table: the main window's menus take their
// shortcuts from it, the help window lists it, and the README's keyboard table is checked
// against it.

#include <QKeySequence>
#include <QList>
#include <QString>

#include <vector>

namespace mogpon {

// The main window's commands that have keys of their own.
enum class KeyCommand { Start, Pause, Stop, HighScores, Quit, Sound, Help };

// The command's keys, the one its menu item shows first.
QList<QKeySequence> ShortcutsOf(KeyCommand command);

// One row of the table, in the player's language: where the keys work ("main window"),
// the keys ("Esc, Ctrl+N", as Qt writes them) and what they do.
struct KeyUse {
  QString where;
  QString keys;
  QString does;
};

std::vector<KeyUse> KeyTable();

}  // namespace mogpon

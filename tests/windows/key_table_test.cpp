// SPDX-License-Identifier: GPL-2.0-or-later
// The README's keyboard table is the program's own table of keys, in English, row for row:
// what the help window lists is what the README says.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "windows/keys.h"

namespace mogpon {
namespace {

// The rows under the README's "Playing by keyboard" heading, each cell trimmed.
std::vector<std::vector<std::string>> ReadmeKeyRows() {
  std::ifstream readme(MOGPON_README);
  std::vector<std::vector<std::string>> rows;
  bool inSection = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("#", 0) == 0) inSection = line == "### Playing by keyboard";
    if (!inSection || line.rfind("| ", 0) != 0 || line.rfind("| Where ", 0) == 0) continue;
    std::vector<std::string> cells;
    for (std::size_t from = 2, bar; (bar = line.find(" | ", from)) != std::string::npos || from < line.size();) {
      if (bar == std::string::npos) bar = line.size() - 2;  // before the closing " |"
      cells.push_back(line.substr(from, bar - from));
      from = bar + 3;
    }
    rows.push_back(cells);
  }
  return rows;
}

TEST(KeyTable, TheReadmeListsTheProgramsKeysRowForRow) {
  std::vector<std::vector<std::string>> program;
  for (const KeyUse& use : KeyTable())
    program.push_back({use.where.toStdString(), use.keys.toStdString(), use.does.toStdString()});
  EXPECT_EQ(ReadmeKeyRows(), program);
}

}  // namespace
}  // namespace mogpon

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one thing the program remembers from run to run: whether the sound is on. The game's
// own settings (time limit, speed, colours, text size) start afresh each run. It is kept by
// Qt's own settings as an INI file.

#include <filesystem>

namespace mogpon {

class Preferences {
 public:
  // Kept in file; an empty path remembers nothing.
  explicit Preferences(std::filesystem::path file) : file_(std::move(file)) {}

  bool SoundOn() const;  // on until the player turns it off
  void SetSoundOn(bool on);

 private:
  std::filesystem::path file_;
};

// Where the preferences live: for a game that keeps its files in the player's data folder,
// in the platform's folder for settings; for a game that keeps them in the folder it is
// started in (as the portable copy does), beside them there.
std::filesystem::path PreferencesFile(bool inPlayersDataFolder);

}  // namespace mogpon

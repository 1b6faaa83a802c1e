// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The running program: the user roster and the services every window shares, and the
// four windows with their lifetimes.
//
// The program starts with the user selection window. The main window is created and
// loaded the first time another window touches it, and the program ends when the main
// window closes (taking every other window with it) or when the selection window closes
// before a player was chosen. An error that ends the program is shown in a message box
// first; the program then ends with status 1.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "data/record_file.h"
#include "data/user_roster.h"
#include "windows/form1.h"
#include "windows/form2.h"
#include "windows/form3.h"
#include "windows/form4.h"
#include "windows/services.h"

namespace mogpon {

class GameProgram : public QObject {
  Q_OBJECT
 public:
  explicit GameProgram(Services services);
  ~GameProgram() override;

  // Loads and shows the selection window. False when its load failed.
  bool Start();

  Services& services() { return services_; }
  UserRoster& Roster() { return roster_; }

  // The icon of the windows shown with the picture of that name: read from the asset
  // folders when the first of them opens, and the very same icon for every later one.
  // The platform's icon cache keeps a copy of each icon a window is given, so an icon read
  // afresh for each high-score window would stay in it, game after game.
  const QIcon& WindowIcon(const std::string& pictureName);

  // The main window, loaded on first touch; nullptr when its load failed.
  Form1* MainWindow();
  Form1* LoadedMainWindow() const { return form1_; }
  Form4* SelectionWindow() const { return form4_; }
  Form2* SettingsWindow() const { return form2_; }
  Form3* HighScoreWindow() const { return form3_; }

  // Opens the high-score window, or brings it to the front when it is open; newPlace marks
  // the entry a game just made.
  void OpenHighScores(int newPlace = 0);
  // Opens the settings dialog, or brings it to the front when it is open.
  void OpenSettings();

  // The main window has been unloaded: close every other window and end the program.
  void MainWindowUnloaded();

  // Shows text in a message box titled with the program's title, closes every window and
  // ends the program with status 1.
  void Fail(const QString& text);
  void Fail(const DataFileError& error);
  // An exception escaped an event handler: the same box and end, with what it says.
  void FailOnException(const std::exception& error);
  bool failed() const { return failed_; }

 private:
  void CloseAll();

  Services services_;
  UserRoster roster_;
  std::map<std::string, QIcon, std::less<>> windowIcons_;
  QPointer<Form1> form1_;
  QPointer<Form2> form2_;
  QPointer<Form3> form3_;
  QPointer<Form4> form4_;
  bool failed_ = false;
};

// What the player is told when a data file fails, when the data folder cannot be made,
// entered or used (empty: there was no home folder to put it in; see EnterDataFolder for
// the folders refused), or when anything else went wrong.
QString DataErrorText(const DataFileError& error);
QString DataFolderErrorText(const std::filesystem::path& folder, std::error_code error);
QString UnexpectedErrorText(const std::exception& error);
// What the player is told when a picture cannot be shown: the file found and not
// readable, or the folders it was looked for in, by absolute path.
QString PictureErrorText(const std::vector<std::filesystem::path>& folders, const std::string& fileName);

}  // namespace mogpon

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The help window (F1): how to play, the keys (keys.h) and where the program keeps its
// files, in the player's language. Esc, Enter or its close button closes it.

#include <QWidget>

#include <filesystem>

class QPushButton;
class QTextBrowser;

namespace mogpon {

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  // dataFolder holds User.Dat and Hscore.DAT, preferencesFile the remembered sound setting.
  HelpWindow(QWidget* parent, const std::filesystem::path& dataFolder, const std::filesystem::path& preferencesFile);

  QTextBrowser* Text = nullptr;
  QPushButton* CloseButton = nullptr;

 protected:
  // Esc and Enter close it, wherever the keyboard is in it.
  void keyPressEvent(QKeyEvent* event) override;
};

// The help window's text, as HTML.
QString HelpText(const std::filesystem::path& dataFolder, const std::filesystem::path& preferencesFile);

}  // namespace mogpon

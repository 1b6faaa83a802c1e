#pragma once
// The user selection window, where the program starts: it lists the eight user slots,
// lets the player name the clicked slot, and on a double-click makes that slot's user the
// player, opens the main window and closes itself.

#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

namespace mogpon {

class AutoLabel;
class GameProgram;

class Form4 : public QWidget {
  Q_OBJECT
 public:
  explicit Form4(GameProgram& program);

  QString UserName;  // the text last typed for a new name

  // The load sequence; false when it ended the program.
  bool Form_Load();
  void List1_Click();
  void List1_DblClick();
  // Enter or Return on the list: chooses the slot that carries the focus band.
  void List1_Return();
  void Command1_Click();

  QLabel* Image1 = nullptr;
  AutoLabel* Label1 = nullptr;
  QListWidget* List1 = nullptr;
  QPushButton* Command1 = nullptr;

 private:
  void FillList();
  void FitListToTheSlots();

  GameProgram& program_;
};

}  // namespace mogpon

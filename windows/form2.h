#pragma once
// The settings dialog: the time limit and the speed level on two scroll bars. OK writes
// them into the main window's settings. While it is open the start button is disabled.

#include <QWidget>

class QGroupBox;
class QPushButton;
class QScrollBar;

namespace mogpon {

class AutoLabel;
class Form1;
class GameProgram;

class Form2 : public QWidget {
  Q_OBJECT
 public:
  Form2(GameProgram& program, Form1& main);

  void Form_Load();
  void ba_Change();
  void bi_Change();
  void OKbt_Click();
  void NObt_Click();

  QGroupBox* Frame1 = nullptr;
  QGroupBox* Frame2 = nullptr;
  QScrollBar* ba = nullptr;  // time limit, 10..180 seconds
  QScrollBar* bi = nullptr;  // speed level, 1..30
  AutoLabel* Label1 = nullptr;
  AutoLabel* Label2 = nullptr;
  AutoLabel* Label3 = nullptr;
  AutoLabel* Label4 = nullptr;
  QPushButton* OKbt = nullptr;
  QPushButton* NObt = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  Form1& main_;
  bool unloaded_ = false;
};

}  // namespace mogpon

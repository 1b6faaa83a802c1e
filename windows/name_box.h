#pragma once
// The box in which the player types a name. It takes only what the record files keep of a
// name (FitName: characters of code page 932, 20 bytes of them), so the name the player
// typed is the name every later start shows. Below the text it says, in the program's
// language, how much room is left and, when it refuses or replaces a character, which and
// why.

#include <QDialog>
#include <QString>
#include <QValidator>

#include <cstddef>

class QLabel;
class QLineEdit;

namespace mogpon {

// Accepts an edit when the whole text fits a name field, writing each character as the
// field gives it back (〜 becomes ～), and refuses it otherwise. Note() tells what the last
// edit met.
class NameValidator : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
  const QString& Note() const { return note_; }

 private:
  mutable QString note_;
  mutable QString replacedText_;  // the text the last replacement made
};

// "あと半角14文字分（全角7文字分）入ります。" and the like; at most two lines.
QString NameRoomText(std::size_t bytesLeft);

class NameBox : public QDialog {
  Q_OBJECT
 public:
  NameBox(QWidget* parent, const QString& prompt, const QString& title);

  QLineEdit* Edit() const { return edit_; }
  QLabel* Status() const { return status_; }  // what the box says below the text
  QString StatusText() const;

 private:
  void ShowNote();

  NameValidator* validator_;
  QLineEdit* edit_;
  QLabel* status_;
};

}  // namespace mogpon

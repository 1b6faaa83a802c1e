// A second reference for tools/bench: the bare window with one Japanese caption sized to
// its text, in the face and size the game's first window uses for its prompt. It tells
// how much of the game's start-up is Qt readying Japanese text at all.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "windows/fonts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  mogpon::InstallFontSubstitutes();
  QWidget window;
  window.setWindowTitle(QStringLiteral("text window"));
  window.resize(400, 300);
  QLabel caption(QStringLiteral("ユーザーを選択、または作成してください。"), &window);
  caption.setFont(mogpon::LayoutFont(mogpon::kGothic, 12));
  caption.adjustSize();
  window.show();
  return QApplication::exec();
}

// The reference for tools/bench: the least a Qt 6 Widgets program does to show a window.
// One empty QWidget, built with the same Qt and the same build settings as the game.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare window"));
  window.resize(400, 300);
  window.show();
  return QApplication::exec();
}

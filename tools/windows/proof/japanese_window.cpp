// A window whose title and label are Japanese: under Wine, xdotool finds it by its title.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QLabel label(QStringLiteral("日本語の文字が見えます"));
  label.setWindowTitle(QStringLiteral("窓の試験"));
  label.setMargin(24);
  QFont font = label.font();
  font.setPixelSize(32);
  label.setFont(font);
  label.show();
  return QApplication::exec();
}

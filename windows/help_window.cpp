// SPDX-License-Identifier: GPL-2.0-or-later
#include "help_window.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "windows/keys.h"
#include "windows/texts.h"

namespace mogpon {

namespace {

// Composes the help page as HTML and shows it in a window of its own. HelpText joins the playing
// instructions, the rows KeyRows makes from KeyTable, and the file locations made absolute by
// AbsolutePathText. Texts and paths that come from elsewhere are HTML-escaped before they enter
// the markup.
QString AbsolutePathText(const std::filesystem::path& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  // On an error std::filesystem::absolute returns an empty path, and the path is then shown as
  // given. Normalizing works on the text alone: "a/../b" becomes "b".
  return QString::fromStdU16String((absolute.empty() ? path : absolute).lexically_normal().u16string());
}

QString KeyRows() {
  QString rows;
  for (const KeyUse& use : KeyTable())
    rows += QStringLiteral("<tr><td>%1</td><td><b>%2</b></td><td>%3</td></tr>")
                .arg(use.where.toHtmlEscaped(), use.keys.toHtmlEscaped(), use.does.toHtmlEscaped());
  return rows;
}

}  // namespace

QString HelpText(const std::filesystem::path& dataFolder, const std::filesystem::path& preferencesFile) {
  QString files = HelpWindow::tr("プレイヤーと優秀救出（叩き）者の表（User.Dat と Hscore.DAT）: %1")
                      .arg(AbsolutePathText(dataFolder).toHtmlEscaped());
  // An empty path means there is no preferences file to name, so its line is left out.
  if (!preferencesFile.empty())
    files += QStringLiteral("<br>") +
             HelpWindow::tr("音を鳴らすかどうか: %1").arg(AbsolutePathText(preferencesFile).toHtmlEscaped());
  // One arg call with all the strings fills the places in a single pass, so a "%1" inside a
  // folder's name stays as it is.
  return QStringLiteral("<h3>%1</h3><p>%2</p><h3>%3</h3><table cellspacing=\"4\">%4</table><h3>%5</h3><p>%6</p>")
      .arg(HelpWindow::tr("遊び方"),
           HelpWindow::tr("核ボタンを押すとゲームが始まります。制限時間のうちに、跳び回る的をできるだけ"
                          "たくさんクリックしてください。的を外したクリックはシュート率を下げます。"
                          "時間や的の速さはオプションの動作で変えられます。"),
           HelpWindow::tr("キー"), KeyRows(), HelpWindow::tr("ファイルの場所"), files);
}

HelpWindow::HelpWindow(QWidget* parent, const std::filesystem::path& dataFolder,
                       const std::filesystem::path& preferencesFile)
    : QWidget(parent, Qt::Dialog) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(tr("遊び方 - %1", "the help window's title, with the program's title").arg(ProgramTitle()));
  Text = new QTextBrowser(this);
  Text->setHtml(HelpText(dataFolder, preferencesFile));
  Text->setOpenLinks(false);
  CloseButton = new QPushButton(tr("閉じる", "closes the help window"), this);
  // Outside a QDialog this is off by default, and Enter would not press the focused button.
  CloseButton->setAutoDefault(true);
  connect(CloseButton, &QPushButton::clicked, this, &QWidget::close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Text);
  layout->addWidget(CloseButton, 0, Qt::AlignRight);
  resize(560, 480);
  CloseButton->setFocus();
}

// Receives the keys the focused child ignores, such as Esc on the close button.
void HelpWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: close(); break;
    default: QWidget::keyPressEvent(event);
  }
}

}  // namespace mogpon

// SPDX-License-Identifier: GPL-2.0-or-later
#include "program.h"

#include <QStringList>

#include "data/file_lookup.h"
#include "data/utf8_path.h"
#include "windows/data_folder.h"
#include "windows/file_error_texts.h"
#include "windows/form1.h"
#include "windows/picture_files.h"
#include "windows/form2.h"
#include "windows/form3.h"
#include "windows/form4.h"
#include "windows/texts.h"

namespace mogpon {

// Creates the four windows on demand, holds them in guarded pointers that turn null when a window
// is destroyed, and turns errors into one closing message. Start brings up form4_; form1_ comes
// with the first MainWindow call, and form2_ and form3_ open only once it exists. Data-file errors
// and escaped exceptions both end in Fail(const QString&), which sets failed_; from then on
// MainWindow, OpenHighScores and OpenSettings refuse. The text functions choose their wording from
// the error's operation, system code and reason.
GameProgram::GameProgram(Services services) : services_(std::move(services)) {}

// A window destroyed earlier has a null pointer here, and deleting null does nothing.
GameProgram::~GameProgram() {
  CloseAll();
  delete form1_.data();
  delete form2_.data();
  delete form3_.data();
  delete form4_.data();
}

bool GameProgram::Start() {
  // Runs before the event loop, where no escaped exception is caught for us.
  try {
    form4_ = new Form4(*this);
    if (!form4_->Form_Load()) return false;
    form4_->show();
  } catch (const std::exception& error) {
    FailOnException(error);
  }
  // Fail may also have run without an exception during the load, so the flag decides; on false,
  // main returns 1 without entering the event loop.
  return !failed_;
}

const QIcon& GameProgram::WindowIcon(const std::string& pictureName) {
  auto known = windowIcons_.find(pictureName);
  // A missing picture is kept too, as an empty icon, and is not searched for again. The returned
  // reference stays good because a map does not move its entries.
  if (known == windowIcons_.end())
    known = windowIcons_.emplace(pictureName, QIcon(LoadPicture(services_.assetFolders, pictureName))).first;
  return known->second;
}

Form1* GameProgram::MainWindow() {
  if (failed_) return nullptr;
  if (!form1_) {
    // Stored before loading, so a MainWindow call made during Form_Load gets this window instead
    // of creating a second.
    form1_ = new Form1(*this);
    if (!form1_->Form_Load()) return nullptr;
  }
  return form1_;
}

void GameProgram::OpenHighScores(int newPlace) {
  if (failed_ || !form1_) return;
  if (form3_) {
    form3_->raise();
    form3_->activateWindow();
    return;
  }
  form3_ = new Form3(*this, *form1_, newPlace);
  form3_->Form_Load();
  // The pointer is null here if the load destroyed the window.
  if (form3_) form3_->show();
}

void GameProgram::OpenSettings() {
  if (failed_ || !form1_) return;
  if (form2_) {
    form2_->raise();
    form2_->activateWindow();
    return;
  }
  form2_ = new Form2(*this, *form1_);
  form2_->Form_Load();
  form2_->show();
}

void GameProgram::MainWindowUnloaded() { CloseAll(); }

void GameProgram::CloseAll() {
  for (QWidget* window : {static_cast<QWidget*>(form2_.data()), static_cast<QWidget*>(form3_.data()),
                          static_cast<QWidget*>(form4_.data()), static_cast<QWidget*>(form1_.data())}) {
    // Hidden windows are skipped, so a repeated call leaves those already closed alone.
    if (window && window->isVisible()) window->close();
  }
}

void GameProgram::Fail(const QString& text) {
  if (failed_) return;
  // Set before the box is shown: if events run while it is up, a further error returns above
  // instead of stacking a second box, and no new window opens behind it.
  failed_ = true;
  QWidget* parent = form1_ ? static_cast<QWidget*>(form1_.data()) : form4_.data();
  services_.dialogs.ShowMessage(parent, ProgramTitle(), text);
  CloseAll();
  services_.end.End(1);
}

void GameProgram::Fail(const DataFileError& error) { Fail(DataErrorText(error)); }

void GameProgram::FailOnException(const std::exception& error) {
  if (const auto* dataError = dynamic_cast<const DataFileError*>(&error)) Fail(*dataError);
  else Fail(UnexpectedErrorText(error));
}

namespace {

QString PathText(const std::filesystem::path& path) { return QString::fromStdString(Utf8Of(path)); }

// Why a data file failed, in the player's words.
QString ReasonText(const DataFileError& error) {
  // The system's code wins where there is one; only with code 0 do the reason and the operation
  // decide. A Read with code 0 and no symbolic link, for example, gets the last text, the wrong
  // position.
  if (error.systemError() != 0) return SystemReasonText(error.systemError());
  if (error.reason() == DataFileError::kSymbolicLink)
    return GameProgram::tr("その名前で、シンボリックリンクが置かれています。リンク先のファイルは使いません。");
  if (error.operation() == DataFileError::Operation::Open)
    return GameProgram::tr("その名前で、ファイルではないもの（フォルダーなど）が置かれています。");
  return GameProgram::tr("ファイルの中の読み書きする位置が正しくありません。");
}

}  // namespace

QString DataErrorText(const DataFileError& error) {
  const QString file = PathText(error.file().filename());
  const QString path = PathText(error.file());
  switch (error.operation()) {
    case DataFileError::Operation::Lock:
      if (error.systemError() == 0)
        return GameProgram::tr(
                   "「%1」は、ほかに起動中のモグポン２が使っています。\n"
                   "そちらを終了してから、もう一度起動してください。\n（%2）")
            .arg(file, path);
      // All parts go into one arg call, so a %2 inside a file name is not taken for a place
      // marker.
      return GameProgram::tr("データファイル「%1」をロックできません。\n%2\n（%3）").arg(file, ReasonText(error), path);
    case DataFileError::Operation::Open:
      return GameProgram::tr("データファイル「%1」を開けません。\n%2\n（%3）").arg(file, ReasonText(error), path);
    case DataFileError::Operation::Read:
      return GameProgram::tr("データファイル「%1」を読み込めません。\n%2\n（%3）").arg(file, ReasonText(error), path);
    case DataFileError::Operation::Write:
      return GameProgram::tr("データファイル「%1」に書き込めません。\n%2\n（%3）").arg(file, ReasonText(error), path);
  }
  return GameProgram::tr("データファイル「%1」を使えません。\n（%2）").arg(file, path);
}

QString DataFolderErrorText(const std::filesystem::path& folder, std::error_code error) {
  if (folder.empty())
    return GameProgram::tr(
        "ホームフォルダーの場所が分からないため、"
        "プレイヤーのデータを置くフォルダーを決められません。");
  if (error == std::errc::illegal_byte_sequence)
    return GameProgram::tr(
               "プレイヤーのデータを置くフォルダーの名前に、文字として読めない部分があります。\n"
               "ホームフォルダーなどの名前を確かめてください。\n（%1）")
        .arg(PathText(folder));
  if (error == DataFolderProblem::NotPrivate)
    return GameProgram::tr(
               "プレイヤーのデータを置くフォルダーは、ほかのユーザーのものか、"
               "ほかのユーザーも書き込めるため、使いません。\n"
               "持ち主だけが書き込めるようにしてから、もう一度起動してください。\n（%1）")
        .arg(PathText(folder));
  // A name in the way that is no folder reads as a missing folder to the system.
  const QString reason = error == std::errc::not_a_directory || error == std::errc::file_exists
                             ? GameProgram::tr("その名前で、フォルダーではないもの（ファイルなど）が置かれています。")
                             : SystemReasonText(error.value());
  return GameProgram::tr("プレイヤーのデータを置くフォルダーを作れません。\n%1\n（%2）").arg(reason, PathText(folder));
}

QString UnexpectedErrorText(const std::exception& error) {
  // What the exception says is kept for whoever looks into it; it may be in English.
  return GameProgram::tr("エラーが起きたため、モグポン２を終了します。\n（詳しい内容: %1）")
      .arg(QString::fromUtf8(error.what()));
}

namespace {

QString AbsoluteText(const std::filesystem::path& path) {
  std::error_code ignored;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
  // If the absolute path cannot be worked out, the path is shown as given. Normalizing works on
  // the text alone: in /games, ./pics/../a.bmp shows as /games/a.bmp.
  return PathText((absolute.empty() ? path : absolute).lexically_normal());
}

}  // namespace

QString PictureErrorText(const std::vector<std::filesystem::path>& folders, const std::string& fileName) {
  const QString name = QString::fromStdString(fileName);
  // The folders are searched again for the message: a file found now is reported as unreadable,
  // otherwise each folder is listed on its own line.
  if (const auto found = FindInFolders(folders, fileName))
    return GameProgram::tr(
               "画像ファイル「%1」を読み込めません。\n"
               "画像として読めるファイルではありません。\n（%2）")
        .arg(name, AbsoluteText(*found));
  QStringList searched;
  for (const auto& folder : folders) searched << AbsoluteText(folder);
  return GameProgram::tr("画像ファイル「%1」が見つかりません。\n探したフォルダー:\n%2").arg(name, searched.join(u'\n'));
}

}  // namespace mogpon

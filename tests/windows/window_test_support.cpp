#include "window_test_support.h"

#include <QListWidget>

#include <fstream>
#include <iterator>
#include <random>

#include "windows/form4.h"
#include "windows/toolkit.h"

namespace mogpon::testing {

WindowFixture::WindowFixture() {
  std::random_device entropy;
  folder_ = std::filesystem::temp_directory_path() / ("mogpon-windows-" + std::to_string(entropy()));
  std::filesystem::create_directories(folder_);
  InstallFontSubstitutes();
  Services services{sound, dialogs, random, clock,
                    [this] {
                      auto timer = std::make_unique<ManualTimer>();
                      timers_.push_back(timer.get());
                      return timer;
                    },
                    folder_, {folder_, MOGPON_TEST_ASSET_DIR}};
  program_ = std::make_unique<GameProgram>(std::move(services));
}

WindowFixture::~WindowFixture() {
  program_.reset();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::vector<unsigned char> WindowFixture::Bytes(const char* name) const {
  std::ifstream in(folder_ / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Form1& WindowFixture::ChoosePlayer(int row, const QString& name) {
  if (!program_->SelectionWindow() && !program_->Start()) throw std::runtime_error("selection window failed");
  Form4& selection = *program_->SelectionWindow();
  selection.List1->setCurrentRow(row);
  if (!name.isEmpty()) {
    dialogs.inputs.push_back(name);
    selection.Command1_Click();
    selection.List1->setCurrentRow(row);
  }
  selection.List1_DblClick();
  Form1* main = program_->LoadedMainWindow();
  if (!main) throw std::runtime_error("main window failed");
  return *main;
}

}  // namespace mogpon::testing

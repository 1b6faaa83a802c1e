#pragma once
// Runs a job soon after one of the program's windows opens or closes: once the opening or
// closing under way is done, and once for a window and its parts together. Every other
// event passes at once.

#include <QObject>

#include <functional>

namespace mogpon {

class AfterWindowChanges final : public QObject {
 public:
  explicit AfterWindowChanges(std::function<void()> job);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RunSoon();

  std::function<void()> job_;
  bool pending_ = false;
};

}  // namespace mogpon

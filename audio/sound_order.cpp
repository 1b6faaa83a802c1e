#include "audio/sound_order.h"

#include <algorithm>
#include <utility>

namespace mogpon {

namespace {

constexpr std::size_t kRoom = 64;  // more orders than a few buffers ever gather

}  // namespace

SoundOrders::SoundOrders() { waiting_.reserve(kRoom); }

void SoundOrders::Send(SoundOrder order) {
  for (;;) {
    std::size_t wanted = 0;
    {
      std::lock_guard lock(mutex_);
      if (waiting_.size() < waiting_.capacity()) {
        waiting_.push_back(std::move(order));
        return;
      }
      wanted = std::max(kRoom, 2 * waiting_.capacity());
    }
    // Full (nothing has mixed for a while): more room, made and swapped in outside the lock.
    std::vector<SoundOrder> larger;
    larger.reserve(wanted);
    std::lock_guard lock(mutex_);
    if (waiting_.capacity() >= wanted) continue;
    std::move(waiting_.begin(), waiting_.end(), std::back_inserter(larger));
    waiting_.swap(larger);  // the old room is given back as larger goes, after the lock
  }
}

void SoundOrders::TakeInto(std::vector<SoundOrder>& taken) {
  std::lock_guard lock(mutex_);
  waiting_.swap(taken);
}

}  // namespace mogpon

// The lock that the mix takes at the start of every buffer (the orders' queue) is never
// held while memory is taken or given back: a callback waiting on it would wait for the
// allocator too, and the sound would stutter. Every allocation of this process is
// watched, and so is every lock its threads take: those made while a thread holds the
// queue's lock are counted, while one thread sends orders of every kind, more than the
// queue has room for, and another takes them and lets them go.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "audio/sound_order.h"

namespace {

std::atomic<const char*> queueBegin{nullptr};
std::atomic<const char*> queueEnd{nullptr};
thread_local int queueLocksHeld = 0;
std::atomic<int> takenUnderLock{0};
std::atomic<int> freedUnderLock{0};

bool InQueue(const void* mutex) {
  const auto* at = static_cast<const char*>(mutex);
  return at >= queueBegin.load() && at < queueEnd.load();
}

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) {
  static const auto real = Real<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
  const int result = real(mutex);
  if (result == 0 && InQueue(mutex)) ++queueLocksHeld;
  return result;
}

extern "C" int pthread_mutex_unlock(pthread_mutex_t* mutex) {
  static const auto real = Real<int (*)(pthread_mutex_t*)>("pthread_mutex_unlock");
  if (InQueue(mutex)) --queueLocksHeld;
  return real(mutex);
}

void* operator new(std::size_t size) {
  if (queueLocksHeld > 0) ++takenUnderLock;
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
// The replacement pair: what the operator new above took from malloc goes back to free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept {
  if (block && queueLocksHeld > 0) ++freedUnderLock;
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
#pragma GCC diagnostic pop

namespace mogpon {
namespace {

TEST(MixerLock, NothingIsAllocatedOrFreedUnderTheLockTheMixTakes) {
  auto orders = std::make_unique<SoundOrders>();
  queueBegin = reinterpret_cast<const char*>(orders.get());
  queueEnd = queueBegin.load() + sizeof(SoundOrders);

  std::atomic<bool> sending{true};
  std::atomic<int> taken{0};
  std::thread mix([&] {
    std::vector<SoundOrder> batch;
    batch.reserve(64);
    while (sending || taken < 3000) {
      orders->TakeInto(batch);
      taken += static_cast<int>(batch.size());
      batch.clear();  // the orders go here, after the lock
      std::this_thread::yield();
    }
  });
  const auto midi = std::make_shared<const std::string>("MThd");
  const auto done = std::make_shared<const DoneCall>([](int, std::uint64_t) {});
  const auto effect = std::make_shared<const EffectSound>();
  using Kind = SoundOrder::Kind;
  for (int round = 0; round < 3000; ++round) {
    SoundOrder order;
    order.kind = static_cast<Kind>(round % 7);
    order.player = 1;
    order.midi = midi;
    order.done = done;
    order.effect = effect;
    orders->Send(std::move(order));
    if (round % 500 == 0) {
      // A burst larger than the queue's room, as when nothing mixes for a while.
      for (int more = 0; more < 200; ++more) orders->Send(SoundOrder{});
    }
  }
  sending = false;
  mix.join();
  EXPECT_GE(taken.load(), 3000);
  EXPECT_EQ(takenUnderLock.load(), 0);
  EXPECT_EQ(freedUnderLock.load(), 0);
}

}  // namespace
}  // namespace mogpon

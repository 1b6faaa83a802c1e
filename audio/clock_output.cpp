// The silent clock, the audio output with no device: it mixes in real time while
// something sounds, so tunes keep their timing and completions, and sleeps otherwise.
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/audio_output.h"
#include "audio/mix_format.h"

namespace mogpon {

namespace {

class ClockOutput final : public AudioOutput {
 public:
  // The thread starts inside the initialiser list, which works because thread_ is declared last:
  // the mutex, the condition and both flags already exist when Run first touches them.
  ClockOutput(int bufferFrames, MixBuffer mix, const ThreadStarter& start)
      : frames_(static_cast<std::size_t>(bufferFrames)), mix_(std::move(mix)), thread_(start([this] { Run(); })) {}

  // The lock is released before the join, since Run needs it again to see stopping_; a buffer
  // being mixed is finished first.
  ~ClockOutput() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      changed_.notify_all();
    }
    thread_.join();
  }

  void Wake() override {
    std::lock_guard lock(mutex_);
    awake_ = true;
    changed_.notify_all();
  }
  std::string Name() const override { return "clock"; }

 private:
  void Run() {
    pthread_setname_np(pthread_self(), "sound clock");
    std::vector<std::int16_t> buffer(frames_ * 2);
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(static_cast<double>(frames_) / kSampleRate));
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return stopping_ || awake_; });
      if (stopping_) return;
      auto next = std::chrono::steady_clock::now();
      while (!stopping_) {
        // Cleared before the mix, so a Wake that arrives during it is still seen below and keeps
        // the loop going even if that buffer was idle.
        awake_ = false;
        lock.unlock();
        const bool idle = mix_(buffer.data(), frames_);
        lock.lock();
        if (idle && !awake_) break;
        // Counted from the previous deadline, not from now, so the time spent mixing adds no
        // drift; after a late buffer the wait returns at once until the clock has caught up.
        next += period;
        changed_.wait_until(lock, next, [this] { return stopping_; });
      }
    }
  }

  const std::size_t frames_;
  MixBuffer mix_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool awake_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<AudioOutput> StartClockOutput(int bufferFrames, MixBuffer mix, const ThreadStarter& start) {
  return std::make_unique<ClockOutput>(bufferFrames, std::move(mix), start);
}

}  // namespace mogpon

// The lock the audio callback takes is never held while memory is taken or given back: a
// callback waiting on it would wait for the allocator too, and the sound would stutter.
// Every allocation is watched here, and those made by a thread holding the mixer's lock
// are counted, over a session of commands, renders and mixes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "audio/music_mixer.h"

namespace {

std::atomic<int> takenUnderLock{0};
std::atomic<int> freedUnderLock{0};

}  // namespace

void* operator new(std::size_t size) {
  if (mogpon::MusicMixer::LockHeldByThisThread()) ++takenUnderLock;
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
// The replacement pair: what the operator new above took from malloc goes back to free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept {
  if (block && mogpon::MusicMixer::LockHeldByThisThread()) ++freedUnderLock;
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
#pragma GCC diagnostic pop

namespace mogpon {
namespace {

struct Tone {
  std::size_t length;
};

// The renderer's part: every frame a quiet constant, the tune whole when asked far enough.
void Render(MusicMixer& mixer) {
  while (auto task = mixer.NextTask()) {
    const auto& tone = *static_cast<const Tone*>(task->source.get());
    const std::size_t end = std::min(task->from + task->frames, tone.length);
    std::vector<std::int16_t> frames((end - task->from) * 2, 100);
    const bool whole = end == tone.length;
    mixer.Deliver(*task, frames.data(), end - task->from, whole ? std::optional(tone.length) : std::nullopt,
                  whole ? std::optional(tone.length) : std::nullopt);
  }
}

TEST(MixerLock, NothingIsAllocatedOrFreedUnderTheLockTheAudioCallbackTakes) {
  MusicMixer mixer({400, 300, 150});
  std::vector<std::int32_t> out(128);
  int dones = 0;
  auto mix = [&](int buffers) {
    for (int i = 0; i < buffers; ++i) {
      Render(mixer);
      mixer.Mix(out.data(), 64);
      for (auto& call : mixer.TakeDone()) call();
    }
  };
  const auto main = mixer.AddPlayer(MusicRole::Background, [&](int, MusicMixer::PlayNumber) { ++dones; });
  const auto score = mixer.AddPlayer(MusicRole::Fanfare, [&](int, MusicMixer::PlayNumber) { ++dones; });
  for (int game = 0; game < 3; ++game) {
    mixer.Open(main, std::make_shared<const Tone>(Tone{2000}));
    mixer.Play(main, true);
    mix(40);  // the whole tune: its head, then the ring, then its end
    mixer.Prev(main);
    mixer.Play(main, true);
    mix(10);
    mixer.Open(score, std::make_shared<const Tone>(Tone{700}));
    mixer.Play(score, false);
    mix(5);
    mixer.Stop(main);
    mixer.Close(score);
    mix(5);
    mixer.Close(main);
    mix(5);
  }
  mixer.RemovePlayer(score);
  mixer.RemovePlayer(mixer.AddPlayer(MusicRole::Background, nullptr));
  EXPECT_GT(dones, 0);
  EXPECT_EQ(takenUnderLock.load(), 0);
  EXPECT_EQ(freedUnderLock.load(), 0);
}

}  // namespace
}  // namespace mogpon

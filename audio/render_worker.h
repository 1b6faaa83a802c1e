#pragma once
// The render worker: renders tunes ahead of the mix, one pass at a time on one synth, as
// the mixer asks (MusicMixer::NextTask). The soundfont is read when there is something to
// render and let go of when there has been nothing for a while: at the selection window,
// and while the main window waits for a game, the game holds none of it. A tune that
// cannot be rendered, for whatever reason, fails without a sound.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "audio/music_mixer.h"
#include "audio/tune_renderer.h"

namespace mogpon {

class RenderWorker {
 public:
  // beforeWork runs before each task (tests make it throw).
  RenderWorker(MusicMixer& mixer, std::filesystem::path soundFont, std::function<void()> beforeWork)
      : mixer_(mixer), soundFont_(std::move(soundFont)), beforeWork_(std::move(beforeWork)) {}

  // The worker's thread: returns once the mixer shuts down.
  void Run();
  // Frames rendered so far, those rendered again to catch up included.
  std::size_t FramesRendered() const { return framesRendered_.load(); }

 private:
  std::optional<MusicMixer::Task> NextTask();
  void Render(const MusicMixer::Task& task);
  std::unique_ptr<TuneRender> Begin(const MusicMixer::Task& task);
  void LetGoOfRender();

  MusicMixer& mixer_;
  const std::filesystem::path soundFont_;
  const std::function<void()> beforeWork_;
  std::atomic<std::size_t> framesRendered_{0};

  // The worker thread's own: the soundfont, and the render of the pass it works on.
  std::unique_ptr<SoundFontLibrary> library_;
  std::uint64_t pass_ = 0;
  std::unique_ptr<TuneRender> bound_;
  std::vector<std::int16_t> frames_;
};

}  // namespace mogpon

#include "audio/render_worker.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>

#include "audio/engine_music_player.h"
#include "audio/mix_format.h"

namespace mogpon {

namespace {

// How long the soundfont is kept after the last render.
constexpr std::chrono::seconds kKeepSoundFont{3};
// Frames rendered at a time while a render is brought up to where its task starts: what
// it skips is thrown away, so a small buffer does.
constexpr std::size_t kSkipFrames = 4096;

}  // namespace

void RenderWorker::Run() {
  while (const auto task = NextTask()) {
    try {
      Render(*task);
    } catch (...) {
      // Out of memory, say: that tune is not heard, and the next is tried afresh.
      mixer_.Fail(*task);
      bound_.reset();
    }
  }
}

// Waits for the next task, letting go of the soundfont while there is none for a while.
// Nothing once the mixer shuts down.
std::optional<MusicMixer::Task> RenderWorker::NextTask() {
  if (auto task = mixer_.NextTask()) return task;
  // A tune that plays asks for more every few tenths of a second: its render stays where
  // it is, or every refill would render the tune again from its top.
  if (auto task = mixer_.WaitForTask(kKeepSoundFont)) return task;
  if (mixer_.Closed()) return std::nullopt;
  bound_.reset();
  library_.reset();
  // Its tables are many small blocks: hand the freed pages back to the system.
  malloc_trim(0);
  return mixer_.WaitForTask();
}

void RenderWorker::Render(const MusicMixer::Task& task) {
  if (beforeWork_) beforeWork_();
  if (!library_) library_ = std::make_unique<SoundFontLibrary>(soundFont_, kSampleRate);
  if (pass_ != task.pass || !bound_ || bound_->settled() != task.from) {
    pass_ = task.pass;
    LetGoOfRender();  // one synth at a time: the one left goes before the next is set up
    bound_ = Begin(task);
  }
  frames_.clear();
  const bool rendered = bound_ && bound_->Render(task.frames, frames_);
  framesRendered_ += frames_.size() / 2;
  if (!rendered) {
    mixer_.Fail(task);
    LetGoOfRender();
    return;
  }
  const bool finished = bound_->finished();
  mixer_.Deliver(task, frames_.data(), frames_.size() / 2, bound_->endFrame(),
                 finished ? std::optional(bound_->settled()) : std::nullopt);
  if (finished) LetGoOfRender();
}

// A synth is a few hundred small blocks: the pages they held go back to the system at once,
// not when the heap's top happens to be free.
void RenderWorker::LetGoOfRender() {
  if (!bound_) return;
  bound_.reset();
  malloc_trim(0);
}

// A render of the task's tune, brought up to the frame the task starts at.
std::unique_ptr<TuneRender> RenderWorker::Begin(const MusicMixer::Task& task) {
  const auto& file = *static_cast<const TuneFile*>(task.source.get());
  if (!file.midi && !file.unreadable) {
    file.midi = ReadMidiFile(file.path);
    file.unreadable = !file.midi;
  }
  if (!file.midi) return nullptr;
  auto render = TuneRender::Begin(*library_, file.midi);
  std::vector<std::int16_t> skipped;
  while (render && render->settled() < task.from) {
    skipped.clear();
    const bool rendered = render->Render(std::min(task.from - render->settled(), kSkipFrames), skipped);
    framesRendered_ += skipped.size() / 2;
    if (!rendered || (render->finished() && render->settled() < task.from)) return nullptr;
  }
  return render;
}

}  // namespace mogpon

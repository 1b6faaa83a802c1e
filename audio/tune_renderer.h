#pragma once
// Renders a MIDI file through FluidSynth into PCM ahead of playing it, so a tune ends at
// the frame of its last note. Streamed MIDI reports its end seconds late, and some files
// never end at all.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>

#include "audio/music_mixer.h"

namespace mogpon {

// The General MIDI soundfont to use: the first existing entry of SDL_SOUNDFONTS (the
// user's choice), else TimGM6mb, else the system's default GM soundfont. Empty if none.
std::filesystem::path FindSoundFont();

// The tune as interleaved stereo 16-bit frames at sampleRate. The notes end (endFrame) at
// the last note-off, or at the end of the track when notes are still held there; the
// release after them is kept up to the point where it falls silent. Null when the file
// cannot be read, is not MIDI, has no notes, or the soundfont does not load; also when
// cancel becomes true during the render.
//
// A long tune need not wait for its whole render: progress, when given, receives its
// beginning as it grows (after one second, two, four and so on), each part a prefix of
// the next and never longer than the whole.
using RenderProgress = std::function<void(std::shared_ptr<const Pcm> part)>;
std::shared_ptr<const Pcm> RenderMidiFile(const std::filesystem::path& file, const std::filesystem::path& soundFont,
                                          int sampleRate, const std::atomic<bool>* cancel = nullptr,
                                          const RenderProgress& progress = {});

// Renders tune after tune with one soundfont, as RenderMidiFile does. It keeps a synth with
// the soundfont alive in between, so later renders find its samples already loaded and
// FluidSynth's sample libraries are set up only once.
class TuneRenderer {
 public:
  TuneRenderer(std::filesystem::path soundFont, int sampleRate);
  ~TuneRenderer();
  TuneRenderer(const TuneRenderer&) = delete;
  TuneRenderer& operator=(const TuneRenderer&) = delete;

  std::shared_ptr<const Pcm> Render(const std::filesystem::path& file, const std::atomic<bool>* cancel = nullptr,
                                    const RenderProgress& progress = {}) const;

 private:
  struct Keeper;
  std::unique_ptr<Keeper> keeper_;
  std::filesystem::path soundFont_;
  int sampleRate_;
};

}  // namespace mogpon

#pragma once
// The synthesiser: renders MIDI files through FluidSynth a few thousand frames at a time,
// so a tune plays while it is rendered and is never held whole. A tune ends at the frame
// of its last note: streamed MIDI reports its end seconds late, and some files never end
// at all. Reading the files is midi_file's job, the soundfont and its cutting sound_font's.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "audio/midi_file.h"
#include "audio/sound_font.h"

namespace mogpon {

// A whole tune: interleaved stereo 16-bit frames. The notes end at endFrame; the frames
// after it are the release of the last notes.
struct Pcm {
  std::vector<std::int16_t> samples;
  std::size_t endFrame = 0;
  std::size_t frames() const { return samples.size() / 2; }
};

// How much of the soundfont a render loads.
enum class SoundFontUse {
  // The presets the tune selects, with their instruments and samples; a synth that starts
  // with a few voices and takes more when the tune needs them. Renders as kWhole does.
  kWhatTheTuneUses,
  // Every preset and sample, and all the voices from the start.
  kWhole,
};

// The soundfont, checked and its tables read once, loaded into each render's synth as
// `use` says. Not thread-safe: one thread renders.
class SoundFontLibrary {
 public:
  SoundFontLibrary(const std::filesystem::path& soundFont, int sampleRate,
                   SoundFontUse use = SoundFontUse::kWhatTheTuneUses);
  ~SoundFontLibrary();
  SoundFontLibrary(const SoundFontLibrary&) = delete;
  SoundFontLibrary& operator=(const SoundFontLibrary&) = delete;

  // False when the soundfont is missing or not laid out as a SoundFont: every render then
  // fails. One that still does not load fails each render.
  bool ok() const;

 private:
  friend class TuneRender;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One render of a tune from its top, on a synth of its own, so the same tune always
// renders to the same frames wherever it is started.
//
// Frames are handed out once they are settled: a frame is settled when it is sure to
// belong to the tune as it will finally be. The last notes' release is trimmed where it
// falls silent (or faded out after a few seconds if it never does), so the frames near
// the end wait until that is decided.
class TuneRender {
 public:
  // Null when the soundfont or the synth cannot be set up or the file will not play.
  static std::unique_ptr<TuneRender> Begin(const SoundFontLibrary& library, std::shared_ptr<const MidiFile> midi);
  ~TuneRender();
  TuneRender(const TuneRender&) = delete;
  TuneRender& operator=(const TuneRender&) = delete;

  // Renders on until at least `frames` more frames are settled or the tune is over, and
  // appends those frames to out. False when the render failed: nothing more will come
  // (also when the file turns out to hold no notes).
  bool Render(std::size_t frames, std::vector<std::int16_t>& out);

  // Frames handed out so far.
  std::size_t settled() const;
  // The frame where the notes end, once it is known.
  std::optional<std::size_t> endFrame() const;
  // Every frame has been handed out: settled() is the tune's length.
  bool finished() const;

 private:
  struct State;
  explicit TuneRender(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// The whole tune at once, for tests and tools. Null when the file cannot be read, is not
// MIDI, has no notes, or the soundfont does not load; also when cancel becomes true.
std::shared_ptr<const Pcm> RenderMidiFile(const std::filesystem::path& file, const std::filesystem::path& soundFont,
                                          int sampleRate, const std::atomic<bool>* cancel = nullptr);

}  // namespace mogpon

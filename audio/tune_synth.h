#pragma once
// The one synthesiser of the program's life, on FluidSynth, with the soundfont loaded
// once. Its sixteen MIDI channels belong to the tune that sounds: tunes take turns, and a
// tune held while another plays keeps its instruments by its channels being saved as it
// stops and put back before it plays on.
//
// (FluidSynth's MIDI player keeps a table of sixteen channels and, before 2.5.6, runs past
// its end on a synth with more, on every stop and every rewind: so sixteen it is.)
//
// Made on any thread; from then on only the thread that mixes uses it.

#include <fluidsynth.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace mogpon {

class TuneSynth {
 public:
  static constexpr int kChannels = 16;

  // Null when FluidSynth cannot make the synth or the soundfont does not load. Renders at
  // most maxFrames at a time.
  static std::unique_ptr<TuneSynth> Create(const std::filesystem::path& soundFont, int sampleRate,
                                           std::size_t maxFrames);
  ~TuneSynth();
  TuneSynth(const TuneSynth&) = delete;
  TuneSynth& operator=(const TuneSynth&) = delete;

  fluid_synth_t* synth() const { return synth_; }

  // Every sound off at once (after the mix has faded them out), every channel, the reverb
  // and the chorus as on a new synth: the next tune starts as it would alone.
  void Reset();
  // Lets go of every held note, pedals included: their releases sound.
  void ReleaseNotes();
  // Renders, unheard, the block in which a tune that has just started sends its first
  // events: FluidSynth plays a player's events from the block after the one they come in,
  // and this way the tune is heard from the next frame.
  void Prime();

  // What a tune set on the channels: instruments, controllers, pitch bend and its range.
  struct Channels {
    struct Channel {
      int soundFont = 0, bank = 0, program = 0;
      bool hasProgram = false;
      int pitchBend = 8192, bendRange = 2;
      std::array<std::uint8_t, 128> controllers{};
    };
    std::array<Channel, kChannels> channels;
  };
  void Save(Channels& into) const;
  // Onto channels just reset.
  void Restore(const Channels& saved);

  // Synthesises the next frames (at most maxFrames) into Left() and Right(), full scale 1.
  void Render(std::size_t frames);
  const float* Left() const { return left_.data(); }
  const float* Right() const { return right_.data(); }

 private:
  TuneSynth(fluid_settings_t* settings, fluid_synth_t* synth, std::size_t maxFrames);

  fluid_settings_t* settings_;
  fluid_synth_t* synth_;
  std::vector<float> left_, right_;
};

}  // namespace mogpon

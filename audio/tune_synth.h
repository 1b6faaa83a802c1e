#pragma once
// The one synthesiser of the program's life, with the soundfont loaded once. Its sixteen
// channels belong to the tune that sounds; a tune held while another plays sets its own
// again as it plays on (tune.h). (FluidSynth's player, before 2.5.6, runs past its table
// of sixteen on a synth with more.) Made on any thread; then used only by the thread that
// mixes.

#include <fluidsynth.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

namespace mogpon {

class TuneSynth {
 public:
  static constexpr int kChannels = 16;

  // Null when the synth cannot be made or the soundfont does not load.
  static std::unique_ptr<TuneSynth> Create(const std::filesystem::path& soundFont, int sampleRate,
                                           std::size_t maxFrames);
  ~TuneSynth();
  TuneSynth(const TuneSynth&) = delete;
  TuneSynth& operator=(const TuneSynth&) = delete;

  fluid_synth_t* synth() const { return synth_; }

  // Everything as on a new synth (once the mix has faded out): the next tune starts as alone.
  void Reset();
  // Lets go of every held note, pedals included.
  void ReleaseNotes();
  // Renders, unheard, the block of a new tune's first events: FluidSynth plays a player's
  // events from the next block, and so the tune is heard from the next frame.
  void Prime();

  // The next frames (at most maxFrames) into Left() and Right(), full scale 1.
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

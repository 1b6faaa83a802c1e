#pragma once
// The tunes on FluidSynth: the one synthesiser of the program's life, and each open tune
// on FluidSynth's own player. Made on any thread; then used only by the thread that mixes.

#include <fluidsynth.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "audio/tune_file.h"

namespace mogpon {

// FluidSynth reads a soundfont in an OpenMP region, after which OpenMP keeps an idle thread
// per core for the whole run; one thread reads it as fast. So the loading thread asks for
// regions of one (synth.cpu-cores covers only FluidSynth's mixer).
void KeepOpenMpRegionsOnThisThread();

// Owns a FluidSynth object, deleted by FluidSynth's own call.
template <auto Delete>
struct FluidDelete {
  void operator()(auto* object) const { Delete(object); }
};
template <typename Object, auto Delete>
using FluidPtr = std::unique_ptr<Object, FluidDelete<Delete>>;

// The synth, with the soundfont loaded once. Its sixteen channels belong to the tune that
// sounds; a tune held while another plays sets its own again as it plays on. (FluidSynth's
// player, before 2.5.6, runs past its table of sixteen on a synth with more.)
class TuneSynth {
 public:
  static constexpr int kChannels = 16;

  // Null when the synth cannot be made or the soundfont does not load.
  static std::unique_ptr<TuneSynth> Create(const std::filesystem::path& soundFont, std::size_t maxFrames);

  fluid_synth_t* synth() const { return synth_.get(); }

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
  explicit TuneSynth(std::size_t maxFrames) : left_(maxFrames), right_(maxFrames) {}

  FluidPtr<fluid_settings_t, delete_fluid_settings> settings_;
  FluidPtr<fluid_synth_t, delete_fluid_synth> synth_;
  std::vector<float> left_, right_;
};

// One open tune: a MIDI file on FluidSynth's own player, on the synth. It advances only while the synth renders and it plays, and stands
// where it stopped. Each play from where it stands is a fresh player sought there:
// FluidSynth's seek replays every program and controller change before that point, so a
// tune plays on with its instruments after any other tune had the synth. Its player's own
// cut on a stop and the file's reset messages are kept from the synth: the mix fades out
// and resets itself.

class Tune {
 public:
  Tune(fluid_synth_t* synth, std::shared_ptr<const TuneFile> file) : synth_(synth), file_(std::move(file)) {}

  // Plays from where it stands; at its end, it ends again at once.
  void Play();
  void Stop();
  // Back to its top, stopped.
  void Rewind();
  // Stopped, moves on by this many frames as if it had played them unheard.
  void Skip(std::size_t frames);
  // Frames from where it stands to the end of its track.
  std::size_t FramesLeft() const;
  // It has reached the end of its track since it last played.
  bool Ended() const { return ended_; }
  // FluidSynth gave up on the file, or would not take it: it will never end.
  bool Failed() const;

 private:
  using Player = FluidPtr<fluid_player_t, delete_fluid_player>;
  // A player of the file, null when FluidSynth will not take it.
  Player NewPlayer();
  static int SendToSynth(void* tune, fluid_midi_event_t* event);
  static int SeeTick(void* tune, int tick);
  const MidiTiming& timing() const { return file_->timing; }
  bool AtEnd() const { return at_ >= timing().Seconds(); }

  fluid_synth_t* synth_;
  std::shared_ptr<const TuneFile> file_;
  Player player_;  // of the last play
  double at_ = 0;  // seconds into the tune where it stands
  int tick_ = -1;  // the tick the playing player has reached, if any
  bool playing_ = false;
  bool ended_ = false;
};

}  // namespace mogpon

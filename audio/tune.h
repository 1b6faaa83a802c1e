#pragma once
// One open tune: a MIDI file on FluidSynth's own player, on the synth. Like the synth, it
// is used only by the thread that mixes. It advances only while the synth renders and it
// plays, so a stopped tune stays exactly where it stopped.
//
// Its player would cut the sound abruptly on a stop or a rewind, and a reset message in
// the file would reset the synth under the mix: the mix does both itself, fading out
// first.

#include <memory>
#include <string_view>

#include "audio/tune_synth.h"

namespace mogpon {

class Tune {
 public:
  // Null when the bytes hold no MIDI file or FluidSynth's player cannot be made. The bytes
  // must have passed the checks of tune_file.h.
  static std::unique_ptr<Tune> Open(TuneSynth& synth, std::string_view bytes);
  ~Tune();
  Tune(const Tune&) = delete;
  Tune& operator=(const Tune&) = delete;

  // Plays from where it is; at its end, it ends again at once.
  void Play();
  // Stops where it is.
  void Stop();
  // Goes back to its top, stopped.
  void Rewind();
  // It has reached the end of its track since it last played.
  bool Ended() const { return ended_; }
  // FluidSynth gave up on the file while it played: it will never end.
  bool Failed() const;

 private:
  explicit Tune(fluid_synth_t* synth);
  static int SendToSynth(void* tune, fluid_midi_event_t* event);
  static int SeeTick(void* tune, int tick);

  fluid_synth_t* synth_;
  fluid_player_t* player_ = nullptr;
  bool playing_ = false;
  bool ended_ = false;
  bool atEnd_ = false;
};

}  // namespace mogpon

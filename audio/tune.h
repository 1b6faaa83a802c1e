#pragma once
// One open tune: a MIDI file on FluidSynth's own player, on the synth, used only by the
// thread that mixes. It advances only while the synth renders and it plays. Its player's
// own cut on a stop and the file's reset messages are kept from the synth: the mix fades
// out and resets itself.

#include <memory>
#include <string_view>

#include "audio/tune_synth.h"

namespace mogpon {

class Tune {
 public:
  // Null when the bytes hold no MIDI file that passes tune_file.h's check.
  static std::unique_ptr<Tune> Open(TuneSynth& synth, std::string_view bytes);
  ~Tune();
  Tune(const Tune&) = delete;
  Tune& operator=(const Tune&) = delete;

  // Plays from where it is; at its end, it ends again at once.
  void Play();
  void Stop();
  // Back to its top, stopped.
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

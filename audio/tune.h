#pragma once
// One open tune: a MIDI file on FluidSynth's own player, on the synth, used only by the
// thread that mixes. It advances only while the synth renders and it plays, and stands
// where it stopped. Each play from where it stands is a fresh player sought there:
// FluidSynth's seek replays every program and controller change before that point, so a
// tune plays on with its instruments after any other tune had the synth. Its player's own
// cut on a stop and the file's reset messages are kept from the synth: the mix fades out
// and resets itself.

#include <fluidsynth.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "audio/tune_file.h"

namespace mogpon {

class Tune {
 public:
  // Null when the bytes hold no MIDI file that passes tune_file.h's check.
  static std::unique_ptr<Tune> Open(fluid_synth_t* synth, std::shared_ptr<const std::string> bytes);
  ~Tune();
  Tune(const Tune&) = delete;
  Tune& operator=(const Tune&) = delete;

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
  // FluidSynth gave up on the file while it played: it will never end.
  bool Failed() const;

 private:
  Tune(fluid_synth_t* synth, std::shared_ptr<const std::string> bytes, std::string_view midi, MidiTiming timing);
  static int SendToSynth(void* tune, fluid_midi_event_t* event);
  static int SeeTick(void* tune, int tick);
  bool AtEnd() const { return at_ >= timing_.Seconds(); }

  fluid_synth_t* synth_;
  std::shared_ptr<const std::string> bytes_;
  std::string_view midi_;
  MidiTiming timing_;
  fluid_player_t* player_ = nullptr;  // of the last play
  double at_ = 0;                     // seconds into the tune where it stands
  int tick_ = -1;                     // the tick the playing player has reached, if any
  bool playing_ = false;
  bool ended_ = false;
};

}  // namespace mogpon

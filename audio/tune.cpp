#include "audio/tune.h"

#include "audio/tune_file.h"

namespace mogpon {

namespace {

constexpr int kAllSoundOff = 120;

}  // namespace

Tune::Tune(fluid_synth_t* synth) : synth_(synth) {}

std::unique_ptr<Tune> Tune::Open(TuneSynth& synth, std::string_view bytes) {
  const std::string_view midi = MidiFileIn(bytes);
  if (CheckedMidiSeconds(midi) < 0) return nullptr;
  auto tune = std::unique_ptr<Tune>(new Tune(synth.synth()));
  tune->player_ = new_fluid_player(synth.synth());
  if (!tune->player_ || fluid_player_set_playback_callback(tune->player_, &Tune::SendToSynth, tune.get()) != FLUID_OK ||
      fluid_player_set_tick_callback(tune->player_, &Tune::SeeTick, tune.get()) != FLUID_OK ||
      fluid_player_add_mem(tune->player_, midi.data(), midi.size()) != FLUID_OK)
    return nullptr;
  return tune;
}

Tune::~Tune() {
  if (player_) delete_fluid_player(player_);
}

void Tune::Play() {
  ended_ = atEnd_;  // FluidSynth's player reports nothing more from the tick it stopped at
  if (atEnd_ || playing_) return;
  playing_ = true;
  fluid_player_play(player_);
}

void Tune::Stop() {
  if (!playing_) return;
  playing_ = false;
  fluid_player_stop(player_);
}

void Tune::Rewind() {
  fluid_player_stop(player_);
  fluid_player_seek(player_, 0);
  playing_ = false;
  ended_ = atEnd_ = false;
}

bool Tune::Failed() const { return playing_ && !ended_ && fluid_player_get_status(player_) == FLUID_PLAYER_DONE; }

// Only channel messages go on to the synth: a reset or an exclusive would reset it under
// the mix.
int Tune::SendToSynth(void* data, fluid_midi_event_t* event) {
  const auto& tune = *static_cast<const Tune*>(data);
  const int type = fluid_midi_event_get_type(event);
  if (type < 0x80 || type >= 0xF0) return FLUID_OK;
  // The player's own cut on a stop or a rewind (a held tune's too): the mix fades out instead.
  if (type == 0xB0 && fluid_midi_event_get_control(event) == kAllSoundOff) return FLUID_OK;
  return fluid_synth_handle_midi_event(tune.synth_, event);
}

// At the end of its track the tune stops: the player would play on until every voice is
// silent, and then some.
int Tune::SeeTick(void* data, int tick) {
  auto& tune = *static_cast<Tune*>(data);
  if (!tune.playing_ || tick < fluid_player_get_total_ticks(tune.player_)) return FLUID_OK;
  tune.ended_ = tune.atEnd_ = true;
  tune.Stop();
  return FLUID_OK;
}

}  // namespace mogpon

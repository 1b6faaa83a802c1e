#include "audio/tune.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_engine.h"

namespace mogpon {

namespace {

constexpr int kAllSoundOff = 120;

}  // namespace

Tune::Tune(fluid_synth_t* synth, std::shared_ptr<const std::string> bytes, std::string_view midi, MidiTiming timing)
    : synth_(synth), bytes_(std::move(bytes)), midi_(midi), timing_(std::move(timing)) {}

std::unique_ptr<Tune> Tune::Open(fluid_synth_t* synth, std::shared_ptr<const std::string> bytes) {
  const std::string_view midi = MidiFileIn(*bytes);
  auto timing = CheckMidi(midi);
  if (!timing) return nullptr;
  return std::unique_ptr<Tune>(new Tune(synth, std::move(bytes), midi, std::move(*timing)));
}

Tune::~Tune() {
  if (player_) delete_fluid_player(player_);
}

void Tune::Play() {
  ended_ = AtEnd();  // FluidSynth's player reports nothing more from the tick it stopped at
  if (ended_ || playing_) return;
  if (player_) delete_fluid_player(player_);
  player_ = new_fluid_player(synth_);
  tick_ = -1;
  if (!player_ || fluid_player_set_playback_callback(player_, &Tune::SendToSynth, this) != FLUID_OK ||
      fluid_player_set_tick_callback(player_, &Tune::SeeTick, this) != FLUID_OK ||
      fluid_player_add_mem(player_, midi_.data(), midi_.size()) != FLUID_OK)
    return;
  if (at_ > 0) fluid_player_seek(player_, static_cast<int>(std::lround(timing_.TickAt(at_))));
  playing_ = fluid_player_play(player_) == FLUID_OK;
}

void Tune::Stop() {
  if (!playing_) return;
  playing_ = false;
  fluid_player_stop(player_);
  // Every event up to the tick reached has gone to the synth: it plays on from the next.
  if (tick_ >= 0) at_ = std::max(at_, timing_.SecondsAt(tick_ + 1.0));
}

void Tune::Rewind() {
  Stop();
  at_ = 0;
  ended_ = false;
}

void Tune::Skip(std::size_t frames) {
  at_ = std::min(timing_.Seconds(), at_ + static_cast<double>(frames) / kSampleRate);
  ended_ = AtEnd();
}

std::size_t Tune::FramesLeft() const {
  return static_cast<std::size_t>(std::ceil(std::max(0.0, timing_.Seconds() - at_) * kSampleRate));
}

bool Tune::Failed() const { return playing_ && !ended_ && fluid_player_get_status(player_) == FLUID_PLAYER_DONE; }

// Only channel messages go on to the synth: a reset or an exclusive would reset it under
// the mix.
int Tune::SendToSynth(void* data, fluid_midi_event_t* event) {
  const auto& tune = *static_cast<const Tune*>(data);
  const int type = fluid_midi_event_get_type(event);
  if (type < 0x80 || type >= 0xF0) return FLUID_OK;
  // The player's own cut on a stop or a seek: the mix fades out instead.
  if (type == 0xB0 && fluid_midi_event_get_control(event) == kAllSoundOff) return FLUID_OK;
  return fluid_synth_handle_midi_event(tune.synth_, event);
}

// At the end of its track the tune stops: the player would play on until every voice is
// silent, and then some.
int Tune::SeeTick(void* data, int tick) {
  auto& tune = *static_cast<Tune*>(data);
  tune.tick_ = tick;
  if (!tune.playing_ || tick < fluid_player_get_total_ticks(tune.player_)) return FLUID_OK;
  tune.Stop();
  tune.at_ = tune.timing_.Seconds();
  tune.ended_ = true;
  return FLUID_OK;
}

}  // namespace mogpon

#include "audio/tune_synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <mutex>
#include <string_view>
#include <tuple>

#include "audio/sound_engine.h"

namespace mogpon {

namespace {

constexpr double kGain = 0.4;             // twice FluidSynth's: TimGM6mb is quiet, and a dense chord still fits
constexpr int kPolyphony = 128;           // voices sounding at once; each costs memory whether it sounds or not
constexpr std::size_t kBlockFrames = 64;  // FluidSynth's own
constexpr int kMostBlocksToSilence = 8;
constexpr int kAllSoundOff = 120;

// FluidSynth writes its complaints to stderr; the game reports nothing about its sound.
void SilenceFluidSynth() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
  });
}

// Loading only the samples the tunes select, FluidSynth before 2.4.4 plays stray data past
// samples not padded with silence, as TimGM6mb's are not: a click on every drum hit.
bool DynamicSampleLoadingIsClean() {
  int major = 0, minor = 0, micro = 0;
  fluid_version(&major, &minor, &micro);
  return std::tuple(major, minor, micro) >= std::tuple(2, 4, 4);
}

// A SoundFont 2 or 3 file: "RIFF", its size, "sfbk". FluidSynth would hand anything else
// to libinstpatch, which complains on the terminal about what it cannot read.
bool IsSoundFont(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char header[12] = {};
  return in.read(header, sizeof header) && std::string_view(header, 4) == "RIFF" &&
         std::string_view(header + 8, 4) == "sfbk";
}

FluidPtr<fluid_settings_t, delete_fluid_settings> NewSettings() {
  FluidPtr<fluid_settings_t, delete_fluid_settings> settings(new_fluid_settings());
  fluid_settings_t* s = settings.get();
  const bool set =
      s && fluid_settings_setnum(s, "synth.sample-rate", kSampleRate) == FLUID_OK &&
      fluid_settings_setnum(s, "synth.gain", kGain) == FLUID_OK &&
      fluid_settings_setint(s, "synth.polyphony", kPolyphony) == FLUID_OK &&
      fluid_settings_setint(s, "synth.midi-channels", TuneSynth::kChannels) == FLUID_OK &&
      // A player starting a tune would otherwise reset the synth: the mix does it.
      fluid_settings_setint(s, "player.reset-synth", 0) == FLUID_OK &&
      (!DynamicSampleLoadingIsClean() || fluid_settings_setint(s, "synth.dynamic-sample-loading", 1) == FLUID_OK);
  if (!set) settings.reset();
  return settings;
}

}  // namespace

std::unique_ptr<TuneSynth> TuneSynth::Create(const std::filesystem::path& soundFont, std::size_t maxFrames) {
  SilenceFluidSynth();
  if (!IsSoundFont(soundFont)) return nullptr;
  auto made = std::unique_ptr<TuneSynth>(new TuneSynth(maxFrames));
  made->settings_ = NewSettings();
  if (made->settings_) made->synth_.reset(new_fluid_synth(made->settings_.get()));
  if (!made->synth()) return nullptr;
  KeepOpenMpRegionsOnThisThread();
  if (fluid_synth_sfload(made->synth(), reinterpret_cast<const char*>(soundFont.u8string().c_str()), 1) == FLUID_FAILED)
    return nullptr;
  return made;
}

void TuneSynth::Reset() {
  // A reset alone leaves voices and the reverb to die away: cut, let a block pass, reset,
  // and render unheard until the synth is silent.
  fluid_synth_all_sounds_off(synth(), -1);
  Render(kBlockFrames);
  fluid_synth_system_reset(synth());
  for (int block = 0; block < kMostBlocksToSilence; ++block) {
    Render(kBlockFrames);
    const auto loud = [](float sample) { return sample != 0.0f; };
    if (std::none_of(left_.begin(), left_.begin() + kBlockFrames, loud) &&
        std::none_of(right_.begin(), right_.begin() + kBlockFrames, loud))
      break;
  }
}

void TuneSynth::Prime() { Render(kBlockFrames); }

void TuneSynth::ReleaseNotes() {
  for (int channel = 0; channel < kChannels; ++channel) {
    fluid_synth_cc(synth(), channel, 64, 0);  // sustain
    fluid_synth_cc(synth(), channel, 66, 0);  // sostenuto
    fluid_synth_all_notes_off(synth(), channel);
  }
}

void TuneSynth::Render(std::size_t frames) {
  frames = std::min(frames, left_.size());
  std::fill_n(left_.begin(), frames, 0.0f);
  std::fill_n(right_.begin(), frames, 0.0f);
  float* dry[] = {left_.data(), right_.data()};
  // Reverb, then chorus: added to the same two buffers.
  float* effects[] = {left_.data(), right_.data(), left_.data(), right_.data()};
  fluid_synth_process(synth(), static_cast<int>(frames), 4, effects, 2, dry);
}

void Tune::Play() {
  ended_ = AtEnd();  // FluidSynth's player reports nothing more from the tick it stopped at
  if (ended_ || playing_) return;
  player_ = NewPlayer();
  playing_ = true;
  tick_ = -1;
  if (player_ && at_ > 0) fluid_player_seek(player_.get(), static_cast<int>(std::lround(timing().TickAt(at_))));
  if (player_) fluid_player_play(player_.get());
}

Tune::Player Tune::NewPlayer() {
  Player player(new_fluid_player(synth_));
  fluid_player_t* p = player.get();
  const bool taken = p && fluid_player_set_playback_callback(p, &Tune::SendToSynth, this) == FLUID_OK &&
                     fluid_player_set_tick_callback(p, &Tune::SeeTick, this) == FLUID_OK &&
                     fluid_player_add_mem(p, file_->midi.data(), file_->midi.size()) == FLUID_OK;
  if (!taken) player.reset();
  return player;
}

void Tune::Stop() {
  if (!playing_) return;
  playing_ = false;
  if (player_) fluid_player_stop(player_.get());
  // Every event up to the tick reached has gone to the synth: it plays on from the next.
  if (tick_ >= 0) at_ = std::max(at_, timing().SecondsAt(tick_ + 1.0));
}

void Tune::Rewind() {
  Stop();
  at_ = 0;
  ended_ = false;
}

void Tune::Skip(std::size_t frames) {
  at_ = std::min(timing().Seconds(), at_ + static_cast<double>(frames) / kSampleRate);
  ended_ = AtEnd();
}

std::size_t Tune::FramesLeft() const {
  return static_cast<std::size_t>(std::ceil(std::max(0.0, timing().Seconds() - at_) * kSampleRate));
}

bool Tune::Failed() const {
  return playing_ && !ended_ && (!player_ || fluid_player_get_status(player_.get()) == FLUID_PLAYER_DONE);
}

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
  if (!tune.playing_ || tick < fluid_player_get_total_ticks(tune.player_.get())) return FLUID_OK;
  tune.Stop();
  tune.at_ = tune.timing().Seconds();
  tune.ended_ = true;
  return FLUID_OK;
}

}  // namespace mogpon

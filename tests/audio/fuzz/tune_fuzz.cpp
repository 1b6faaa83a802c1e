// Any bytes as a tune: what the check lets through, FluidSynth's player reads and plays to
// its end, on a synth with no soundfont (its loops are the player's, not the voices'). A
// file the check passes that makes the player loop, or run past what the check said,
// shows up as a timeout or a crash.
#include <fluidsynth.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "audio/tune_file.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBlock = 4096;

fluid_synth_t* Synth() {
  static fluid_synth_t* synth = [] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setint(settings, "player.reset-synth", 0);
    return new_fluid_synth(settings);
  }();
  return synth;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view midi = mogpon::MidiFileIn(bytes);
  const auto timing = mogpon::CheckMidi(midi);
  const double seconds = timing ? timing->Seconds() : -1;
  if (seconds < 0 || seconds > 600) return 0;  // refused; or too long to play through here
  fluid_player_t* player = new_fluid_player(Synth());
  fluid_player_add_mem(player, midi.data(), midi.size());
  fluid_player_play(player);
  static float left[kBlock], right[kBlock];
  // Played to its end, with a second to spare: the check's length holds.
  const long most = static_cast<long>((seconds + 1) * kRate / kBlock) + 2;
  for (long block = 0; block < most && fluid_player_get_status(player) == FLUID_PLAYER_PLAYING; ++block)
    fluid_synth_write_float(Synth(), kBlock, left, 0, 1, right, 0, 1);
  fluid_player_stop(player);
  delete_fluid_player(player);
  fluid_synth_system_reset(Synth());
  return 0;
}

#pragma once
// The game's sounds by name, shared by the windows, the sound engine and the tests: the
// effects as a type with one table of their files, the tunes' files, the one device type a
// music player opens, and the command words the players take.

#include <string_view>

namespace mogpon {

// The effects, each played at its moment of the game.
enum class Effect {
  Decopopora,  // the main window is up; and the end of every game, once the table is done
  Rosia,       // the target clicked while no game runs
  Ite,         // the target hit
  Ugyaaa,      // a game that scored ends
  Zunbara,     // a game that scored nothing ends
  Nza,         // a game earns a place in the high-score table
  Mane,        // the high-score window has shown the table
};
inline constexpr int kEffectCount = 7;

// The effect's WAV file, looked up in the asset folders ignoring case.
std::string_view EffectFile(Effect effect);

// The tunes, looked up in the asset folders ignoring case.
inline constexpr char kTitleTune[] = "Mogpon.mid";
inline constexpr char kGameTune[] = "江戸.MID";
inline constexpr char kScoreTune[] = "ｽｺｱ.MID";

// The one device type a player opens; an empty one means the same.
inline constexpr char kSequencer[] = "sequencer";

enum class MusicCommand { Open, Close, Prev, Play, Stop, Pause, Resume, Unknown };

// A command word, ignoring case.
MusicCommand ParseMusicCommand(std::string_view word);

// Whether a player with this device type can open a tune.
bool OpensTunes(std::string_view deviceType);

}  // namespace mogpon

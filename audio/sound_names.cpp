/*
 * Maps the game's effects to file names, and command words and device types from text to what the
 * music code acts on. The functions keep no state, and text is compared without regard to ASCII
 * case.
 */
#include "audio/sound_names.h"

#include <array>
#include <utility>

#include "data/ascii_case.h"

namespace mogpon {

std::string_view EffectFile(Effect effect) {
  constexpr std::array<std::string_view, kEffectCount> kFiles{"decopopora.wav", "rosia.wav", "ite.wav", "ugyaaa.wav",
                                                              "zunbara.wav",    "nza.wav",   "mane.wav"};
  // The effect's value is the index, so the table must follow the order of Effect. The views stay
  // valid after the return because they point at string literals.
  return kFiles[static_cast<std::size_t>(effect)];
}

MusicCommand ParseMusicCommand(std::string_view word) {
  constexpr std::array<std::pair<std::string_view, MusicCommand>, 7> kWords{{{"open", MusicCommand::Open},
                                                                             {"close", MusicCommand::Close},
                                                                             {"prev", MusicCommand::Prev},
                                                                             {"play", MusicCommand::Play},
                                                                             {"stop", MusicCommand::Stop},
                                                                             {"pause", MusicCommand::Pause},
                                                                             {"resume", MusicCommand::Resume}}};
  for (const auto& [name, command] : kWords)
    if (EqualIgnoringAsciiCase(word, name)) return command;
  // Only a whole word matches: "PLAY" gives Play, "playing" gives Unknown.
  return MusicCommand::Unknown;
}

bool OpensTunes(std::string_view deviceType) {
  // An empty type counts as the sequencer.
  return deviceType.empty() || EqualIgnoringAsciiCase(deviceType, kSequencer);
}

}  // namespace mogpon

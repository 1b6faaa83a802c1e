#pragma once
// What the user-interface thread asks of the mix: the engine keeps the orders given since
// the last buffer, and the mix takes them all at the start of the next.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "audio/sound_names.h"
#include "audio/sound_system.h"

namespace mogpon {

// Where a player's completions go: its Done, with the notify code and the number of the
// play it reports.
using DoneCall = std::function<void(int notifyCode, std::uint64_t play)>;

struct SoundOrder {
  enum class Kind { Effect, Music, Hush };
  Kind kind = Kind::Hush;
  Effect effect = Effect::Decopopora;
  // Music: the player, its command, and the player's number for the play it begins.
  std::uint64_t player = 0;
  MusicCommand command = MusicCommand::Unknown;
  std::uint64_t play = 0;
  bool notify = false;
  // Open: the tune's name, the player's role and where its completions go.
  std::string tune;
  MusicRole role = MusicRole::Background;
  std::shared_ptr<const DoneCall> done;
};

}  // namespace mogpon

#pragma once
// The music players the sound engine hands out, on the user-interface thread: the windows'
// command strings turned into orders for the mix (music_mix.h), and the mix's completions
// turned into Done for the play in effect only.

#include <cstdint>
#include <functional>
#include <memory>

#include "audio/music_player.h"
#include "audio/sound_order.h"

namespace mogpon {

// Where the players' orders go. Players hold it weakly, so a player that outlives the
// engine is harmless: its commands then do nothing.
using OrderSink = std::function<void(SoundOrder order)>;

std::unique_ptr<MusicPlayer> NewEngineMusicPlayer(const std::shared_ptr<const OrderSink>& sink, std::uint64_t id,
                                                  MusicRole role);

}  // namespace mogpon

#pragma once
// The music players the sound engine hands out, on the user-interface thread: the windows'
// command strings turned into orders for the mix (music_mix.h), a tune's file found and
// read as it is opened, and the mix's completions turned into Done for the play in
// effect only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "audio/music_player.h"
#include "audio/sound_order.h"

namespace mogpon {

// What the players share with the engine. Players hold it weakly, so a player that
// outlives the engine is harmless: its commands then do nothing.
struct SoundCore {
  SoundOrders orders;
  std::function<void()> wake;  // the output mixes again after resting
  std::vector<std::filesystem::path> folders;
  bool tunesPlay = false;     // the soundfont loaded
  std::uint64_t players = 0;  // the players made so far, which numbers them

  void Send(SoundOrder order) {
    orders.Send(std::move(order));
    if (wake) wake();
  }
};

std::unique_ptr<MusicPlayer> NewEngineMusicPlayer(const std::shared_ptr<SoundCore>& core, MusicRole role);

}  // namespace mogpon

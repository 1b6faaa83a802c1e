#pragma once
// What the user-interface thread asks of the mix, and how it gets there: orders go into a
// queue, and the thread that mixes takes every order waiting at the start of each buffer.
// The queue's lock is held only to move orders in or out; the room they take is made and
// given back outside it, so the mix never waits for the allocator.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/effect_sound.h"
#include "audio/sound_system.h"

namespace mogpon {

// Where a player's completions go: its Done, with the notify code and the number of the
// play it reports.
using DoneCall = std::function<void(int notifyCode, std::uint64_t play)>;

struct SoundOrder {
  enum class Kind { Effect, Open, Close, Prev, Play, Stop, Hush };
  Kind kind = Kind::Hush;
  std::uint64_t player = 0;
  // Play: the player's number for this play, which its completion carries; and whether
  // its end is reported.
  std::uint64_t play = 0;
  bool notify = false;
  // Open: the tune's file, the player's role and where its completions go.
  std::shared_ptr<const std::string> midi;
  MusicRole role = MusicRole::Background;
  std::shared_ptr<const DoneCall> done;
  // Effect: the sound.
  std::shared_ptr<const EffectSound> effect;
};

class SoundOrders {
 public:
  SoundOrders();
  // Queues an order. User-interface thread.
  void Send(SoundOrder order);
  // Moves every waiting order into taken, which must be empty, and leaves taken's room
  // for the next orders. The thread that mixes.
  void TakeInto(std::vector<SoundOrder>& taken);

 private:
  std::mutex mutex_;
  std::vector<SoundOrder> waiting_;
};

}  // namespace mogpon

#include "audio/engine_music_player.h"

#include <string>
#include <string_view>

#include "audio/sound_names.h"

namespace mogpon {

namespace {

// Lives on the user-interface thread: cleared when the player goes, so a Done already
// posted finds nobody; and the number of the player's play in effect, so a Done posted for
// an earlier play (one that ended just as a command replaced it) is dropped.
struct PlayerLink {
  MusicPlayer* self = nullptr;
  std::uint64_t play = 0;
};

class EngineMusicPlayer final : public MusicPlayer {
 public:
  EngineMusicPlayer(const std::shared_ptr<const OrderSink>& sink, std::uint64_t id, MusicRole role)
      : sink_(sink), role_(role), id_(id), link_(std::make_shared<PlayerLink>(PlayerLink{this})) {
    done_ = std::make_shared<const DoneCall>([link = link_](int code, std::uint64_t play) {
      if (!link->self || !link->self->Done || play != link->play) return;
      // A copy: the handler may well destroy this player.
      const auto done = link->self->Done;
      done(code);
    });
  }

  ~EngineMusicPlayer() override {
    link_->self = nullptr;
    Send(MusicCommand::Close);
  }

  void Command(std::string_view command) override {
    const MusicCommand word = ParseMusicCommand(command);
    if (word == MusicCommand::Unknown) return;
    // "open", "close", "prev" and "play" end the play in effect: a Done on its way for it
    // is stale. (An "open" while a tune is open changes nothing, and a Done stays due.)
    const bool opens = word == MusicCommand::Open && !open_ && OpensTunes(DeviceType) && !FileName.empty();
    if (word == MusicCommand::Open && !opens) return;
    if (word == MusicCommand::Open || word == MusicCommand::Close || word == MusicCommand::Prev ||
        word == MusicCommand::Play)
      ++link_->play;
    if (word == MusicCommand::Open) open_ = true;
    if (word == MusicCommand::Close) open_ = false;
    Send(word);
  }

 private:
  void Send(MusicCommand word) {
    const auto sink = sink_.lock();
    if (!sink) return;
    SoundOrder order;
    order.kind = SoundOrder::Kind::Music;
    order.player = id_;
    order.command = word;
    order.play = link_->play;
    order.notify = Notify;
    if (word == MusicCommand::Open) {
      order.tune = FileName;
      order.role = role_;
      order.done = done_;
    }
    (*sink)(std::move(order));
  }

  std::weak_ptr<const OrderSink> sink_;
  MusicRole role_;
  std::uint64_t id_;
  std::shared_ptr<PlayerLink> link_;
  std::shared_ptr<const DoneCall> done_;
  bool open_ = false;  // an "open" was sent since the last "close"
};

}  // namespace

std::unique_ptr<MusicPlayer> NewEngineMusicPlayer(const std::shared_ptr<const OrderSink>& sink, std::uint64_t id,
                                                  MusicRole role) {
  return std::make_unique<EngineMusicPlayer>(sink, id, role);
}

}  // namespace mogpon

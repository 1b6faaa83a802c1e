#include "audio/engine_music_player.h"

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "audio/sound_file.h"
#include "audio/sound_names.h"
#include "audio/tune.h"

namespace mogpon {

namespace {

// Lives on the user-interface thread: cleared when the player goes, so a Done already
// posted finds nobody; and the number of the player's play in effect, so a Done posted for
// an earlier play (one that ended just as a command replaced it) is dropped.
struct PlayerLink {
  MusicPlayer* self = nullptr;
  std::uint64_t play = 0;
};

std::shared_ptr<const std::string> ReadTune(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  auto bytes = std::make_shared<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return nullptr;
  return MidiFileIn(*bytes).empty() ? nullptr : bytes;
}

class EngineMusicPlayer final : public MusicPlayer {
 public:
  EngineMusicPlayer(const std::shared_ptr<SoundCore>& core, MusicRole role)
      : core_(core), role_(role), id_(++core->players), link_(std::make_shared<PlayerLink>(PlayerLink{this})) {
    done_ = std::make_shared<const DoneCall>([link = link_](int code, std::uint64_t play) {
      if (!link->self || !link->self->Done || play != link->play) return;
      // A copy: the handler may well destroy this player.
      const auto done = link->self->Done;
      done(code);
    });
  }

  ~EngineMusicPlayer() override {
    link_->self = nullptr;
    if (open_) Send(SoundOrder::Kind::Close);
  }

  void Command(std::string_view command) override {
    using Kind = SoundOrder::Kind;
    switch (ParseMusicCommand(command)) {
      case MusicCommand::Open:
        Open();
        break;
      case MusicCommand::Close:
        NewPlay();
        open_ = false;
        Send(Kind::Close);
        break;
      case MusicCommand::Prev:
        NewPlay();
        Send(Kind::Prev);
        break;
      case MusicCommand::Stop:
        Send(Kind::Stop);
        break;
      case MusicCommand::Play:
        NewPlay();
        Send(Kind::Play);
        break;
      case MusicCommand::Unknown:
        break;
    }
  }

 private:
  // A tune that cannot be played (no soundfont, another device, no such file, not MIDI)
  // leaves the player closed, without a word.
  void Open() {
    const auto core = core_.lock();
    if (!core || open_ || !core->tunesPlay || !OpensTunes(DeviceType)) return;
    const auto file = FindSoundFile(core->folders, FileName);
    if (!file) return;
    auto midi = ReadTune(*file);
    if (!midi) return;
    NewPlay();
    open_ = true;
    SoundOrder order = Order(SoundOrder::Kind::Open);
    order.midi = std::move(midi);
    order.role = role_;
    order.done = done_;
    core->Send(std::move(order));
  }

  SoundOrder Order(SoundOrder::Kind kind) const {
    SoundOrder order;
    order.kind = kind;
    order.player = id_;
    order.play = link_->play;
    order.notify = Notify;
    return order;
  }

  void Send(SoundOrder::Kind kind) {
    if (const auto core = core_.lock()) core->Send(Order(kind));
  }

  // "open", "close", "prev" and "play" end the play in effect: a Done on its way for it
  // is stale.
  void NewPlay() { ++link_->play; }

  std::weak_ptr<SoundCore> core_;
  MusicRole role_;
  std::uint64_t id_;
  std::shared_ptr<PlayerLink> link_;
  std::shared_ptr<const DoneCall> done_;
  bool open_ = false;
};

}  // namespace

std::unique_ptr<MusicPlayer> NewEngineMusicPlayer(const std::shared_ptr<SoundCore>& core, MusicRole role) {
  return std::make_unique<EngineMusicPlayer>(core, role);
}

}  // namespace mogpon

#include "audio/engine_music_player.h"

#include <string>
#include <string_view>

#include "audio/sound_file.h"
#include "audio/tune_vocabulary.h"

namespace mogpon {

namespace {

// Lives on the user-interface thread: cleared when the player goes, so a Done already
// posted finds nobody; and the number of the player's play in effect, so a Done posted for
// an earlier play (one that ended just as a command replaced it) is dropped.
struct PlayerLink {
  MusicPlayer* self = nullptr;
  MusicMixer::PlayNumber play = 0;
};

class EngineMusicPlayer final : public MusicPlayer {
 public:
  EngineMusicPlayer(const std::shared_ptr<MusicCore>& core, MusicRole role)
      : core_(core), link_(std::make_shared<PlayerLink>(PlayerLink{this})) {
    id_ = core->mixer.AddPlayer(role, [link = link_](int code, MusicMixer::PlayNumber play) {
      if (!link->self || !link->self->Done || play != link->play) return;
      // A copy: the handler may well destroy this player.
      const auto done = link->self->Done;
      done(code);
    });
  }

  ~EngineMusicPlayer() override {
    link_->self = nullptr;
    if (auto core = core_.lock()) core->mixer.RemovePlayer(id_);
  }

  void Command(std::string_view command) override {
    const auto core = core_.lock();
    if (!core) return;
    MusicMixer& mixer = core->mixer;
    switch (ParseMusicCommand(command)) {
      case MusicCommand::Open:
        Open(*core);
        break;
      case MusicCommand::Close:
        NewPlay();
        mixer.Close(id_);
        break;
      case MusicCommand::Prev:
        NewPlay();
        mixer.Prev(id_);
        break;
      case MusicCommand::Stop:
        mixer.Stop(id_);
        break;
      case MusicCommand::Play:
        NewPlay();
        mixer.Play(id_, Notify, link_->play);
        core->wake();
        break;
      case MusicCommand::Unknown:
        break;
    }
  }

 private:
  void Open(MusicCore& core) {
    MusicMixer& mixer = core.mixer;
    if (mixer.IsOpen(id_) || !OpensTunes(DeviceType)) return;
    const auto found = FindSoundFile(core.folders, FileName);
    if (!found) return;
    NewPlay();
    mixer.Open(id_, std::make_shared<const TuneFile>(TuneFile{*found, nullptr, false}));
  }

  // "open", "close", "prev" and "play" end the play in effect: a Done on its way for it
  // is stale.
  void NewPlay() { ++link_->play; }

  std::weak_ptr<MusicCore> core_;
  std::shared_ptr<PlayerLink> link_;
  MusicMixer::PlayerId id_ = 0;
};

}  // namespace

std::unique_ptr<MusicPlayer> NewEngineMusicPlayer(const std::shared_ptr<MusicCore>& core, MusicRole role) {
  return std::make_unique<EngineMusicPlayer>(core, role);
}

}  // namespace mogpon

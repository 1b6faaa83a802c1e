#pragma once
// The music players as the mix sees them: each player's open tune on the one synth, who
// is heard, a fade at every cut, and when a play ends. Only the thread that mixes uses it.
//
// Who is heard: of the tunes playing, or whose last notes still ring, a Fanfare player's
// beats every Background player's, and among equals the one started last. Every other tune
// is held, silent, where it is, and plays on from there with its instruments once it wins
// again. A tune that stops being heard fades out; the next one starts once it has. While
// nothing is heard (Pass) nothing renders: the tune that would be heard moves on by the
// time that passed, and ends when it would have.
//
// When each play reports is CompletionRule's to say; the caller delivers Completions()
// once the buffer has gone out.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "audio/completion_rule.h"
#include "audio/sound_names.h"
#include "audio/sound_system.h"
#include "audio/tune_synth.h"

namespace mogpon {

// A music player as its orders and its Done know it. A Done carries the number of the play
// it reports, and finds the player only while it lives and that play is still in effect.
struct PlayerLink {
  MusicPlayer* self = nullptr;  // both on the user-interface thread only
  std::uint64_t play = 0;
};
struct Completion {
  std::shared_ptr<PlayerLink> player;
  std::uint64_t play = 0;
  int notifyCode = 0;
};

// What the user-interface thread asks of the mix, handed over at the start of each buffer.
struct SoundOrder {
  enum class Kind { Effect, Music, Hush };
  Kind kind = Kind::Hush;
  Effect effect = Effect::Decopopora;
  // Music: the player, its command, and the player's number for the play it begins.
  std::shared_ptr<PlayerLink> player;
  MusicCommand command = MusicCommand::Unknown;
  std::uint64_t play = 0;
  bool notify = false;
  // Open: the tune's name and the player's role.
  std::string tune;
  MusicRole role = MusicRole::Background;
};

class MusicMix {
 public:
  // A tune's checked file by its name; null when it cannot be played.
  using TuneFiles = std::function<std::shared_ptr<const TuneFile>(const std::string& name)>;

  // With no synth (no soundfont) no tune opens, and the players are silent.
  MusicMix(TuneSynth* synth, TuneFiles files);
  ~MusicMix();

  // A music player's order, or a hush (the engine closes).
  void Apply(const SoundOrder& order);
  // Adds the next frames of music to out (interleaved stereo, 16-bit full scale).
  void Mix(std::int32_t* out, std::size_t frames);
  // As many frames pass unheard: what sounds stops at once.
  void Pass(std::size_t frames);
  // Frames until the tune that would be heard reaches its end, if one plays.
  std::optional<std::size_t> FramesToEnd() const;
  // Nothing sounds, nor will until an order.
  bool Idle() const;

  // The Done calls raised since they were last taken; the caller clears it.
  std::vector<Completion>& Completions() { return completions_; }

 private:
  struct Player;

  Player* Owned(const PlayerLink* player) const;
  Player* Winner() const;
  void Open(const SoundOrder& order);
  void Command(Player& player, const SoundOrder& order);
  void Close(Player& player);
  void Raise(const Player& player, int notifyCode);
  void ChooseWhoIsHeard();
  void StartSounding(Player& player);
  void Cut(bool heard = true);
  void FinishCut();
  void Add(std::int32_t* out, std::size_t frames);
  void Settle(std::size_t frames);

  TuneSynth* synth_;
  TuneFiles files_;
  std::vector<std::unique_ptr<Player>> players_;  // the open tunes, and a closed one fading out
  std::vector<Completion> completions_;
  std::uint64_t plays_ = 0;  // plays begun, to tell the last one

  // The tune the synth's sound belongs to, if any, and what its sound does: it advances,
  // its play reached the end and its last notes still sound, or it fades out.
  Player* sounding_ = nullptr;
  enum class Sound { Silent, Running, Ringing, Fading };
  Sound state_ = Sound::Silent;
  std::size_t faded_ = 0;  // frames of the fade mixed
  std::size_t quiet_ = 0;  // frames in a row the synth has been silent
  std::size_t rung_ = 0;   // frames rung since the end
};

}  // namespace mogpon

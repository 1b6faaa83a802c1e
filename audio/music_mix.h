#pragma once
// The music players as the mix sees them: each player's open tune on the one synth, who
// is heard, a fade at every cut, and when a play ends. Only the thread that mixes uses it.
//
// Who is heard: of the tunes playing, or whose last notes still ring, a Fanfare player's
// beats every Background player's, and among equals the one started last. Every other tune
// is held, silent, where it is, and plays on from there with its instruments once it wins
// again. A tune that stops being heard fades out; the next one starts once it has.
//
// When each play reports is CompletionRule's to say; the caller delivers Completions()
// once the buffer has gone out.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/completion_rule.h"
#include "audio/sound_names.h"
#include "audio/sound_system.h"
#include "audio/tune.h"
#include "audio/tune_synth.h"

namespace mogpon {

// A player's Done, with the notify code and the number of the play it reports.
using DoneCall = std::function<void(int notifyCode, std::uint64_t play)>;

// What the user-interface thread asks of the mix, handed over at the start of each buffer.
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

class MusicMix {
 public:
  // A tune's checked bytes by its name; null when it cannot be played.
  using TuneFiles = std::function<std::shared_ptr<const std::string>(const std::string& name)>;

  // With no synth (no soundfont) no tune opens, and the players are silent.
  MusicMix(TuneSynth* synth, TuneFiles files);
  ~MusicMix();

  // A music player's order, or a hush (the engine closes).
  void Apply(const SoundOrder& order);
  // Adds the next frames of music to out (interleaved stereo, 16-bit full scale).
  void Mix(std::int32_t* out, std::size_t frames);
  // Nothing sounds, nor will until an order.
  bool Idle() const;

  // The Done calls raised since they were last taken; the caller clears it.
  std::vector<std::function<void()>>& Completions() { return completions_; }

 private:
  struct Player;

  Player* Owned(std::uint64_t player);
  void Open(const SoundOrder& order);
  void Command(Player& player, const SoundOrder& order);
  void Rewind(Player& player);
  void Close(Player& player);
  void Raise(const Player& player, int notifyCode);
  void ChooseWhoIsHeard();
  void StartSounding(Player& player);
  void Cut();
  void FinishCut();
  void Add(std::int32_t* out, std::size_t frames);
  void Settle(std::size_t frames);

  TuneSynth* synth_;
  TuneFiles files_;
  std::vector<std::unique_ptr<Player>> players_;  // the open tunes, and a closed one fading out
  std::vector<std::function<void()>> completions_;
  std::uint64_t plays_ = 0;  // plays begun, to tell the last one

  // The tune the synth's sound belongs to, if any.
  Player* sounding_ = nullptr;
  bool running_ = false;        // it advances
  bool ringing_ = false;        // its play reached the end; its last notes still sound
  bool heard_ = false;          // the synth is mixed in
  std::size_t fadeLength_ = 0;  // a fade-out is under way when not 0
  std::size_t faded_ = 0;       // frames of it mixed
  std::size_t quiet_ = 0;       // frames in a row the synth has been silent
  std::size_t rung_ = 0;        // frames rung since the end
};

}  // namespace mogpon

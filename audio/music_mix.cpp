#include "audio/music_mix.h"

#include <algorithm>
#include <cmath>

#include "audio/effect_sound.h"
#include "audio/sound_engine.h"

namespace mogpon {

namespace {

constexpr std::size_t kMostTunes = 8;  // open at once; two windows open one each
constexpr float kFullScale = 32768.0f;
// A release that has stayed this quiet (-50 dBFS) for this long is over: the reverb's long
// tail below it goes unheard under the next tune, and fades out rather than stopping dead.
constexpr float kQuiet = 104.0f / kFullScale;
constexpr std::size_t kQuietToEnd = kSampleRate / 10;
constexpr std::size_t kLongestRing = 3 * kSampleRate;  // a note held for ever is cut here

}  // namespace

struct MusicMix::Player {
  std::unique_ptr<Tune> tune;
  std::shared_ptr<PlayerLink> owner;  // none once it closed
  MusicRole role = MusicRole::Background;
  std::uint64_t play = 0;  // the player's number for the play in effect
  CompletionRule completion;
  std::uint64_t began = 0;  // when its last play began, among all plays

  bool playing() const { return completion.Playing(); }
  bool Beats(const Player& other) const {
    if (role != other.role) return role == MusicRole::Fanfare;
    return began > other.began;
  }
};

MusicMix::MusicMix(TuneSynth* synth, TuneFiles files) : synth_(synth), files_(std::move(files)) {
  players_.reserve(kMostTunes);
  completions_.reserve(16);
}

MusicMix::~MusicMix() = default;

MusicMix::Player* MusicMix::Owned(const PlayerLink* player) const {
  for (auto& p : players_)
    if (player && p->owner.get() == player) return p.get();
  return nullptr;
}

void MusicMix::Apply(const SoundOrder& order) {
  if (order.kind == SoundOrder::Kind::Hush) {
    for (auto& p : players_) p->completion.Drop();
    return Cut();
  }
  if (order.command == MusicCommand::Open) return Open(order);
  if (Player* p = Owned(order.player.get())) Command(*p, order);
}

void MusicMix::Command(Player& p, const SoundOrder& order) {
  const bool wasPlaying = p.playing();
  if (order.command == MusicCommand::Play) p.play = order.play;
  if (const auto code = p.completion.Apply(order.command, order.notify)) Raise(p, *code);
  if (order.command == MusicCommand::Close) return Close(p);
  if (p.playing() && (!wasPlaying || order.command == MusicCommand::Play)) p.began = ++plays_;
  if (!p.playing() && &p == sounding_) Cut();  // stopped, paused or rewound while it sounded
  if (order.command == MusicCommand::Prev) p.tune->Rewind();
}

// "open" while a tune is open keeps it; one that cannot be opened leaves the player closed.
void MusicMix::Open(const SoundOrder& order) {
  if (!synth_ || Owned(order.player.get()) || players_.size() >= kMostTunes) return;
  auto file = files_ ? files_(order.tune) : nullptr;
  if (!file) return;
  auto p = std::make_unique<Player>();
  p->tune = std::make_unique<Tune>(synth_->synth(), std::move(file));
  p->owner = order.player;
  p->role = order.role;
  p->completion.Apply(MusicCommand::Open, false);
  players_.push_back(std::move(p));
}

void MusicMix::Close(Player& player) {
  player.owner.reset();
  if (&player == sounding_) return Cut();  // it goes once it has faded out
  std::erase_if(players_, [&](const auto& p) { return p.get() == &player; });
}

void MusicMix::Raise(const Player& player, int notifyCode) {
  if (player.owner) completions_.push_back({player.owner, player.play, notifyCode});
}

MusicMix::Player* MusicMix::Winner() const {
  Player* winner = nullptr;
  for (auto& p : players_) {
    const bool wants = p->playing() || (p.get() == sounding_ && state_ == Sound::Ringing);
    if (p->owner && wants && (!winner || p->Beats(*winner))) winner = p.get();
  }
  return winner;
}

// The winner plays, once what it cut has faded out; everyone else is held.
void MusicMix::ChooseWhoIsHeard() {
  Player* winner = Winner();
  if (sounding_ != winner) Cut();
  if (!winner || !winner->playing()) return;
  if (!sounding_) {
    StartSounding(*winner);
  } else if (sounding_ == winner && state_ == Sound::Ringing) {
    // Played again while its last notes ring: it ends again at once.
    winner->tune->Play();
    state_ = Sound::Running;
  }
}

void MusicMix::StartSounding(Player& player) {
  player.tune->Play();
  synth_->Prime();
  sounding_ = &player;
  state_ = Sound::Running;
  quiet_ = 0;
}

// The tune that sounds stops where it is, and what sounds fades out, or stops if unheard.
void MusicMix::Cut(bool heard) {
  if (!sounding_) return;
  if (state_ == Sound::Running) sounding_->tune->Stop();
  if (!heard) return FinishCut();
  if (state_ != Sound::Fading) faded_ = 0;
  state_ = Sound::Fading;
}

// Faded out: the synth is cleared for the next tune, and a closed one goes.
void MusicMix::FinishCut() {
  synth_->Reset();
  sounding_ = nullptr;
  state_ = Sound::Silent;
  std::erase_if(players_, [](const auto& p) { return !p->owner; });
}

void MusicMix::Mix(std::int32_t* out, std::size_t frames) {
  if (!synth_) return;
  ChooseWhoIsHeard();
  if (!sounding_) return;
  synth_->Render(frames);
  Add(out, frames);
  Settle(frames);
}

void MusicMix::Add(std::int32_t* out, std::size_t frames) {
  const float* left = synth_->Left();
  const float* right = synth_->Right();
  const bool fading = state_ == Sound::Fading;
  float peak = 0.0f;
  for (std::size_t f = 0; f < frames; ++f) {
    float gain = kFullScale;
    if (fading) gain *= faded_ < kFadeFrames ? FadeGain(kFadeFrames, faded_++) : 0.0f;
    out[f * 2] += static_cast<std::int32_t>(std::lrint(left[f] * gain));
    out[f * 2 + 1] += static_cast<std::int32_t>(std::lrint(right[f] * gain));
    peak = std::max({peak, std::abs(left[f]), std::abs(right[f])});
  }
  quiet_ = peak < kQuiet ? quiet_ + frames : 0;
  if (fading && faded_ >= kFadeFrames) FinishCut();
}

// The end of the tune that sounds, a file FluidSynth gave up on, or a release that is over.
void MusicMix::Settle(std::size_t frames) {
  if (state_ == Sound::Running && sounding_->tune->Ended()) {
    state_ = Sound::Ringing;
    rung_ = 0;
    synth_->ReleaseNotes();
    if (const auto code = sounding_->completion.ReachedEnd()) Raise(*sounding_, *code);
  } else if (state_ == Sound::Running && sounding_->tune->Failed()) {
    sounding_->completion.Drop();  // a play that never sounded reports nothing
    Cut();
  }
  if (state_ != Sound::Ringing) return;
  rung_ += frames;
  if (quiet_ >= kQuietToEnd || rung_ >= kLongestRing) Cut();
}

void MusicMix::Pass(std::size_t frames) {
  Cut(false);
  Player* winner = Winner();
  if (!winner) return;
  winner->tune->Skip(frames);
  if (winner->tune->Ended())
    if (const auto code = winner->completion.ReachedEnd()) Raise(*winner, *code);
}

std::optional<std::size_t> MusicMix::FramesToEnd() const {
  const Player* winner = Winner();
  if (!winner || !winner->playing()) return std::nullopt;
  return winner->tune->FramesLeft();
}

bool MusicMix::Idle() const {
  return !sounding_ && std::none_of(players_.begin(), players_.end(), [](const auto& p) { return p->playing(); });
}

}  // namespace mogpon

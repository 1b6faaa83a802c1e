#include "audio/music_mixer.h"

#include <algorithm>
#include <limits>

namespace mogpon {

namespace {

std::int16_t Saturate(int value) {
  return static_cast<std::int16_t>(std::clamp(value, int{std::numeric_limits<std::int16_t>::min()},
                                              int{std::numeric_limits<std::int16_t>::max()}));
}

bool Beats(MusicRole role, std::uint64_t order, MusicRole otherRole, std::uint64_t otherOrder) {
  if (role != otherRole) return role == MusicRole::Fanfare;
  return order > otherOrder;
}

}  // namespace

MusicMixer::MusicMixer() {
  // Completions are queued from the audio thread; room reserved here keeps it from allocating.
  completions_.reserve(64);
}

MusicMixer::PlayerId MusicMixer::AddPlayer(MusicRole role, std::function<void(int)> done) {
  std::lock_guard lock(mutex_);
  Player player;
  player.id = nextId_++;
  player.role = role;
  player.done = std::move(done);
  players_.push_back(std::move(player));
  return players_.back().id;
}

void MusicMixer::RemovePlayer(PlayerId player) {
  std::lock_guard lock(mutex_);
  std::erase_if(players_, [player](const Player& p) { return p.id == player; });
}

MusicMixer::Player* MusicMixer::Find(PlayerId player) {
  for (auto& p : players_)
    if (p.id == player) return &p;
  return nullptr;
}

const MusicMixer::Player* MusicMixer::Find(PlayerId player) const {
  for (const auto& p : players_)
    if (p.id == player) return &p;
  return nullptr;
}

void MusicMixer::Raise(PlayerId player, int code) {
  completions_.push_back({player, code});
  doneReady_.notify_one();
}

void MusicMixer::Supersede(Player& player) {
  player.playing = false;
  player.completion.Supersede();
}

void MusicMixer::Open(PlayerId player, std::shared_ptr<Tune> tune) {
  std::lock_guard lock(mutex_);
  Player* p = Find(player);
  if (!p || p->tune || !tune) return;
  p->tune = std::move(tune);
  p->position = 0;
  p->ringing = false;
  Supersede(*p);
}

void MusicMixer::Close(PlayerId player) {
  std::lock_guard lock(mutex_);
  Player* p = Find(player);
  if (!p) return;
  Supersede(*p);
  p->tune.reset();
  p->position = 0;
  p->ringing = false;
}

void MusicMixer::Prev(PlayerId player) {
  std::lock_guard lock(mutex_);
  Player* p = Find(player);
  if (!p || !p->tune) return;
  Supersede(*p);
  p->position = 0;
  p->ringing = false;
}

void MusicMixer::Stop(PlayerId player) {
  std::lock_guard lock(mutex_);
  Player* p = Find(player);
  if (!p || !p->tune) return;
  p->playing = false;
  if (const auto code = p->completion.Stopped()) Raise(p->id, *code);
  p->ringing = false;
}

void MusicMixer::Play(PlayerId player, bool notify) {
  std::lock_guard lock(mutex_);
  Player* p = Find(player);
  if (!p || !p->tune || p->tune->state == Tune::State::Failed) return;
  p->ringing = false;
  p->completion.Play(notify);
  if (p->tune->state == Tune::State::Ready && p->tune->pcm->complete && p->position >= p->tune->pcm->endFrame) {
    // Already at the end: the play completes at once, as a sequencer's does.
    p->playing = false;
    if (const auto code = p->completion.ReachedEnd()) Raise(p->id, *code);
    return;
  }
  p->playing = true;
  p->startOrder = nextStart_++;
}

bool MusicMixer::IsOpen(PlayerId player) const {
  std::lock_guard lock(mutex_);
  const Player* p = Find(player);
  return p && p->tune;
}

void MusicMixer::Replace(Tune& tune, std::shared_ptr<const Pcm> pcm) {
  // The new frames begin with the old ones: what is being heard or faded carries on in
  // them. The old part is then let go here, not on the audio thread.
  if (tune.pcm && lastHeard_ == tune.pcm) lastHeard_ = pcm;
  if (tune.pcm && fading_ == tune.pcm) fading_ = pcm;
  tune.state = Tune::State::Ready;
  tune.pcm = std::move(pcm);
}

void MusicMixer::Publish(const std::shared_ptr<Tune>& tune, std::shared_ptr<const Pcm> part) {
  std::lock_guard lock(mutex_);
  if (tune->state == Tune::State::Failed || !part || part->frames() == 0) return;
  if (tune->pcm && tune->pcm->frames() >= part->frames()) return;
  Replace(*tune, std::move(part));
}

void MusicMixer::Finish(const std::shared_ptr<Tune>& tune, std::shared_ptr<const Pcm> pcm) {
  std::lock_guard lock(mutex_);
  if (pcm && pcm->complete && pcm->endFrame > 0 && pcm->endFrame <= pcm->frames()) {
    // A part published earlier is never longer than the notes of the whole tune; should
    // one be, its listeners are where the notes end.
    for (auto& p : players_)
      if (p.tune == tune) p.position = std::min(p.position, pcm->endFrame);
    Replace(*tune, std::move(pcm));
    return;
  }
  // Nothing to play. Reporting the end of a play that never sounded would let the title
  // tune's restart run in a loop, so the play just ends.
  tune->state = Tune::State::Failed;
  for (auto& p : players_)
    if (p.tune == tune) {
      p.ringing = false;
      Supersede(p);
    }
}

MusicMixer::Player* MusicMixer::Heard() {
  Player* best = nullptr;
  for (auto& p : players_) {
    if (!p.tune || !(p.playing || p.ringing)) continue;
    if (!best || Beats(p.role, p.startOrder, best->role, best->startOrder)) best = &p;
  }
  // A release belongs to the tune being heard; anyone else's is dropped, not held.
  for (auto& p : players_)
    if (&p != best) p.ringing = false;
  return best;
}

void MusicMixer::Mix(std::int16_t* out, std::size_t frames) {
  std::lock_guard lock(mutex_);
  std::size_t fadeAt = 0;  // where in this buffer the fade continues or begins
  auto leaveLastHeard = [&](std::size_t at) {
    if (lastHeard_ && lastFrame_ < lastHeard_->frames()) {
      fading_ = lastHeard_;
      fadeFrame_ = lastFrame_;
      fadeLeft_ = kFadeFrames;
      fadeAt = at;
    }
    lastHeard_.reset();
  };

  std::size_t done = 0;
  while (done < frames) {
    Player* p = Heard();
    if (!p || p->tune->state != Tune::State::Ready) {
      std::fill(out + done * 2, out + frames * 2, std::int16_t{0});
      leaveLastHeard(done);
      break;
    }
    const std::shared_ptr<const Pcm>& pcm = p->tune->pcm;
    std::size_t& cursor = p->ringing ? p->tailPosition : p->position;
    const std::size_t limit = p->ringing || !pcm->complete ? pcm->frames() : pcm->endFrame;
    if (lastHeard_ != pcm || lastFrame_ != cursor) leaveLastHeard(done);
    if (cursor >= limit && !pcm->complete) {
      // The render has not got this far yet: wait for it, silent.
      std::fill(out + done * 2, out + frames * 2, std::int16_t{0});
      break;
    }

    const std::size_t n = std::min(frames - done, limit - cursor);
    std::copy_n(pcm->samples.data() + cursor * 2, n * 2, out + done * 2);
    cursor += n;
    done += n;
    lastHeard_ = pcm;
    lastFrame_ = cursor;

    if (cursor == limit && pcm->complete) {
      if (p->ringing) {
        p->ringing = false;
      } else {
        p->playing = false;
        if (const auto code = p->completion.ReachedEnd()) Raise(p->id, *code);
        p->ringing = pcm->frames() > pcm->endFrame;
        p->tailPosition = pcm->endFrame;
      }
    }
  }

  if (fading_) {
    const std::size_t n = std::min({frames - fadeAt, fadeLeft_, fading_->frames() - fadeFrame_});
    const std::int16_t* from = fading_->samples.data() + fadeFrame_ * 2;
    std::int16_t* to = out + fadeAt * 2;
    for (std::size_t i = 0; i < n; ++i) {
      const int gain = static_cast<int>(fadeLeft_ - i - 1);  // kFadeFrames - 1 down to 0
      for (std::size_t c = 0; c < 2; ++c)
        to[i * 2 + c] = Saturate(to[i * 2 + c] + from[i * 2 + c] * gain / static_cast<int>(kFadeFrames));
    }
    fadeFrame_ += n;
    fadeLeft_ -= n;
    if (fadeLeft_ == 0 || fadeFrame_ >= fading_->frames()) fading_.reset();
  }
}

std::optional<std::vector<std::function<void()>>> MusicMixer::WaitForDone() {
  std::unique_lock lock(mutex_);
  doneReady_.wait(lock, [this] { return shutdown_ || !completions_.empty(); });
  if (shutdown_) return std::nullopt;
  return TakeDoneLocked();
}

std::vector<std::function<void()>> MusicMixer::TakeDone() {
  std::lock_guard lock(mutex_);
  return TakeDoneLocked();
}

std::vector<std::function<void()>> MusicMixer::TakeDoneLocked() {
  std::vector<std::function<void()>> calls;
  for (const Completion& c : completions_) {
    const Player* p = Find(c.player);
    if (p && p->done) calls.push_back([done = p->done, code = c.code] { done(code); });
  }
  completions_.clear();
  return calls;
}

void MusicMixer::Shutdown() {
  std::lock_guard lock(mutex_);
  shutdown_ = true;
  doneReady_.notify_all();
}

}  // namespace mogpon

#include "audio/music_mixer.h"

#include <algorithm>

namespace mogpon {

namespace {

constexpr std::size_t kTaskFrames = 4096;  // rendered at a time, so what is heard is never kept waiting long
constexpr std::size_t kMaxFades = 4;

bool Beats(MusicRole role, std::uint64_t order, MusicRole otherRole, std::uint64_t otherOrder) {
  if (role != otherRole) return role == MusicRole::Fanfare;
  return order > otherOrder;
}

}  // namespace

// An open tune: what its passes share.
struct MusicMixer::Tune {
  TuneSource source;
  std::vector<std::int16_t> head;  // its first frames, up to headFrames of them
  std::optional<std::size_t> endFrame;
  std::optional<std::size_t> length;
  bool failed = false;
};

// One way through a tune from its top. Frames before headFrames live in the tune's head,
// later ones in the ring, frame f at f % ringFrames.
struct MusicMixer::Pass {
  std::uint64_t id = 0;
  std::shared_ptr<Tune> tune;
  std::vector<std::int16_t> ring;
  std::size_t rendered = 0;  // frames [0, rendered) have been handed in
  std::size_t floor = 0;     // frames before it will not be read again (the ring may reuse them)
  bool complete() const { return tune->length && rendered >= *tune->length; }
};

struct MusicMixer::Player {
  PlayerId id = 0;
  MusicRole role = MusicRole::Background;
  DoneCall done;
  PlayNumber play = 0;  // the play in effect, as the player numbered it
  std::shared_ptr<Pass> pass;
  std::size_t position = 0;   // next frame of the notes
  bool playing = false;       // a play is in effect (it may be waiting)
  CompletionRule completion;  // whether that play reports its end
  bool ringing = false;       // the release after the last note still sounds
  std::size_t tailPosition = 0;
  std::uint64_t startOrder = 0;
};

struct MusicMixer::Fade {
  std::shared_ptr<Pass> pass;
  std::size_t frame = 0;   // the next frame of the pass it fades
  std::size_t length = 0;  // frames the whole fade lasts
  std::size_t mixed = 0;   // frames of it mixed so far
  std::size_t at = 0;      // where in the buffer being mixed it goes on
};

MusicMixer::MusicMixer(Sizes sizes) : sizes_(sizes) {
  // Room reserved here keeps the audio thread from allocating.
  completions_.reserve(64);
  fades_.reserve(kMaxFades);
  retired_.reserve(16);
}

MusicMixer::~MusicMixer() = default;

MusicMixer::PlayerId MusicMixer::AddPlayer(MusicRole role, DoneCall done) {
  std::lock_guard lock(mutex_);
  auto player = std::make_unique<Player>();
  player->id = nextId_++;
  player->role = role;
  player->done = std::move(done);
  players_.push_back(std::move(player));
  return players_.back()->id;
}

void MusicMixer::RemovePlayer(PlayerId player) {
  std::lock_guard lock(mutex_);
  std::erase_if(players_, [player](const auto& p) { return p->id == player; });
  taskReady_.notify_all();
  framesReady_.notify_all();
}

MusicMixer::Player* MusicMixer::Find(PlayerId player) {
  for (auto& p : players_)
    if (p->id == player) return p.get();
  return nullptr;
}

const MusicMixer::Player* MusicMixer::Find(PlayerId player) const {
  for (const auto& p : players_)
    if (p->id == player) return p.get();
  return nullptr;
}

void MusicMixer::Raise(const Player& player, int code) {
  completions_.push_back({player.id, code, player.play});
  if (!mixing_) doneReady_.notify_one();  // from Mix: once the buffer is out, by AnnounceDone()
}

void MusicMixer::Supersede(Player& player) {
  player.playing = false;
  player.completion.Supersede();
}

std::shared_ptr<MusicMixer::Pass> MusicMixer::NewPass(const std::shared_ptr<Tune>& tune) {
  auto pass = std::make_shared<Pass>();
  pass->id = nextPass_++;
  pass->tune = tune;
  pass->rendered = tune->head.size() / 2;  // the head is there already
  return pass;
}

void MusicMixer::Open(PlayerId player, TuneSource source) {
  std::lock_guard lock(mutex_);
  Player* p = Find(player);
  if (!p || p->pass || !source) return;
  auto tune = std::make_shared<Tune>();
  tune->source = std::move(source);
  p->pass = NewPass(tune);
  p->position = 0;
  p->ringing = false;
  Supersede(*p);
  taskReady_.notify_all();
}

void MusicMixer::Close(PlayerId player) {
  std::lock_guard lock(mutex_);
  Player* p = Find(player);
  if (!p) return;
  Supersede(*p);
  p->pass.reset();
  p->position = 0;
  p->ringing = false;
  taskReady_.notify_all();
  framesReady_.notify_all();
}

void MusicMixer::Prev(PlayerId player) {
  std::lock_guard lock(mutex_);
  Player* p = Find(player);
  if (!p || !p->pass) return;
  Supersede(*p);
  // A pass never read from still holds everything it rendered; any other starts over.
  if (p->pass->floor > 0) p->pass = NewPass(p->pass->tune);
  p->position = 0;
  p->ringing = false;
  taskReady_.notify_all();
  framesReady_.notify_all();
}

void MusicMixer::Stop(PlayerId player) {
  std::lock_guard lock(mutex_);
  Player* p = Find(player);
  if (!p || !p->pass) return;
  p->playing = false;
  if (const auto code = p->completion.Stopped()) Raise(*p, *code);
  p->ringing = false;
  taskReady_.notify_all();
  framesReady_.notify_all();
}

void MusicMixer::Play(PlayerId player, bool notify, PlayNumber play) {
  std::lock_guard lock(mutex_);
  Player* p = Find(player);
  if (!p || !p->pass || p->pass->tune->failed) return;
  p->play = play;
  p->ringing = false;
  p->completion.Play(notify);
  const Tune& tune = *p->pass->tune;
  if (tune.endFrame && p->position >= *tune.endFrame) {
    // Already at the end: the play completes at once, as a sequencer's does.
    p->playing = false;
    if (const auto code = p->completion.ReachedEnd()) Raise(*p, *code);
    return;
  }
  p->playing = true;
  p->startOrder = nextStart_++;
  taskReady_.notify_all();
}

bool MusicMixer::IsOpen(PlayerId player) const {
  std::lock_guard lock(mutex_);
  const Player* p = Find(player);
  return p && p->pass;
}

void MusicMixer::Hush() {
  std::lock_guard lock(mutex_);
  for (auto& p : players_) {
    Supersede(*p);
    p->ringing = false;
  }
}

const MusicMixer::Player* MusicMixer::Winner() const {
  const Player* best = nullptr;
  for (const auto& p : players_) {
    if (!p->pass || p->pass->tune->failed || !(p->playing || p->ringing)) continue;
    if (!best || Beats(p->role, p->startOrder, best->role, best->startOrder)) best = p.get();
  }
  return best;
}

MusicMixer::Player* MusicMixer::Heard() {
  const Player* best = Winner();
  // A release belongs to the tune being heard; anyone else's is dropped, not held.
  for (auto& p : players_)
    if (p.get() != best) p->ringing = false;
  return const_cast<Player*>(best);
}

std::optional<MusicMixer::Task> MusicMixer::NextTaskLocked() {
  retired_.clear();  // passes let go of on the audio thread are freed here
  if (shutdown_) return std::nullopt;
  const Player* heard = Winner();
  const Player* best = nullptr;
  std::size_t bestWant = 0, bestAhead = 0;
  for (const auto& p : players_) {
    if (!p->pass) continue;
    const Pass& pass = *p->pass;
    if (pass.tune->failed || pass.complete()) continue;
    const bool isHeard = p.get() == heard;
    const std::size_t ahead = pass.rendered - std::min(pass.rendered, pass.floor);
    const std::size_t target = isHeard ? sizes_.ringFrames : sizes_.readyFrames;
    const std::size_t limit = std::max(sizes_.headFrames, pass.floor + sizes_.ringFrames);
    if (ahead >= target || pass.rendered >= limit) continue;
    const std::size_t want = std::min(target - ahead, limit - pass.rendered);
    const bool better = !best || (isHeard && best != heard) || (best != heard && ahead < bestAhead);
    if (better) {
      best = p.get();
      bestWant = want;
      bestAhead = ahead;
    }
  }
  if (!best) return std::nullopt;
  return Task{best->pass->id, best->pass->tune->source, best->pass->rendered, std::min(bestWant, kTaskFrames)};
}

std::optional<MusicMixer::Task> MusicMixer::NextTask() {
  std::lock_guard lock(mutex_);
  return NextTaskLocked();
}

std::optional<MusicMixer::Task> MusicMixer::WaitForTask(std::optional<std::chrono::milliseconds> timeout) {
  std::unique_lock lock(mutex_);
  std::optional<Task> task;
  const auto ready = [&] { return shutdown_ || (task = NextTaskLocked()).has_value(); };
  if (timeout) {
    taskReady_.wait_for(lock, *timeout, ready);
  } else {
    taskReady_.wait(lock, ready);
  }
  if (shutdown_) return std::nullopt;
  return task;
}

bool MusicMixer::Closed() const {
  std::lock_guard lock(mutex_);
  return shutdown_;
}

void MusicMixer::Deliver(const Task& task, const std::int16_t* samples, std::size_t frames,
                         std::optional<std::size_t> endFrame, std::optional<std::size_t> length) {
  std::lock_guard lock(mutex_);
  Pass* pass = nullptr;
  for (auto& p : players_)
    if (p->pass && p->pass->id == task.pass) pass = p->pass.get();
  if (!pass || task.from != pass->rendered) return;  // replaced meanwhile, or not the next frames
  Tune& tune = *pass->tune;
  if (endFrame) tune.endFrame = endFrame;
  if (length) tune.length = length;

  std::size_t f = task.from;
  const std::int16_t* from = samples;
  const std::int16_t* const end = samples + frames * 2;
  // The head: only what it does not have yet (a later pass renders it again).
  if (f < sizes_.headFrames) {
    const std::size_t n = std::min<std::size_t>(frames, sizes_.headFrames - f);
    const std::size_t have = tune.head.size() / 2;
    if (f + n > have && f <= have) tune.head.insert(tune.head.end(), from + (have - f) * 2, from + n * 2);
    f += n;
    from += n * 2;
  }
  if (from < end && pass->ring.empty()) pass->ring.assign(sizes_.ringFrames * 2, 0);
  while (from < end) {
    const std::size_t slot = f % sizes_.ringFrames;
    const std::size_t n = std::min(static_cast<std::size_t>(end - from) / 2, sizes_.ringFrames - slot);
    std::copy_n(from, n * 2, pass->ring.begin() + static_cast<std::ptrdiff_t>(slot * 2));
    f += n;
    from += n * 2;
  }
  pass->rendered += frames;
  framesReady_.notify_all();
}

void MusicMixer::Fail(const Task& task) {
  std::lock_guard lock(mutex_);
  std::shared_ptr<Tune> tune;
  for (auto& p : players_)
    if (p->pass && p->pass->id == task.pass) tune = p->pass->tune;
  if (!tune) return;
  // Nothing to play. Reporting the end of a play that never sounded would let the title
  // tune's restart run in a loop, so the play just ends.
  tune->failed = true;
  for (auto& p : players_)
    if (p->pass && p->pass->tune == tune) {
      p->ringing = false;
      Supersede(*p);
    }
  framesReady_.notify_all();
}

void MusicMixer::Read(const Pass& pass, std::size_t from, std::size_t frames, std::int32_t* out) const {
  const Tune& tune = *pass.tune;
  while (frames > 0) {
    const std::int16_t* source;
    std::size_t n;
    if (from < sizes_.headFrames) {
      source = tune.head.data() + from * 2;
      n = std::min(frames, sizes_.headFrames - from);
    } else {
      const std::size_t slot = from % sizes_.ringFrames;
      source = pass.ring.data() + slot * 2;
      n = std::min(frames, sizes_.ringFrames - slot);
    }
    std::copy_n(source, n * 2, out);
    out += n * 2;
    from += n;
    frames -= n;
  }
}

void MusicMixer::Retire(std::shared_ptr<Pass> pass) {
  if (pass && retired_.size() < retired_.capacity()) retired_.push_back(std::move(pass));
}

void MusicMixer::LeaveLastHeard(std::size_t at) {
  if (!lastHeard_) return;
  const std::size_t left = lastHeard_->rendered - std::min(lastHeard_->rendered, lastFrame_);
  const std::size_t length = std::min(kFadeFrames, left);
  if (length > 0) {
    if (fades_.size() == kMaxFades) {
      Retire(std::move(fades_.front().pass));
      fades_.erase(fades_.begin());
    }
    fades_.push_back({lastHeard_, lastFrame_, length, 0, at});
  }
  Retire(std::move(lastHeard_));
  lastHeard_.reset();
}

void MusicMixer::MixFades(std::int32_t* out, std::size_t frames) {
  std::int32_t faded[2 * kFadeFrames];
  for (Fade& fade : fades_) {
    const std::size_t n = std::min(frames - std::min(frames, fade.at), fade.length - fade.mixed);
    Read(*fade.pass, fade.frame, n, faded);
    std::int32_t* to = out + fade.at * 2;
    const auto length = static_cast<std::int32_t>(fade.length);
    for (std::size_t i = 0; i < n; ++i) {
      const auto gain = length - 1 - static_cast<std::int32_t>(fade.mixed + i);  // length - 1 down to 0
      to[i * 2] += faded[i * 2] * gain / length;
      to[i * 2 + 1] += faded[i * 2 + 1] * gain / length;
    }
    fade.frame += n;
    fade.mixed += n;
    fade.at = 0;
  }
  for (auto it = fades_.begin(); it != fades_.end();) {
    if (it->mixed < it->length) {
      ++it;
      continue;
    }
    Retire(std::move(it->pass));
    it = fades_.erase(it);
  }
}

void MusicMixer::Mix(std::int32_t* out, std::size_t frames) {
  std::lock_guard lock(mutex_);
  mixing_ = true;
  std::size_t done = 0;
  while (done < frames) {
    Player* p = Heard();
    if (!p) {
      std::fill(out + done * 2, out + frames * 2, 0);
      LeaveLastHeard(done);
      break;
    }
    Pass& pass = *p->pass;
    const Tune& tune = *pass.tune;
    std::size_t& cursor = p->ringing ? p->tailPosition : p->position;
    std::size_t limit = pass.rendered;
    if (!p->ringing && tune.endFrame) limit = std::min(limit, *tune.endFrame);
    if (p->ringing && tune.length) limit = std::min(limit, *tune.length);
    if (lastHeard_.get() != &pass || lastFrame_ != cursor) LeaveLastHeard(done);

    if (cursor < limit) {
      const std::size_t n = std::min(frames - done, limit - cursor);
      Read(pass, cursor, n, out + done * 2);
      cursor += n;
      done += n;
      if (lastHeard_ != p->pass) {
        Retire(std::move(lastHeard_));
        lastHeard_ = p->pass;
      }
      lastFrame_ = cursor;
      pass.floor = cursor;
    }

    if (!p->ringing && tune.endFrame && cursor >= *tune.endFrame) {
      p->playing = false;
      if (const auto code = p->completion.ReachedEnd()) Raise(*p, *code);
      p->tailPosition = cursor;
      p->ringing = !(tune.length && cursor >= *tune.length);
    } else if (p->ringing && tune.length && cursor >= *tune.length) {
      p->ringing = false;
    } else if (cursor >= limit) {
      // The render has not got this far yet: wait for it, silent.
      std::fill(out + done * 2, out + frames * 2, 0);
      break;
    }
  }
  MixFades(out, frames);
  mixing_ = false;

  // Wake the renderer in good time for what is heard.
  if (const Player* heard = Winner()) {
    const Pass& pass = *heard->pass;
    if (!pass.complete() && pass.rendered - std::min(pass.rendered, pass.floor) < sizes_.ringFrames * 3 / 4)
      taskReady_.notify_one();
  }
}

void MusicMixer::AnnounceDone() {
  std::lock_guard lock(mutex_);
  if (!completions_.empty()) doneReady_.notify_one();
}

bool MusicMixer::Idle() const {
  std::lock_guard lock(mutex_);
  return !Winner() && fades_.empty();
}

bool MusicMixer::ReadyLocked(std::size_t frames) const {
  if (shutdown_) return true;
  for (const auto& p : players_) {
    if (!p->pass || p->pass->tune->failed || !(p->playing || p->ringing)) continue;
    const Pass& pass = *p->pass;
    const std::size_t cursor = p->ringing ? p->tailPosition : p->position;
    if (!pass.complete() && pass.rendered < cursor + frames) return false;
  }
  return true;
}

bool MusicMixer::Ready(std::size_t frames) const {
  std::lock_guard lock(mutex_);
  return ReadyLocked(frames);
}

bool MusicMixer::WaitUntilReady(std::size_t frames, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return framesReady_.wait_for(lock, timeout, [&] { return ReadyLocked(frames); });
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
  for (const auto& [player, code, play] : completions_) {
    const Player* p = Find(player);
    if (p && p->done) calls.push_back([done = p->done, code = code, play = play] { done(code, play); });
  }
  completions_.clear();
  return calls;
}

void MusicMixer::Shutdown() {
  std::lock_guard lock(mutex_);
  shutdown_ = true;
  doneReady_.notify_all();
  taskReady_.notify_all();
  framesReady_.notify_all();
}

}  // namespace mogpon

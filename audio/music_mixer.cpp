#include "audio/music_mixer.h"

#include <algorithm>
#include <condition_variable>

namespace mogpon {

namespace {

constexpr std::size_t kTaskFrames = 4096;  // rendered at a time, so what is heard is never kept waiting long
constexpr std::size_t kMaxFades = 4;
constexpr std::size_t kMaxPlayers = 16;        // room kept, so adding one never allocates under the lock
constexpr std::size_t kMaxCompletions = 64;    // waiting to be handed out
constexpr std::size_t kMaxRetired = 256;       // passes let go of between two looks of the renderer

bool Beats(MusicRole role, std::uint64_t order, MusicRole otherRole, std::uint64_t otherOrder) {
  if (role != otherRole) return role == MusicRole::Fanfare;
  return order > otherOrder;
}

thread_local int locksHeld = 0;

}  // namespace

class MusicMixer::Lock {
 public:
  explicit Lock(std::mutex& mutex) : lock_(mutex) { ++locksHeld; }
  ~Lock() { --locksHeld; }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  std::lock_guard<std::mutex> lock_;
};

// For waits on a condition: counts itself out while it waits.
class MusicMixer::UniqueLock {
 public:
  using mutex_type = std::mutex;
  explicit UniqueLock(std::mutex& mutex) : lock_(mutex) { ++locksHeld; }
  ~UniqueLock() {
    if (lock_.owns_lock()) --locksHeld;
  }
  void lock() {
    lock_.lock();
    ++locksHeld;
  }
  void unlock() {
    --locksHeld;
    lock_.unlock();
  }

 private:
  std::unique_lock<std::mutex> lock_;
};

bool MusicMixer::LockHeldByThisThread() { return locksHeld > 0; }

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
  std::shared_ptr<const DoneCall> done;  // shared: handing it out takes no memory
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
  // Room reserved here keeps the lock free of allocations.
  players_.reserve(kMaxPlayers);
  completions_.reserve(kMaxCompletions);
  fades_.reserve(kMaxFades);
  retired_.reserve(kMaxRetired);
}

MusicMixer::~MusicMixer() = default;

MusicMixer::PlayerId MusicMixer::AddPlayer(MusicRole role, DoneCall done) {
  auto player = std::make_unique<Player>();
  player->role = role;
  if (done) player->done = std::make_shared<const DoneCall>(std::move(done));
  std::vector<std::unique_ptr<Player>> grown;  // the old room, freed once unlocked
  for (;;) {
    std::size_t capacity = 0;
    {
      Lock lock(mutex_);
      if (players_.size() < players_.capacity()) {
        player->id = nextId_++;
        players_.push_back(std::move(player));
        return players_.back()->id;
      }
      if (grown.capacity() > players_.capacity()) {
        std::move(players_.begin(), players_.end(), std::back_inserter(grown));
        players_.swap(grown);
        continue;
      }
      capacity = players_.capacity() * 2;
    }
    grown.clear();
    grown.shrink_to_fit();
    grown.reserve(capacity);
  }
}

void MusicMixer::RemovePlayer(PlayerId player) {
  std::unique_ptr<Player> removed;  // freed once unlocked
  Lock lock(mutex_);
  const auto it = std::find_if(players_.begin(), players_.end(), [player](const auto& p) { return p->id == player; });
  if (it == players_.end()) return;
  removed = std::move(*it);
  players_.erase(it);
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
  if (completions_.size() == completions_.capacity()) return;  // a flood nobody handles: dropped
  completions_.push_back({player.id, code, player.play});
  if (!mixing_) doneReady_.notify_one();  // from Mix: once the buffer is out, by AnnounceDone()
}

void MusicMixer::Supersede(Player& player) {
  player.playing = false;
  player.completion.Supersede();
}

// Made before the lock is taken; numbered under it, by Number().
std::shared_ptr<MusicMixer::Pass> MusicMixer::NewPass(const std::shared_ptr<Tune>& tune) {
  auto pass = std::make_shared<Pass>();
  pass->tune = tune;
  return pass;
}

void MusicMixer::Number(Pass& pass) {
  pass.id = nextPass_++;
  pass.rendered = pass.tune->head.size() / 2;  // the head is there already
}

void MusicMixer::Open(PlayerId player, TuneSource source) {
  if (!source) return;
  auto tune = std::make_shared<Tune>();
  tune->source = std::move(source);
  tune->head.reserve(sizes_.headFrames * 2);
  auto pass = NewPass(tune);  // freed once unlocked, if not taken
  Lock lock(mutex_);
  Player* p = Find(player);
  if (!p || p->pass) return;
  Number(*pass);
  p->pass = std::move(pass);
  p->position = 0;
  p->ringing = false;
  Supersede(*p);
  taskReady_.notify_all();
}

void MusicMixer::Close(PlayerId player) {
  std::shared_ptr<Pass> closed;  // freed once unlocked
  Lock lock(mutex_);
  Player* p = Find(player);
  if (!p) return;
  Supersede(*p);
  closed = std::move(p->pass);
  p->position = 0;
  p->ringing = false;
  taskReady_.notify_all();
  framesReady_.notify_all();
}

void MusicMixer::Prev(PlayerId player) {
  // A pass never read from still holds everything it rendered; any other starts over, on
  // a new pass made before the lock is taken.
  std::shared_ptr<Tune> tune;
  {
    Lock lock(mutex_);
    const Player* p = Find(player);
    if (p && p->pass && p->pass->floor > 0) tune = p->pass->tune;
  }
  std::shared_ptr<Pass> fresh = tune ? NewPass(tune) : nullptr;  // or the one it replaces: freed once unlocked
  Lock lock(mutex_);
  Player* p = Find(player);
  if (!p || !p->pass) return;
  Supersede(*p);
  if (fresh && fresh->tune == p->pass->tune) {
    Number(*fresh);
    std::swap(p->pass, fresh);
  }
  p->position = 0;
  p->ringing = false;
  taskReady_.notify_all();
  framesReady_.notify_all();
}

void MusicMixer::Stop(PlayerId player) {
  Lock lock(mutex_);
  Player* p = Find(player);
  if (!p || !p->pass) return;
  p->playing = false;
  if (const auto code = p->completion.Stopped()) Raise(*p, *code);
  p->ringing = false;
  taskReady_.notify_all();
  framesReady_.notify_all();
}

void MusicMixer::Play(PlayerId player, bool notify, PlayNumber play) {
  Lock lock(mutex_);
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
  Lock lock(mutex_);
  const Player* p = Find(player);
  return p && p->pass;
}

void MusicMixer::Hush() {
  Lock lock(mutex_);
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
  const Pass& pass = *best->pass;
  const std::size_t frames = std::min(bestWant, kTaskFrames);
  const bool needsRing = pass.ring.empty() && pass.rendered + frames > sizes_.headFrames;
  return Task{pass.id, pass.tune->source, pass.rendered, frames, needsRing};
}

// Passes let go of on the audio thread are handed to the renderer's thread, which frees
// them once unlocked: the room they leave is replaced by room made before the lock.
void MusicMixer::TakeRetired(std::vector<std::shared_ptr<Pass>>& into) {
  into.swap(retired_);
}

std::optional<MusicMixer::Task> MusicMixer::NextTask() {
  std::vector<std::shared_ptr<Pass>> retired;
  retired.reserve(kMaxRetired);
  Lock lock(mutex_);
  TakeRetired(retired);
  return NextTaskLocked();
}

std::optional<MusicMixer::Task> MusicMixer::WaitForTask(std::optional<std::chrono::milliseconds> timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout.value_or(std::chrono::milliseconds(0));
  for (;;) {
    std::vector<std::shared_ptr<Pass>> retired;  // freed once unlocked
    retired.reserve(kMaxRetired);
    UniqueLock lock(mutex_);
    TakeRetired(retired);
    std::optional<Task> task;
    const auto ready = [&] {
      return shutdown_ || (task = NextTaskLocked()).has_value() || retired_.size() >= kMaxRetired / 2;
    };
    const bool woken = timeout ? taskReady_.wait_until(lock, deadline, ready) : (taskReady_.wait(lock, ready), true);
    if (shutdown_ || !woken) return std::nullopt;
    if (task) return task;
    // Only passes to free: free them, and wait on.
  }
}

bool MusicMixer::Closed() const {
  Lock lock(mutex_);
  return shutdown_;
}

void MusicMixer::Deliver(const Task& task, const std::int16_t* samples, std::size_t frames,
                         std::optional<std::size_t> endFrame, std::optional<std::size_t> length) {
  // The ring is made here, before the lock; one the pass turns out to have is freed after.
  std::vector<std::int16_t> ring;
  if (task.needsRing) ring.assign(sizes_.ringFrames * 2, 0);
  Lock lock(mutex_);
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
  if (from < end && pass->ring.empty()) {
    if (ring.empty()) return;  // not asked for with the task: dropped, and asked for again
    pass->ring.swap(ring);
  }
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
  Lock lock(mutex_);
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

// Frees nothing: a pass someone else still holds just loses this hold; a last one waits
// for the renderer's thread, which is woken to free them well before their room runs out
// (it holds far more than a second of switching tunes needs).
void MusicMixer::Retire(std::shared_ptr<Pass> pass) {
  if (!pass || pass.use_count() > 1) return;
  if (retired_.size() == retired_.capacity()) return;  // the renderer's thread is far behind: freed here after all
  retired_.push_back(std::move(pass));
  if (retired_.size() == kMaxRetired / 2) taskReady_.notify_one();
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
    AddFading(faded, 2, n, fade.length, fade.mixed, out + fade.at * 2);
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
  Lock lock(mutex_);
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
  Lock lock(mutex_);
  if (!completions_.empty()) doneReady_.notify_one();
}

bool MusicMixer::Idle() const {
  Lock lock(mutex_);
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
  Lock lock(mutex_);
  return ReadyLocked(frames);
}

bool MusicMixer::WaitUntilReady(std::size_t frames, std::chrono::milliseconds timeout) {
  UniqueLock lock(mutex_);
  return framesReady_.wait_for(lock, timeout, [&] { return ReadyLocked(frames); });
}

// The completions are taken under the lock into room made before it, and turned into
// calls once it is let go.
struct MusicMixer::TakenDone {
  std::vector<std::pair<std::shared_ptr<const DoneCall>, Completion>> taken;
  TakenDone() { taken.reserve(kMaxCompletions); }
  std::vector<std::function<void()>> Calls() const {
    std::vector<std::function<void()>> calls;
    for (const auto& [done, completion] : taken)
      calls.push_back([done = done, code = completion.code, play = completion.play] { (*done)(code, play); });
    return calls;
  }
};

std::optional<std::vector<std::function<void()>>> MusicMixer::WaitForDone() {
  TakenDone done;
  {
    UniqueLock lock(mutex_);
    doneReady_.wait(lock, [this] { return shutdown_ || !completions_.empty(); });
    if (shutdown_) return std::nullopt;
    TakeDoneLocked(done);
  }
  return done.Calls();
}

std::vector<std::function<void()>> MusicMixer::TakeDone() {
  TakenDone done;
  {
    Lock lock(mutex_);
    TakeDoneLocked(done);
  }
  return done.Calls();
}

void MusicMixer::TakeDoneLocked(TakenDone& done) {
  for (const Completion& completion : completions_) {
    const Player* p = Find(completion.player);
    if (p && p->done) done.taken.emplace_back(p->done, completion);
  }
  completions_.clear();
}

void MusicMixer::Shutdown() {
  Lock lock(mutex_);
  shutdown_ = true;
  doneReady_.notify_all();
  taskReady_.notify_all();
  framesReady_.notify_all();
}

}  // namespace mogpon

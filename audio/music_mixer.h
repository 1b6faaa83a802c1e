#pragma once
// The music players' state and the code that mixes their tunes, free of SDL, FluidSynth
// and files.
//
// Commands change a player's state at once and never wait for anything. A tune is not
// held whole: a renderer (on a thread of its own) renders it ahead of the mix into a small
// ring, asking NextTask() what is needed most and handing the frames in with Deliver().
// The first frames of an open tune (its head) are kept, so "prev" starts over at once;
// "open" starts rendering, so a "play" some time later starts in the next buffer. A tune
// not yet rendered as far as it is heard simply does not advance: a "play" issued early
// takes effect when the frames come. Mix() runs on the audio thread and is the only thing
// that moves a tune forward, so a tune ends exactly at the frame of its last note.
//
// Who is heard: of the players with a play in effect (or the tail of a finished tune still
// ringing), a Fanfare player beats every Background player, and among equals the most
// recently started wins. Everyone else is held where it is, silent, and carries on from
// there once it is the winner again; a tune started while a fanfare sounds is thus held
// at its beginning. A tune that stops being heard fades out over a few milliseconds
// rather than clicking.
//
// Completions are queued in order and handed out by WaitForDone() on a thread of the
// caller's choosing; one mutex guards everything here, and no SDL or user code ever runs
// while it is held (it is taken inside the audio callback).

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "audio/completion_rule.h"
#include "audio/fade.h"
#include "audio/sound_system.h"

namespace mogpon {

// How much of a tune is kept rendered, in frames.
struct TuneBuffering {
  std::size_t headFrames = 44100;   // kept from the top of every open tune
  std::size_t ringFrames = 65536;   // rendered ahead of a tune being heard
  std::size_t readyFrames = 44100;  // rendered ahead of an open tune not heard
};

class MusicMixer {
 public:
  using PlayerId = std::uint64_t;
  // What a player opens, as the renderer knows it (a file, say); opaque here.
  using TuneSource = std::shared_ptr<const void>;
  using Sizes = TuneBuffering;
  // Frames of the fade-out of a tune that stops being heard (fade.h).
  static constexpr std::size_t kFadeFrames = mogpon::kFadeFrames;

  explicit MusicMixer(Sizes sizes = {});
  // Whether the calling thread holds the mixer's lock now: tests watch what is done under it.
  static bool LockHeldByThisThread();
  ~MusicMixer();
  MusicMixer(const MusicMixer&) = delete;
  MusicMixer& operator=(const MusicMixer&) = delete;

  // What the player's plays are numbered by: the player numbers its plays itself, and each
  // completion names the play it reports, so the player can drop one that a later command
  // has overtaken while it was on its way.
  using PlayNumber = std::uint64_t;
  using DoneCall = std::function<void(int notifyCode, PlayNumber play)>;

  PlayerId AddPlayer(MusicRole role, DoneCall done);
  // Forgets the player; its pending notification is dropped.
  void RemovePlayer(PlayerId player);

  // The commands. When they raise Done is CompletionRule's to say: only Stop reports a play
  // it ends; Close, Prev, Open and a new Play drop the play in effect without a word.
  void Open(PlayerId player, TuneSource source);  // ignored while a tune is open
  void Close(PlayerId player);
  void Prev(PlayerId player);
  void Stop(PlayerId player);
  void Play(PlayerId player, bool notify, PlayNumber play = 0);
  bool IsOpen(PlayerId player) const;
  // Ends every play and release without a word, so what sounds fades out: the sound
  // system is closing.
  void Hush();

  // The renderer's side. A task asks for frames [from, from + frames) of one pass through
  // an open tune: every pass starts at the tune's top, and the renderer must hand in each
  // pass's frames in order. A pass that "prev" or "close" has replaced is dropped.
  struct Task {
    std::uint64_t pass = 0;
    TuneSource source;
    std::size_t from = 0;
    std::size_t frames = 0;
    bool needsRing = false;  // its frames go past the head of a pass that has no ring yet
  };
  // What most needs rendering now: what is heard first, then the beginnings of tunes that
  // are open; nothing when everything is far enough ahead.
  std::optional<Task> NextTask();
  // Blocks until there is a task; nothing once Shutdown() is called or the timeout passes.
  std::optional<Task> WaitForTask(std::optional<std::chrono::milliseconds> timeout = std::nullopt);
  // Shutdown() has been called.
  bool Closed() const;
  // The frames a task asked for (or fewer); endFrame and length once the render knows
  // them (where the notes end, and where the tune ends).
  void Deliver(const Task& task, const std::int16_t* samples, std::size_t frames, std::optional<std::size_t> endFrame,
               std::optional<std::size_t> length);
  // The tune cannot be rendered: a play waiting on it ends without a notification.
  void Fail(const Task& task);

  // Writes the next frames of music (interleaved stereo, 16-bit values in 32 bits: a fade
  // overlapping a tune may go beyond 16 bits) over out. Audio thread only.
  void Mix(std::int32_t* out, std::size_t frames);
  // The buffer Mix() wrote has gone out: completions it raised are handed to WaitForDone()
  // now, so a Done never arrives before the buffer that holds the last note.
  void AnnounceDone();
  // Nothing sounds, nor will until a command: the device may rest.
  bool Idle() const;
  // Whether the next frames can be mixed without waiting for the renderer: every tune that
  // may be heard has them rendered. For callers that pull the mix at their own pace.
  bool Ready(std::size_t frames) const;
  // Blocks until Ready(frames) or the timeout passes.
  bool WaitUntilReady(std::size_t frames, std::chrono::milliseconds timeout);

  // Blocks until completions are queued or Shutdown() is called; returns each completion
  // as the player's Done function bound to its code, or nothing after Shutdown().
  std::optional<std::vector<std::function<void()>>> WaitForDone();
  // The completions queued so far, without waiting.
  std::vector<std::function<void()>> TakeDone();
  void Shutdown();

 private:
  struct Tune;
  struct Pass;
  struct Player;
  struct Fade;

  Player* Find(PlayerId player);
  const Player* Find(PlayerId player) const;
  void Supersede(Player& player);
  void Raise(const Player& player, int code);
  const Player* Winner() const;
  Player* Heard();
  std::shared_ptr<Pass> NewPass(const std::shared_ptr<Tune>& tune);
  void Number(Pass& pass);
  void TakeRetired(std::vector<std::shared_ptr<Pass>>& into);
  std::optional<Task> NextTaskLocked();
  bool ReadyLocked(std::size_t frames) const;
  void LeaveLastHeard(std::size_t at);
  void MixFades(std::int32_t* out, std::size_t frames);
  void Read(const Pass& pass, std::size_t from, std::size_t frames, std::int32_t* out) const;
  void Retire(std::shared_ptr<Pass> pass);
  struct TakenDone;
  void TakeDoneLocked(TakenDone& done);

  // The one mutex, taken through Lock so that tests can see who holds it.
  class Lock;
  class UniqueLock;
  const Sizes sizes_;
  mutable std::mutex mutex_;
  std::condition_variable_any doneReady_;
  std::condition_variable_any taskReady_;
  std::condition_variable_any framesReady_;
  std::vector<std::unique_ptr<Player>> players_;
  struct Completion {
    PlayerId player = 0;
    int code = 0;
    PlayNumber play = 0;
  };
  std::vector<Completion> completions_;
  PlayerId nextId_ = 1;
  std::uint64_t nextPass_ = 1;
  std::uint64_t nextStart_ = 1;
  bool shutdown_ = false;
  bool mixing_ = false;

  // What was heard last, so a switch away from it fades out.
  std::shared_ptr<Pass> lastHeard_;
  std::size_t lastFrame_ = 0;
  std::vector<Fade> fades_;
  // Passes let go of on the audio thread, freed later on another.
  std::vector<std::shared_ptr<Pass>> retired_;
};

}  // namespace mogpon

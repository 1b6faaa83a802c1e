#pragma once
// The music players' state and the code that mixes their tunes, free of SDL and files.
//
// Commands change a player's state at once and never wait for anything: a tune that is
// still being rendered simply does not advance until it is ready, so a "play" issued early
// takes effect when the render finishes. Mix() runs on the audio thread and is the only
// thing that moves a tune forward, so a tune ends exactly at the frame of its last note.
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

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "audio/completion_rule.h"
#include "audio/sound_system.h"

namespace mogpon {

// A rendered tune: interleaved stereo 16-bit frames. The notes end at endFrame (that is
// when the play completes); the frames after it are the release of the last notes. While
// a long tune is still being rendered, its beginning is published so it can start: such
// a part is not complete, and its endFrame means nothing yet.
struct Pcm {
  std::vector<std::int16_t> samples;
  std::size_t endFrame = 0;
  bool complete = true;
  std::size_t frames() const { return samples.size() / 2; }
};

// A tune as the players see it while it is rendered. Its fields belong to the mixer's mutex.
struct Tune {
  enum class State { Pending, Ready, Failed };
  State state = State::Pending;
  std::shared_ptr<const Pcm> pcm;
};

class MusicMixer {
 public:
  using PlayerId = std::uint64_t;
  // Frames of the fade-out of a tune that stops being heard (5.8 ms at 44.1 kHz).
  static constexpr std::size_t kFadeFrames = 256;

  MusicMixer();

  PlayerId AddPlayer(MusicRole role, std::function<void(int notifyCode)> done);
  // Forgets the player; its pending notification is dropped.
  void RemovePlayer(PlayerId player);

  // The commands. When they raise Done is CompletionRule's to say: only Stop reports a play
  // it ends; Close, Prev, Open and a new Play drop the play in effect without a word.
  void Open(PlayerId player, std::shared_ptr<Tune> tune);  // ignored while a tune is open
  void Close(PlayerId player);
  void Prev(PlayerId player);
  void Stop(PlayerId player);
  void Play(PlayerId player, bool notify);
  bool IsOpen(PlayerId player) const;

  // The render of tune has ended: pcm is the result, or null when it failed. A play
  // waiting on a failed tune ends without a notification.
  void Finish(const std::shared_ptr<Tune>& tune, std::shared_ptr<const Pcm> pcm);
  // The beginning of a tune still being rendered: it plays up to its last frame, then
  // waits, silent, for more. Each part published must begin with the one before.
  void Publish(const std::shared_ptr<Tune>& tune, std::shared_ptr<const Pcm> part);

  // Writes the next frames of music (interleaved stereo) over out. Audio thread only.
  void Mix(std::int16_t* out, std::size_t frames);

  // Blocks until completions are queued or Shutdown() is called; returns each completion
  // as the player's Done function bound to its code, or nothing after Shutdown().
  std::optional<std::vector<std::function<void()>>> WaitForDone();
  // The completions queued so far, without waiting.
  std::vector<std::function<void()>> TakeDone();
  void Shutdown();

 private:
  struct Player {
    PlayerId id = 0;
    MusicRole role = MusicRole::Background;
    std::function<void(int)> done;
    std::shared_ptr<Tune> tune;
    std::size_t position = 0;  // next frame of the notes
    bool playing = false;      // a play is in effect (it may be waiting)
    CompletionRule completion;  // whether that play reports its end
    bool ringing = false;      // the release after the last note still sounds
    std::size_t tailPosition = 0;
    std::uint64_t startOrder = 0;
  };
  struct Completion {
    PlayerId player;
    int code;
  };

  Player* Find(PlayerId player);
  const Player* Find(PlayerId player) const;
  void Supersede(Player& player);
  void Raise(PlayerId player, int code);
  Player* Heard();
  std::vector<std::function<void()>> TakeDoneLocked();
  void Replace(Tune& tune, std::shared_ptr<const Pcm> pcm);

  mutable std::mutex mutex_;
  std::condition_variable doneReady_;
  std::vector<Player> players_;
  std::vector<Completion> completions_;
  PlayerId nextId_ = 1;
  std::uint64_t nextStart_ = 1;
  bool shutdown_ = false;

  // What was heard last, so a switch away from it fades out.
  std::shared_ptr<const Pcm> lastHeard_;
  std::size_t lastFrame_ = 0;
  std::shared_ptr<const Pcm> fading_;
  std::size_t fadeFrame_ = 0;
  std::size_t fadeLeft_ = 0;
};

}  // namespace mogpon

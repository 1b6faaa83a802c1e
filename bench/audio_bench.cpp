// Figures for the sound stack, on whatever output it picks (SDL_AUDIODRIVER=dummy gives
// SDL's dummy driver; with no driver named and no sound card, its silent clock):
//  - how long CreateSoundEngine takes to return (the soundfont is read then), and until
//    the first effect asked for at creation is heard;
//  - how many frames are mixed between PlayEffect and the first frame of the effect (0:
//    the very next buffer has it), with the device busy and right after it has rested;
//  - how many times faster than real time the synth plays a busy tune;
//  - from "play" to the first sound of a tune opened long before, and of one opened just
//    then;
//  - how many milliseconds of mixed audio pass between the end of a tune's track and its
//    Done (within the buffer that holds the end: at most a buffer, 11.6 ms);
//  - the CPU the sound takes while the game tune plays and while nothing sounds, and the
//    private memory it holds (Private_Dirty: what the system cannot drop): started, with
//    two of the game's tunes open, while one plays, and after resting;
//  - the longest the user-interface thread is held up (a command, an effect, a Done
//    handled) while each kind of hostile file is played: the goal is none over 100 ms.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "audio/music_cues.h"
#include "audio/sound_engine.h"
#include "audio_test_kit.h"

namespace mogpon {
namespace {

using Clock = std::chrono::steady_clock;
using testkit::Frames;

// Counts mixed frames and notes where sound (louder than a threshold) first appears after
// being armed.
class FirstSoundWatch {
 public:
  explicit FirstSoundWatch(int threshold = 0) : threshold_(threshold) {}

  std::function<void(const std::int16_t*, std::size_t)> Observer() {
    return [this](const std::int16_t* samples, std::size_t frames) {
      const std::size_t base = frames_.load();
      if (armed_.load() && firstSound_.load() == kNone)
        for (std::size_t i = 0; i < frames * 2; ++i)
          if (std::abs(static_cast<int>(samples[i])) > threshold_) {
            firstSound_ = base + i / 2;
            break;
          }
      frames_ = base + frames;
      silentBuffer_ = std::all_of(samples, samples + frames * 2, [](std::int16_t s) { return s == 0; });
    };
  }
  // Arms the watch and returns the frames mixed so far.
  std::size_t Arm() {
    firstSound_ = kNone;
    silentBuffer_ = false;
    armed_ = true;
    return frames_.load();
  }
  std::size_t WaitForSound() const {
    while (firstSound_.load() == kNone) std::this_thread::sleep_for(std::chrono::microseconds(200));
    return firstSound_.load();
  }
  // Until a buffer has been mixed silent, or the device rests (the buffer that ends the
  // last sound is its last until something sounds again).
  void WaitForSilence() {
    armed_ = false;
    for (;;) {
      const std::size_t before = frames_.load();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (silentBuffer_.load() || frames_.load() == before) return;
    }
  }
  std::size_t frames() const { return frames_.load(); }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  const int threshold_;
  std::atomic<std::size_t> frames_{0};
  std::atomic<std::size_t> firstSound_{kNone};
  std::atomic<bool> armed_{false};
  std::atomic<bool> silentBuffer_{true};
};

void IgnorePosts(std::function<void()>) {}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The memory only this process holds, which the system cannot drop.
double PrivateDirtyKb() {
  std::ifstream rollup("/proc/self/smaps_rollup");
  for (std::string line; std::getline(rollup, line);)
    if (line.rfind("Private_Dirty:", 0) == 0) return std::stod(line.substr(14));
  return 0;
}

std::filesystem::path Assets() { return MOGPON_ASSET_DIR; }

// An engine once the last one's device thread has let go of SDL: SDL's dummy device opens
// once at a time.
std::unique_ptr<SoundEngine> FreshEngine(UiPoster post, const SoundEngineOptions& options) {
  while (SDL_WasInit(SDL_INIT_AUDIO)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return CreateSoundEngine(std::move(post), options);
}

void BM_CreateSoundEngine(benchmark::State& state) {
  testkit::TempFolder folder;
  testkit::WriteConstantWav(folder / "decopopora.wav", 1000, Frames(0.05));
  double firstSoundMs = 0;
  std::string output;
  for (auto _ : state) {
    FirstSoundWatch watch;
    auto options = testkit::EngineOptions({folder.path()});
    options.observeMix = watch.Observer();
    watch.Arm();
    while (SDL_WasInit(SDL_INIT_AUDIO)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = Clock::now();
    auto system = CreateSoundEngine(IgnorePosts, options);
    system->Effects().PlayEffect(Effect::Decopopora);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    watch.WaitForSound();
    firstSoundMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    output = system->AwaitDevice();
    system.reset();
  }
  state.counters["first_effect_heard_ms"] = benchmark::Counter(firstSoundMs / static_cast<double>(state.iterations()));
  state.SetLabel("output " + output);
}
BENCHMARK(BM_CreateSoundEngine)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);

// Arg 0: calls while the device is busy with another effect, at every point of the buffer
// cycle. Arg 1: calls after the device has rested half a second.
void BM_EffectStartLatency(benchmark::State& state) {
  const bool afterRest = state.range(0) != 0;
  testkit::TempFolder folder;
  testkit::WriteConstantWav(folder / "ite.wav", 2000, 64);
  testkit::WriteConstantWav(folder / "mane.wav", 1000, Frames(5.0));  // long
  FirstSoundWatch watch(1500);                                        // the hit, not what it cuts
  auto options = testkit::EngineOptions({folder.path()});
  options.observeMix = watch.Observer();
  auto system = FreshEngine(IgnorePosts, options);
  system->AwaitDevice();
  system->Effects().PlayEffect(Effect::Ite);  // reads the effect
  watch.Arm();
  watch.WaitForSound();
  watch.WaitForSilence();
  system->Effects().PlayEffect(Effect::Mane);

  // Two figures per call: how many frames were mixed after the call before the one where
  // the effect begins (0: the very next buffer has it), and how long, in frames of audio
  // time, the call waited until that buffer was mixed (a buffer period at most).
  std::size_t worstLate = 0, totalLate = 0, calls = 0;
  double worstWait = 0, totalWait = 0;
  for (auto _ : state) {
    if (!afterRest) system->Effects().PlayEffect(Effect::Mane);
    std::this_thread::sleep_for(afterRest ? std::chrono::microseconds(500000)
                                          : std::chrono::microseconds(20000 + 1700 * (calls % 7)));
    const std::size_t calledAt = watch.Arm();
    const auto calledTime = Clock::now();
    system->Effects().PlayEffect(Effect::Ite);
    const std::size_t late = watch.WaitForSound() - calledAt;
    const double wait = std::chrono::duration<double>(Clock::now() - calledTime).count() * kSampleRate;
    watch.WaitForSilence();
    worstLate = std::max(worstLate, late);
    totalLate += late;
    worstWait = std::max(worstWait, wait);
    totalWait += wait;
    ++calls;
  }
  const auto n = static_cast<double>(calls);
  state.counters["frames_mixed_first_mean"] = benchmark::Counter(static_cast<double>(totalLate) / n);
  state.counters["frames_mixed_first_worst"] = benchmark::Counter(static_cast<double>(worstLate));
  state.counters["wait_frames_mean"] = benchmark::Counter(totalWait / n);
  state.counters["wait_frames_worst"] = benchmark::Counter(worstWait);
  state.counters["buffer_frames"] = benchmark::Counter(options.bufferFrames);
  state.SetLabel((afterRest ? "after rest, output " : "busy, output ") + system->OutputName());
}
BENCHMARK(BM_EffectStartLatency)->Arg(0)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectStartLatency)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

// About thirty seconds of a busy game tune: a melody, chords and drums.
void WriteBusyTune(const std::filesystem::path& file, double seconds) {
  std::vector<testkit::Note> notes;
  const int melody[] = {72, 74, 76, 79, 76, 74, 72, 67};
  for (double t = 0; t < seconds; t += 0.25) {
    const int step = static_cast<int>(t * 4);
    notes.push_back({melody[step % 8], t, t + 0.22});
    if (step % 4 == 0)
      for (int key : {48, 55, 60, 64}) notes.push_back({key + (step / 16) % 2 * 5, t, t + 0.95});
  }
  testkit::WriteMidi(file, notes);
}

// The synth's speed: a busy tune played through on pulled output, as fast as it goes.
void BM_SynthesiseTune(benchmark::State& state) {
  testkit::TempFolder folder;
  WriteBusyTune(folder / "mogpon.mid", 30);
  testkit::TestUi ui;
  auto options = testkit::EngineOptions({folder.path()});
  options.output = SoundEngineOptions::Output::Pull;
  auto system = FreshEngine(ui.Poster(), options);
  auto player = system->NewMusicPlayer(MusicRole::Background);
  bool done = false;
  player->Done = [&](int) { done = true; };
  player->DeviceType = "sequencer";
  player->FileName = "mogpon.mid";
  player->Command("open");
  player->Notify = true;
  std::size_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    done = false;
    frames = 0;
    player->Command("prev");
    player->Command("play");
    const auto start = Clock::now();
    while (!done) {
      system->Pull(512);
      frames += 512;
      ui.RunPending();
    }
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double tuneSeconds = static_cast<double>(frames) / kSampleRate;
  state.counters["tune_seconds"] = benchmark::Counter(tuneSeconds);
  state.counters["times_real_time"] =
      benchmark::Counter(tuneSeconds * static_cast<double>(state.iterations()) / seconds);
}
BENCHMARK(BM_SynthesiseTune)->Unit(benchmark::kMillisecond)->Iterations(3);

// From "play" to the first sound of the game tune, in frames mixed after the call (0: the
// next buffer) and in milliseconds. Arg 1: opened a second before, as the title tune is
// at the main window's load; arg 0: opened just then, as after Done.
void BM_PlayToFirstSound(benchmark::State& state) {
  const bool openedBefore = state.range(0) != 0;
  double totalFrames = 0, worstFrames = 0, totalMs = 0;
  for (auto _ : state) {
    FirstSoundWatch watch;
    auto options = testkit::EngineOptions({Assets()});
    options.observeMix = watch.Observer();
    auto system = FreshEngine(IgnorePosts, options);
    auto player = system->NewMusicPlayer(MusicRole::Background);
    player->DeviceType = "sequencer";
    player->FileName = "江戸.MID";
    system->AwaitDevice();
    if (openedBefore) {
      player->Command("open");
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    const std::size_t calledAt = watch.Arm();
    const auto start = Clock::now();
    if (!openedBefore) player->Command("open");
    player->Command("play");
    const auto late = static_cast<double>(watch.WaitForSound() - calledAt);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    totalMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    totalFrames += late;
    worstFrames = std::max(worstFrames, late);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["frames_mixed_first_mean"] = benchmark::Counter(totalFrames / n);
  state.counters["frames_mixed_first_worst"] = benchmark::Counter(worstFrames);
  state.counters["ms_mean"] = benchmark::Counter(totalMs / n);
  state.SetLabel(openedBefore ? "opened a second before" : "opened with the play");
}
BENCHMARK(BM_PlayToFirstSound)->Arg(1)->Arg(0)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_DoneAfterTrackEnd(benchmark::State& state) {
  testkit::TempFolder folder;
  testkit::WriteMidi(folder / "mogpon.mid", {{72, 0.0, 0.2}});  // the track ends with the note
  testkit::TestUi ui;
  testkit::MixRecorder recorder;
  auto options = testkit::EngineOptions({folder.path()});
  options.shortestTuneSeconds = 0;  // short, to measure many ends
  options.observeMix = recorder.Observer();
  auto system = FreshEngine(ui.Poster(), options);
  system->AwaitDevice();
  auto player = system->NewMusicPlayer(MusicRole::Background);
  std::size_t doneAt = 0;
  bool done = false;
  player->Done = [&](int) {
    doneAt = recorder.frames();
    done = true;
  };
  player->DeviceType = "sequencer";
  player->FileName = "mogpon.mid";
  player->Command("open");
  player->Notify = true;

  double totalMs = 0, worstMs = 0;
  for (auto _ : state) {
    ui.PumpUntil([&] { return !recorder.audible(); });  // the last round has rung out
    const std::size_t from = recorder.frames();
    done = false;
    player->Command("prev");
    player->Command("play");
    ui.PumpUntil([&] { return done; });
    const auto start = testkit::FirstSound(recorder.Samples(), from);
    if (!start) {
      state.SkipWithError("the tune was not heard");
      break;
    }
    // Done is posted once the buffer holding the end has been mixed (and counted).
    const double ms = (static_cast<double>(doneAt) - static_cast<double>(*start + Frames(0.2))) * 1000.0 / kSampleRate;
    totalMs += ms;
    worstMs = std::max(worstMs, ms);
  }
  state.counters["mean_ms"] = benchmark::Counter(totalMs / static_cast<double>(state.iterations()));
  state.counters["worst_ms"] = benchmark::Counter(worstMs);
}
BENCHMARK(BM_DoneAfterTrackEnd)->Iterations(10)->Unit(benchmark::kMillisecond);

// The whole process's CPU over two seconds while nothing sounds: after an effect and a
// tune have ended (the device rests), and the private memory on the way there. Run it
// alone for the memory: engines made and closed before leave their pages to the heap.
void BM_IdleCpuAndMemory(benchmark::State& state) {
  for (auto _ : state) {
    const double before = PrivateDirtyKb();
    testkit::TestUi ui;
    auto options = testkit::EngineOptions({Assets()});
    auto system = FreshEngine(ui.Poster(), options);
    const std::string output = system->AwaitDevice();
    const double started = PrivateDirtyKb() - before;

    auto title = system->NewMusicPlayer(MusicRole::Background);
    auto score = system->NewMusicPlayer(MusicRole::Fanfare);
    for (auto* player : {title.get(), score.get()}) player->DeviceType = "sequencer";
    title->FileName = "江戸.MID";
    score->FileName = "ｽｺｱ.MID";
    title->Command("open");
    score->Command("open");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double open = PrivateDirtyKb() - before;
    system->Effects().PlayEffect(Effect::Ugyaaa);
    title->Command("play");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double playingCpu = CpuSeconds();
    const auto playingFrom = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(4));
    const double playingShare =
        (CpuSeconds() - playingCpu) / std::chrono::duration<double>(Clock::now() - playingFrom).count();
    const double playing = PrivateDirtyKb() - before;
    title->Command("close");
    score->Command("close");
    std::this_thread::sleep_for(std::chrono::seconds(4));
    const double rested = PrivateDirtyKb() - before;

    const double cpu = CpuSeconds();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double idle = (CpuSeconds() - cpu) / std::chrono::duration<double>(Clock::now() - start).count();
    state.counters["idle_cpu_percent"] = benchmark::Counter(idle * 100);
    state.counters["playing_cpu_percent"] = benchmark::Counter(playingShare * 100);
    state.counters["private_started_kb"] = benchmark::Counter(started);
    state.counters["private_tunes_open_kb"] = benchmark::Counter(open);
    state.counters["private_playing_kb"] = benchmark::Counter(playing);
    state.counters["private_rested_kb"] = benchmark::Counter(rested);
    state.SetLabel("output " + output);
  }
}
BENCHMARK(BM_IdleCpuAndMemory)->Iterations(1)->Unit(benchmark::kSecond);

// The hostile files, each put in the folder under the name of a tune or an effect the game
// plays: a tune with a division of 0, one with a running status after a meta event, a
// tune a microsecond long, a 200 MB tune; WAVs at 1 Hz of 6 KB and 4 KB, one declaring
// 3.6 GB of data, a 1 GB one (sparse files: nothing is written).
std::string Midi(std::uint32_t division, const std::string& events) {
  return testkit::MidiHeader(1, division, 0) + testkit::MidiTrack(events);
}
std::string Wav(std::uint32_t rate, std::size_t bytes, std::uint32_t declared) {
  return testkit::Wav(rate, 8, 1, std::string(bytes, '\x40'), declared);
}

struct HostileFile {
  const char* name;
  const char* file;  // the game's name for it
  std::string bytes;
  std::uintmax_t sparseSize = 0;  // grown to this, unwritten
};

std::vector<HostileFile> HostileFiles() {
  const std::string note = std::string("\x00\x90\x3C\x40\x87\x40\x80\x3C\x00", 9);
  const std::string end = std::string("\x00\xFF\x2F\x00", 4);
  return {
      {"division_0", kTitleTune, Midi(0, note + end)},
      {"running_status_after_meta", kTitleTune, Midi(480, std::string("\x00\xFF\x01\x01X\x00\x3C\x40", 8) + end)},
      {"microsecond_tune", kTitleTune, Midi(30000, std::string("\x00\x90\x3C\x40\x01\x80\x3C\x00", 8) + end)},
      {"midi_200_mb", kTitleTune, Midi(480, note + end), 200u << 20},
      {"wav_6_kb_at_1_hz", "ite.wav", Wav(1, 6200, 6200)},
      {"wav_4_kb_at_1_hz", "ite.wav", Wav(1, 4000, 4000)},
      {"wav_declaring_3_6_gb", "ite.wav", Wav(8000, 512, 3600000000u)},
      {"wav_1_gb", "ite.wav", Wav(8000, 512, 1u << 30), 1u << 30},
  };
}

// A user-interface thread of the game's kind: every 10 ms an effect, a music command of
// the title tune's round, or the Dones posted meanwhile; each timed.
void BM_LongestStallWithAHostileFile(benchmark::State& state) {
  const HostileFile hostile = HostileFiles()[static_cast<std::size_t>(state.range(0))];
  testkit::TempFolder folder;
  testkit::WriteText(folder / hostile.file, hostile.bytes);
  if (hostile.sparseSize) std::filesystem::resize_file(folder / hostile.file, hostile.sparseSize);
  double longestMs = 0;
  for (auto _ : state) {
    testkit::TestUi ui;
    auto longest = Clock::duration::zero();
    const auto timed = [&](const std::function<void()>& call) {
      const auto start = Clock::now();
      call();
      longest = std::max(longest, Clock::now() - start);
    };
    std::unique_ptr<SoundEngine> system;
    std::unique_ptr<MusicPlayer> main;
    FreshEngine(IgnorePosts, {}).reset();
    timed([&] {
      system = CreateSoundEngine(ui.Poster(), testkit::EngineOptions({folder.path()}));
      main = system->NewMusicPlayer(MusicRole::Background);
      main->Done = [&](int) { RestartTitleTune(*main); };
      OpenTitleTune(*main);
    });
    for (int step = 0; step < 300; ++step) {
      if (step % 50 == 0) timed([&] { StartGameMusic(*main, false); });
      if (step % 50 == 25) timed([&] { main->Command("stop"); });
      if (step % 5 == 0) timed([&] { system->Effects().PlayEffect(Effect::Ite); });
      timed([&] { ui.RunPending(); });
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    timed([&] {
      main.reset();
      system.reset();
    });
    longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(longest).count());
  }
  state.counters["longest_stall_ms"] = benchmark::Counter(longestMs);
  state.SetLabel(hostile.name);
}
BENCHMARK(BM_LongestStallWithAHostileFile)->DenseRange(0, 7)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace mogpon

BENCHMARK_MAIN();

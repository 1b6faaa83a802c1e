// Figures for the sound layer, on whatever driver SDL picks (the dummy driver here):
//  - how long CreateSdlSoundSystem takes to return, and how long until the first effect
//    asked for at creation is heard;
//  - how many frames pass between PlayEffect and the first frame of the effect in the mix
//    (the goal is one buffer, 512 frames, or less);
//  - how long a tune takes to render, with a warm renderer and with a cold one;
//  - how many milliseconds of mixed audio pass between a tune's last note and its Done.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "audio/sdl_sound_system.h"
#include "audio/tune_renderer.h"
#include "audio_test_kit.h"

namespace mogpon {
namespace {

using Clock = std::chrono::steady_clock;
using testkit::Frames;

// Counts mixed frames and notes where sound first appears after being armed.
class FirstSoundWatch {
 public:
  std::function<void(const std::int16_t*, std::size_t)> Observer() {
    return [this](const std::int16_t* samples, std::size_t frames) {
      const std::size_t base = frames_.load();
      if (armed_.load() && firstSound_.load() == kNone)
        for (std::size_t i = 0; i < frames * 2; ++i)
          if (samples[i] != 0) {
            firstSound_ = base + i / 2;
            break;
          }
      silentBuffer_ = std::all_of(samples, samples + frames * 2, [](std::int16_t s) { return s == 0; });
      frames_ = base + frames;
    };
  }
  // Arms the watch and returns the frames mixed so far.
  std::size_t Arm() {
    firstSound_ = kNone;
    armed_ = true;
    return frames_.load();
  }
  std::size_t WaitForSound() const {
    while (firstSound_.load() == kNone) std::this_thread::sleep_for(std::chrono::microseconds(200));
    return firstSound_.load();
  }
  void WaitForSilence() {
    armed_ = false;
    const std::size_t from = frames_.load();
    while (!(silentBuffer_.load() && frames_.load() > from)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::atomic<std::size_t> frames_{0};
  std::atomic<std::size_t> firstSound_{kNone};
  std::atomic<bool> armed_{false};
  std::atomic<bool> silentBuffer_{true};
};

void IgnorePosts(std::function<void()>) {}

void BM_CreateSdlSoundSystem(benchmark::State& state) {
  testkit::TempFolder folder;
  testkit::WriteConstantWav(folder / "decopopora.wav", 1000, Frames(0.05));
  double firstSoundMs = 0;
  for (auto _ : state) {
    FirstSoundWatch watch;
    SdlSoundOptions options;
    options.folders = {folder.path()};
    options.observeMix = watch.Observer();
    watch.Arm();
    const auto start = Clock::now();
    auto system = CreateSdlSoundSystem(IgnorePosts, options);
    system->Effects().PlayEffect("decopopora.wav");
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    watch.WaitForSound();
    firstSoundMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  state.counters["first_effect_heard_ms"] = benchmark::Counter(firstSoundMs / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CreateSdlSoundSystem)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);

void BM_EffectStartLatency(benchmark::State& state) {
  testkit::TempFolder folder;
  testkit::WriteConstantWav(folder / "ite.wav", 1000, 64);
  FirstSoundWatch watch;
  SdlSoundOptions options;
  options.folders = {folder.path()};
  options.observeMix = watch.Observer();
  auto system = CreateSdlSoundSystem(IgnorePosts, options);
  system->Effects().PlayEffect("ite.wav");  // opens the device and loads the effect
  watch.Arm();
  watch.WaitForSound();
  watch.WaitForSilence();

  // Two figures per call: how many frames were mixed after the call before the one where
  // the effect begins (0: the very next buffer has it), and how long, in frames of audio
  // time, the call waited until that buffer was mixed (a buffer period at most).
  std::size_t worstLate = 0, totalLate = 0, calls = 0;
  double worstWait = 0, totalWait = 0;
  for (auto _ : state) {
    // Calls land at every point of the buffer cycle.
    std::this_thread::sleep_for(std::chrono::microseconds(1700 * (calls % 7)));
    const std::size_t calledAt = watch.Arm();
    const auto calledTime = Clock::now();
    system->Effects().PlayEffect("ite.wav");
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
}
BENCHMARK(BM_EffectStartLatency)->Iterations(100)->Unit(benchmark::kMillisecond);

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

void BM_RenderTune(benchmark::State& state) {
  const bool warm = state.range(0) != 0;
  testkit::TempFolder folder;
  WriteBusyTune(folder / "tune.mid", 30);
  // Warm: the worker's renderer, which keeps the soundfont loaded between renders.
  // Cold: nothing else holds the soundfont, so every render loads it.
  std::optional<TuneRenderer> renderer;
  if (warm) renderer.emplace(FindSoundFont(), kSampleRate);
  std::size_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto pcm = warm ? renderer->Render(folder / "tune.mid")
                    : RenderMidiFile(folder / "tune.mid", FindSoundFont(), kSampleRate);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    frames = pcm ? pcm->frames() : 0;
    benchmark::DoNotOptimize(pcm);
  }
  const double tuneSeconds = static_cast<double>(frames) / kSampleRate;
  state.counters["tune_seconds"] = benchmark::Counter(tuneSeconds);
  state.counters["times_real_time"] =
      benchmark::Counter(tuneSeconds * static_cast<double>(state.iterations()) / seconds);
  state.SetLabel(warm ? "warm" : "cold");
}
BENCHMARK(BM_RenderTune)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

// From "open" and "play" of a tune never played before to its first sound, with the
// device already open: the render has to be under way, but not finished.
void BM_FirstPlayOfALongTune(benchmark::State& state) {
  testkit::TempFolder folder;
  WriteBusyTune(folder / "edo.mid", 90);
  testkit::WriteConstantWav(folder / "start.wav", 1000, 64);
  for (auto _ : state) {
    FirstSoundWatch watch;
    SdlSoundOptions options;
    options.folders = {folder.path()};
    options.observeMix = watch.Observer();
    auto system = CreateSdlSoundSystem(IgnorePosts, options);
    system->Effects().PlayEffect("start.wav");
    watch.Arm();
    watch.WaitForSound();
    watch.WaitForSilence();

    auto player = system->NewMusicPlayer(MusicRole::Background);
    player->DeviceType = "sequencer";
    player->FileName = "edo.mid";
    watch.Arm();
    const auto start = Clock::now();
    player->Command("open");
    player->Command("play");
    watch.WaitForSound();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.SetLabel("90-second tune");
}
BENCHMARK(BM_FirstPlayOfALongTune)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_DoneAfterLastNote(benchmark::State& state) {
  testkit::TempFolder folder;
  testkit::WriteMidi(folder / "mogpon.mid", {{72, 0.0, 0.2}});
  testkit::TestUi ui;
  testkit::MixRecorder recorder;
  SdlSoundOptions options;
  options.folders = {folder.path()};
  options.observeMix = recorder.Observer();
  auto system = CreateSdlSoundSystem(ui.Poster(), options);
  const auto tune = RenderMidiFile(folder / "mogpon.mid", FindSoundFont(), kSampleRate);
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
    const std::size_t from = recorder.frames();
    done = false;
    player->Command("prev");
    player->Command("play");
    ui.PumpUntil([&] { return done; });
    // Looked for past the fade-out of the previous round's release, which "prev" cuts.
    const std::size_t fade = MusicMixer::kFadeFrames;
    auto start = testkit::FindPcm(recorder.Samples(), *tune, from, fade);
    if (start) *start -= fade;
    if (!start) {
      state.SkipWithError("tune not found in the mix");
      break;
    }
    // Done can arrive before the recorder counts the buffer being mixed: count that buffer.
    const double ms = (static_cast<double>(doneAt + static_cast<std::size_t>(options.bufferFrames)) -
                       static_cast<double>(*start + tune->endFrame)) * 1000.0 / kSampleRate;
    totalMs += ms;
    worstMs = std::max(worstMs, ms);
  }
  state.counters["mean_ms_at_most"] = benchmark::Counter(totalMs / static_cast<double>(state.iterations()));
  state.counters["worst_ms_at_most"] = benchmark::Counter(worstMs);
}
BENCHMARK(BM_DoneAfterLastNote)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mogpon

BENCHMARK_MAIN();

// The main window's timer tick, on Qt's offscreen platform with the window tests' stand-ins
// (no sound, a timer that ticks on demand): the UI thread's CPU time per tick, p50 and p99,
// for the tick handler alone and for the handler followed by the repaint it causes.
// The pictures are looked up as in a player's folder: the data folder first, then the
// shipped assets, where "deco1.bmp" is spelt DECO1.BMP.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdint>
#include <vector>

#include <time.h>

#include "window_test_support.h"
#include "windows/form1.h"

namespace mogpon {
namespace {

double ThreadCpuMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void BM_GameTick(benchmark::State& state) {
  const bool repaint = state.range(0) != 0;
  testing::WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("bench"));
  main.Settings.ApplyDialog(180, 30);  // the longest game at the fastest speed
  // A player's folder as it is during a game: its last change (the data files made when
  // the player was chosen) seconds or days ago, not moments.
  std::filesystem::last_write_time(fixture.DataFile("."),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  QApplication::processEvents();
  std::uint32_t seed = 12345;
  auto nextRandom = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };

  std::vector<double> costs;
  int tick = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!main.Play.running()) main.Command1_Click();
    if (++tick % 8 == 0) main.DECO_Click();  // now and then a hit, so both pictures show
    fixture.random.values = {nextRandom(), nextRandom()};
    QApplication::processEvents();
    state.ResumeTiming();

    const double start = ThreadCpuMicroseconds();
    fixture.timer().Fire();
    if (repaint) QApplication::processEvents();
    costs.push_back(ThreadCpuMicroseconds() - start);
  }
  state.counters["p50_us"] = Percentile(costs, 0.50);
  state.counters["p99_us"] = Percentile(costs, 0.99);
  state.SetLabel(repaint ? "handler and repaint" : "handler");
}
BENCHMARK(BM_GameTick)->Arg(0)->Arg(1)->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mogpon

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

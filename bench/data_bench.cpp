// What the data files cost: converting names to and from code page 932, and reading and
// writing records (each write flushed to stable storage before it returns). Run it on the
// disk the game will use: TMPDIR picks the folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/high_score_file.h"
#include "data/record_codec.h"
#include "data/user_roster.h"

namespace mogpon {
namespace {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mogpon-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void BM_EncodeName(benchmark::State& state) {
  const FixedText20 name = FixedText20::From(state.range(0) ? u"モグポンの名人ﾓｸﾞﾎﾟﾝ" : u"XYZ");
  for (auto _ : state) benchmark::DoNotOptimize(EncodeName(name));
}
BENCHMARK(BM_EncodeName)->Arg(0)->Arg(1)->ArgName("japanese");

void BM_DecodeName(benchmark::State& state) {
  const NameBytes bytes = EncodeName(FixedText20::From(state.range(0) ? u"モグポンの名人ﾓｸﾞﾎﾟﾝ" : u"XYZ"));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeName(bytes));
}
BENCHMARK(BM_DecodeName)->Arg(0)->Arg(1)->ArgName("japanese");

void BM_GetRecord(benchmark::State& state) {
  ScratchFolder folder;
  RecordFile file = RecordFile::Open(folder.path(), "Hscore.DAT");
  for (int n = 1; n <= 10; ++n) file.Put(n, RecordFile::Record{});
  int n = 0;
  for (auto _ : state) benchmark::DoNotOptimize(file.Get(n++ % 10 + 1));
}
BENCHMARK(BM_GetRecord);

// One record written and flushed: what SavePlayer costs after each game.
void BM_PutRecord(benchmark::State& state) {
  ScratchFolder folder;
  RecordFile file = RecordFile::Open(folder.path(), "User.Dat");
  RecordFile::Record record{};
  for (auto _ : state) {
    ++record[20];
    file.Put(1, record);
  }
}
BENCHMARK(BM_PutRecord)->Unit(benchmark::kMicrosecond);

// All eight slots written: what a double-click on a user costs before the main window opens.
void BM_ChoosePlayer(benchmark::State& state) {
  ScratchFolder folder;
  UserRoster roster;
  roster.LoadRoster(folder.path());
  roster.NameSlot(u"モグポン");
  for (auto _ : state) roster.ChoosePlayer(0);
}
BENCHMARK(BM_ChoosePlayer)->Unit(benchmark::kMillisecond);

// A game entering the high-score table: ten records read and ten written.
void BM_EnterHighScore(benchmark::State& state) {
  ScratchFolder folder;
  HighScoreFile file(folder.path());
  HiScoreTable table(file);
  table.LoadTable();
  for (auto _ : state) {
    const int ranks = table.CountRanks(100);
    table.InsertEntry(ranks, FixedText20::From(u"モグポン"), 100, GameSettings{}, LocalDateTime{2026, 1, 2, 3, 4, 5});
  }
}
BENCHMARK(BM_EnterHighScore)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mogpon

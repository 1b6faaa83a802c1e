// 500 games in a row through the windows, as a long evening of play: afterwards both files
// hold exactly the player's statistics and the ten best games. Prints how much private
// dirty memory, PSS and heap the run added after its first games, so a per-game creep
// shows up (on Linux, which counts them: process_memory.h).
#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "data/record_codec.h"
#include "game/calendar.h"
#include "game/game_result.h"
#include "windows/form1.h"
#include "windows/form3.h"
#include "process_memory.h"
#include "window_test_support.h"

namespace mogpon {
namespace {

using testing::WindowFixture;

constexpr int kGames = 500;
constexpr int kWarmUpGames = 20;

// Game g: a few hits and misses, then either the clock runs out or the player stops it.
struct Plan {
  int hits;
  int misses;
  bool playToTheEnd;
};
Plan PlanOf(int game) { return {game % 6, (game / 6) % 4, game % 3 == 0}; }

// Each game ends at its own second of the day, so every table entry can be told apart.
LocalDateTime EndOf(int game) { return {2026, 12, 16, 10 + game / 3600, game / 60 % 60, game % 60}; }

struct Entry {
  int game;
  std::int16_t score;
};

TEST(Soak, FiveHundredGamesLeaveBothFilesExactlyRight) {
  WindowFixture fixture;
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  const FixedText20 name = fixture.program().Roster().Player.Name;

  PlayerStats expectedStats{name, 0, 0.0f, 0.0f, 0};
  std::vector<Entry> entries;
  std::optional<testing::ProcessMemory> afterWarmUp;

  for (int game = 0; game < kGames; ++game) {
    const Plan plan = PlanOf(game);
    fixture.clock.now = EndOf(game);
    main.Command1_Click();
    for (int i = 0; i < plan.hits; ++i) main.DECO_Click();
    for (int i = 0; i < plan.misses; ++i) main.Form_Click();
    const std::int16_t tensu = main.Play.Tensu;
    const std::int32_t parsent = main.Play.Parsent;
    if (plan.playToTheEnd) {
      while (main.Play.running() && fixture.timer().Fire()) {
      }
    } else {
      main.mnuGameStop_Click();
    }
    ASSERT_FALSE(main.Play.running()) << "game " << game;

    const std::int16_t final = FinalScore(ScoreGame(tensu, parsent, expectedStats));
    entries.push_back({game, final});
    if (Form3* table = fixture.program().HighScoreWindow()) table->close();

    // What the stand-ins keep of each game is the test's, not the program's.
    fixture.sound.Clear();
    fixture.sound.players.clear();
    fixture.dialogs.messages.clear();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    if (game + 1 == kWarmUpGames) afterWarmUp = testing::MeasureProcessMemory();
  }
  if (const auto atTheEnd = testing::MeasureProcessMemory(); atTheEnd && afterWarmUp) {
    const long dirtyGrowth = atTheEnd->privateDirtyKilobytes - afterWarmUp->privateDirtyKilobytes;
    const long pssGrowth = atTheEnd->pssKilobytes - afterWarmUp->pssKilobytes;
    const long heapGrowth = atTheEnd->heapInUseBytes - afterWarmUp->heapInUseBytes;
    std::printf(
        "after %d games, over the last %d: private dirty memory grew %ld kB, PSS %ld kB, heap in use %ld bytes "
        "(%.1f per game)\n",
        kGames, kGames - kWarmUpGames, dirtyGrowth, pssGrowth, heapGrowth,
        static_cast<double>(heapGrowth) / (kGames - kWarmUpGames));
    ::testing::Test::RecordProperty("private_dirty_growth_kB", std::to_string(dirtyGrowth));
    ::testing::Test::RecordProperty("pss_growth_kB", std::to_string(pssGrowth));
    ::testing::Test::RecordProperty("heap_growth_bytes", std::to_string(heapGrowth));
  } else {
    std::printf("after %d games: memory not measured on this system\n", kGames);
  }

  // User.Dat: slot 1 holds the player's statistics over all games; the others stay empty.
  UserRecord slot{name};
  StoreStatistics(expectedStats, slot);
  std::vector<unsigned char> users(1024, 0);
  const RecordFile::Record userRecord = EncodeUserRecord(slot);
  std::copy(userRecord.begin(), userRecord.end(), users.begin());
  EXPECT_EQ(fixture.Bytes("User.Dat"), users);
  EXPECT_EQ(slot.Games, kGames);

  // Hscore.DAT: the ten best games, best first, a later game above an earlier equal one.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.score != b.score ? a.score > b.score : a.game > b.game;
  });
  std::vector<unsigned char> scores;
  for (std::size_t i = 0; i < 10; ++i) {
    const Entry& entry = entries[i];
    const LocalDateTime end = EndOf(entry.game);
    ScoreRecord record{name,
                       entry.score,
                       30,
                       13,
                       DayCountOf(end.year, end.month, end.day),
                       TimeOfDayOf(end.hour, end.minute, end.second)};
    const RecordFile::Record bytes = EncodeScoreRecord(record);
    scores.insert(scores.end(), bytes.begin(), bytes.end());
  }
  EXPECT_EQ(fixture.Bytes("Hscore.DAT"), scores);
}

}  // namespace
}  // namespace mogpon

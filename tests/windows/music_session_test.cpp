// The music over whole sessions, as a player plays them: several games in a row through
// the windows' handlers, with a sound stand-in that completes plays by the same rule as the
// real players and delivers Done through the event loop.
#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "audio/sound_names.h"
#include "windows/form1.h"
#include "windows/form2.h"
#include "windows/form3.h"
#include "window_test_support.h"

namespace mogpon {
namespace {

using testing::RecordingSound;
using testing::WindowFixture;

// Runs the event loop until every Done raised has reached its handler, those that a
// handler raised in turn included: a Done that set off another Done, and that one another,
// shows up as more Dones than the test expects.
void Pump(const RecordingSound& sound) {
  do {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  } while (*sound.donesInFlight > 0);
}

class Session {
 public:
  Session() : main(fixture.ChoosePlayer(0, QStringLiteral("XYZ"))) {}

  RecordingSound::Player& MainTune() { return *fixture.sound.Find("main"); }
  RecordingSound::Player* ScoreTune() { return fixture.sound.Find("score"); }

  void SetTimeLimit(int seconds) {
    fixture.program().OpenSettings();
    Form2* settings = fixture.program().SettingsWindow();
    settings->ba->setValue(seconds);
    settings->OKbt_Click();
    Pump(fixture.sound);
  }

  void Start() {
    ASSERT_TRUE(main.Command1->isEnabled());
    main.Command1_Click();
    Pump(fixture.sound);
  }

  void TickToTheEnd() {
    while (main.Play.running() && fixture.timer().Fire()) Pump(fixture.sound);
  }

  void CloseHighScores() {
    if (Form3* table = fixture.program().HighScoreWindow()) table->close();
    Pump(fixture.sound);
  }

  WindowFixture fixture;
  Form1& main;
};

struct TuneState {
  std::string open;
  bool playing;
  int dones;
  bool operator==(const TuneState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TuneState& s) {
  return out << "{open \"" << s.open << "\", " << (s.playing ? "playing" : "silent") << ", " << s.dones << " Done}";
}

TuneState StateOf(const RecordingSound::Player& player) {
  return {player.openTune(), player.playing(), player.doneDelivered};
}

TEST(MusicSession, ThreeGamesInARowLeaveTheTitleTunePlayingAndNothingPending) {
  Session session;
  RecordingSound::Player& tune = session.MainTune();
  EXPECT_EQ(StateOf(tune), (TuneState{kTitleTune, false, 0}));

  // A 10 s game on the title tune, to the end of its time.
  session.SetTimeLimit(10);
  session.Start();
  EXPECT_EQ(StateOf(tune), (TuneState{kTitleTune, true, 0}));
  session.main.DECO_Click();
  session.TickToTheEnd();
  EXPECT_FALSE(session.main.Play.running());
  EXPECT_EQ(StateOf(tune), (TuneState{kTitleTune, true, 1})) << "the stop reports once; the title tune plays";
  session.CloseHighScores();

  // A 90 s game on its own tune, stopped with Ctrl+S.
  session.SetTimeLimit(90);
  session.Start();
  EXPECT_EQ(StateOf(tune), (TuneState{kGameTune, true, 1})) << "prev and close report nothing";
  session.fixture.timer().Fire();
  session.main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&session.main));
  QTest::keyClick(&session.main, Qt::Key_S, Qt::ControlModifier);
  Pump(session.fixture.sound);
  EXPECT_FALSE(session.main.Play.running());
  EXPECT_EQ(StateOf(tune), (TuneState{kTitleTune, true, 2}));
  session.CloseHighScores();

  // The title tune has restarted after the last game; a game started now plays it again
  // from the top, and ends by time-up.
  session.SetTimeLimit(30);
  session.Start();
  EXPECT_EQ(StateOf(tune), (TuneState{kTitleTune, true, 2}));
  session.TickToTheEnd();
  EXPECT_EQ(StateOf(tune), (TuneState{kTitleTune, true, 3}));
  session.CloseHighScores();

  // Each game's end raised exactly one Done, and nothing is left to come.
  EXPECT_EQ(tune.doneRaised, 3);
  EXPECT_EQ(session.fixture.program().Roster().Player.Games, 3);
  const auto log = session.fixture.sound.log;
  EXPECT_EQ(std::count(log.begin(), log.end(), "main stop"), 3);
  Pump(session.fixture.sound);
  EXPECT_EQ(tune.doneRaised, 3);
}

// What the tune rules lead to over a session, one consequence per row: the steps, then
// the main window's tune as it stands afterwards.
TEST(MusicSession, TheTuneRulesHoldOverASession) {
  struct Row {
    const char* consequence;
    std::function<void(Session&)> steps;
    TuneState expected;
  };
  const auto game = [](int seconds) {
    return [seconds](Session& s) {
      s.SetTimeLimit(seconds);
      s.Start();
    };
  };
  const Row rows[] = {
      {"the title tune opened at load does not play yet", [](Session&) {}, {kTitleTune, false, 0}},
      {"a game plays the title tune", [](Session& s) { s.Start(); }, {kTitleTune, true, 0}},
      {"a 60 s game keeps the title tune", game(60), {kTitleTune, true, 0}},
      {"a 61 s game plays the game tune", game(61), {kGameTune, true, 0}},
      {"a 120 s game plays the game tune", game(120), {kGameTune, true, 0}},
      {"a 121 s game keeps the title tune", game(121), {kTitleTune, true, 0}},
      {"the title tune takes over when the game tune ends during a game",
       [&](Session& s) {
         game(90)(s);
         s.MainTune().ReachEnd();
         Pump(s.fixture.sound);
         EXPECT_TRUE(s.main.Play.running());
       },
       {kTitleTune, true, 1}},
      {"the stop at the end of every game starts the title tune again",
       [&](Session& s) {
         for (int seconds : {90, 30, 90}) {
           game(seconds)(s);
           s.main.mnuGameStop_Click();
           Pump(s.fixture.sound);
           s.CloseHighScores();
         }
       },
       {kTitleTune, true, 3}},
      {"the title tune repeats while nothing else is commanded",
       [](Session& s) {
         s.Start();
         for (int i = 0; i < 3; ++i) {
           s.MainTune().ReachEnd();
           Pump(s.fixture.sound);
         }
       },
       {kTitleTune, true, 3}},
      {"the high-score window's tune plays once and leaves the main tune alone",
       [](Session& s) {
         s.Start();
         s.main.mnuGameStop_Click();  // a fresh table: every game enters it
         Pump(s.fixture.sound);
         RecordingSound::Player* score = s.ScoreTune();
         ASSERT_NE(score, nullptr);
         EXPECT_EQ(StateOf(*score), (TuneState{kScoreTune, true, 0}));
         const auto commanded = s.fixture.sound.log.size();
         score->ReachEnd();
         Pump(s.fixture.sound);
         EXPECT_EQ(StateOf(*score), (TuneState{kScoreTune, false, 1}));
         EXPECT_EQ(s.fixture.sound.log.size(), commanded) << "nothing more was commanded";
       },
       {kTitleTune, true, 1}},
      {"closing the main window raises nothing and restarts no tune",
       [](Session& s) {
         s.Start();
         const auto& log = s.fixture.sound.log;
         const auto before = log.size();
         s.main.close();
         Pump(s.fixture.sound);
         EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<long>(before), log.end()),
                   std::vector<std::string>{"main close"});
       },
       {"", false, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.consequence);
    Session session;
    // Watched on the side, since closing the main window ends its player.
    TuneState last;
    const auto watch = [&] {
      if (RecordingSound::Player* main = session.fixture.sound.Find("main")) last = StateOf(*main);
      else last = {"", false, last.dones};
    };
    watch();
    row.steps(session);
    watch();
    EXPECT_EQ(last, row.expected);
  }
}

}  // namespace
}  // namespace mogpon

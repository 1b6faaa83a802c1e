// The language the program speaks, chosen from the desktop's list; and, in Japanese, the
// texts the windows build from the rules' numbers are the rules' own texts to the character.
#include <QLocale>

#include <gtest/gtest.h>

#include "game/game_play.h"
#include "game/game_result.h"
#include "game/game_settings.h"
#include "windows/language.h"
#include "windows/texts.h"

namespace mogpon {
namespace {

TEST(Language, TheFirstDesktopLanguageWithTextsIsChosenAndJapaneseOtherwise) {
  const struct {
    QStringList desktop;  // as QLocale::uiLanguages gives them
    QLocale::Language spoken;
  } cases[] = {
      {{"en-US", "en-Latn-US", "en"}, QLocale::English},  // LANG=en_US.UTF-8
      {{"en-GB", "en-Latn-GB"}, QLocale::English},        // no plain "en" in the list
      {{"en", "en-Latn-US", "en-US"}, QLocale::English},  // LANGUAGE=en
      {{"ja-JP", "ja-Jpan-JP", "ja"}, QLocale::Japanese},
      {{"C"}, QLocale::Japanese},  // LANG=C, POSIX or unset
      {{}, QLocale::Japanese},
      {{"de-DE", "de"}, QLocale::Japanese},                // no German texts
      {{"fr", "fr-FR", "en", "en-US"}, QLocale::English},  // LANGUAGE=fr:en
      {{"ja", "en"}, QLocale::Japanese},                   // Japanese first: the texts' own
      {{"en", "ja"}, QLocale::English},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseLanguage(c.desktop).language(), c.spoken) << c.desktop.join(u',').toStdString();
}

// Every tick of whole games at the shortest and longest time limits and the slowest and
// fastest speeds.
TEST(Language, JapaneseCountdownIsTheRulesOwnText) {
  const std::int16_t timeLimits[] = {10, 30, 180};
  const std::int16_t speeds[] = {1000, 750, 420};
  for (const std::int16_t jikan : timeLimits) {
    for (const std::int16_t speedA : speeds) {
      GameSettings settings;
      settings.Jikan = jikan;
      settings.SpeedA = speedA;
      GamePlay play(settings);
      play.Start();
      TickResult tick;
      do {
        tick = play.Tick();
        ASSERT_EQ(CountdownText(tick), QString::fromStdString(tick.countdownText)) << jikan << " s at " << speedA;
      } while (!tick.timeUp);
    }
  }
}

TEST(Language, JapaneseResultAndUserMenuFiguresAreTheRulesOwnTexts) {
  const struct {
    std::int16_t tensu;
    std::int32_t parsent;
  } games[] = {{150, 20}, {70, 9}, {0, 5}, {0, 0}, {10, 3}, {32760, 3276}, {30, 4}};
  for (const auto& game : games) {
    PlayerStats stats;
    const GameResult result = ScoreGame(game.tensu, game.parsent, stats);
    EXPECT_EQ(ResultText(result), QString::fromStdString(result.message));
  }
  const struct {
    std::int16_t average, hits;
    std::int32_t shots;
  } saved[] = {{0, 0, 0}, {75, 12, 48}, {-3, 1, 3}, {32767, 32767, 32767}, {5, 2, 2147483647}};
  for (const auto& s : saved) {
    UserRecord slot;
    slot.Average = s.average;
    slot.Hits = s.hits;
    slot.Shots = s.shots;
    EXPECT_EQ(AverageScoreMessage(slot), QString::fromStdString(AverageScoreText(slot)));
    const auto rate = ShotRateText(slot);
    const auto message = ShotRateMessage(slot);
    ASSERT_EQ(message.has_value(), rate.has_value()) << s.shots;
    if (rate) {
      EXPECT_EQ(*message, QString::fromStdString(*rate));
    }
  }
}

}  // namespace
}  // namespace mogpon

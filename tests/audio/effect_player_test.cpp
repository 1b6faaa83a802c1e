// Effects sound one at a time: a new one cuts the one still playing, even itself, from
// the next buffer on; an effect whose file cannot be found or read plays the alert
// instead; names match ignoring case, the first folder first.
#include <gtest/gtest.h>

#include "audio/effect_sound.h"
#include "sound_test_fixture.h"

namespace mogpon {
namespace {

using testkit::Frames;

// 1, 2, 3, ... on both channels: a restart shows as the count starting over.
std::vector<std::int16_t> Ramp(std::size_t frames) {
  std::vector<std::int16_t> samples;
  for (std::size_t i = 1; i <= frames; ++i) samples.insert(samples.end(), 2, static_cast<std::int16_t>(i));
  return samples;
}

using EffectTest = SoundTest;

TEST_F(EffectTest, ANewEffectCutsTheOneStillPlayingInTheNextBufferWithAShortFade) {
  const std::size_t rampFrames = Frames(0.1);
  testkit::WriteConstantWav(folder / "mane.wav", 1000, Frames(3.0));
  testkit::WriteWav(folder / "ite.wav", Ramp(rampFrames));
  Start();

  constexpr auto kFade = static_cast<int>(kFadeFrames);
  for (const Effect first : {Effect::Mane, Effect::Ite}) {
    SCOPED_TRACE(EffectFile(first));
    const std::size_t calledAt = recorder.frames();
    system->Effects().PlayEffect(first);
    WaitAudible();
    const std::size_t cutAt = recorder.frames();
    system->Effects().PlayEffect(Effect::Ite);
    WaitFrames(Frames(0.3));

    // Each effect starts with the buffer after its call. What it cuts fades out under it
    // over a few milliseconds instead of stopping dead; after the fade, exactly the whole
    // ramp, then silence: nothing of the effect it cut comes back.
    const auto recording = recorder.Samples();
    EXPECT_EQ(testkit::FirstSound(recording, calledAt), calledAt);
    auto cut = [&](std::size_t i) { return first == Effect::Mane ? 1000 : static_cast<int>(cutAt - calledAt + 1 + i); };
    const std::vector<std::int16_t> ramp = Ramp(rampFrames);
    for (std::size_t i = 0; i < rampFrames; ++i) {
      const int gain = i < kFadeFrames ? kFade - 1 - static_cast<int>(i) : 0;
      ASSERT_EQ(recording[(cutAt + i) * 2], ramp[i * 2] + cut(i) * gain / kFade) << "frame " << i;
    }
    EXPECT_EQ(testkit::FirstSound(recording, cutAt + rampFrames), std::nullopt);
  }
}

TEST_F(EffectTest, AnEffectWhoseFileCannotBePlayedGivesTheAlert) {
  testkit::WriteText(folder / "mane.wav", "RIFF but nothing a mixer can read");
  testkit::WriteWav(folder / "rosia.wav", {});
  const std::vector<std::int16_t> alert = AlertSound(testkit::kRate);
  Start();

  for (const Effect effect : {Effect::Nza, Effect::Mane, Effect::Rosia}) {  // missing, broken, empty
    SCOPED_TRACE(EffectFile(effect));
    const std::size_t from = recorder.frames();
    system->Effects().PlayEffect(effect);
    WaitFrames(Frames(0.5));
    const auto recording = recorder.Samples();
    const auto at = testkit::Find(recording, alert, from);
    ASSERT_TRUE(at);
    EXPECT_EQ(testkit::FirstSound(recording, *at + alert.size() / 2), std::nullopt);
  }
}

TEST_F(EffectTest, NamesMatchIgnoringCaseAndTheFirstFolderWins) {
  testkit::TempFolder second;
  testkit::WriteConstantWav(folder / "Ite.WAV", 1000, Frames(2.0));
  testkit::WriteConstantWav(second / "ite.wav", 2000, Frames(2.0));
  testkit::WriteConstantWav(second / "MANE.wav", 3000, Frames(2.0));
  SoundEngineOptions options;
  options.folders = {folder.path(), second.path()};
  Start(options);

  const struct {
    Effect effect;
    std::int16_t heard;
  } cases[] = {{Effect::Ite, 1000}, {Effect::Mane, 3000}};
  for (const auto& c : cases) {
    system->Effects().PlayEffect(c.effect);
    EXPECT_TRUE(PullUntil([&] { return recorder.last() == c.heard; })) << EffectFile(c.effect);
  }
}

}  // namespace
}  // namespace mogpon

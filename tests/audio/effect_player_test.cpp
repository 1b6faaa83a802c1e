// Effects sound one at a time: a new one cuts the one still playing, even itself, from
// the next buffer on; a file that cannot be found or read plays the alert instead; names
// match ignoring case, the first folder first.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "audio/alert_sound.h"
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
  testkit::WriteConstantWav(folder / "long.wav", 1000, Frames(3.0));
  testkit::WriteWav(folder / "ite.wav", Ramp(rampFrames));
  Start();

  constexpr auto kFade = static_cast<int>(MusicMixer::kFadeFrames);
  for (const std::string_view first : {"long.wav", "ite.wav"}) {
    SCOPED_TRACE(first);
    const std::size_t calledAt = recorder.frames();
    system->Effects().PlayEffect(std::string(first));
    WaitAudible();
    const std::size_t cutAt = recorder.frames();
    system->Effects().PlayEffect("ite.wav");
    WaitFrames(Frames(0.3));

    // Each effect starts with the buffer after its call. What it cuts fades out under it
    // over a few milliseconds instead of stopping dead; after the fade, exactly the whole
    // ramp, then silence: nothing of the effect it cut comes back.
    const auto recording = recorder.Samples();
    EXPECT_EQ(testkit::FirstSound(recording, calledAt), calledAt);
    auto cut = [&](std::size_t i) {
      return first == "long.wav" ? 1000 : static_cast<int>(cutAt - calledAt + 1 + i);
    };
    const std::vector<std::int16_t> ramp = Ramp(rampFrames);
    for (std::size_t i = 0; i < rampFrames; ++i) {
      const int gain = i < MusicMixer::kFadeFrames ? kFade - 1 - static_cast<int>(i) : 0;
      ASSERT_EQ(recording[(cutAt + i) * 2], ramp[i * 2] + cut(i) * gain / kFade) << "frame " << i;
    }
    EXPECT_EQ(testkit::FirstSound(recording, cutAt + rampFrames), std::nullopt);
  }
}

TEST_F(EffectTest, AFileThatCannotBePlayedGivesTheAlert) {
  testkit::WriteText(folder / "broken.wav", "RIFF but nothing a mixer can read");
  testkit::WriteWav(folder / "empty.wav", {});
  Pcm alert;
  alert.samples = AlertSound(testkit::kRate);
  Start();

  for (const char* name : {"missing.wav", "broken.wav", "empty.wav"}) {
    SCOPED_TRACE(name);
    const std::size_t from = recorder.frames();
    system->Effects().PlayEffect(name);
    WaitFrames(Frames(0.5));
    const auto recording = recorder.Samples();
    const auto at = testkit::FindPcm(recording, alert, from, 0, alert.frames());
    ASSERT_TRUE(at);
    EXPECT_EQ(testkit::FirstSound(recording, *at + alert.frames()), std::nullopt);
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
    const char* name;
    std::int16_t heard;
  } cases[] = {{"ite.wav", 1000}, {"ITE.WAV", 1000}, {"mane.wav", 3000}};
  for (const auto& c : cases) {
    system->Effects().PlayEffect(c.name);
    EXPECT_TRUE(PullUntil([&] { return recorder.last() == c.heard; })) << c.name;
  }
}

}  // namespace
}  // namespace mogpon

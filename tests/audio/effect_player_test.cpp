// Effects sound one at a time: a new one cuts the one still playing, even itself; a file
// that cannot be found or read plays the alert instead; names match ignoring case, the
// first folder first.
#include <gtest/gtest.h>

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

TEST_F(EffectTest, ANewEffectCutsTheOneStillPlaying) {
  const std::size_t rampFrames = Frames(0.1);
  testkit::WriteConstantWav(folder / "long.wav", 1000, Frames(3.0));
  testkit::WriteWav(folder / "ite.wav", Ramp(rampFrames));
  Start();

  for (const char* first : {"long.wav", "ite.wav"}) {
    SCOPED_TRACE(first);
    const std::size_t from = recorder.frames();
    // The first effect of the run is asked for before the device has opened.
    system->Effects().PlayEffect(first);
    WaitAudible();
    system->Effects().PlayEffect("ite.wav");
    WaitFrames(Frames(0.3));

    // From the last time the ramp starts, exactly the whole ramp, then silence: nothing of
    // the effect it cut comes back.
    const auto recording = recorder.Samples();
    std::size_t restart = recording.size() / 2;
    while (restart > from && recording[(restart - 1) * 2] != 1) --restart;
    ASSERT_GT(restart, from);
    --restart;
    ASSERT_TRUE(testkit::FirstSound(recording, from) < restart) << "the first effect was not heard before the cut";
    const std::vector<std::int16_t> ramp = Ramp(rampFrames);
    EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), recording.begin() + static_cast<std::ptrdiff_t>(restart * 2)));
    EXPECT_EQ(testkit::FirstSound(recording, restart + rampFrames), std::nullopt);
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
  SdlSoundOptions options;
  options.folders = {folder.path(), second.path()};
  Start(options);

  const struct {
    const char* name;
    std::int16_t heard;
  } cases[] = {{"ite.wav", 1000}, {"ITE.WAV", 1000}, {"mane.wav", 3000}};
  for (const auto& c : cases) {
    system->Effects().PlayEffect(c.name);
    EXPECT_TRUE(ui.PumpUntil([&] { return recorder.last() == c.heard; })) << c.name;
  }
}

}  // namespace
}  // namespace mogpon

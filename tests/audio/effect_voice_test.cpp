// A mono effect is kept mono, at half the memory of stereo, and heard exactly as the same
// sound given as a stereo file: the same samples in both channels, whether it plays to
// its end or is cut and fades.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "audio/effect_sound.h"
#include "audio_test_kit.h"

namespace mogpon {
namespace {

constexpr int kFileRate = 22050;  // as the game's own effects: converted on loading

// A decaying tone at kFileRate, so resampling has something to do.
std::vector<std::int16_t> Tone(std::size_t frames) {
  std::vector<std::int16_t> samples;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kFileRate;
    samples.push_back(
        static_cast<std::int16_t>(std::lround(12000 * std::exp(-6 * t) * std::sin(2 * 3.14159 * 660 * t))));
  }
  return samples;
}

std::vector<std::int16_t> BothChannels(const std::vector<std::int16_t>& mono) {
  std::vector<std::int16_t> stereo;
  for (std::int16_t s : mono) stereo.insert(stereo.end(), 2, s);
  return stereo;
}

class MonoEffect : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto tone = Tone(kFileRate / 4);
    testkit::WriteWav(folder.path() / "mono.wav", tone, 1, kFileRate);
    testkit::WriteWav(folder.path() / "stereo.wav", BothChannels(tone), 2, kFileRate);
    mono = LoadEffect(folder.path() / "mono.wav");
    stereo = LoadEffect(folder.path() / "stereo.wav");
    ASSERT_TRUE(mono && stereo);
  }

  // What the voices mix over `frames`, with a second effect cutting the first at cutAt.
  static std::vector<std::int32_t> Mix(std::shared_ptr<const EffectSound> sound, std::size_t frames,
                                       std::size_t cutAt) {
    EffectVoice voice;
    voice.Start(sound);
    std::vector<std::int32_t> out(frames * 2, 0);
    constexpr std::size_t kBuffer = 100;  // fades and ends fall inside buffers
    for (std::size_t at = 0; at < frames; at += kBuffer) {
      if (at == cutAt) voice.Start(std::make_shared<EffectSound>(EffectSound{{7, 7}, 2}));
      voice.MixInto(out.data() + at * 2, std::min(kBuffer, frames - at));
    }
    return out;
  }

  testkit::TempFolder folder;
  std::shared_ptr<const EffectSound> mono, stereo;
};

TEST_F(MonoEffect, IsKeptMonoAtTheMixRate) {
  EXPECT_EQ(mono->channels, 1u);
  EXPECT_EQ(stereo->channels, 2u);
  EXPECT_EQ(mono->frames(), stereo->frames());
  EXPECT_EQ(mono->samples.size() * 2, stereo->samples.size());
  for (std::size_t i = 0; i < mono->frames(); ++i) {
    ASSERT_EQ(mono->samples[i], stereo->samples[i * 2]) << "frame " << i;
    ASSERT_EQ(mono->samples[i], stereo->samples[i * 2 + 1]) << "frame " << i;
  }
}

TEST_F(MonoEffect, SoundsInBothChannelsAsTheStereoFileDoes) {
  const std::size_t frames = stereo->frames() + 500;
  for (const std::size_t cutAt : {frames, std::size_t{3000}}) {  // to its end; cut, and fading
    SCOPED_TRACE(cutAt);
    EXPECT_EQ(Mix(mono, frames, cutAt), Mix(stereo, frames, cutAt));
  }
}

}  // namespace
}  // namespace mogpon

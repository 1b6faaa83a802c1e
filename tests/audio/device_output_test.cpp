// The sound on real audio devices. The game's own effects and tunes recorded through SDL's
// disk driver: every cut (stop, close, prev, a fanfare, the end of the program) fades out
// instead of jumping to zero, and the sum of effect and tune never clips. And a machine
// without sound: the sound system starts, stays silent and writes nothing to the terminal.
//
// What is asserted does not depend on when each command lands in the mix, and the test
// paces itself by what the device writes, not by the clock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound_engine.h"
#include "audio/music_cues.h"
#include "audio/sound_names.h"
#include "audio_test_kit.h"

namespace mogpon {
namespace {

using testkit::Frames;
using testkit::ScopedEnv;

// Lets the device play this much more: its recording grows by as many frames, silence
// included (the disk driver writes what a paused device plays too). Driven by what the
// device writes, not by the clock.
void Play(testkit::TestUi& ui, const std::filesystem::path& recording, double seconds) {
  const auto size = [&] {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(recording, error);
    return error ? std::uintmax_t{0} : bytes;
  };
  const std::uintmax_t target = size() + Frames(seconds) * 4;
  ASSERT_TRUE(ui.PumpUntil([&] { return size() >= target; })) << "the device stopped writing";
}

TEST(DeviceOutput, TheRecordedMixFadesOutEveryCutAndNeverClips) {
  ASSERT_FALSE(FindSoundFont().empty()) << "no General MIDI soundfont installed";
  testkit::TempFolder folder;
  // A full-scale square wave in place of the hit: over a tune, the sum would clip without
  // a limiter.
  std::vector<std::int16_t> loud;
  for (std::size_t i = 0; i < Frames(0.4); ++i) loud.insert(loud.end(), 2, (i / 50) % 2 ? 32767 : -32767);
  testkit::WriteWav(folder / "ite.wav", loud);
  const auto recording = folder / "mix.raw";

  {
    const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    const ScopedEnv file("SDL_DISKAUDIOFILE", recording.string());
    testkit::TestUi ui;
    auto options = testkit::EngineOptions({folder.path(), MOGPON_TEST_ASSET_DIR});
    auto system = CreateSoundEngine(ui.Poster(), options);
    ASSERT_EQ(system->AwaitDevice(), "disk");

    auto main = system->NewMusicPlayer(MusicRole::Background);
    // A game: its tune with the game's effects over it, ended by "stop".
    StartGameMusic(*main, true);
    Play(ui, recording, 0.8);
    for (const Effect effect : {Effect::Ugyaaa, Effect::Rosia, Effect::Rosia, Effect::Nza, Effect::Ite}) {
      system->Effects().PlayEffect(effect);
      Play(ui, recording, 0.15);
    }
    Play(ui, recording, 0.3);
    main->Command("stop");
    Play(ui, recording, 0.3);
    // The title tune cut by "close", then by "prev".
    main->Done = nullptr;
    RestartTitleTune(*main);
    Play(ui, recording, 0.5);
    main->Command("close");
    Play(ui, recording, 0.3);
    main->Command("open");
    main->Command("play");
    Play(ui, recording, 0.5);
    main->Command("prev");
    Play(ui, recording, 0.3);
    // The fanfare over the title tune, its window closed early; then the program ends
    // while the title tune plays.
    main->Command("play");
    Play(ui, recording, 0.4);
    auto score = system->NewMusicPlayer(MusicRole::Fanfare);
    PlayFanfare(*score);
    system->Effects().PlayEffect(Effect::Mane);
    system->Effects().PlayEffect(Effect::Decopopora);
    Play(ui, recording, 0.8);
    score->Command("close");
    Play(ui, recording, 0.4);
    system.reset();
  }

  std::ifstream in(recording, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  const std::size_t frames = samples.size() / 2;
  ASSERT_GT(frames, Frames(5.0));

  auto magnitude = [&](std::size_t frame) {
    return std::max(std::abs(static_cast<int>(samples[frame * 2])), std::abs(static_cast<int>(samples[frame * 2 + 1])));
  };
  int peak = 0;
  for (std::size_t f = 0; f < frames; ++f) peak = std::max(peak, magnitude(f));

  // Every way into silence (64 frames of zeros, or the end of the recording) comes from
  // near silence: the last frame before it is under 1 % of full scale. The device woke
  // from each rest: passages of sound of a quarter second or more come after silences.
  const int largestStep = testkit::LargestStepIntoSilence(samples);
  int silences = 0;
  int passages = 0;
  std::size_t zeros = 0;
  std::size_t sounding = 0;  // frames of sound since the last silence
  for (std::size_t f = 0; f < frames; ++f) {
    if (magnitude(f) != 0) {
      zeros = 0;
      ++sounding;
      continue;
    }
    if (++zeros == 64 && f >= 64) {
      ++silences;
      if (sounding >= Frames(0.25)) ++passages;
      sounding = 0;
    }
  }
  if (sounding >= Frames(0.25)) ++passages;

  RecordProperty("peak_dbfs", std::to_string(20 * std::log10(peak / 32768.0)));
  RecordProperty("largest_step_into_silence", std::to_string(largestStep));
  RecordProperty("silences", std::to_string(silences));
  EXPECT_GT(peak, 20000) << "the game's sounds were not recorded";
  EXPECT_LT(peak, 32767) << "the mix clipped";
  EXPECT_LE(peak, 29204) << "the mix went over -1 dBFS";
  EXPECT_GE(silences, 3) << "stop, close and prev each leave silence";
  EXPECT_GE(passages, 4) << "the device did not wake after a rest";
  EXPECT_LE(largestStep, 327) << "a cut jumped to silence";
}

TEST(DeviceOutput, WithoutSoundTheTerminalHearsNothing) {
  // The machine as it is, with no driver named: on one without a sound card or sound
  // server the sound system picks none and keeps time silently; on one with, it plays.
  // Either way nothing is written to the terminal, also not when a tune cannot be played.
  const ScopedEnv driver("SDL_AUDIODRIVER", std::nullopt);
  testkit::TempFolder folder;
  testkit::WriteMidi(folder / "mogpon.mid", {{72, 0.0, 0.2}});
  testkit::WriteText(folder / "broken.sf2", "RIFF, and then no soundfont at all");
  const auto captured = folder / "stderr.txt";

  std::fflush(stderr);
  const int terminal = dup(2);
  const int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  dup2(file, 2);
  close(file);
  std::string output;
  {
    testkit::TestUi ui;
    auto options = testkit::EngineOptions({folder.path()});
    options.soundFont = folder / "broken.sf2";
    testkit::MixRecorder recorder;
    options.observeMix = recorder.Observer();
    auto system = CreateSoundEngine(ui.Poster(), options);
    output = system->AwaitDevice();
    auto main = system->NewMusicPlayer(MusicRole::Background);
    main->DeviceType = kSequencer;
    main->FileName = "Mogpon.mid";
    main->Command("open");
    main->Command("play");
    system->Effects().PlayEffect(Effect::Ite);  // not in the folder: the alert
    // The alert in place of the effect is mixed, the tune tried meanwhile.
    EXPECT_TRUE(ui.PumpUntil([&] { return recorder.audible(); }));
  }
  std::fflush(stderr);
  dup2(terminal, 2);
  close(terminal);

  std::ifstream in(captured);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  RecordProperty("output", output);
  EXPECT_EQ(written, "") << "with output " << output;
}

}  // namespace
}  // namespace mogpon

#pragma once
// A real sound system on SDL's dummy driver, fed from a temporary folder, with every mixed
// frame recorded and Done delivered on the test's thread while it pumps.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/sdl_sound_system.h"
#include "audio/tune_renderer.h"
#include "audio_test_kit.h"

namespace mogpon {

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(FindSoundFont().empty()) << "no General MIDI soundfont installed";
    testkit::WriteMidi(folder / "barrier.mid", {{40, 0.0, 0.1}});
  }

  void TearDown() override { system.reset(); }

  void Start(SdlSoundOptions options = {}) {
    system.reset();
    if (options.folders.empty()) options.folders = {folder.path()};
    if (options.soundFont.empty()) options.soundFont = FindSoundFont();
    options.observeMix = recorder.Observer();
    system = CreateSdlSoundSystem(ui.Poster(), std::move(options));
  }

  // A player as the windows set one up, recording its Done codes.
  struct Player {
    std::unique_ptr<MusicPlayer> music;
    std::vector<int> done;
    std::vector<std::size_t> doneAtFrame;  // frames mixed when each Done arrived
  };
  std::unique_ptr<Player> NewPlayer(MusicRole role, const std::string& fileName = "") {
    auto player = std::make_unique<Player>();
    player->music = system->NewMusicPlayer(role);
    player->music->DeviceType = "sequencer";
    player->music->FileName = fileName;
    player->music->Done = [p = player.get(), this](int code) {
      p->done.push_back(code);
      p->doneAtFrame.push_back(recorder.frames());
    };
    return player;
  }

  // Lets the mixer output this many more frames, running posted functions meanwhile.
  void WaitFrames(std::size_t frames) {
    const std::size_t target = recorder.frames() + frames;
    ASSERT_TRUE(ui.PumpUntil([&] { return recorder.frames() >= target; })) << "the mixer stopped";
  }
  void WaitAudible() { ASSERT_TRUE(ui.PumpUntil([&] { return recorder.audible(); })) << "nothing heard"; }
  void WaitDone(const Player& player, std::size_t count) {
    ASSERT_TRUE(ui.PumpUntil([&] { return player.done.size() >= count; })) << "Done never came";
  }

  // Raises a Done certain to come, through the same queue as every other: once it has
  // arrived, so has every Done raised before it.
  void Barrier() {
    auto probe = NewPlayer(MusicRole::Background, "barrier.mid");
    probe->music->Command("open");
    probe->music->Notify = true;
    probe->music->Command("play");
    probe->music->Command("stop");
    WaitDone(*probe, 1);
  }

  // The tune as the system renders it, to find in the recording.
  std::shared_ptr<const Pcm> Reference(const std::string& fileOnDisk) {
    auto pcm = RenderMidiFile(folder / fileOnDisk, FindSoundFont(), testkit::kRate);
    EXPECT_TRUE(pcm) << fileOnDisk;
    return pcm;
  }

  testkit::TempFolder folder;
  testkit::TestUi ui;
  testkit::MixRecorder recorder;
  std::unique_ptr<SoundSystem> system;
};

}  // namespace mogpon

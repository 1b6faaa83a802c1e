#pragma once
// A real sound engine fed from a temporary folder. The test pulls the mix itself, a buffer
// at a time, so what it hears does not depend on the clock or on how busy the machine is.
// Every mixed frame is recorded, and Done is delivered on the test's thread between
// buffers, as the user-interface thread gets it between events.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/music_cues.h"
#include "audio/sound_engine.h"
#include "audio/sound_names.h"
#include "audio_test_kit.h"

namespace mogpon {

class SoundTest : public ::testing::Test {
 protected:
  // Sound for a minute at most, then a wait gives up.
  static constexpr std::size_t kPatienceFrames = 60 * testkit::kRate;

  void SetUp() override {
    ASSERT_FALSE(FindSoundFont().empty()) << "no General MIDI soundfont installed";
    testkit::WriteMidi(folder / "barrier.mid", {{40, 0.0, 1.0}});  // stopped at once; long enough for any engine
  }

  void TearDown() override { system.reset(); }

  // Its tunes are short: none is refused for that unless the test says so.
  void Start() {
    SoundEngineOptions options;
    options.shortestTuneSeconds = 0;
    Start(std::move(options));
  }
  void Start(SoundEngineOptions options) {
    system.reset();
    if (options.folders.empty()) options.folders = {folder.path()};
    if (options.soundFont.empty()) options.soundFont = FindSoundFont();
    options.output = SoundEngineOptions::Output::Pull;
    options.observeMix = recorder.Observer();
    bufferFrames = static_cast<std::size_t>(options.bufferFrames);
    system = CreateSoundEngine(ui.Poster(), std::move(options));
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
    player->music->DeviceType = kSequencer;
    player->music->FileName = fileName;
    player->music->Done = [p = player.get(), this](int code) { Record(*p, code); };
    return player;
  }

  // The main window's Done handler: records the Done, then the title tune again.
  void RestartTitleOnDone(Player& player) {
    player.music->Done = [this, &player](int code) {
      Record(player, code);
      RestartTitleTune(*player.music);
    };
  }

  // Mixes one buffer, then runs what was posted.
  void PullBuffer() {
    system->Pull(bufferFrames);
    ui.RunPending();
  }
  // Mixes buffers until done() holds; false if it never does.
  bool PullUntil(const std::function<bool()>& done) {
    for (std::size_t pulled = 0; !done(); pulled += bufferFrames) {
      if (pulled > kPatienceFrames) return false;
      PullBuffer();
    }
    return true;
  }
  // Lets the mixer output at least this many more frames.
  void WaitFrames(std::size_t frames) {
    const std::size_t target = recorder.frames() + frames;
    PullUntil([&] { return recorder.frames() >= target; });
  }
  void WaitAudible() {
    ASSERT_TRUE(PullUntil([&] { return recorder.audible(); })) << "nothing heard";
  }
  void WaitDone(const Player& player, std::size_t count) {
    ASSERT_TRUE(PullUntil([&] { return player.done.size() >= count; })) << "Done never came";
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

  testkit::TempFolder folder;
  testkit::TestUi ui;
  testkit::MixRecorder recorder;
  std::size_t bufferFrames = 512;
  std::unique_ptr<SoundEngine> system;

 private:
  void Record(Player& player, int code) {
    player.done.push_back(code);
    player.doneAtFrame.push_back(recorder.frames());
  }
};

}  // namespace mogpon

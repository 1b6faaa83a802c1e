// The sound engine at its edges: a sound server that never answers, no device at all, a
// device that is only open while something sounds. Each ends in a game that keeps going
// (silent where it must) and closes at once, never in a hang or an abort.
#include <gtest/gtest.h>

#include <SDL.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "audio/sound_engine.h"
#include "audio/sound_names.h"
#include "audio_test_kit.h"

namespace mogpon {
namespace {

using namespace std::chrono_literals;

// A sound server's socket that takes connections and never says a word.
class SilentServer {
 public:
  explicit SilentServer(const std::filesystem::path& socketFile) {
    std::filesystem::create_directories(socketFile.parent_path());
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketFile.c_str(), sizeof address.sun_path - 1);
    bound_ =
        bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && listen(listener_, 4) == 0;
  }
  ~SilentServer() {
    if (client_ >= 0) close(client_);
    close(listener_);
  }
  bool bound() const { return bound_; }

  // Waits for a client to connect; false if none does within the patience.
  bool AwaitClient(std::chrono::milliseconds patience) {
    pollfd waiting{listener_, POLLIN, 0};
    if (poll(&waiting, 1, static_cast<int>(patience.count())) != 1) return false;
    client_ = accept(listener_, nullptr, nullptr);
    return client_ >= 0;
  }
  // Whether the client is still connected, waiting for an answer (what it sent is read
  // and dropped).
  bool ClientWaits() const {
    char sent[4096];
    for (;;) {
      const ssize_t got = recv(client_, sent, sizeof sent, MSG_DONTWAIT);
      if (got > 0) continue;
      return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
  }

 private:
  int listener_ = -1;
  int client_ = -1;
  bool bound_ = false;
};

// The device thread has let go of SDL's audio.
bool SdlAudioIsDown() { return SDL_WasInit(SDL_INIT_AUDIO) == 0; }

// Closing the sound system must not wait for a device still being opened: the program
// would stay alive, windowless, until the sound server gives up on its own.
TEST(SoundEngineFaults, ASoundServerThatNeverAnswersDoesNotHoldUpTheEnd) {
  testkit::TempFolder folder;
  testkit::TestUi ui;
  {
    SilentServer server(folder / "pulse" / "native");
    ASSERT_TRUE(server.bound());
    const testkit::ScopedEnv driver("SDL_AUDIODRIVER", "pulseaudio");
    const testkit::ScopedEnv runtime("XDG_RUNTIME_DIR", folder.path().string());
    const testkit::ScopedEnv server_("PULSE_SERVER", std::nullopt);
    auto system = CreateSoundEngine(ui.Poster(), testkit::EngineOptions({folder.path()}));
    system->Effects().PlayEffect(Effect::Ite);
    ASSERT_TRUE(server.AwaitClient(20s)) << "the device was never asked for";
    EXPECT_EQ(system->OutputName(), "none");

    auto closed = std::async(std::launch::async, [&system] { system.reset(); });
    ASSERT_EQ(closed.wait_for(20s), std::future_status::ready) << "closing waited for the sound server";
    // It closed while the server still kept the device waiting, not once it gave up.
    EXPECT_TRUE(server.ClientWaits());
  }  // the server goes: the device thread gives up, and lets go of SDL
  EXPECT_TRUE(ui.PumpUntil(SdlAudioIsDown, 60s)) << "the device thread never ended";
}

// Opens mogpon.mid, plays it and stops it at once; its Done reports into done.
std::unique_ptr<MusicPlayer> StopATuneAtOnce(SoundSystem& system, std::vector<int>& done) {
  auto main = system.NewMusicPlayer(MusicRole::Background);
  main->Done = [&done](int code) { done.push_back(code); };
  main->DeviceType = kSequencer;
  main->FileName = "mogpon.mid";
  main->Command("open");
  main->Notify = true;
  main->Command("play");
  main->Command("stop");
  return main;
}

// With no device that opens, the game is silent and plays on: a stop still reports.
TEST(SoundEngineFaults, WithNoDeviceTheCommandsStillTakeEffectSilently) {
  testkit::TempFolder folder;
  testkit::WriteMidi(folder / "mogpon.mid", {{72, 0.0, 2.0}});
  const testkit::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  testkit::TestUi ui;
  auto system = CreateSoundEngine(ui.Poster(), testkit::EngineOptions({folder.path()}));
  std::vector<int> done;
  const auto main = StopATuneAtOnce(*system, done);
  system->Effects().PlayEffect(Effect::Ite);
  EXPECT_EQ(system->AwaitDevice(), "none");
  EXPECT_TRUE(ui.PumpUntil([&] { return !done.empty(); }));
  EXPECT_EQ(done, std::vector<int>{MusicPlayer::kAborted});
  system.reset();
  EXPECT_TRUE(ui.PumpUntil(SdlAudioIsDown));
}

// The soundfont takes tens of milliseconds to read, and the program may have the reading
// start later, once its first window is up: what the windows ask for meanwhile waits, in
// order, and takes effect once it is read.
TEST(SoundEngineFaults, CommandsGivenBeforeTheSoundfontIsReadTakeEffect) {
  testkit::TempFolder folder;
  testkit::WriteMidi(folder / "mogpon.mid", {{72, 0.0, 2.0}});
  const testkit::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  for (const bool startedLater : {false, true}) {
    SCOPED_TRACE(startedLater ? "reading started later" : "reading started at once");
    testkit::TestUi ui;
    std::function<void()> startReading;
    auto options = testkit::EngineOptions({folder.path()});
    if (startedLater) options.startReading = [&](std::function<void()> job) { startReading = std::move(job); };
    auto system = CreateSoundEngine(ui.Poster(), std::move(options));
    std::vector<int> done;
    const auto main = StopATuneAtOnce(*system, done);
    if (startedLater) {
      ASSERT_TRUE(startReading);
      ui.RunPending();
      EXPECT_TRUE(done.empty());
      startReading();
    }
    EXPECT_TRUE(ui.PumpUntil([&] { return !done.empty(); }));
    EXPECT_EQ(done, std::vector<int>{MusicPlayer::kAborted});
    system.reset();
    EXPECT_TRUE(ui.PumpUntil(SdlAudioIsDown));
  }
}

// A game at rest costs the sound server nothing: the device is open only while something
// sounds, and opens again for the next sound.
TEST(SoundEngineFaults, TheDeviceIsOpenOnlyWhileSomethingSounds) {
  testkit::TempFolder folder;
  testkit::WriteConstantWav(folder / "ite.wav", 1000, testkit::Frames(0.05));
  const testkit::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  testkit::TestUi ui;
  auto system = CreateSoundEngine(ui.Poster(), testkit::EngineOptions({folder.path()}));
  EXPECT_EQ(system->AwaitDevice(), "none");  // nothing asked for yet
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    system->Effects().PlayEffect(Effect::Ite);
    EXPECT_EQ(system->AwaitDevice(), "dummy");
    EXPECT_TRUE(ui.PumpUntil([&] { return system->OutputName() == "none"; })) << "the device stayed open";
  }
  system.reset();
  EXPECT_TRUE(ui.PumpUntil(SdlAudioIsDown));
}

}  // namespace
}  // namespace mogpon

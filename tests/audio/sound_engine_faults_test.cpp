// The sound engine at its edges: a sound server that never answers, a thread that cannot
// start, a worker that throws. Each ends in a silent game that keeps going and closes at
// once, never in a hang or an abort.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <new>
#include <system_error>
#include <thread>

#include "audio/sound_engine.h"
#include "audio/tune_renderer.h"
#include "audio/tune_vocabulary.h"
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
    bound_ = bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
             listen(listener_, 4) == 0;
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

// Closing the sound system must not wait for a device still being opened: the program
// would stay alive, windowless, until the sound server gives up on its own.
TEST(SoundEngineFaults, ClosingDoesNotWaitForASoundServerThatNeverAnswers) {
  testkit::TempFolder folder;
  SilentServer server(folder / "pulse" / "native");
  ASSERT_TRUE(server.bound());
  {
    const testkit::ScopedEnv driver("SDL_AUDIODRIVER", "pulseaudio");
    const testkit::ScopedEnv runtime("XDG_RUNTIME_DIR", folder.path().string());
    const testkit::ScopedEnv server_("PULSE_SERVER", std::nullopt);
    testkit::TestUi ui;
    auto options = testkit::EngineOptions({folder.path()});
    auto system = CreateSoundEngine(ui.Poster(), options);
    ASSERT_TRUE(system);
    ASSERT_TRUE(server.AwaitClient(20s)) << "the device was never asked for";
    auto closed = std::async(std::launch::async, [&system] { system.reset(); });
    ASSERT_EQ(closed.wait_for(20s), std::future_status::ready) << "closing waited for the sound server";
    // It closed while the server still kept the device waiting, not once it gave up.
    EXPECT_TRUE(server.ClientWaits());
  }
}

// A device that does not open in good time is given up for the silent clock, which keeps
// the tunes' timing.
TEST(SoundEngineFaults, ADeviceThatDoesNotOpenInTimeGivesWayToTheClock) {
  testkit::TempFolder folder;
  SilentServer server(folder / "pulse" / "native");
  ASSERT_TRUE(server.bound());
  const testkit::ScopedEnv driver("SDL_AUDIODRIVER", "pulseaudio");
  const testkit::ScopedEnv runtime("XDG_RUNTIME_DIR", folder.path().string());
  const testkit::ScopedEnv server_("PULSE_SERVER", std::nullopt);
  testkit::TestUi ui;
  auto options = testkit::EngineOptions({folder.path()});
  options.deviceDeadline = 0ms;
  auto system = CreateSoundEngine(ui.Poster(), options);
  ASSERT_TRUE(system);
  ASSERT_TRUE(server.AwaitClient(20s)) << "the device was never asked for";
  EXPECT_EQ(system->OutputName(), "clock");
  EXPECT_TRUE(server.ClientWaits()) << "the clock came only once the server gave up";
}

// Fails to start the nth thread asked for; starts the others.
SoundEngineOptions::ThreadStarter FailingAt(int failing, std::atomic<int>& started) {
  return [failing, &started](std::function<void()> body) {
    if (++started == failing) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::move(body));
  };
}

TEST(SoundEngineFaults, AThreadThatCannotStartMeansNoSoundNotAnAbort) {
  // The threads in the order they start: a device's opener first (without it, the clock
  // keeps time), then the renderer, the effects and, with a device, the dispatcher.
  const struct {
    SoundEngineOptions::Output output;
    int firstNeeded, lastNeeded;
  } cases[] = {{SoundEngineOptions::Output::Pull, 1, 2}, {SoundEngineOptions::Output::Device, 2, 4}};
  for (const auto& c : cases) {
    for (int failing = 1; failing <= c.lastNeeded + 1; ++failing) {
      SCOPED_TRACE(failing);
      const testkit::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
      testkit::TestUi ui;
      std::atomic<int> started{0};
      SoundEngineOptions options;
      options.output = c.output;
      options.startThread = FailingAt(failing, started);
      auto system = CreateSoundEngine(ui.Poster(), options);
      EXPECT_EQ(system == nullptr, c.firstNeeded <= failing && failing <= c.lastNeeded);
      // One that did start plays on, silent where a thread is missing.
      if (system) system->Effects().PlayEffect("no such effect.wav");
    }
  }
}

TEST(SoundEngineFaults, AWorkerThatThrowsLeavesTheGameSilent) {
  ASSERT_FALSE(FindSoundFont().empty()) << "no General MIDI soundfont installed";
  testkit::TempFolder folder;
  testkit::WriteConstantWav(folder / "ite.wav", 1000, testkit::Frames(0.1));
  testkit::WriteMidi(folder / "mogpon.mid", {{72, 0.0, 0.2}});
  testkit::TestUi ui;
  testkit::MixRecorder recorder;
  auto options = testkit::EngineOptions({folder.path()});
  options.output = SoundEngineOptions::Output::Pull;
  options.observeMix = recorder.Observer();
  options.beforeWork = [] { throw std::bad_alloc(); };
  auto system = CreateSoundEngine(ui.Poster(), options);
  ASSERT_TRUE(system);
  auto main = system->NewMusicPlayer(MusicRole::Background);
  bool done = false;
  main->Done = [&](int) { done = true; };
  main->DeviceType = kSequencer;
  main->FileName = "mogpon.mid";
  main->Command("open");
  main->Notify = true;
  main->Command("play");
  system->Effects().PlayEffect("ite.wav");
  for (int buffer = 0; buffer < 100; ++buffer) {
    system->Pull(512);
    ui.RunPending();
  }
  EXPECT_FALSE(recorder.audible());
  EXPECT_FALSE(done) << "a tune that could not be rendered reports nothing";
  system.reset();
}

}  // namespace
}  // namespace mogpon

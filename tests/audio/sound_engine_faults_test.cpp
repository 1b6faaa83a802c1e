// The sound engine at its edges: a sound server that never answers, a thread that cannot
// start. Each ends in a game that keeps going (silent where it must) and closes at once,
// never in a hang or an abort.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <future>
#include <new>
#include <system_error>
#include <string>
#include <thread>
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

// Starts threads as std::thread does, and can wait for every one of them to end: a test
// that leaves a thread stuck in a sound server's set-up waits for it before it ends, so
// the next test in the process finds SDL free.
class CountedThreads {
 public:
  ThreadStarter Starter() {
    return [this](std::function<void()> body) {
      {
        std::lock_guard lock(mutex_);
        ++running_;
      }
      return std::thread([this, body = std::move(body)] {
        body();
        std::lock_guard lock(mutex_);
        --running_;
        ended_.notify_all();
      });
    };
  }
  bool AwaitAllEnded(std::chrono::seconds patience) {
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, patience, [this] { return running_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  int running_ = 0;
};

// Closing the sound system must not wait for a device still being opened: the program
// would stay alive, windowless, until the sound server gives up on its own. Meanwhile the
// silent clock keeps the tunes' time.
TEST(SoundEngineFaults, ASoundServerThatNeverAnswersNeitherSilencesTheTunesNorHoldsUpTheEnd) {
  testkit::TempFolder folder;
  CountedThreads threads;
  {
    SilentServer server(folder / "pulse" / "native");
    ASSERT_TRUE(server.bound());
    const testkit::ScopedEnv driver("SDL_AUDIODRIVER", "pulseaudio");
    const testkit::ScopedEnv runtime("XDG_RUNTIME_DIR", folder.path().string());
    const testkit::ScopedEnv server_("PULSE_SERVER", std::nullopt);
    testkit::TestUi ui;
    testkit::WriteMidi(folder / "mogpon.mid", {{72, 0.0, 0.1}});
    auto options = testkit::EngineOptions({folder.path()});
    options.startThread = threads.Starter();
    auto system = CreateSoundEngine(ui.Poster(), options);
    ASSERT_TRUE(server.AwaitClient(20s)) << "the device was never asked for";
    EXPECT_EQ(system->OutputName(), "clock");

    // The clock plays the tune through, in real time, to its Done.
    auto main = system->NewMusicPlayer(MusicRole::Background);
    bool done = false;
    main->Done = [&](int) { done = true; };
    main->DeviceType = kSequencer;
    main->FileName = "mogpon.mid";
    main->Command("open");
    main->Notify = true;
    main->Command("play");
    EXPECT_TRUE(ui.PumpUntil([&] { return done; }));

    auto closed = std::async(std::launch::async, [&system] { system.reset(); });
    ASSERT_EQ(closed.wait_for(20s), std::future_status::ready) << "closing waited for the sound server";
    // It closed while the server still kept the device waiting, not once it gave up.
    EXPECT_TRUE(server.ClientWaits());
  }  // the server goes: the opener gives up
  EXPECT_TRUE(threads.AwaitAllEnded(60s)) << "the device's opener never ended";
}

// The sound's own threads now, by name: SDL's audio thread, the clock, the opener.
std::vector<std::string> SoundThreads() {
  std::vector<std::string> found;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.starts_with("SDLAudio")) found.push_back("SDLAudio");
    if (name.starts_with("sound ")) found.push_back(name);
  }
  return found;
}

// The clock keeps time while the device opens, on a thread that opens it: once it is open,
// both are gone, and the sound runs on the device's callback alone.
TEST(SoundEngineFaults, OnceTheDeviceIsOpenOnlyItsCallbackThreadRemains) {
  const testkit::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  testkit::TestUi ui;
  auto system = CreateSoundEngine(ui.Poster(), testkit::EngineOptions({}));
  ASSERT_EQ(system->AwaitDevice(), "dummy");
  // The opener ends just after handing the device over.
  const std::vector<std::string> callbackAlone{"SDLAudio"};
  EXPECT_TRUE(ui.PumpUntil([&] { return SoundThreads() == callbackAlone; }))
      << ::testing::PrintToString(SoundThreads());
}

// Fails to start the nth thread asked for; starts the others.
ThreadStarter FailingAt(int failing, std::atomic<int>& started) {
  return [failing, &started](std::function<void()> body) {
    if (++started == failing) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::move(body));
  };
}

TEST(SoundEngineFaults, AThreadThatCannotStartMeansNoSoundNotAnAbort) {
  // The threads in the order they start: the clock, then the device's opener.
  for (int failing = 1; failing <= 3; ++failing) {
    SCOPED_TRACE(failing);
    const testkit::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    testkit::TestUi ui;
    std::atomic<int> started{0};
    SoundEngineOptions options;
    options.startThread = FailingAt(failing, started);
    auto system = CreateSoundEngine(ui.Poster(), options);
    ASSERT_TRUE(system);
    // What did start plays on: the device when its opener started, else the clock if it did.
    EXPECT_EQ(system->AwaitDevice(), failing == 2 ? "clock" : "dummy");
    system->Effects().PlayEffect(Effect::Ite);
  }
}

}  // namespace
}  // namespace mogpon

// The sound engine with a sound server that never answers: Linux's, PulseAudio's socket
// in the runtime folder, which SDL's driver for it finds there. The game must still end at
// once, never in a hang.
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
#include <future>
#include <optional>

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
  EXPECT_TRUE(ui.PumpUntil([] { return SDL_WasInit(SDL_INIT_AUDIO) == 0; }, 60s)) << "the device thread never ended";
}

}  // namespace
}  // namespace mogpon

#pragma once
// Small tools for the sound tests and benchmarks: WAV and MIDI fixtures written from code,
// a stand-in for the user-interface thread, and a recorder of everything the mixer output.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/sound_engine.h"
#include "audio/sound_font_choice.h"
#include "audio/sound_system.h"
#include "data/utf8_path.h"

namespace mogpon::testkit {

constexpr int kRate = 44100;

std::size_t Frames(double seconds);

// Options for an engine that takes its effects and tunes from these folders, and its
// soundfont as the program would choose it: the engine decides neither itself.
SoundEngineOptions EngineOptions(std::vector<std::filesystem::path> folders);

// A 16-bit WAV from interleaved samples: stereo at kRate unless told otherwise.
void WriteWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, int channels = 2,
              int rate = kRate);
// A WAV holding one constant value on both channels: easy to spot in the mix.
void WriteConstantWav(const std::filesystem::path& file, std::int16_t value, std::size_t frames);

struct Note {
  int key;
  double start, end;  // seconds
};
// A one-track MIDI file at 120 beats a minute, on MIDI channel 1 with this program. The
// track ends trailingRest seconds after the last note; notes listed with end <= start are
// left held (never released).
void WriteMidi(const std::filesystem::path& file, const std::vector<Note>& notes, int program = 0,
               double trailingRest = 0.0);
// The tick of a time in the files these write (960 a second).
unsigned Tick(double seconds);

// One event of a track: its tick (Tick()) and its bytes, status byte first.
struct MidiEvent {
  unsigned tick;
  std::string bytes;
};
// A one-track MIDI file at 120 beats a minute of these events (in order of their ticks),
// ended at endTick.
void WriteMidiEvents(const std::filesystem::path& file, const std::vector<MidiEvent>& events, unsigned endTick);

void WriteText(const std::filesystem::path& file, const std::string& text);

// Files made by hand, byte by byte, for what no writer above would make: numbers of so
// many bytes, a MIDI file's header and tracks, a PCM WAV declaring any size of data.
std::string BigEndian(std::uint32_t value, int bytes);
std::string LittleEndian(std::uint32_t value, int bytes);
std::string MidiHeader(std::uint32_t tracks, std::uint32_t division, std::uint32_t format = 1);
std::string MidiTrack(const std::string& events);
std::string Wav(std::uint32_t rate, std::uint16_t bits, std::uint16_t channels, const std::string& data,
                std::uint32_t declared);

// Sets (or, with nothing, removes) an environment variable for a scope. Only while no
// other thread of the test runs.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A fresh folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // name is UTF-8.
  std::filesystem::path operator/(std::string_view name) const { return path_ / PathFromUtf8(name); }

 private:
  std::filesystem::path path_;
};

// The user-interface thread of a test: posted functions queue up and run on the test's
// own thread while it pumps.
class TestUi {
 public:
  UiPoster Poster();
  // Runs posted functions until done() holds or the timeout passes; returns done().
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Runs what has been posted so far.
  void RunPending();
  // How many posted functions wait to run, and how many were ever posted.
  std::size_t Pending();
  std::size_t Posted();

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> queue_;
  std::size_t posted_count_ = 0;
};

// Keeps every mixed frame, for the observeMix option.
class MixRecorder {
 public:
  std::function<void(const std::int16_t*, std::size_t)> Observer();
  std::size_t frames() const { return frames_.load(); }
  // The left sample of the last frame mixed, and whether the last buffer held any sound.
  std::int16_t last() const { return last_.load(); }
  bool audible() const { return audible_.load(); }
  std::vector<std::int16_t> Samples() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::int16_t> samples_;
  std::atomic<std::size_t> frames_{0};
  std::atomic<std::int16_t> last_{0};
  std::atomic<bool> audible_{false};
};

// Recordings are interleaved stereo 16-bit frames at kRate.

// The first frame at or after from where the recording holds these frames exactly.
std::optional<std::size_t> Find(const std::vector<std::int16_t>& recording, const std::vector<std::int16_t>& frames,
                                std::size_t from = 0);
// The first frame at or after from that is not silent.
std::optional<std::size_t> FirstSound(const std::vector<std::int16_t>& recording, std::size_t from = 0);
// The root mean square of frames [from, from + count), both channels.
double Level(const std::vector<std::int16_t>& recording, std::size_t from, std::size_t count);
// The amplitude of a tone of this frequency in the left channel of frames [from, from + count).
double ToneAmplitude(const std::vector<std::int16_t>& recording, std::size_t from, std::size_t count, double hertz);
// The frequency of a MIDI key.
double KeyHertz(int key);
// The frames where notes start, at or after from: where the level over 64 frames rises
// above `loud`, from under a quarter of it two windows before.
std::vector<std::size_t> Onsets(const std::vector<std::int16_t>& recording, std::size_t from = 0, double loud = 300);
// How hard the sound ever stops: the largest magnitude of a frame just before 64 frames of
// silence, or at the end of the recording.
int LargestStepIntoSilence(const std::vector<std::int16_t>& recording);

}  // namespace mogpon::testkit

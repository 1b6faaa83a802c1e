/*
 * Turns samples and notes into WAV and MIDI bytes, runs posted functions on the pumping thread,
 * and measures recorded sound. Notes become events sorted by tick, then a track of time
 * differences, and reach the disk through WriteText, as WAV samples do. TestUi's queue and
 * MixRecorder's samples are each guarded by a mutex, since posting and mixing may happen on other
 * threads than the test's. The measuring functions count in stereo frames, so frame f has its left
 * sample at index 2f and its right at 2f + 1.
 */
#include "audio_test_kit.h"

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <stdexcept>
#include <utility>

#include "data/utf8_path.h"

namespace mogpon::testkit {

namespace {

void Put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}
void Put32(std::string& out, unsigned value) {
  Put16(out, value & 0xffff);
  Put16(out, value >> 16);
}
void Put32Big(std::string& out, unsigned value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}
// Seven bits to a byte, highest group first, with the top bit set on every byte but the last: 480
// becomes 83 60 in hex, and 0 is still one byte.
void PutVarLength(std::string& out, unsigned value) {
  std::string bytes(1, static_cast<char>(value & 0x7f));
  while (value >>= 7) bytes.insert(bytes.begin(), static_cast<char>((value & 0x7f) | 0x80));
  out += bytes;
}

}  // namespace

SoundEngineOptions EngineOptions(std::vector<std::filesystem::path> folders) {
  SoundEngineOptions options;
  options.folders = std::move(folders);
  options.soundFont = FindSoundFont();
  return options;
}

std::size_t Frames(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

void WriteText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + Utf8Of(file));
}

void WriteWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, int channels, int rate) {
  const auto dataBytes = static_cast<unsigned>(samples.size() * 2);
  const auto frameBytes = static_cast<unsigned>(channels * 2);
  std::string out = "RIFF";
  // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the format chunk and 8 of the
  // data header make 36, then the samples.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, static_cast<unsigned>(channels));
  Put32(out, static_cast<unsigned>(rate));
  Put32(out, static_cast<unsigned>(rate) * frameBytes);
  Put16(out, frameBytes);
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
  WriteText(file, out);
}

void WriteConstantWav(const std::filesystem::path& file, std::int16_t value, std::size_t frames) {
  WriteWav(file, std::vector<std::int16_t>(frames * 2, value));
}

unsigned Tick(double seconds) {
  constexpr int kTicksPerSecond = 960;  // 480 per beat at 120 beats a minute
  return static_cast<unsigned>(std::lround(seconds * kTicksPerSecond));
}

void WriteMidi(const std::filesystem::path& file, const std::vector<Note>& notes, int program, double trailingRest) {
  // At one tick the offs sort before the ons, so a key struck again just as it is released is not
  // silenced by its earlier note's off.
  std::multimap<std::pair<unsigned, int>, std::string> events;  // (tick, 0 for offs, 1 for ons)
  double last = 0;
  for (const Note& n : notes) {
    const auto key = static_cast<char>(n.key);
    events.emplace(std::pair{Tick(n.start), 1}, std::string{'\x90', key, '\x64'});
    last = std::max(last, n.start);
    if (n.end > n.start) {
      events.emplace(std::pair{Tick(n.end), 0}, std::string{'\x80', key, '\x00'});
      last = std::max(last, n.end);
    }
  }
  std::vector<MidiEvent> track{{0, std::string{'\xc0', static_cast<char>(program)}}};
  for (const auto& [when, message] : events) track.push_back({when.first, message});
  WriteMidiEvents(file, track, Tick(last + trailingRest));
}

// Each event is stored as the ticks since the one before, so ticks must never fall, nor endTick
// lie before the last: the unsigned difference would wrap. No tempo is written, which in MIDI
// means 120 beats a minute.
void WriteMidiEvents(const std::filesystem::path& file, const std::vector<MidiEvent>& events, unsigned endTick) {
  std::string track;
  unsigned now = 0;
  for (const MidiEvent& event : events) {
    PutVarLength(track, event.tick - now);
    track += event.bytes;
    now = event.tick;
  }
  PutVarLength(track, endTick - now);
  track += std::string{'\xff', '\x2f', '\x00'};

  std::string out = "MThd";
  Put32Big(out, 6);
  out += std::string{'\0', '\0', '\0', '\1', '\x01', '\xe0'};  // format 0, one track, 480 per beat
  out += "MTrk";
  Put32Big(out, static_cast<unsigned>(track.size()));
  out += track;
  WriteText(file, out);
}

TempFolder::TempFolder() {
  std::random_device entropy;
  // create_directory returns false for a folder that already exists, so another number is tried;
  // other failures throw.
  do {
    path_ = std::filesystem::temp_directory_path() / ("mogpon-audio-" + std::to_string(entropy()));
  } while (!std::filesystem::create_directory(path_));
}

TempFolder::~TempFolder() {
  // With an error code remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

namespace {

void SetEnv(const char* name, const std::optional<std::string>& value) {
  if (value) {
    qputenv(name, QByteArray::fromStdString(*value));
  } else {
    qunsetenv(name);
  }
}

}  // namespace

// The old value is read before the new one is set, and stays empty if there was none, so that the
// destructor removes the variable again. Only the pointer to the name is kept: the name must
// outlive this object.
ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
  if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name).toStdString();
  SetEnv(name, value);
}

ScopedEnv::~ScopedEnv() { SetEnv(name_, old_); }

// The function returned holds a pointer to this TestUi, which must outlive every copy of it.
UiPoster TestUi::Poster() {
  return [this](std::function<void()> call) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(call));
    ++posted_count_;
    posted_.notify_all();
  };
}

void TestUi::RunPending() {
  for (;;) {
    std::function<void()> call;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return;
      call = std::move(queue_.front());
      queue_.pop_front();
    }
    // Run without the lock, as the call may itself post, which takes the same mutex. What it posts
    // is run in this loop too.
    call();
  }
}

std::size_t TestUi::Posted() {
  std::lock_guard lock(mutex_);
  return posted_count_;
}

std::size_t TestUi::Pending() {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

bool TestUi::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    RunPending();
    // Checked before the deadline, so even a zero timeout runs what is pending and tests the
    // condition once.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Conditions on mixed frames change without a post, so look again every millisecond.
    std::unique_lock lock(mutex_);
    posted_.wait_for(lock, std::chrono::milliseconds(1), [this] { return !queue_.empty(); });
  }
}

std::function<void(const std::int16_t*, std::size_t)> MixRecorder::Observer() {
  return [this](const std::int16_t* samples, std::size_t frames) {
    std::lock_guard lock(mutex_);
    samples_.insert(samples_.end(), samples, samples + frames * 2);
    // The last frame's left sample: with 2 frames, index 2 of 0 to 3. An empty buffer leaves the
    // old value.
    if (frames > 0) last_ = samples[frames * 2 - 2];
    audible_ = std::any_of(samples, samples + frames * 2, [](std::int16_t s) { return s != 0; });
    // Raised last, so a thread that sees the new count without the lock finds last_ and audible_
    // at least as recent.
    frames_ += frames;
  };
}

std::vector<std::int16_t> MixRecorder::Samples() const {
  std::lock_guard lock(mutex_);
  return samples_;
}

std::optional<std::size_t> Find(const std::vector<std::int16_t>& recording, const std::vector<std::int16_t>& frames,
                                std::size_t from) {
  if (frames.empty()) return std::nullopt;
  // A start past the end is clamped, which leaves nothing to search.
  const auto at = std::search(recording.begin() + static_cast<std::ptrdiff_t>(std::min(from * 2, recording.size())),
                              recording.end(), frames.begin(), frames.end());
  const auto index = static_cast<std::size_t>(at - recording.begin());
  if (at == recording.end() || index % 2 != 0) return std::nullopt;
  return index / 2;
}

std::optional<std::size_t> FirstSound(const std::vector<std::int16_t>& recording, std::size_t from) {
  for (std::size_t i = from * 2; i < recording.size(); ++i)
    if (recording[i] != 0) return i / 2;
  return std::nullopt;
}

double Level(const std::vector<std::int16_t>& recording, std::size_t from, std::size_t count) {
  const std::size_t end = std::min(recording.size(), (from + count) * 2);
  double sum = 0;
  for (std::size_t i = from * 2; i < end; ++i) sum += static_cast<double>(recording[i]) * recording[i];
  // The mean is over the samples really there, if the recording ends early; with none it is 0.
  return end > from * 2 ? std::sqrt(sum / static_cast<double>(end - from * 2)) : 0.0;
}

double ToneAmplitude(const std::vector<std::int16_t>& recording, std::size_t from, std::size_t count, double hertz) {
  // Goertzel's filter, over the left channel.
  const double coefficient = 2 * std::cos(2 * 3.141592653589793 * hertz / kRate);
  double previous = 0, beforeThat = 0;
  const std::size_t end = std::min(recording.size() / 2, from + count);
  for (std::size_t f = from; f < end; ++f) {
    const double value = recording[f * 2] + coefficient * previous - beforeThat;
    beforeThat = previous;
    previous = value;
  }
  const double power = previous * previous + beforeThat * beforeThat - coefficient * previous * beforeThat;
  // A sine of amplitude A over N frames gives a magnitude near A * N / 2, hence the 2 / N.
  // Rounding can push a tiny power below zero, where the root would fail.
  return end > from ? 2 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(end - from) : 0.0;
}

// Key 69 is 440 Hz and twelve keys double it: key 81 gives 880.
double KeyHertz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

std::vector<std::size_t> Onsets(const std::vector<std::int16_t>& recording, std::size_t from, double loud) {
  constexpr std::size_t kWindow = 64;
  std::vector<double> levels;
  for (std::size_t at = from; (at + kWindow) * 2 <= recording.size(); at += kWindow)
    levels.push_back(Level(recording, at, kWindow));
  std::vector<std::size_t> onsets;
  for (std::size_t w = 2; w < levels.size(); ++w) {
    const bool rises = levels[w] > loud && levels[w - 2] < levels[w] / 4;
    // A rise within 16 windows of the last onset belongs to the same note. After an onset at frame
    // 64, the next window that can count starts at 1152, past 64 + 1024.
    const bool fresh = onsets.empty() || from + w * kWindow > onsets.back() + 16 * kWindow;
    // The rise may have begun in the window before the loud one, so that one is given: levels 0,
    // 0, 400 from frame 0 give an onset at 64.
    if (rises && fresh) onsets.push_back(from + (w - 1) * kWindow);
  }
  return onsets;
}

int LargestStepIntoSilence(const std::vector<std::int16_t>& recording) {
  // Widened to int first, as -32768 has no positive counterpart in 16 bits.
  auto magnitude = [&](std::size_t frame) {
    return std::max(std::abs(static_cast<int>(recording[frame * 2])),
                    std::abs(static_cast<int>(recording[frame * 2 + 1])));
  };
  const std::size_t frames = recording.size() / 2;
  if (frames == 0) return 0;
  // The end of the recording cuts the sound off too, so its last frame counts as a step.
  int largest = magnitude(frames - 1);
  std::size_t zeros = 0;
  for (std::size_t f = 0; f < frames; ++f) {
    zeros = magnitude(f) == 0 ? zeros + 1 : 0;
    // Equality makes each silence count once, however long. With sound at frame 100 and zeros from
    // 101, the 64th zero is frame 164, which looks back to 100. Silence from the very start has no
    // frame before it.
    if (zeros == 64 && f >= 64) largest = std::max(largest, magnitude(f - 64));
  }
  return largest;
}

// BigEndian(480, 2) gives 01 E0. At most 4 bytes: a shift of 32 or more is undefined for this
// type.
std::string BigEndian(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}
std::string LittleEndian(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

std::string MidiHeader(std::uint32_t tracks, std::uint32_t division, std::uint32_t format) {
  return "MThd" + BigEndian(6, 4) + BigEndian(format, 2) + BigEndian(tracks, 2) + BigEndian(division, 2);
}
// The length covers the events alone, and no end-of-track event is added: the caller includes one
// if wanted.
std::string MidiTrack(const std::string& events) {
  return "MTrk" + BigEndian(static_cast<std::uint32_t>(events.size()), 4) + events;
}

std::string Wav(std::uint32_t rate, std::uint16_t bits, std::uint16_t channels, const std::string& data,
                std::uint32_t declared) {
  const std::uint16_t block = static_cast<std::uint16_t>(bits / 8 * channels);
  const std::string fmt = "fmt " + LittleEndian(16, 4) + LittleEndian(1, 2) + LittleEndian(channels, 2) +
                          LittleEndian(rate, 4) + LittleEndian(rate * block, 4) + LittleEndian(block, 2) +
                          LittleEndian(bits, 2);
  // Only the data chunk's header carries the declared size; the RIFF size is taken from the bytes
  // present, so the two can disagree.
  const std::string body = "WAVE" + fmt + "data" + LittleEndian(declared, 4) + data;
  return "RIFF" + LittleEndian(static_cast<std::uint32_t>(body.size()), 4) + body;
}

}  // namespace mogpon::testkit

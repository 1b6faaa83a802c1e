/*
 * Turns a tune's bytes into a time map, or refuses them. ReadTuneFile loads the bytes, MidiFileIn
 * finds the MIDI part, and CheckMidi runs a MidiReader over it once. The reader's methods share
 * one cursor, at_, so they must run in file order: header first, then each track, with tempo
 * changes gathering in timing_ on the way. SecondsAt and TickAt later walk those tempos in
 * opposite directions.
 */
#include "audio/tune_file.h"

#include <algorithm>
#include <utility>

#include "audio/sound_file_bytes.h"

namespace mogpon {

namespace {

constexpr std::uint32_t kDefaultTempo = 500000;  // microseconds a quarter note: 120 a minute
// About 1.07 billion, half of what a 32-bit int holds.
constexpr std::uint64_t kMostTicks = 1u << 30;   // FluidSynth counts ticks in an int

bool IsMidiFile(std::string_view bytes) { return bytes.size() >= 14 && bytes.starts_with("MThd"); }

// Reads a standard MIDI file front to back, refusing whatever it doubts.
class MidiReader {
 public:
  explicit MidiReader(std::string_view bytes) : bytes_(bytes) {}

  // The longest track sets the end. Tempo changes from every track land in one map, since they
  // govern the whole tune.
  std::optional<MidiTiming> Timing() {
    const auto tracks = Header();
    if (!tracks) return std::nullopt;
    for (int t = 0; t < *tracks; ++t) {
      const auto ticks = Track();
      if (!ticks) return std::nullopt;
      timing_.end = std::max(timing_.end, *ticks);
    }
    return timing_;
  }

 private:
  // Big-endian, at most 4 bytes: 01 E0 gives 480. On failure at_ stays put, and it never passes
  // the size, so the subtraction cannot wrap.
  std::optional<std::uint32_t> Big(std::size_t count) {
    if (bytes_.size() - at_ < count) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = (value << 8) | static_cast<unsigned char>(bytes_[at_++]);
    return value;
  }
  // Seven bits a byte, the high bit meaning more follow: 81 48 gives 128 + 72 = 200. A fourth byte
  // that still asks for more is refused.
  std::optional<std::uint32_t> VariableLength(std::size_t end) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4 && at_ < end; ++i) {
      const auto byte = static_cast<unsigned char>(bytes_[at_++]);
      value = (value << 7) | (byte & 0x7F);
      if (!(byte & 0x80)) return value;
    }
    return std::nullopt;
  }

  std::optional<int> Header() {
    if (!bytes_.starts_with("MThd")) return std::nullopt;
    at_ = 4;
    const auto length = Big(4), format = Big(2), tracks = Big(2), division = Big(2);
    // Testing division covers all four: once one read runs short, too few bytes remain for the
    // last.
    if (!division || *length != 6 || *format > 2 || *tracks < 1 || *tracks > kMostTracks) return std::nullopt;
    if (*division == 0 || (*division & 0x8000)) return std::nullopt;  // no ticks, or SMPTE time
    timing_.division = *division;
    return static_cast<int>(*tracks);
  }

  // One track chunk, after any chunks of other kinds; the tick of its end.
  std::optional<std::uint64_t> Track() {
    for (;;) {
      if (bytes_.size() - at_ < 8) return std::nullopt;
      const std::string_view id = bytes_.substr(at_, 4);
      at_ += 4;
      const auto length = Big(4);
      if (!length || *length > bytes_.size() - at_) return std::nullopt;
      if (id == "MTrk") return Events(at_ + *length);
      // Chunks of unknown kinds are skipped, but an unprintable id means the position is not at a
      // real chunk.
      if (!std::all_of(id.begin(), id.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) return std::nullopt;
      at_ += *length;
    }
  }

  std::optional<std::uint64_t> Events(std::size_t end) {
    std::uint64_t tick = 0;
    int running = 0;  // the last channel message's status, if the last message was one
    while (at_ < end) {
      const auto delta = VariableLength(end);
      if (!delta || at_ >= end) return std::nullopt;
      tick += *delta;
      if (tick > kMostTicks) return std::nullopt;
      int status = static_cast<unsigned char>(bytes_[at_]);
      // A data byte here reuses the previous status. at_ stays on it, so it is read below as the
      // first data byte.
      if (status < 0x80) {
        if (!running) return std::nullopt;
        status = running;
      } else {
        ++at_;
      }
      if (status < 0xF0) {
        running = status;
        // Program change and channel pressure carry one data byte, the other channel messages two.
        const std::size_t data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        if (end - at_ < data) return std::nullopt;
        for (std::size_t i = 0; i < data; ++i)
          if (static_cast<unsigned char>(bytes_[at_++]) >= 0x80) return std::nullopt;
        continue;
      }
      running = 0;
      if (status != 0xF0 && status != 0xFF) return std::nullopt;
      int type = 0;
      if (status == 0xFF) {
        if (at_ >= end) return std::nullopt;
        type = static_cast<unsigned char>(bytes_[at_++]);
      }
      const auto length = VariableLength(end);
      if (!length || *length > end - at_) return std::nullopt;
      if (status == 0xFF && type == 0x51 && !Tempo(tick, *length)) return std::nullopt;
      at_ += *length;
      if (status == 0xFF && type == 0x2F) {
        at_ = end;  // what follows the end of the track is never played
        return tick;
      }
    }
    return std::nullopt;  // no end of track
  }

  // Reads the tempo and puts at_ back, as Events skips the payload itself. 07 A1 20 gives 500000.
  // A later change at the same tick replaces the earlier.
  bool Tempo(std::uint64_t tick, std::uint32_t length) {
    if (length != 3) return false;
    const std::size_t from = at_;
    const auto tempo = Big(3);
    at_ = from;
    if (!tempo || *tempo == 0) return false;
    timing_.tempos[tick] = *tempo;
    return true;
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
  MidiTiming timing_;
};

}  // namespace

// Adds up the stretches between tempo changes. With division 480 and a change to 250000 at tick
// 480, tick 960 is 0.5 + 0.25 = 0.75 seconds.
double MidiTiming::SecondsAt(double tick) const {
  double seconds = 0, from = 0;
  std::uint32_t tempo = kDefaultTempo;
  for (const auto& [at, next] : tempos) {
    if (static_cast<double>(at) >= tick) break;
    seconds += (static_cast<double>(at) - from) * tempo / division / 1e6;
    from = static_cast<double>(at);
    tempo = next;
  }
  return seconds + (tick - from) * tempo / division / 1e6;
}

// The inverse: 0.75 seconds in that example passes the 0.5 second stretch, then adds 0.25 s as 480
// ticks, giving 960.
double MidiTiming::TickAt(double seconds) const {
  double from = 0, passed = 0;
  std::uint32_t tempo = kDefaultTempo;
  for (const auto& [at, next] : tempos) {
    const double span = (static_cast<double>(at) - from) * tempo / division / 1e6;
    if (passed + span >= seconds) break;
    passed += span;
    from = static_cast<double>(at);
    tempo = next;
  }
  return from + (seconds - passed) * 1e6 * division / tempo;
}

std::string_view MidiFileIn(std::string_view bytes) {
  if (IsMidiFile(bytes)) return bytes;
  const auto wrapped = RiffChunk(bytes, "RMID", "data");
  return wrapped && IsMidiFile(*wrapped) ? *wrapped : std::string_view{};
}

std::optional<MidiTiming> CheckMidi(std::string_view midi) { return MidiReader(midi).Timing(); }

std::shared_ptr<const TuneFile> ReadTuneFile(const std::filesystem::path& file, double shortestSeconds) {
  auto tune = std::make_shared<TuneFile>();
  tune->bytes = ReadSoundFile(file, kMostTuneBytes);
  // The view must be taken from the string already in its final place, because moving a short
  // string would leave it dangling.
  tune->midi = MidiFileIn(tune->bytes);
  auto timing = CheckMidi(tune->midi);
  if (!timing || timing->Seconds() < shortestSeconds) return nullptr;
  tune->timing = std::move(*timing);
  return tune;
}

}  // namespace mogpon

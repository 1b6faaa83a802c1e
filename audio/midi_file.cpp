#include "audio/midi_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <system_error>

#include "audio/byte_order.h"
#include "audio/riff_chunks.h"

namespace mogpon {

namespace {

constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

// What walking the tracks tells: the tick of the last note event and the programs chosen.
struct TrackScan {
  std::optional<std::uint32_t> lastNoteTick;
  std::bitset<128> programs;
  std::vector<std::uint32_t> noteOnTicks;
};

// Reads one track's events in order.
class TrackWalker {
 public:
  explicit TrackWalker(std::span<const unsigned char> track) : data_(track) {}

  // Walks to the end of the track (or its end-of-track event); false when it cannot.
  bool Walk(TrackScan& scan) {
    std::uint32_t tick = 0;
    unsigned char status = 0;
    while (at_ < data_.size()) {
      std::uint32_t delta = 0;
      if (!VarLength(delta) || at_ >= data_.size()) return false;
      tick += delta;
      if (data_[at_] & 0x80) status = data_[at_++];
      if (status == 0xff) {
        if (at_ >= data_.size()) return false;
        const unsigned char type = data_[at_++];
        if (!Skip()) return false;
        status = 0;
        if (type == 0x2f) break;  // end of track
      } else if (status == 0xf0 || status == 0xf7) {
        if (!Skip()) return false;
        status = 0;
      } else if (status >= 0x80 && status < 0xf0) {
        if (!ChannelMessage(status, tick, scan)) return false;
      } else {
        return false;
      }
    }
    return true;
  }

 private:
  // False for a data byte that is a status byte: the file is broken there, and players
  // part ways over what it holds after.
  bool ChannelMessage(unsigned char status, std::uint32_t tick, TrackScan& scan) {
    const unsigned kind = status & 0xf0;
    const std::size_t length = (kind == 0xc0 || kind == 0xd0) ? 1 : 2;
    for (std::size_t i = 0; i < length && at_ + i < data_.size(); ++i)
      if (data_[at_ + i] & 0x80) return false;
    if (kind == 0xc0 && at_ < data_.size()) scan.programs.set(data_[at_]);
    if (kind == 0x90 && at_ + 1 < data_.size() && data_[at_ + 1] > 0) scan.noteOnTicks.push_back(tick);
    at_ += length;
    if (kind == 0x80 || kind == 0x90) scan.lastNoteTick = std::max(scan.lastNoteTick.value_or(0), tick);
    return true;
  }

  bool VarLength(std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      if (at_ >= data_.size()) return false;
      const unsigned char byte = data_[at_++];
      value = (value << 7) | (byte & 0x7f);
      if (!(byte & 0x80)) return true;
    }
    return false;
  }

  // Skips data given with its length.
  bool Skip() {
    std::uint32_t length = 0;
    if (!VarLength(length)) return false;
    at_ += length;
    return true;
  }

  std::span<const unsigned char> data_;
  std::size_t at_ = 0;
};

// Walks every track of a standard MIDI file. Its chunks are laid out as in RIFF, but with
// big-endian lengths and no padding.
TrackScan ScanTracks(const std::vector<char>& smf) {
  TrackScan scan;
  scan.programs.set(0);
  const std::span data(reinterpret_cast<const unsigned char*>(smf.data()), smf.size());
  const auto unwalkable = [&scan] {
    scan.lastNoteTick.reset();
    scan.programs.set();
    scan.noteOnTicks.assign(16 * 128, 0);
    return scan;
  };
  if (data.size() < 14 || std::memcmp(data.data(), "MThd", 4) != 0) return unwalkable();
  std::size_t at = 8 + ReadBigEndian(data.data() + 4);
  while (at + 8 <= data.size()) {
    const std::size_t length = ReadBigEndian(data.data() + at + 4);
    const bool track = std::memcmp(data.data() + at, "MTrk", 4) == 0;
    const std::size_t begin = at + 8;
    at = begin + length;
    if (track && !TrackWalker(data.subspan(begin, std::min(length, data.size() - begin))).Walk(scan))
      return unwalkable();
  }
  return scan;
}

std::size_t LargestChord(std::vector<std::uint32_t> noteOnTicks) {
  std::sort(noteOnTicks.begin(), noteOnTicks.end());
  std::size_t largest = 0;
  for (auto at = noteOnTicks.begin(); at != noteOnTicks.end();) {
    const auto next = std::upper_bound(at, noteOnTicks.end(), *at);
    largest = std::max(largest, static_cast<std::size_t>(next - at));
    at = next;
  }
  return largest;
}

// The MIDI data of a RIFF "RMID" file: its "data" chunk, cut short if the file is.
std::vector<char> UnwrapRiffMidi(const std::vector<char>& bytes) {
  const auto chunks = ReadRiffChunks(ReaderOf(bytes), 12, bytes.size());
  const RiffChunk* data = FindChunk(chunks, "data");
  if (!data) return {};
  return {bytes.begin() + static_cast<std::ptrdiff_t>(data->body()),
          bytes.begin() + static_cast<std::ptrdiff_t>(data->end())};
}

std::optional<std::vector<char>> ReadWholeFile(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error || size > kMaxFileBytes) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && !in) return std::nullopt;
  return bytes;
}

}  // namespace

std::shared_ptr<const MidiFile> ReadMidiFile(const std::filesystem::path& file) {
  auto bytes = ReadWholeFile(file);
  if (!bytes) return nullptr;
  auto midi = std::make_shared<MidiFile>();
  if (bytes->size() >= 20 && std::memcmp(bytes->data(), "RIFF", 4) == 0 &&
      std::memcmp(bytes->data() + 8, "RMID", 4) == 0) {
    midi->bytes = UnwrapRiffMidi(*bytes);
  } else if (bytes->size() >= 14 && std::memcmp(bytes->data(), "MThd", 4) == 0) {
    midi->bytes = std::move(*bytes);
  }
  if (midi->bytes.empty()) return nullptr;
  const TrackScan scan = ScanTracks(midi->bytes);
  midi->lastNoteTick = scan.lastNoteTick;
  midi->programs = scan.programs;
  midi->largestChord = LargestChord(scan.noteOnTicks);
  return midi;
}

}  // namespace mogpon

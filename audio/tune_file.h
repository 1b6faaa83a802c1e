#pragma once
// A tune's file, checked before FluidSynth sees it: its player trusts what a file declares
// (a division of 0 ticks, or a running status after a meta event, and it loops for ever
// inside the mix). So a tune is read here first, as strictly as a standard MIDI file is
// written; anything in doubt is a tune that failed (silence).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mogpon {

// Limits no tune of the game comes near; a tune over in an instant would have the title
// tune restart without rest.
inline constexpr std::uintmax_t kMostTuneBytes = 1 << 20;
inline constexpr int kMostTracks = 64;
inline constexpr double kShortestTuneSeconds = 1.0;

// The standard MIDI file in bytes, bare or RIFF-wrapped (RMID); empty when neither.
std::string_view MidiFileIn(std::string_view bytes);

// When a checked tune's ticks play: its division, its tempo changes, the end of its tracks.
struct MidiTiming {
  std::uint32_t division = 1;
  std::map<std::uint64_t, std::uint32_t> tempos;  // tick: microseconds a quarter note from there
  std::uint64_t end = 0;

  double SecondsAt(double tick) const;
  double TickAt(double seconds) const;
  double Seconds() const { return SecondsAt(static_cast<double>(end)); }
};

// The timing of the standard MIDI file; none when FluidSynth may not be given it:
// malformed, cut short, SMPTE-timed, a division or a tempo of 0, a running status with no
// channel message before it, a system message other than an exclusive or a meta event, a
// track without its end, too many tracks.
std::optional<MidiTiming> CheckMidi(std::string_view midi);

// A tune as read and checked once: its file's bytes, the MIDI file in them, its timing.
// Made in place by ReadTuneFile and shared, never copied: midi points into bytes.
struct TuneFile {
  std::string bytes;
  std::string_view midi;
  MidiTiming timing;
};

// A regular file within kMostTuneBytes holding a MIDI file that passes the check and plays
// at least shortestSeconds; else null.
std::shared_ptr<const TuneFile> ReadTuneFile(const std::filesystem::path& file,
                                             double shortestSeconds = kShortestTuneSeconds);

}  // namespace mogpon

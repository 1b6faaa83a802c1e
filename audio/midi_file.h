#pragma once
// MIDI file reading: a standard MIDI file (also when wrapped in a RIFF "RMID" container)
// read into memory, with what a render needs to know before it plays it: the tick of its
// last note and the programs its channels select.

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace mogpon {

struct MidiFile {
  std::vector<char> bytes;  // the standard MIDI file itself
  // The tick of the last note event, when every track can be walked.
  std::optional<std::uint32_t> lastNoteTick;
  // Every program a program change selects, on any channel and in any bank, and program 0
  // that every channel starts with. A track that cannot be walked to its end adds every
  // program: what it would play is not known.
  std::bitset<128> programs;
  // The most notes started at one tick, over all tracks; every note when the tracks
  // cannot be walked.
  std::size_t largestChord = 0;
};

// Null when the file cannot be read or is not MIDI.
std::shared_ptr<const MidiFile> ReadMidiFile(const std::filesystem::path& file);

}  // namespace mogpon

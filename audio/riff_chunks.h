#pragma once
// The RIFF chunk reader shared by everything the sound reads in RIFF form (soundfonts and
// MIDI wrapped in "RMID"): chunk headers, the list type of RIFF and LIST chunks, and whether
// each chunk lies whole within its parent. It reads through a ByteReader, so a soundfont is
// walked on disk without being read whole.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <span>
#include <vector>

namespace mogpon {

// Reads `bytes` bytes at offset `at` into out; false when they are not all there.
using ByteReader = std::function<bool(std::uint64_t at, char* out, std::size_t bytes)>;
ByteReader ReaderOf(std::span<const char> bytes);
// The stream must outlive the reader.
ByteReader ReaderOf(std::istream& stream);

struct RiffChunk {
  std::array<char, 4> id{};
  std::array<char, 4> listType{};  // RIFF and LIST chunks only: the type their contents open with
  std::uint64_t at = 0;             // the header's offset
  std::uint64_t size = 0;           // the contents' length, cut to the parent's end if it runs past it
  bool cut = false;                 // it ran past its parent's end

  bool Is(const char* name) const;
  bool IsList(const char* type) const;  // a LIST (or RIFF) chunk of this type
  std::uint64_t body() const { return at + 8; }
  // For a list: where its chunks begin.
  std::uint64_t listBody() const { return at + 12; }
  std::uint64_t end() const { return body() + size; }
};

struct RiffChunks {
  std::vector<RiffChunk> chunks;
  // Every header was read and every chunk lies within the range walked; when not, the
  // walk stopped at the fault, keeping the chunk that runs past the end with its size cut.
  bool whole = true;
};

// The chunks laid one after another (each padded to an even length) in [from, to).
RiffChunks ReadRiffChunks(const ByteReader& read, std::uint64_t from, std::uint64_t to);
// The contents of a RIFF or LIST chunk.
RiffChunks ReadRiffList(const ByteReader& read, const RiffChunk& list);

// The first chunk with this id, or null.
const RiffChunk* FindChunk(const RiffChunks& chunks, const char* id);
const RiffChunk* FindList(const RiffChunks& chunks, const char* type);

}  // namespace mogpon

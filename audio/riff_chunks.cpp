/*
 * Walks RIFF data one level at a time through a reader callback, so bytes in memory and streams
 * share the same parsing. A walk lists the chunks of one range, and a list among them goes to
 * ReadRiffList to descend a level. A fault ends the walk but keeps the chunks already found.
 */
#include "audio/riff_chunks.h"

#include <algorithm>
#include <cstring>

#include "audio/byte_order.h"

namespace mogpon {

ByteReader ReaderOf(std::span<const char> bytes) {
  return [bytes](std::uint64_t at, char* out, std::size_t count) {
    // Testing at first keeps the subtraction from wrapping.
    if (at > bytes.size() || count > bytes.size() - at) return false;
    std::memcpy(out, bytes.data() + at, count);
    return true;
  };
}

ByteReader ReaderOf(std::istream& stream) {
  return [&stream](std::uint64_t at, char* out, std::size_t count) {
    // A read past the end leaves the stream failed, and seekg would then not move it.
    stream.clear();
    stream.seekg(static_cast<std::streamoff>(at));
    stream.read(out, static_cast<std::streamsize>(count));
    return static_cast<bool>(stream);
  };
}

bool RiffChunk::Is(const char* name) const { return std::memcmp(id.data(), name, 4) == 0; }

bool RiffChunk::IsList(const char* type) const {
  return (Is("LIST") || Is("RIFF")) && std::memcmp(listType.data(), type, 4) == 0;
}

RiffChunks ReadRiffChunks(const ByteReader& read, std::uint64_t from, std::uint64_t to) {
  RiffChunks result;
  // A tail under 8 bytes cannot hold a header and is ignored, with whole left true.
  for (std::uint64_t at = from; at + 8 <= to;) {
    char header[8];
    if (!read(at, header, 8)) {
      result.whole = false;
      break;
    }
    RiffChunk chunk;
    std::copy_n(header, 4, chunk.id.begin());
    chunk.at = at;
    chunk.size = ReadLittleEndian(header + 4);
    const bool list = chunk.Is("RIFF") || chunk.Is("LIST");
    if (list && (chunk.size < 4 || !read(at + 8, chunk.listType.data(), 4))) {
      result.whole = false;
      break;
    }
    if (chunk.end() > to) {
      // Cannot wrap, as the loop condition keeps body() within to: a header at 80 with to at 100
      // leaves 12.
      chunk.size = to - chunk.body();
      chunk.cut = true;
      result.chunks.push_back(chunk);
      result.whole = false;
      break;
    }
    result.chunks.push_back(chunk);
    // An odd size skips a pad byte: size 5 at offset 0 ends at 13, so the next header is at 14.
    at = chunk.end() + (chunk.size & 1);
  }
  return result;
}

RiffChunks ReadRiffList(const ByteReader& read, const RiffChunk& list) {
  return ReadRiffChunks(read, list.listBody(), list.end());
}

const RiffChunk* FindChunk(const RiffChunks& chunks, const char* id) {
  const auto found = std::find_if(chunks.chunks.begin(), chunks.chunks.end(),
                                  [id](const RiffChunk& chunk) { return chunk.Is(id); });
  // Points into the caller's vector, so it is valid only while that stays alive and unchanged.
  return found == chunks.chunks.end() ? nullptr : &*found;
}

const RiffChunk* FindList(const RiffChunks& chunks, const char* type) {
  const auto found = std::find_if(chunks.chunks.begin(), chunks.chunks.end(),
                                  [type](const RiffChunk& chunk) { return chunk.IsList(type); });
  return found == chunks.chunks.end() ? nullptr : &*found;
}

}  // namespace mogpon

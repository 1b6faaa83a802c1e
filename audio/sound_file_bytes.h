#pragma once
// A sound file's bytes, read whole and within a limit before any library sees them, and
// its RIFF chunks.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mogpon {

// The whole file; empty when it is no regular file, is larger than most bytes, or
// changed as it was read.
std::string ReadSoundFile(const std::filesystem::path& file, std::uintmax_t most);

// The chunk named id in a RIFF file of this form ("RIFF", its size, the form, then chunks
// of an id, a little-endian size and the bytes, padded to an even size); with no id, every
// chunk is walked and the chunk is empty. None when the file is of another form, no chunk
// has that id, or a chunk on the way runs past the end: a library would take its declared
// size at its word and allocate it.
std::optional<std::string_view> RiffChunk(std::string_view bytes, std::string_view form, std::string_view id = {});

}  // namespace mogpon

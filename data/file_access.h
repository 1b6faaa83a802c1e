#pragma once
// What a record file asks of the file its records are in: positioned reads and writes, the
// length, and a flush to stable storage. The platform's file gives it (platform_file.h);
// tests put a stand-in around one to make writes fail as a full disk does.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace mogpon {

class FileAccess {
 public:
  virtual ~FileAccess() = default;

  // Each returns 0, or the platform's error code (errno, GetLastError()).
  virtual int Size(std::uint64_t& size) = 0;
  // Up to length bytes from offset; got is less than length only at the end of the file.
  virtual int ReadAt(std::uint64_t offset, std::uint8_t* bytes, std::size_t length, std::size_t& got) = 0;
  // All length bytes at offset; on failure some of them may have been written.
  virtual int WriteAt(std::uint64_t offset, const std::uint8_t* bytes, std::size_t length) = 0;
  virtual int Truncate(std::uint64_t size) = 0;
  virtual int Flush() = 0;
};

}  // namespace mogpon

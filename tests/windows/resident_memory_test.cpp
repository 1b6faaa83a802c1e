// Letting go of font pages: a font file's read-only mapping gives its pages back and still
// reads the file's bytes; a mapping the program has written to keeps what it wrote.
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "windows/resident_memory.h"

namespace mogpon {
namespace {

constexpr std::size_t kBytes = 256 * 1024;

std::vector<char> Pattern() {
  std::vector<char> bytes(kBytes);
  for (std::size_t i = 0; i < kBytes; ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
  return bytes;
}

std::string WriteFile(const QTemporaryDir& folder, const char* name, const std::vector<char>& bytes) {
  const std::string path = folder.filePath(QString::fromUtf8(name)).toStdString();
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// Maps the whole file privately, every page read.
char* MapAndRead(const std::string& path, int protection) {
  FILE* file = std::fopen(path.c_str(), "rb");
  void* at = mmap(nullptr, kBytes, protection, MAP_PRIVATE, fileno(file), 0);
  std::fclose(file);
  auto* bytes = static_cast<char*>(at);
  volatile char sum = 0;
  for (std::size_t i = 0; i < kBytes; i += 4096) sum = static_cast<char>(sum + bytes[i]);
  return bytes;
}

// The resident kilobytes of the mapping that starts at `at`, from /proc/self/smaps.
long ResidentKb(const char* at) {
  std::ifstream smaps("/proc/self/smaps");
  std::ostringstream start;
  start << std::hex << reinterpret_cast<std::uintptr_t>(at) << '-';
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    if (line.find('-') != std::string::npos && line.find(':') > line.find(' ')) inside = line.starts_with(start.str());
    if (inside && line.starts_with("Rss:")) return std::stol(line.substr(4));
  }
  return -1;
}

TEST(ResidentMemory, FontPagesAreLetGoAndReadAgainFromTheFile) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::vector<char> pattern = Pattern();
  char* face = MapAndRead(WriteFile(folder, "Face.TTF", pattern), PROT_READ);
  char* edited = MapAndRead(WriteFile(folder, "edited.otf", pattern), PROT_READ | PROT_WRITE);
  char* other = MapAndRead(WriteFile(folder, "picture.bmp", pattern), PROT_READ);
  edited[100] = static_cast<char>(~pattern[100]);
  ASSERT_GT(ResidentKb(face), 0);

  ReleaseIdleMemory();

  EXPECT_EQ(ResidentKb(face), 0);
  EXPECT_GT(ResidentKb(other), 0);  // only fonts
  EXPECT_EQ(std::string(face, kBytes), std::string(pattern.begin(), pattern.end()));
  EXPECT_EQ(edited[100], static_cast<char>(~pattern[100]));  // a written page is kept
  munmap(face, kBytes);
  munmap(edited, kBytes);
  munmap(other, kBytes);
}

}  // namespace
}  // namespace mogpon

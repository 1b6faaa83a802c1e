#pragma once
// The soundfont: the check that a file is laid out as a SoundFont, and cutting it down to
// the presets a tune selects (which soundfont is sound_font_choice.h's). A cut is a soundfont file
// of its own, served from memory (its headers and preset tables) and from the whole file
// on disk (the samples of the kept presets), so nothing of the whole soundfont is held.

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace mogpon {

// A soundfont file made of pieces: bytes of its own, and ranges of the file it was cut from.
class CutSoundFont {
 public:
  struct FromDisk {
    std::uint64_t at = 0;
    std::uint64_t length = 0;
  };
  using Piece = std::variant<std::vector<char>, FromDisk>;

  CutSoundFont(std::filesystem::path source, std::vector<Piece> pieces);

  // The file the FromDisk pieces are read from.
  const std::filesystem::path& source() const { return source_; }
  std::uint64_t size() const { return size_; }
  // Reads bytes at offset `at` of the cut, the FromDisk parts through `disk` (the source,
  // opened); false when they are not all there.
  bool Read(std::uint64_t at, char* out, std::uint64_t bytes, std::istream& disk) const;

 private:
  std::filesystem::path source_;
  std::vector<Piece> pieces_;
  std::vector<std::uint64_t> starts_;  // each piece's offset in the cut
  std::uint64_t size_ = 0;
};

// A SoundFont file checked and its preset tables read, ready to be cut for each tune.
class SoundFontFile {
 public:
  // Null when the file is not laid out as a SoundFont: RIFF "sfbk" with its INFO, sdta and
  // pdta lists, and in pdta the nine tables of whole records, all within the file.
  static std::unique_ptr<SoundFontFile> Open(const std::filesystem::path& file);
  ~SoundFontFile();
  SoundFontFile(const SoundFontFile&) = delete;
  SoundFontFile& operator=(const SoundFontFile&) = delete;

  const std::filesystem::path& path() const;

  // The soundfont with only the presets of these program numbers (in every bank), their
  // instruments and their samples; every other part as in the whole file. Null when the
  // tables do not hang together well enough to be cut.
  std::unique_ptr<CutSoundFont> CutTo(const std::bitset<128>& programs) const;

  struct Layout;

 private:
  explicit SoundFontFile(std::unique_ptr<Layout> layout);
  std::unique_ptr<Layout> layout_;
};

}  // namespace mogpon

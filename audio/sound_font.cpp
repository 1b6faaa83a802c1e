#include "audio/sound_font.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "audio/byte_order.h"
#include "audio/riff_chunks.h"

namespace mogpon {

namespace {

bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// The nine tables of a soundfont's pdta list, in the order they are laid out.
enum TableId { kPhdr, kPbag, kPmod, kPgen, kInst, kIbag, kImod, kIgen, kShdr, kTableCount };
constexpr struct {
  const char* id;
  std::size_t record;
} kTables[kTableCount] = {{"phdr", 38}, {"pbag", 4}, {"pmod", 10}, {"pgen", 4}, {"inst", 22},
                          {"ibag", 4},  {"imod", 10}, {"igen", 4}, {"shdr", 46}};

constexpr std::uint16_t kInstrumentGenerator = 41;
constexpr std::uint16_t kSampleGenerator = 53;
// Kept of the sample data around each kept sample, in sample points: the data a synth may
// read just outside a sample is then the same as in the whole file.
constexpr std::uint64_t kSampleMargin = 64;

// One table: whole records, the last of them the terminal record.
struct Table {
  std::size_t record = 0;
  std::vector<char> bytes;

  std::size_t count() const { return bytes.size() / record; }
  const char* at(std::size_t index) const { return bytes.data() + index * record; }
  char* at(std::size_t index) { return bytes.data() + index * record; }
  std::uint32_t Field(std::size_t index, std::size_t offset, int size = 2) const {
    return ReadLittleEndian(at(index) + offset, size);
  }
  void Append(const char* from) { bytes.insert(bytes.end(), from, from + record); }
  Table Empty() const { return {record, {}}; }
};

}  // namespace

struct SoundFontFile::Layout {
  std::filesystem::path path;
  std::uint64_t sdtaAt = 0, sdtaSize = 0;  // the sdta list, header included
  std::optional<RiffChunk> smpl;           // set when its samples can be cut: 16-bit, no sm24
  std::vector<char> info;                  // the INFO list, header included
  std::array<Table, kTableCount> tables;
};

namespace {

// pdta's nine tables, read into memory; false when one is missing or not whole records.
bool ReadTables(const ByteReader& read, const RiffChunk& pdta, std::array<Table, kTableCount>& tables) {
  const RiffChunks chunks = ReadRiffList(read, pdta);
  if (!chunks.whole) return false;
  for (int t = 0; t < kTableCount; ++t) {
    const RiffChunk* chunk = FindChunk(chunks, kTables[t].id);
    if (!chunk || chunk->size < kTables[t].record || chunk->size % kTables[t].record != 0) return false;
    tables[t] = {kTables[t].record, std::vector<char>(chunk->size)};
    if (!read(chunk->body(), tables[t].bytes.data(), chunk->size)) return false;
  }
  return true;
}

// The samples can be moved when they are plain 16-bit data: not compressed (a version 3
// soundfont's), nor with a second chunk of extra bits.
std::optional<RiffChunk> MovableSamples(const ByteReader& read, const RiffChunk& sdta, const std::vector<char>& info) {
  const RiffChunks infoChunks = ReadRiffChunks(ReaderOf(info), 12, info.size());
  const RiffChunk* version = FindChunk(infoChunks, "ifil");
  if (!version || version->size < 4 || ReadLittleEndian(info.data() + version->body(), 2) >= 3) return std::nullopt;
  const RiffChunks samples = ReadRiffList(read, sdta);
  if (!samples.whole || FindChunk(samples, "sm24")) return std::nullopt;
  const RiffChunk* smpl = FindChunk(samples, "smpl");
  if (!smpl) return std::nullopt;
  return *smpl;
}

std::unique_ptr<SoundFontFile::Layout> ReadLayout(const std::filesystem::path& file) {
  std::error_code error;
  const std::uint64_t size = std::filesystem::file_size(file, error);
  if (error) return nullptr;
  std::ifstream in(file, std::ios::binary);
  const ByteReader read = ReaderOf(in);
  const RiffChunks top = ReadRiffChunks(read, 0, size);
  if (top.chunks.empty() || !top.chunks[0].IsList("sfbk") || top.chunks[0].cut) return nullptr;
  const RiffChunks lists = ReadRiffList(read, top.chunks[0]);
  const RiffChunk* info = FindList(lists, "INFO");
  const RiffChunk* sdta = FindList(lists, "sdta");
  const RiffChunk* pdta = FindList(lists, "pdta");
  if (!lists.whole || !info || !sdta || !pdta) return nullptr;

  auto layout = std::make_unique<SoundFontFile::Layout>();
  layout->path = file;
  layout->sdtaAt = sdta->at;
  layout->sdtaSize = sdta->end() + (sdta->size & 1) - sdta->at;
  // With its padding byte: the chunks after it start at even offsets.
  layout->info.resize(info->end() + (info->size & 1) - info->at);
  if (!read(info->at, layout->info.data(), layout->info.size())) return nullptr;
  if (!ReadTables(read, *pdta, layout->tables)) return nullptr;
  layout->smpl = MovableSamples(read, *sdta, layout->info);
  return layout;
}

// Presets and instruments are laid out alike: headers, each owning a run of bags (zones),
// each bag a run of modulators and generators; one generator links a zone to the layer
// below (a preset zone to an instrument, an instrument zone to a sample).
struct Layer {
  const Table& headers;
  const Table& bags;
  const Table& mods;
  const Table& gens;
  std::size_t bagField;  // where a header holds the index of its first bag
  std::uint16_t linkGenerator;

  std::size_t Bag(std::size_t header) const { return headers.Field(header, bagField); }
  std::size_t Gen(std::size_t bag) const { return bags.Field(bag, 0); }
  std::size_t Mod(std::size_t bag) const { return bags.Field(bag, 2); }

  // Each run starts where the one before it ends and lies within its table.
  bool HangsTogether() const {
    for (std::size_t h = 0; h + 1 < headers.count(); ++h)
      if (Bag(h) > Bag(h + 1)) return false;
    if (Bag(headers.count() - 1) >= bags.count()) return false;
    for (std::size_t b = 0; b + 1 < bags.count(); ++b)
      if (Gen(b) > Gen(b + 1) || Mod(b) > Mod(b + 1)) return false;
    return Gen(bags.count() - 1) < gens.count() && Mod(bags.count() - 1) < mods.count();
  }

  // The entries of the layer below that the kept headers link to (the terminal record aside).
  std::vector<bool> Linked(const std::vector<bool>& keep, std::size_t belowCount) const {
    std::vector<bool> linked(belowCount, false);
    for (std::size_t h = 0; h + 1 < headers.count(); ++h) {
      if (!keep[h]) continue;
      for (std::size_t g = Gen(Bag(h)); g < Gen(Bag(h + 1)); ++g)
        if (gens.Field(g, 0) == linkGenerator && gens.Field(g, 2) + 1 < belowCount) linked[gens.Field(g, 2)] = true;
    }
    return linked;
  }
};

// New indices of the kept entries of a table. An index past the kept ones (the terminal
// record, or one that was already out of range) keeps its distance from the terminal record.
class Renumbering {
 public:
  explicit Renumbering(const std::vector<bool>& keep) : index_(keep.size()) {
    for (std::size_t i = 0; i + 1 < keep.size(); ++i)
      if (keep[i]) index_[i] = kept_++;
    oldTerminal_ = keep.size() - 1;
  }
  std::uint32_t operator()(std::uint32_t old) const {
    if (old < oldTerminal_) return index_[old];
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(kept_ + (old - oldTerminal_), 0xffff));
  }

 private:
  std::vector<std::uint32_t> index_;
  std::uint32_t kept_ = 0;
  std::size_t oldTerminal_ = 0;
};

struct CutLayer {
  Table headers, bags, mods, gens;
};

// The kept headers with their bags, modulators and generators, renumbered; the terminal
// records as they were.
CutLayer Cut(const Layer& layer, const std::vector<bool>& keep, const Renumbering& below) {
  CutLayer cut{layer.headers.Empty(), layer.bags.Empty(), layer.mods.Empty(), layer.gens.Empty()};
  const auto appendBag = [&](std::size_t bag) {
    cut.bags.Append(layer.bags.at(bag));
    WriteLittleEndian(cut.bags.at(cut.bags.count() - 1), static_cast<std::uint32_t>(cut.gens.count()), 2);
    WriteLittleEndian(cut.bags.at(cut.bags.count() - 1) + 2, static_cast<std::uint32_t>(cut.mods.count()), 2);
  };
  const auto appendHeader = [&](std::size_t header) {
    cut.headers.Append(layer.headers.at(header));
    WriteLittleEndian(cut.headers.at(cut.headers.count() - 1) + layer.bagField,
                      static_cast<std::uint32_t>(cut.bags.count()), 2);
  };
  for (std::size_t h = 0; h + 1 < layer.headers.count(); ++h) {
    if (!keep[h]) continue;
    appendHeader(h);
    for (std::size_t b = layer.Bag(h); b < layer.Bag(h + 1); ++b) {
      appendBag(b);
      for (std::size_t m = layer.Mod(b); m < layer.Mod(b + 1); ++m) cut.mods.Append(layer.mods.at(m));
      for (std::size_t g = layer.Gen(b); g < layer.Gen(b + 1); ++g) {
        cut.gens.Append(layer.gens.at(g));
        if (layer.gens.Field(g, 0) == layer.linkGenerator)
          WriteLittleEndian(cut.gens.at(cut.gens.count() - 1) + 2, below(layer.gens.Field(g, 2)), 2);
      }
    }
  }
  appendHeader(layer.headers.count() - 1);
  appendBag(layer.bags.count() - 1);
  cut.mods.Append(layer.mods.at(layer.mods.count() - 1));
  cut.gens.Append(layer.gens.at(layer.gens.count() - 1));
  return cut;
}

// A sample header's offsets into the sample data, in sample points.
constexpr std::size_t kSampleOffsets[] = {20, 24, 28, 32};  // start, end, loop start, loop end

// Where the kept samples' data goes in the cut: the runs of the whole file's data that
// hold them (with a margin), one after another, and how far each sample moves.
struct SamplePlacement {
  std::vector<CutSoundFont::FromDisk> runs;
  std::uint64_t points = 0;
  std::vector<std::int64_t> shift;  // per sample header
};

SamplePlacement PlaceSamples(const Table& shdr, const std::vector<bool>& keep, const RiffChunk& smpl) {
  const std::uint64_t points = smpl.size / 2;
  struct Span {
    std::uint64_t from, to;
    std::size_t sample;
  };
  std::vector<Span> spans;
  for (std::size_t s = 0; s + 1 < shdr.count(); ++s) {
    if (!keep[s] || shdr.Field(s, 20, 4) >= shdr.Field(s, 24, 4) || shdr.Field(s, 24, 4) > points) continue;
    std::uint64_t from = points, to = 0;
    for (const std::size_t offset : kSampleOffsets)
      if (const std::uint64_t point = shdr.Field(s, offset, 4); point <= points)
        from = std::min(from, point), to = std::max(to, point);
    spans.push_back({from - std::min(from, kSampleMargin), std::min(points, to + kSampleMargin), s});
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
  SamplePlacement placement;
  placement.shift.assign(shdr.count(), 0);
  std::uint64_t runFrom = 0, runTo = 0;  // the run being gathered, in the whole file's points
  for (const Span& span : spans) {
    if (placement.runs.empty() || span.from > runTo) {
      if (!placement.runs.empty()) placement.points += runTo - runFrom;
      placement.runs.push_back({});
      runFrom = span.from, runTo = span.to;
    }
    runTo = std::max(runTo, span.to);
    placement.runs.back() = {smpl.body() + runFrom * 2, (runTo - runFrom) * 2};
    placement.shift[span.sample] = static_cast<std::int64_t>(placement.points) - static_cast<std::int64_t>(runFrom);
  }
  placement.points += runTo - runFrom;
  return placement;
}

// The kept sample headers, moved as placed, their stereo links renumbered.
Table CutSamples(const Table& shdr, const std::vector<bool>& keep, const SamplePlacement& placement) {
  const Renumbering renumber(keep);
  Table cut = shdr.Empty();
  for (std::size_t s = 0; s < shdr.count(); ++s) {
    if (s + 1 < shdr.count() && !keep[s]) continue;
    cut.Append(shdr.at(s));
    char* header = cut.at(cut.count() - 1);
    for (const std::size_t offset : kSampleOffsets)
      WriteLittleEndian(header + offset,
                        static_cast<std::uint32_t>(ReadLittleEndian(header + offset) + placement.shift[s]));
    if (s + 1 < shdr.count()) WriteLittleEndian(header + 42, renumber(shdr.Field(s, 42)), 2);
  }
  return cut;
}

// Stereo halves come together: a kept sample keeps the sample it is linked to.
void KeepLinkedSamples(const Table& shdr, std::vector<bool>& keep) {
  for (bool added = true; added;) {
    added = false;
    for (std::size_t s = 0; s + 1 < shdr.count(); ++s)
      if (const std::size_t link = shdr.Field(s, 42); keep[s] && link + 1 < shdr.count() && !keep[link])
        keep[link] = added = true;
  }
}

std::vector<char> ChunkHeader(const char* id, std::uint64_t size, const char* listType = nullptr) {
  std::vector<char> header(listType ? 12 : 8);
  std::memcpy(header.data(), id, 4);
  WriteLittleEndian(header.data() + 4, static_cast<std::uint32_t>(size));
  if (listType) std::memcpy(header.data() + 8, listType, 4);
  return header;
}

// The pdta list of the cut tables, in their order.
std::vector<char> TablesList(const std::array<const Table*, kTableCount>& tables) {
  std::vector<char> body;
  for (int t = 0; t < kTableCount; ++t) {
    const auto header = ChunkHeader(kTables[t].id, tables[t]->bytes.size());
    body.insert(body.end(), header.begin(), header.end());
    body.insert(body.end(), tables[t]->bytes.begin(), tables[t]->bytes.end());
  }
  auto list = ChunkHeader("LIST", body.size() + 4, "pdta");
  list.insert(list.end(), body.begin(), body.end());
  return list;
}

}  // namespace

CutSoundFont::CutSoundFont(std::filesystem::path source, std::vector<Piece> pieces)
    : source_(std::move(source)), pieces_(std::move(pieces)) {
  for (const Piece& piece : pieces_) {
    starts_.push_back(size_);
    size_ += std::holds_alternative<FromDisk>(piece) ? std::get<FromDisk>(piece).length
                                                     : std::get<std::vector<char>>(piece).size();
  }
}

bool CutSoundFont::Read(std::uint64_t at, char* out, std::uint64_t bytes, std::istream& disk) const {
  if (at > size_ || bytes > size_ - at) return false;
  auto piece = std::upper_bound(starts_.begin(), starts_.end(), at) - 1;
  for (; bytes > 0; ++piece) {
    const auto index = static_cast<std::size_t>(piece - starts_.begin());
    const std::uint64_t offset = at - *piece;
    if (const auto* own = std::get_if<std::vector<char>>(&pieces_[index])) {
      const std::uint64_t count = std::min<std::uint64_t>(bytes, own->size() - offset);
      std::memcpy(out, own->data() + offset, count);
      at += count, out += count, bytes -= count;
    } else {
      const auto& range = std::get<FromDisk>(pieces_[index]);
      const std::uint64_t count = std::min(bytes, range.length - offset);
      if (!ReaderOf(disk)(range.at + offset, out, count)) return false;
      at += count, out += count, bytes -= count;
    }
  }
  return true;
}

std::unique_ptr<SoundFontFile> SoundFontFile::Open(const std::filesystem::path& file) {
  if (!Exists(file)) return nullptr;
  auto layout = ReadLayout(file);
  if (!layout) return nullptr;
  return std::unique_ptr<SoundFontFile>(new SoundFontFile(std::move(layout)));
}

SoundFontFile::SoundFontFile(std::unique_ptr<Layout> layout) : layout_(std::move(layout)) {}

SoundFontFile::~SoundFontFile() = default;

const std::filesystem::path& SoundFontFile::path() const { return layout_->path; }

std::unique_ptr<CutSoundFont> SoundFontFile::CutTo(const std::bitset<128>& programs) const {
  const auto& t = layout_->tables;
  const Layer presets{t[kPhdr], t[kPbag], t[kPmod], t[kPgen], 24, kInstrumentGenerator};
  const Layer instruments{t[kInst], t[kIbag], t[kImod], t[kIgen], 20, kSampleGenerator};
  if (!presets.HangsTogether() || !instruments.HangsTogether()) return nullptr;
  std::vector<bool> keepPresets(t[kPhdr].count(), false);
  for (std::size_t p = 0; p + 1 < t[kPhdr].count(); ++p)
    keepPresets[p] = t[kPhdr].Field(p, 20) < programs.size() && programs[t[kPhdr].Field(p, 20)];
  const std::vector<bool> keepInstruments = presets.Linked(keepPresets, t[kInst].count());
  std::vector<bool> keepSamples = instruments.Linked(keepInstruments, t[kShdr].count());
  KeepLinkedSamples(t[kShdr], keepSamples);

  const CutLayer cutPresets = Cut(presets, keepPresets, Renumbering(keepInstruments));
  const CutLayer cutInstruments = Cut(instruments, keepInstruments, Renumbering(keepSamples));
  std::vector<CutSoundFont::Piece> pieces;
  SamplePlacement placement;
  placement.shift.assign(t[kShdr].count(), 0);
  if (layout_->smpl) {
    placement = PlaceSamples(t[kShdr], keepSamples, *layout_->smpl);
    pieces.push_back(ChunkHeader("LIST", 12 + placement.points * 2, "sdta"));
    pieces.push_back(ChunkHeader("smpl", placement.points * 2));
    pieces.insert(pieces.end(), placement.runs.begin(), placement.runs.end());
  } else {
    pieces.push_back(CutSoundFont::FromDisk{layout_->sdtaAt, layout_->sdtaSize});
  }
  const Table cutSamples = CutSamples(t[kShdr], keepSamples, placement);
  pieces.insert(pieces.begin(), layout_->info);
  pieces.push_back(TablesList({&cutPresets.headers, &cutPresets.bags, &cutPresets.mods, &cutPresets.gens,
                               &cutInstruments.headers, &cutInstruments.bags, &cutInstruments.mods,
                               &cutInstruments.gens, &cutSamples}));
  const std::uint64_t body = CutSoundFont(layout_->path, pieces).size();
  pieces.insert(pieces.begin(), ChunkHeader("RIFF", body + 4, "sfbk"));
  return std::make_unique<CutSoundFont>(layout_->path, std::move(pieces));
}

}  // namespace mogpon

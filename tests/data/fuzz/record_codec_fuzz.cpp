// Feeds arbitrary bytes to the record and name decoders, as a damaged or foreign data file
// would, and checks that what they give survives being written and read again.
//
// The input is taken as a record (cut or zero-filled to 128 bytes, as a short file reads)
// and, separately, as up to 20 UTF-16 code units of a name typed by a player.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/record_codec.h"

namespace {

using mogpon::FixedText20;
using mogpon::NameBytes;
using mogpon::RecordFile;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Whatever was written, written by EncodeName, reads back cleanly and stays the same
// through any number of further reads and writes.
void CheckWrittenName(const NameBytes& written) {
  const FixedText20 text = mogpon::DecodeName(written);
  Check(text.Chars().size() == FixedText20::kLength);
  Check(text.Chars().find(u'\uFFFD') == std::u16string::npos);
  Check(mogpon::EncodeName(text) == written);
}

void CheckName(const NameBytes& bytes) {
  const FixedText20 text = mogpon::DecodeName(bytes);
  Check(text.Chars().size() == FixedText20::kLength);
  CheckWrittenName(mogpon::EncodeName(text));
}

bool SameBytes(const RecordFile::Record& a, const RecordFile::Record& b, std::size_t from, std::size_t to) {
  return std::memcmp(a.data() + from, b.data() + from, to - from) == 0;
}

bool ZeroFrom(const RecordFile::Record& record, std::size_t from) {
  for (std::size_t i = from; i < record.size(); ++i)
    if (record[i] != 0) return false;
  return true;
}

void CheckRecords(const RecordFile::Record& bytes) {
  NameBytes name;
  std::memcpy(name.data(), bytes.data(), name.size());
  const NameBytes writtenName = mogpon::EncodeName(mogpon::DecodeName(name));

  const RecordFile::Record user = mogpon::EncodeUserRecord(mogpon::DecodeUserRecord(bytes));
  Check(std::memcmp(user.data(), writtenName.data(), writtenName.size()) == 0);
  Check(SameBytes(user, bytes, 20, 30));
  Check(ZeroFrom(user, 30));

  const RecordFile::Record score = mogpon::EncodeScoreRecord(mogpon::DecodeScoreRecord(bytes));
  Check(std::memcmp(score.data(), writtenName.data(), writtenName.size()) == 0);
  Check(SameBytes(score, bytes, 20, 42));  // dates keep every bit, NaNs included
  Check(ZeroFrom(score, 42));

  CheckName(name);
}

void CheckTypedName(const std::uint8_t* data, std::size_t size) {
  std::u16string typed;
  for (std::size_t i = 0; i + 1 < size && typed.size() < 24; i += 2)
    typed.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  const FixedText20 name = FixedText20::From(typed);
  const NameBytes written = mogpon::EncodeName(name);
  CheckWrittenName(written);

  // A name of plain ASCII comes back exactly.
  bool ascii = true;
  for (char16_t c : name.Chars()) ascii = ascii && c < 0x80;
  if (ascii) Check(mogpon::DecodeName(written) == name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RecordFile::Record record{};
  std::memcpy(record.data(), data, size < record.size() ? size : record.size());
  CheckRecords(record);
  CheckTypedName(data, size);
  return 0;
}

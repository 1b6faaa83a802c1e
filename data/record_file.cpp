/*
 * Reads and writes numbered 128-byte records in one file, and turns each failure into a
 * DataFileError naming the file and the operation. Open settles the path and passes it to the
 * current opener, which a ScopedFileOpener can replace for a while; Get and Put then work through
 * the FileAccess it returned. Put notes the file's size and the old record before writing, so that
 * it can undo a write that fails.
 */
#include "record_file.h"

#include <algorithm>
#include <utility>

#include "data/file_lookup.h"
#include "data/platform_file.h"
#include "data/utf8_path.h"

namespace mogpon {

namespace {

const char* VerbOf(DataFileError::Operation operation) {
  switch (operation) {
    case DataFileError::Operation::Open: return "open";
    case DataFileError::Operation::Lock: return "lock";
    case DataFileError::Operation::Read: return "read";
    case DataFileError::Operation::Write: return "write";
  }
  return "use";
}

std::string MessageOf(const std::filesystem::path& file, DataFileError::Operation operation,
                      const std::string& reason) {
  return "cannot " + std::string(VerbOf(operation)) + " " + Utf8Of(file) + ": " + reason;
}

DataFileError SystemError(const std::filesystem::path& file, DataFileError::Operation operation, int error) {
  return DataFileError(file, operation, SystemErrorReason(error), error);
}

// Record 1 is at offset 0 and record 3 at 256. The cast comes before the multiplication, so the
// product is computed in 64 bits.
std::uint64_t OffsetOf(const std::filesystem::path& file, int n, DataFileError::Operation operation) {
  if (n < 1) throw DataFileError(file, operation, "no record " + std::to_string(n) + " (records are numbered from 1)");
  return static_cast<std::uint64_t>(n - 1) * RecordFile::kRecordLength;
}

FileOpener& Opener() {
  static FileOpener opener = OpenLockedFile;
  return opener;
}

}  // namespace

ScopedFileOpener::ScopedFileOpener(FileOpener opener) : previous_(std::exchange(Opener(), std::move(opener))) {}

// Puts back the opener found at construction, so nested scopes must end in reverse order.
ScopedFileOpener::~ScopedFileOpener() { Opener() = std::move(previous_); }

// The base is initialised before the members, so MessageOf reads file and reason before they are
// moved from.
DataFileError::DataFileError(std::filesystem::path file, Operation operation, std::string reason, int systemError)
    : std::runtime_error(MessageOf(file, operation, reason)),
      file_(std::move(file)),
      operation_(operation),
      reason_(std::move(reason)),
      systemError_(systemError) {}

RecordFile RecordFile::Open(const std::filesystem::path& folder, std::string_view name) {
  // The path is kept absolute, so that a message about the file says which folder it is in.
  std::error_code ignored;
  std::filesystem::path where = std::filesystem::absolute(folder.empty() ? "." : folder, ignored);
  // absolute returns an empty path when it fails; the folder as given is used then.
  if (where.empty()) where = folder;
  where = where.lexically_normal();
  std::filesystem::path path = FindIgnoringCase(where, name).value_or(where / PathFromUtf8(name));
  auto file = Opener()(path);
  return RecordFile(std::move(path), std::move(file));
}

RecordFile::Record RecordFile::Get(int n) const {
  const std::uint64_t offset = OffsetOf(path_, n, DataFileError::Operation::Read);
  Record record{};  // what lies beyond the end of the file stays zero
  std::size_t got = 0;
  if (const int error = file_->ReadAt(offset, record.data(), kRecordLength, got))
    throw SystemError(path_, DataFileError::Operation::Read, error);
  return record;
}

void RecordFile::Put(int n, const Record& record) {
  const std::uint64_t offset = OffsetOf(path_, n, DataFileError::Operation::Write);
  std::uint64_t oldSize = 0;
  if (const int error = file_->Size(oldSize)) throw SystemError(path_, DataFileError::Operation::Write, error);
  const std::uint64_t end = offset + kRecordLength;
  // What the record held before, so that a failed write can be taken back whole.
  const Record old = offset < oldSize ? Get(n) : Record{};

  if (const int error = file_->WriteAt(offset, record.data(), kRecordLength)) {
    // With 200 bytes on file, record 2 spans 128 to 256: the 72 bytes it had are written back and
    // the file is cut to 200 again. Errors here are ignored, so that the caller gets the first
    // one.
    if (offset < oldSize)
      (void)file_->WriteAt(offset, old.data(), static_cast<std::size_t>(std::min(end, oldSize) - offset));
    if (end > oldSize) (void)file_->Truncate(oldSize);
    (void)file_->Flush();
    throw SystemError(path_, DataFileError::Operation::Write, error);
  }
  if (const int error = file_->Flush()) throw SystemError(path_, DataFileError::Operation::Write, error);
  // If the hook throws, the record is already written and flushed.
  if (onFlushed_) onFlushed_(n);
}

}  // namespace mogpon

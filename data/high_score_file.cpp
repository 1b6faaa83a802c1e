/*
 * Implements the score store over a RecordFile: each call passes one whole record through the
 * codec, and this class caches none.
 */
#include "high_score_file.h"

#include "data/record_codec.h"

namespace mogpon {

HighScoreFile::HighScoreFile(const std::filesystem::path& folder)
    : file_(RecordFile::Open(folder, kHighScoreFileName)) {}

ScoreRecord HighScoreFile::GetScore(int recordNumber) { return DecodeScoreRecord(file_.Get(recordNumber)); }

void HighScoreFile::PutScore(int recordNumber, const ScoreRecord& record) {
  file_.Put(recordNumber, EncodeScoreRecord(record));
}

}  // namespace mogpon

#pragma once
// The high-score table's records in Hscore.DAT.

#include <filesystem>

#include "data/record_file.h"
#include "game/hi_score_table.h"

namespace mogpon {

inline constexpr const char* kHighScoreFileName = "Hscore.DAT";

class HighScoreFile : public ScoreRecordStore {
 public:
  // Opens (and locks) Hscore.DAT in folder. Throws DataFileError.
  explicit HighScoreFile(const std::filesystem::path& folder);
  // Keeps the table in an already open Hscore.DAT.
  explicit HighScoreFile(RecordFile file) : file_(std::move(file)) {}

  ScoreRecord GetScore(int recordNumber) override;
  void PutScore(int recordNumber, const ScoreRecord& record) override;

 private:
  RecordFile file_;
};

}  // namespace mogpon

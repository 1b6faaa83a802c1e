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

  ScoreRecord GetScore(int recordNumber) override;
  void PutScore(int recordNumber, const ScoreRecord& record) override;

 private:
  RecordFile file_;
};

}  // namespace mogpon

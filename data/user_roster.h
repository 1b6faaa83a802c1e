#pragma once
// The eight user slots of User.Dat and the chosen player.
//
// Usage: LoadRoster() when the selection window loads; usernum := the clicked entry;
// NameSlot() names slot usernum in memory; ChoosePlayer(s) copies the slot into Player
// and writes all eight records; after each game SavePlayer() writes the player's slot.

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>

#include "data/record_codec.h"
#include "data/record_file.h"
#include "game/records.h"

namespace mogpon {

inline constexpr const char* kUserFileName = "User.Dat";

class UserRoster {
 public:
  static constexpr int kSlots = 8;

  std::array<UserRecord, kSlots> Users{};
  int usernum = 0;     // the slot last clicked; the chosen player's slot after ChoosePlayer
  PlayerStats Player;  // the chosen player's running statistics

  // Opens (and locks) User.Dat in folder and reads records 1..8 into the slots; usernum
  // := 0. Returns the eight names in slot order. Throws DataFileError.
  std::array<FixedText20, kSlots> LoadRoster(const std::filesystem::path& folder);

  // Slot usernum's name := text as a fixed text of 20 characters. Statistics stay; the
  // file is not written.
  void NameSlot(std::u16string_view text);

  // Player := slot s's name and statistics; usernum := s; writes all eight records.
  // Throws std::out_of_range for a slot outside 0..7, std::logic_error before LoadRoster.
  void ChoosePlayer(int slot);

  // Slot usernum's statistics := Player's, rounded; writes that one record.
  void SavePlayer();

  // Slot usernum. NameSlot, SavePlayer and ChosenSlot throw std::out_of_range when
  // usernum is not a slot (0..7); SavePlayer throws std::logic_error before LoadRoster.
  const UserRecord& ChosenSlot() const { return Users.at(static_cast<std::size_t>(usernum)); }

 private:
  void WriteSlot(int slot);
  RecordFile& File();

  std::optional<RecordFile> file_;
  // Each slot's name bytes as read. A slot that keeps its name is written back with these
  // bytes, so a name the code page cannot reproduce byte for byte (garbage, a cut
  // character, one of the duplicate codes) is not rewritten by someone else's save.
  std::array<NameBytes, kSlots> loadedNames_{};
};

}  // namespace mogpon

#include "user_roster.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "game/game_result.h"

namespace mogpon {

std::array<FixedText20, UserRoster::kSlots> UserRoster::LoadRoster(const std::filesystem::path& folder) {
  file_.reset();  // loading again must not collide with our own lock
  file_.emplace(RecordFile::Open(folder, kUserFileName));
  std::array<FixedText20, kSlots> names;
  for (int slot = 0; slot < kSlots; ++slot) {
    const auto index = static_cast<std::size_t>(slot);
    const RecordFile::Record record = file_->Get(slot + 1);
    Users[index] = DecodeUserRecord(record);
    std::copy(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(FixedText20::kLength),
              loadedNames_[index].begin());
    names[index] = Users[index].Name;
  }
  usernum = 0;
  return names;
}

void UserRoster::NameSlot(std::u16string_view text) {
  Users.at(static_cast<std::size_t>(usernum)).Name = FixedText20::From(text);
}

void UserRoster::ChoosePlayer(int slot) {
  if (slot < 0 || slot >= kSlots) throw std::out_of_range("no user slot " + std::to_string(slot));
  File();
  usernum = slot;
  Player = StatsOfSlot(Users[static_cast<std::size_t>(slot)]);
  // The last record first: it takes a new or short file to its full length at once, so a
  // write error (a full disk) fails before any slot is written.
  for (int s = kSlots - 1; s >= 0; --s) WriteSlot(s);
}

void UserRoster::SavePlayer() {
  StoreStatistics(Player, Users.at(static_cast<std::size_t>(usernum)));
  WriteSlot(usernum);
}

RecordFile& UserRoster::File() {
  if (!file_) throw std::logic_error("the user file is not loaded");
  return *file_;
}

void UserRoster::WriteSlot(int slot) {
  const auto index = static_cast<std::size_t>(slot);
  RecordFile::Record record = EncodeUserRecord(Users[index]);
  if (Users[index].Name == DecodeName(loadedNames_[index]))
    std::copy(loadedNames_[index].begin(), loadedNames_[index].end(), record.begin());
  File().Put(slot + 1, record);
}

}  // namespace mogpon

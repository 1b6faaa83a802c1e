// The eight user slots load from User.Dat, take new names in memory, and reach the file
// only when a player is chosen (all eight records) and after each game (the player's
// four statistics).
#include <gtest/gtest.h>

#include <algorithm>

#include "data/record_codec.h"
#include "data/user_roster.h"
#include "data_test_support.h"

namespace mogpon {
namespace {

namespace fs = std::filesystem;
using testing::FileSizeLimit;
using testing::FromHex;
using testing::RandomBytes;
using testing::ReadBytes;
using testing::TempFolder;
using testing::ToHex;
using testing::WriteBytes;

std::u16string Padded(std::u16string text) {
  text.resize(FixedText20::kLength, u' ');
  return text;
}

// Eight players with statistics, the filler not zero (as another program might leave it),
// and slot 5 named in bytes that do not come back the same through the code page: a
// NEC-selected IBM code, a byte that is no character and a lone lead byte at the end.
std::vector<std::uint8_t> EightPlayers() {
  std::vector<std::uint8_t> bytes;
  for (int slot = 0; slot < 8; ++slot) {
    UserRecord user;
    user.Name = FixedText20::From(u"プレイヤー" + std::u16string(1, static_cast<char16_t>(u'1' + slot)));
    user.Games = static_cast<std::int16_t>(slot + 1);
    user.Average = static_cast<std::int16_t>(10 * slot);
    user.Hits = static_cast<std::int16_t>(100 + slot);
    user.Shots = 1000 + slot;
    RecordFile::Record record = EncodeUserRecord(user);
    if (slot == 5) {
      const auto odd = FromHex("ed40 80 41 202020202020202020202020202020 82");
      std::copy(odd.begin(), odd.end(), record.begin());
    }
    std::fill(record.begin() + 30, record.end(), 0xEE);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

UserRecord RecordAt(const std::vector<std::uint8_t>& file, int slot) {
  RecordFile::Record record;
  std::copy_n(file.begin() + slot * 128, 128, record.begin());
  return DecodeUserRecord(record);
}

TEST(UserRoster, ANewFileGivesEightEmptySlots) {
  TempFolder folder;
  UserRoster roster;
  const auto names = roster.LoadRoster(folder.path());
  for (const auto& name : names) EXPECT_EQ(name.Chars(), std::u16string(20, u'\0'));
  for (const auto& user : roster.Users) EXPECT_EQ(user, UserRecord{FixedText20::From(std::u16string(20, u'\0'))});
  EXPECT_EQ(fs::file_size(folder / "User.Dat"), 0u);

  // Naming without clicking an entry first names slot 0.
  roster.NameSlot(u"最初");
  EXPECT_EQ(roster.Users[0].Name.Chars(), Padded(u"最初"));
  EXPECT_EQ(fs::file_size(folder / "User.Dat"), 0u) << "naming writes nothing";

  roster.ChoosePlayer(0);
  const auto bytes = ReadBytes(folder / "User.Dat");
  ASSERT_EQ(bytes.size(), 1024u);
  EXPECT_EQ(ToHex(bytes.data(), 20), "8dc58f89" + ToHex(std::vector<std::uint8_t>(16, ' ')));
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 20, bytes.end()), std::vector<std::uint8_t>(1004, 0))
      << "empty slots stay all zeros";
}

TEST(UserRoster, ClickNameAndDoubleClickAnEntry) {
  TempFolder folder;
  const auto original = EightPlayers();
  WriteBytes(folder / "User.Dat", original);
  {
    UserRoster roster;
    roster.LoadRoster(folder.path());
    roster.usernum = 2;  // click entry 3
    roster.NameSlot(u"XYZ");
    roster.ChoosePlayer(2);  // double-click entry 3

    const std::u16string xyz = u"XYZ" + std::u16string(17, u' ');
    EXPECT_EQ(roster.Users[2].Name.Chars(), xyz);
    EXPECT_EQ(roster.Player.Name.Chars(), xyz);
    // The slot under its new name keeps the old player's statistics.
    EXPECT_EQ(roster.Player, (PlayerStats{FixedText20::From(xyz), 3, 20.0f, 102.0f, 1002}));
    EXPECT_EQ(roster.usernum, 2);
  }
  const auto bytes = ReadBytes(folder / "User.Dat");
  ASSERT_EQ(bytes.size(), 1024u);
  for (int slot = 0; slot < 8; ++slot) {
    const auto record = bytes.begin() + slot * 128;
    EXPECT_EQ(std::vector<std::uint8_t>(record + 30, record + 128), std::vector<std::uint8_t>(98, 0))
        << "record " << slot + 1 << " rewritten";
    if (slot != 2) {
      EXPECT_TRUE(std::equal(record, record + 30, original.begin() + slot * 128)) << "slot " << slot;
    }
  }
  EXPECT_EQ(ToHex(bytes.data() + 2 * 128, 30), "58595a" + ToHex(std::vector<std::uint8_t>(17, ' ')) +
                                                   "0300"
                                                   "1400"
                                                   "6600"
                                                   "ea030000");

  UserRoster reloaded;
  const auto names = reloaded.LoadRoster(folder.path());
  EXPECT_EQ(names[2].Chars(), u"XYZ" + std::u16string(17, u' '));
  EXPECT_EQ(reloaded.Users[2].Games, 3);
  EXPECT_EQ(reloaded.Users[2].Shots, 1002);
}

TEST(UserRoster, SavePlayerChangesOnlyThePlayersFourStatistics) {
  TempFolder folder;
  WriteBytes(folder / "User.Dat", EightPlayers());
  UserRoster roster;
  roster.LoadRoster(folder.path());
  roster.usernum = 5;
  roster.ChoosePlayer(5);
  const auto before = ReadBytes(folder / "User.Dat");

  roster.Player.Games += 1;
  roster.Player.Average = 45.5f;
  roster.Player.Hits = 12.5f;
  roster.Player.Shots = 123456;
  roster.SavePlayer();

  const auto after = ReadBytes(folder / "User.Dat");
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i)
    if (after[i] != before[i]) {
      EXPECT_TRUE(i >= 5 * 128 + 20 && i < 5 * 128 + 30) << "byte " << i << " changed";
    }
  const UserRecord saved = RecordAt(after, 5);
  EXPECT_EQ(saved.Games, 7);
  EXPECT_EQ(saved.Average, 46);  // halves round to even
  EXPECT_EQ(saved.Hits, 12);
  EXPECT_EQ(saved.Shots, 123456);
  EXPECT_EQ(roster.ChosenSlot(), saved);
  EXPECT_EQ(roster.Player.Average, 45.5f) << "the running statistics keep their fractions";

  // A statistic that outgrows its field is saved as the nearest value that fits.
  roster.Player.Games = 40000;
  roster.SavePlayer();
  EXPECT_EQ(RecordAt(ReadBytes(folder / "User.Dat"), 5).Games, 32767);
  EXPECT_EQ(roster.Player.Games, 40000);
}

TEST(UserRoster, OddFilesLoadAndSave) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"truncated", RandomBytes(300, 11)},
      {"garbage", RandomBytes(1024, 12)},
      {"oversized", RandomBytes(3000, 13)},
      {"all 0xFF", std::vector<std::uint8_t>(1024, 0xFF)},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    WriteBytes(folder / "User.Dat", c.bytes);
    UserRoster roster;
    for (const auto& name : roster.LoadRoster(folder.path())) EXPECT_EQ(name.Chars().size(), 20u) << c.what;
    roster.usernum = 7;
    roster.NameSlot(u"新人");
    roster.ChoosePlayer(7);
    roster.SavePlayer();
    const auto bytes = ReadBytes(folder / "User.Dat");
    ASSERT_EQ(bytes.size(), std::max<std::size_t>(c.bytes.size(), 1024)) << c.what;
    EXPECT_TRUE(std::equal(bytes.begin() + 1024, bytes.end(), c.bytes.begin() + 1024)) << c.what;
    EXPECT_EQ(RecordAt(bytes, 7).Name.Chars(), Padded(u"新人")) << c.what;
  }
}

// Choosing a player on a disk that cannot take the whole roster writes no slot at all.
TEST(UserRoster, AWriteErrorWhileTheFileGrowsLeavesItAsItWas) {
  std::vector<std::uint8_t> fivePlayers = EightPlayers();
  fivePlayers.resize(5 * 128);
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"a fresh file", {}},
      {"five players", fivePlayers},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    WriteBytes(folder / "User.Dat", c.bytes);
    {
      FileSizeLimit limit(1000);
      UserRoster roster;
      roster.LoadRoster(folder.path());
      roster.NameSlot(u"新人");
      EXPECT_THROW(roster.ChoosePlayer(0), DataFileError) << c.what;
    }
    EXPECT_EQ(ReadBytes(folder / "User.Dat"), c.bytes) << c.what;
  }
}

TEST(UserRoster, TheFileStaysLockedForTheRun) {
  TempFolder folder;
  UserRoster first;
  first.LoadRoster(folder.path());
  first.LoadRoster(folder.path());  // loading again does not trip over its own lock

  UserRoster second;
  try {
    second.LoadRoster(folder.path());
    ADD_FAILURE() << "User.Dat opened by two rosters";
  } catch (const DataFileError& error) {
    EXPECT_EQ(error.operation(), DataFileError::Operation::Lock);
  }
  first.ChoosePlayer(0);
  EXPECT_EQ(fs::file_size(folder / "User.Dat"), 1024u);
}

TEST(UserRoster, ChoosingNeedsALoadedRosterAndARealSlot) {
  UserRoster unloaded;
  EXPECT_THROW(unloaded.ChoosePlayer(0), std::logic_error);
  TempFolder folder;
  UserRoster roster;
  roster.LoadRoster(folder.path());
  EXPECT_THROW(roster.ChoosePlayer(8), std::out_of_range);
  EXPECT_THROW(roster.ChoosePlayer(-1), std::out_of_range);
  roster.usernum = -1;  // a list with nothing selected
  EXPECT_THROW(roster.NameSlot(u"X"), std::out_of_range);
  EXPECT_THROW(roster.SavePlayer(), std::out_of_range);
  EXPECT_EQ(fs::file_size(folder / "User.Dat"), 0u);
}

}  // namespace
}  // namespace mogpon

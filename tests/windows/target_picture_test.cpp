// SPDX-License-Identifier: GPL-2.0-or-later
// The target's picture during a game: taken from its file at every jump, so a picture
// replaced while the game runs shows at the next jump, yet the folders are searched only
// when a picture is first asked for or its file went away.
#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "windows/colours.h"
#include "windows/controls.h"
#include "windows/form1.h"
#include "file_age.h"
#include "window_test_support.h"

namespace mogpon {
namespace {

using testing::Backdate;
using testing::WindowFixture;
namespace fs = std::filesystem;

const QColor kRed(255, 0, 0), kBlue(0, 0, 255), kGreen(0, 255, 0);

void WritePicture(const fs::path& file, const QColor& colour, int size = 90, const char* format = "BMP") {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(colour);
  ASSERT_TRUE(image.save(QString::fromStdU16String(file.u16string()), format));
}

QColor Shown(Form1& main) { return main.DECO->pixmap().toImage().pixelColor(10, 10); }

// Chooses a player and starts a game in which the target never shows the hit picture.
Form1& StartGame(WindowFixture& fixture) {
  Form1& main = fixture.ChoosePlayer(0, QStringLiteral("XYZ"));
  main.Settings.ApplyDialog(180, 30);
  main.Command1_Click();
  return main;
}

TEST(TargetPicture, FoldersAreSearchedOnceNotAtEveryJump) {
  WindowFixture fixture;
  Form1& main = StartGame(fixture);
  Backdate(fixture.DataFile("."));  // as a player's folder is: its last change long past
  for (int tick = 0; tick < 3; ++tick) fixture.timer().Fire();
  main.DECO_Click();  // a hit: the hit picture for this jump and the next
  fixture.timer().Fire();
  const auto afterFirstUse = fixture.pictureLookups;
  // Both names were looked up: the working folder, then the shipped pictures.
  EXPECT_EQ(afterFirstUse.at("deco1.bmp"), 2);
  EXPECT_EQ(afterFirstUse.at("deco2.bmp"), 2);

  for (int tick = 0; tick < 40; ++tick) {
    if (tick % 5 == 0) main.DECO_Click();
    fixture.timer().Fire();
  }
  EXPECT_EQ(fixture.pictureLookups, afterFirstUse);
  EXPECT_FALSE(main.DECO->pixmap().isNull());
}

// How deco1.bmp in the working folder may be swapped while a game runs.
enum class Swap {
  InPlaceOtherLength,            // written over with a picture of another size
  InPlaceSameLength,             // written over, same length: only the times tell
  InPlaceSameLengthJustWritten,  // the same, moments after it was written: the times may not tell
  ReplacedByRename,              // a new file renamed over it
  InPlaceByAPng,                 // written over with a PNG picture that keeps the name
};

class PictureSwappedDuringAGame : public ::testing::TestWithParam<Swap> {};

TEST_P(PictureSwappedDuringAGame, ShowsAtTheNextJump) {
  WindowFixture fixture;
  const fs::path file = fixture.DataFile("deco1.bmp");
  WritePicture(file, kRed);
  Form1& main = StartGame(fixture);
  const bool justWritten = GetParam() == Swap::InPlaceSameLengthJustWritten;
  if (!justWritten) {
    Backdate(file);
    Backdate(fixture.DataFile("."));
  }
  fixture.timer().Fire();
  ASSERT_EQ(Shown(main), kRed);

  switch (GetParam()) {
    case Swap::InPlaceOtherLength: WritePicture(file, kBlue, 60); break;
    case Swap::InPlaceSameLength:
    case Swap::InPlaceSameLengthJustWritten: WritePicture(file, kBlue); break;
    case Swap::ReplacedByRename:
      WritePicture(fixture.DataFile("new.bmp"), kBlue);
      fs::rename(fixture.DataFile("new.bmp"), file);
      break;
    case Swap::InPlaceByAPng: WritePicture(file, kBlue, 90, "PNG"); break;
  }
  fixture.timer().Fire();
  EXPECT_EQ(Shown(main), kBlue);
  EXPECT_EQ(main.DECO->size(), main.DECO->pixmap().size());
  fixture.timer().Fire();
  EXPECT_EQ(Shown(main), kBlue);
  // Written over in place: read again, without a search.
  if (GetParam() == Swap::InPlaceOtherLength || GetParam() == Swap::InPlaceSameLength) {
    EXPECT_EQ(fixture.pictureLookups.at("deco1.bmp"), 1);
  }
}

std::string SwapName(const ::testing::TestParamInfo<Swap>& swap) {
  switch (swap.param) {
    case Swap::InPlaceOtherLength: return "InPlaceOtherLength";
    case Swap::InPlaceSameLength: return "InPlaceSameLength";
    case Swap::InPlaceSameLengthJustWritten: return "InPlaceSameLengthJustWritten";
    case Swap::ReplacedByRename: return "ReplacedByRename";
    case Swap::InPlaceByAPng: return "InPlaceByAPng";
  }
  return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Swaps, PictureSwappedDuringAGame,
                         ::testing::Values(Swap::InPlaceOtherLength, Swap::InPlaceSameLength,
                                           Swap::InPlaceSameLengthJustWritten, Swap::ReplacedByRename,
                                           Swap::InPlaceByAPng),
                         SwapName);

TEST(TargetPicture, VanishedFromTheWorkingFolderComesFromTheShippedOnesAndBack) {
  WindowFixture fixture;
  const fs::path file = fixture.DataFile("deco1.bmp");
  WritePicture(file, kRed);
  Form1& main = StartGame(fixture);
  fixture.timer().Fire();
  ASSERT_EQ(Shown(main), kRed);

  fs::remove(file);
  fixture.timer().Fire();
  const QImage shipped(QString::fromUtf8(MOGPON_TEST_ASSET_DIR "/DECO1.BMP"));
  EXPECT_EQ(main.DECO->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
            shipped.convertToFormat(QImage::Format_RGB32));
  EXPECT_FALSE(fixture.program().failed());

  // A picture dropped into the working folder again takes precedence at the next jump,
  // even though the shipped one is still there.
  WritePicture(fixture.DataFile("DECO1.bmp"), kGreen);
  fixture.timer().Fire();
  EXPECT_EQ(Shown(main), kGreen);
}

TEST(TargetPicture, VanishedEverywhereDuringAGameEndsTheProgramWithAMessage) {
  WindowFixture fixture(/*shippedPictures=*/false);
  WritePicture(fixture.DataFile("DECO1.BMP"), kRed);
  WritePicture(fixture.DataFile("deco2.bmp"), kBlue);
  StartGame(fixture);
  fixture.timer().Fire();
  ASSERT_FALSE(fixture.program().failed());

  fs::remove(fixture.DataFile("DECO1.BMP"));
  fixture.timer().Fire();
  EXPECT_TRUE(fixture.program().failed());
  ASSERT_EQ(fixture.dialogs.messages.size(), 1u);
  EXPECT_TRUE(fixture.dialogs.messages[0].contains("deco1.bmp"));
}

TEST(TargetPicture, ReplacedByAFileThatDoesNotDecodeEndsTheProgramWithAMessage) {
  WindowFixture fixture;
  const fs::path file = fixture.DataFile("deco1.bmp");
  WritePicture(file, kRed);
  StartGame(fixture);
  fixture.timer().Fire();

  std::ofstream(file, std::ios::trunc) << "not a picture";
  fixture.timer().Fire();
  EXPECT_TRUE(fixture.program().failed());
  ASSERT_EQ(fixture.dialogs.messages.size(), 1u);
  EXPECT_TRUE(fixture.dialogs.messages[0].contains("deco1.bmp"));
}

}  // namespace
}  // namespace mogpon

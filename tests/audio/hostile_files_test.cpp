// Files in the game's folder made to hurt it: each is refused before a library sees it, as
// a tune that failed (silence) or an effect that failed (the alert), and the game plays on.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio/effect_sound.h"
#include "audio/tune_file.h"
#include "audio_test_kit.h"
#include "sound_test_fixture.h"

namespace mogpon {
namespace {

using testkit::BigEndian;
using testkit::LittleEndian;
using testkit::MidiHeader;
using testkit::MidiTrack;
using testkit::Wav;

// The length is passed because the literal starts with a zero byte: built from the bare pointer,
// the string would be empty. The delta time is 0, so a track of kNote and kEnd lasts exactly the
// note's 1,920 ticks.
const std::string kEnd = std::string("\x00\xFF\x2F\x00", 4);
// A note of 1,920 ticks: two seconds at 120 a minute and 480 ticks a quarter note.
const std::string kNote = std::string("\x00\x90\x3C\x40", 4) + std::string("\x8F\x00\x80\x3C\x00", 5);

TEST(HostileTunes, EveryMidiFileFluidSynthWouldChokeOnIsRefused) {
  const struct {
    const char* name;
    // A std::string and not a char pointer, since the files hold zero bytes.
    std::string bytes;
  } cases[] = {
      {"a division of 0 ticks", MidiHeader(1, 0) + MidiTrack(kNote + kEnd)},
      {"SMPTE time", MidiHeader(1, 0xE728) + MidiTrack(kNote + kEnd)},
      {"a running status after a meta event",
       MidiHeader(1, 480) + MidiTrack(std::string("\x00\xFF\x01\x01X\x00\x3C\x40", 8) + kEnd)},
      {"a running status after an exclusive",
       MidiHeader(1, 480) + MidiTrack(std::string("\x00\xF0\x01\xF7\x00\x3C\x40", 7) + kEnd)},
      {"a running status at the start", MidiHeader(1, 480) + MidiTrack(std::string("\x00\x3C\x40", 3) + kEnd)},
      {"a system message of another kind", MidiHeader(1, 480) + MidiTrack(std::string("\x00\xF1\x00", 3) + kEnd)},
      {"a tempo of 0", MidiHeader(1, 480) + MidiTrack(std::string("\x00\xFF\x51\x03\x00\x00\x00", 7) + kNote + kEnd)},
      {"a track without its end", MidiHeader(1, 480) + MidiTrack(kNote)},
      {"a track longer than the file", MidiHeader(1, 480) + "MTrk" + BigEndian(1000, 4) + kNote + kEnd},
      {"fewer tracks than declared", MidiHeader(2, 480) + MidiTrack(kNote + kEnd)},
      {"no tracks", MidiHeader(0, 480)},
      {"more tracks than any tune has", MidiHeader(kMostTracks + 1, 480) + MidiTrack(kNote + kEnd)},
      {"a data byte with its top bit set", MidiHeader(1, 480) + MidiTrack(std::string("\x00\x90\xBC\x40", 4) + kEnd)},
      {"a delta time of five bytes",
       MidiHeader(1, 480) + MidiTrack(std::string("\x80\x80\x80\x80\x00\x90\x3C\x40", 8) + kEnd)},
      {"a header of another length", "MThd" + BigEndian(8, 4) + BigEndian(1, 2) + BigEndian(1, 2) + BigEndian(480, 2) +
                                         "xx" + MidiTrack(kNote + kEnd)},
  };
  for (const auto& c : cases) EXPECT_FALSE(CheckMidi(c.bytes)) << c.name;
  // The control for the cases above: the same note and end pass under a good header. No tempo is
  // set, so MIDI's default of half a second a quarter note holds, and 1,920 / 480 = 4 quarter
  // notes make 2.0 seconds.
  EXPECT_NEAR(CheckMidi(MidiHeader(1, 480) + MidiTrack(kNote + kEnd))->Seconds(), 2.0, 1e-9);
}

// The tempo stands in the first track and the note in the second. 4 quarter notes of 250,000
// microseconds make 1.0 second; a tempo applied to its own track alone would leave the note at
// 2.0.
TEST(HostileTunes, TheLengthFollowsTheTempoAcrossTracks) {
  const std::string tempo = std::string("\x00\xFF\x51\x03", 4) + BigEndian(250000, 3);  // 240 a minute
  EXPECT_NEAR(CheckMidi(MidiHeader(2, 480) + MidiTrack(tempo + kEnd) + MidiTrack(kNote + kEnd))->Seconds(), 1.0, 1e-9);
}

TEST(HostileTunes, FilesOverTheLimitsOrTooShortAreRefusedBeforeTheyAreRead) {
  testkit::TempFolder folder;
  // The stream is a temporary, closed at the end of its statement, so the file is complete on disk
  // before its path is handed to the reader.
  const auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return folder / name;
  };
  EXPECT_TRUE(ReadTuneFile(write("good.mid", MidiHeader(1, 480) + MidiTrack(kNote + kEnd))));
  // The same note at 1,920 ticks a quarter note: half a second.
  EXPECT_FALSE(ReadTuneFile(write("short.mid", MidiHeader(1, 1920) + MidiTrack(kNote + kEnd))));
  // The file just refused passes once the shortest length allowed is 0.4 seconds: 1,920 / 1,920 is
  // one quarter note, 0.5 seconds. So its length alone was the reason.
  EXPECT_TRUE(ReadTuneFile(folder / "short.mid", 0.4));
  const auto large = write("large.mid", MidiHeader(1, 480) + MidiTrack(kNote + kEnd));
  std::filesystem::resize_file(large, kMostTuneBytes + 1);  // sparse: nothing written
  EXPECT_FALSE(ReadTuneFile(large));
  // The name alone does not make a tune: a directory ending in .mid is refused too.
  std::filesystem::create_directory(folder / "folder.mid");
  EXPECT_FALSE(ReadTuneFile(folder / "folder.mid"));
}

// The last argument of Wav is the data length the header declares, which need not match the bytes
// that follow. At 1 Hz, 6,200 bytes of 8-bit mono last 6,200 seconds, so a small file can still
// grow huge at the mix rate. The first case lasts a tenth of a second and must load.
TEST(HostileEffects, EveryWavOverTheLimitsIsRefusedBeforeItIsConverted) {
  testkit::TempFolder folder;
  const std::string bytes6k(6200, '\x40');
  const struct {
    const char* name;
    std::string bytes;
    bool loads;
  } cases[] = {
      {"an ordinary effect", Wav(22050, 16, 1, std::string(4410, '\0'), 4410), true},
      {"6 KB at 1 Hz (gigabytes once converted)", Wav(1, 8, 1, bytes6k, 6200), false},
      {"4 KB at 1 Hz", Wav(1, 8, 1, std::string(4000, '\x40'), 4000), false},
      {"3.6 GB of data declared", Wav(8000, 8, 1, std::string(512, '\x40'), 3600000000u), false},
      {"a minute of sound", Wav(8000, 8, 1, std::string(8000 * 60, '\x40'), 8000 * 60), false},
  };
  for (const auto& c : cases) {
    std::ofstream(folder / "effect.wav", std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(LoadEffect(folder / "effect.wav") != nullptr, c.loads) << c.name;
  }
  std::filesystem::resize_file(folder / "effect.wav", kMostEffectBytes + 1);
  EXPECT_FALSE(LoadEffect(folder / "effect.wav")) << "a file over the size limit";
}

// The limits and the check are far from anything the game ships.
TEST(HostileFiles, TheGamesOwnTunesAndEffectsPass) {
  int tunes = 0, effects = 0;
  for (const auto& entry : std::filesystem::directory_iterator(MOGPON_TEST_ASSET_DIR)) {
    std::string extension = entry.path().extension().string();
    // The cast keeps a byte above 127 from reaching tolower as a negative number, which is
    // undefined.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".mid") {
      EXPECT_TRUE(ReadTuneFile(entry.path())) << entry.path();
      ++tunes;
    } else if (extension == ".wav") {
      EXPECT_TRUE(LoadEffect(entry.path())) << entry.path();
      ++effects;
    }
  }
  // The counts keep the test from passing on an empty folder, where the loop checks nothing. The
  // effects must match exactly, so a .wav added there without raising kEffectCount fails here.
  EXPECT_GE(tunes, 2);
  EXPECT_EQ(effects, kEffectCount);
}

using HostileFilesTest = SoundTest;

// A refused tune is silence: its play raises nothing, and the mix goes on.
TEST_F(HostileFilesTest, ATuneWithADivisionOf0IsSilenceAndTheGamePlaysOn) {
  testkit::WriteText(folder / "zero.mid", MidiHeader(1, 0) + MidiTrack(kNote + kEnd));
  Start();
  auto player = NewPlayer(MusicRole::Background, "zero.mid");
  player->music->Command("open");
  player->music->Notify = true;
  player->music->Command("play");
  // Returns only once another second has been mixed, which shows that the refused tune did not
  // hold up the mix.
  WaitFrames(testkit::Frames(1.0));
  EXPECT_FALSE(recorder.audible());
  // A Done may still be on its way to the handler; without this wait, an empty list would prove
  // nothing.
  Barrier();
  EXPECT_TRUE(player->done.empty());
}

TEST_F(HostileFilesTest, ATuneUnderASecondIsRefusedSoTheTitleTuneNeverSpins) {
  testkit::WriteMidi(folder / "Mogpon.mid", {{60, 0.0, 0.000001}});
  // The options are given explicitly because a plain Start() accepts shorter tunes: other tests
  // play one of 0.2 seconds to its Done.
  Start(SoundEngineOptions{});  // the game's shortest tune
  auto player = NewPlayer(MusicRole::Background, "Mogpon.mid");
  // Set before the tune plays, so that the loop could form: if this tune were accepted, it would
  // end at once, its Done would restart it, and so on without rest. One recorded Done is already a
  // failure.
  RestartTitleOnDone(*player);
  RestartTitleTune(*player->music);
  WaitFrames(testkit::Frames(1.0));
  Barrier();
  EXPECT_TRUE(player->done.empty());
}

}  // namespace
}  // namespace mogpon

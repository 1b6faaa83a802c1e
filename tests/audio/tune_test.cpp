// A tune's file: a standard MIDI file as it is, or wrapped in RIFF (RMID), plays alike; a
// file that holds neither is no tune. And a player's own tune in the game's folder sounds
// every instrument it selects, its drums too.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "audio/tune_file.h"
#include "sound_test_fixture.h"

namespace mogpon {
namespace {

using testkit::Frames;

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Le32(std::size_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
  return out;
}

// A RIFF MIDI file: a chunk before the data, as RIFF allows, then the data.
std::string Wrapped(const std::string& midi) {
  const std::string before = "INFO" + Le32(3) + "abc" + std::string(1, '\0');
  const std::string body = "RMID" + before + "data" + Le32(midi.size()) + midi;
  return "RIFF" + Le32(body.size()) + body;
}

using TuneTest = SoundTest;

TEST_F(TuneTest, TheMidiFileInBytesIsFoundWrappedOrNot) {
  testkit::WriteMidi(folder / "plain.mid", {{60, 0.0, 0.2}});
  const std::string midi = Bytes(folder / "plain.mid");
  const std::string wrapped = Wrapped(midi);
  const struct {
    const char* name;
    std::string bytes;
    std::string found;
  } cases[] = {
      {"a plain file", midi, midi},
      {"a RIFF-wrapped file", wrapped, midi},
      {"text", "not a tune at all", ""},
      {"a RIFF file of another kind", "RIFF" + Le32(4) + "WAVE", ""},
      {"a wrapped file cut short", wrapped.substr(0, wrapped.size() - 10), ""},
      {"a header and nothing more", "MThd", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MidiFileIn(c.bytes), c.found) << c.name;
}

TEST_F(TuneTest, ARiffWrappedTunePlaysLikeThePlainFile) {
  testkit::WriteMidi(folder / "plain.mid", {{60, 0.0, 0.2}, {64, 0.5, 0.7}}, 0, 0.2);
  testkit::WriteText(folder / "wrapped.rmi", Wrapped(Bytes(folder / "plain.mid")));
  Start();
  std::vector<std::vector<std::size_t>> onsets;
  std::vector<std::size_t> lengths;
  for (const char* file : {"plain.mid", "wrapped.rmi"}) {
    auto player = NewPlayer(MusicRole::Background, file);
    const std::size_t from = recorder.frames();
    player->music->Command("open");
    player->music->Notify = true;
    player->music->Command("play");
    WaitDone(*player, 1);
    lengths.push_back(player->doneAtFrame[0] - from);
    player->music->Command("close");
    WaitFrames(Frames(0.3));
    auto heard = testkit::Onsets(recorder.Samples(), from);
    for (auto& onset : heard) onset -= from;
    onsets.push_back(heard);
  }
  ASSERT_EQ(onsets[0].size(), 2u);
  EXPECT_EQ(onsets[1], onsets[0]);
  EXPECT_EQ(lengths[1], lengths[0]);
}

TEST_F(TuneTest, APlayersOwnTuneSoundsEveryInstrumentItSelects) {
  // Programs from each family of the General MIDI set, then a drum on channel 10.
  const int programs[] = {0, 13, 24, 40, 56, 73, 105, 114};
  std::vector<testkit::MidiEvent> events;
  double at = 0;
  for (const int program : programs) {
    events.push_back({testkit::Tick(at), std::string{'\xc0', static_cast<char>(program)}});
    events.push_back({testkit::Tick(at), "\x90\x3c\x64"});
    events.push_back({testkit::Tick(at + 0.2), std::string("\x80\x3c\x00", 3)});
    at += 0.4;
  }
  events.push_back({testkit::Tick(at), "\x99\x26\x64"});  // a snare
  events.push_back({testkit::Tick(at + 0.2), std::string("\x89\x26\x00", 3)});
  testkit::WriteMidiEvents(folder / "mine.mid", events, testkit::Tick(at + 0.4));
  Start();
  auto player = NewPlayer(MusicRole::Background, "mine.mid");
  const std::size_t from = recorder.frames();
  player->music->Command("open");
  player->music->Command("play");
  WaitFrames(Frames(at + 0.4));

  const auto recording = recorder.Samples();
  const std::size_t start = *testkit::FirstSound(recording, from);
  for (std::size_t i = 0; i <= std::size(programs); ++i) {
    const double level = testkit::Level(recording, start + Frames(0.4 * static_cast<double>(i)), Frames(0.15));
    EXPECT_GT(level, 100) << (i < std::size(programs) ? "program " + std::to_string(programs[i]) : "the drum");
  }
}

}  // namespace
}  // namespace mogpon

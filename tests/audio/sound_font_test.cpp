// The soundfont cut to a tune's presets: RIFF chunks are read as laid out, a cut holds
// every preset of its programs and no other, and every tune, the game's and a player's
// own, renders from its cut sample for sample as from the whole soundfont.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include <fluidsynth.h>

#include "audio/riff_chunks.h"
#include "audio/sound_font.h"
#include "audio/tune_renderer.h"
#include "audio_test_kit.h"

namespace mogpon {
namespace {

std::string Le32(std::uint32_t value) {
  return {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff),
          static_cast<char>((value >> 16) & 0xff), static_cast<char>(value >> 24)};
}

TEST(RiffChunks, ChunksAreReadAsLaidOutAndAFaultStopsTheWalk) {
  const std::string odd = "abcd" + Le32(3) + "xyz" + '\0';  // padded to an even length
  const std::string list = "LIST" + Le32(12) + "pdta" + "efgh" + Le32(0);
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> ids;
    bool whole;
  } cases[] = {
      {"a padded chunk, then a list", odd + list, {"abcd", "LIST"}, true},
      {"a chunk running past the end", odd + "long" + Le32(100) + "short", {"abcd", "long"}, false},
      {"a header cut short", odd + "abcd" + Le32(0).substr(0, 2), {"abcd"}, true},
      {"a list too short for its type", "LIST" + Le32(2) + "ab", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RiffChunks chunks = ReadRiffChunks(ReaderOf(std::span(c.bytes.data(), c.bytes.size())), 0, c.bytes.size());
    EXPECT_EQ(chunks.whole, c.whole);
    std::vector<std::string> ids;
    for (const RiffChunk& chunk : chunks.chunks) ids.emplace_back(chunk.id.begin(), chunk.id.end());
    EXPECT_EQ(ids, c.ids);
  }
  const RiffChunks read = ReadRiffChunks(ReaderOf(std::span(list.data(), list.size())), 0, list.size());
  ASSERT_EQ(read.chunks.size(), 1u);
  EXPECT_TRUE(read.chunks[0].IsList("pdta"));
  const RiffChunks inner = ReadRiffList(ReaderOf(std::span(list.data(), list.size())), read.chunks[0]);
  ASSERT_EQ(inner.chunks.size(), 1u);
  EXPECT_TRUE(inner.chunks[0].Is("efgh"));
  EXPECT_EQ(inner.chunks[0].body(), 20u);
  const std::string past = "long" + Le32(100) + "short";
  EXPECT_TRUE(ReadRiffChunks(ReaderOf(std::span(past.data(), past.size())), 0, past.size()).chunks[0].cut);
}

// The (bank, program) of every preset FluidSynth finds in a soundfont file.
std::set<std::pair<int, int>> PresetsIn(const std::filesystem::path& file) {
  std::set<std::pair<int, int>> presets;
  fluid_settings_t* settings = new_fluid_settings();
  fluid_synth_t* synth = new_fluid_synth(settings);
  const int id = fluid_synth_sfload(synth, file.c_str(), 0);
  if (fluid_sfont_t* font = id == FLUID_FAILED ? nullptr : fluid_synth_get_sfont_by_id(synth, id)) {
    fluid_sfont_iteration_start(font);
    while (fluid_preset_t* preset = fluid_sfont_iteration_next(font))
      presets.emplace(fluid_preset_get_banknum(preset), fluid_preset_get_num(preset));
  }
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  return presets;
}

TEST(SoundFontCut, HoldsEveryPresetOfItsProgramsAndNoOther) {
  ASSERT_FALSE(FindSoundFont().empty()) << "no General MIDI soundfont installed";
  const auto whole = SoundFontFile::Open(FindSoundFont());
  ASSERT_TRUE(whole);
  const auto wholePresets = PresetsIn(FindSoundFont());
  ASSERT_FALSE(wholePresets.empty());
  testkit::TempFolder folder;
  std::set<int> everyProgram;
  for (int program = 0; program < 128; ++program) everyProgram.insert(program);
  for (const std::set<int>& programs : {std::set<int>{0}, std::set<int>{0, 24, 48, 127}, everyProgram}) {
    SCOPED_TRACE(programs.size());
    std::bitset<128> kept;
    for (const int program : programs) kept.set(static_cast<std::size_t>(program));
    const auto cut = whole->CutTo(kept);
    ASSERT_TRUE(cut);
    std::ifstream disk(FindSoundFont(), std::ios::binary);
    std::string bytes(cut->size(), '\0');
    ASSERT_TRUE(cut->Read(0, bytes.data(), bytes.size(), disk));
    testkit::WriteText(folder / "cut.sf2", bytes);

    std::set<std::pair<int, int>> expected;
    for (const auto& preset : wholePresets)
      if (programs.count(preset.second)) expected.insert(preset);
    EXPECT_EQ(PresetsIn(folder / "cut.sf2"), expected);
    EXPECT_TRUE(SoundFontFile::Open(folder / "cut.sf2"));
    if (programs.size() < 8) {
      EXPECT_LT(cut->size(), std::filesystem::file_size(FindSoundFont()) / 4);
    }
  }
}

// Every frame of a tune rendered from a library that loads the soundfont as `use` says.
std::vector<std::int16_t> RenderAll(SoundFontUse use, const std::filesystem::path& file) {
  const SoundFontLibrary library(FindSoundFont(), testkit::kRate, use);
  auto render = TuneRender::Begin(library, ReadMidiFile(file));
  std::vector<std::int16_t> frames;
  while (render && !render->finished())
    if (!render->Render(testkit::Frames(10.0), frames)) return {};
  return frames;
}

void ExpectTheCutRendersAsTheWhole(const std::filesystem::path& file) {
  const auto whole = RenderAll(SoundFontUse::kWhole, file);
  const auto cut = RenderAll(SoundFontUse::kWhatTheTuneUses, file);
  ASSERT_FALSE(whole.empty());
  EXPECT_EQ(cut.size(), whole.size());
  EXPECT_TRUE(cut == whole) << "the renders differ";
}

TEST(SoundFontCut, EveryGameTuneRendersFromItsCutAsFromTheWholeSoundFont) {
  ASSERT_FALSE(FindSoundFont().empty()) << "no General MIDI soundfont installed";
  int tunes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(MOGPON_TEST_ASSET_DIR)) {
    std::string extension = entry.path().extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".mid") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++tunes;
    ExpectTheCutRendersAsTheWhole(entry.path());
  }
  EXPECT_EQ(tunes, 3);
}

// A player's own tune: programs chosen on several channels and changed midway, a bank
// select, a drum kit on channel 10, and a chord of far more voices than a synth starts
// with, and the same notes as one chord; also the same tune with a broken event, which players read each their own way.
TEST(SoundFontCut, APlayersTuneSoundsEveryPresetItSelects) {
  ASSERT_FALSE(FindSoundFont().empty()) << "no General MIDI soundfont installed";
  using E = testkit::MidiEvent;
  const auto bytes = [](std::initializer_list<int> values) {
    std::string out;
    for (const int value : values) out += static_cast<char>(value);
    return out;
  };
  std::vector<E> events = {
      {0, bytes({0xc0, 0x18})},        // channel 1: nylon guitar
      {0, bytes({0xb1, 0x00, 0x08})},  // channel 2: bank 8 ...
      {0, bytes({0xc1, 0x30})},        // ... strings
      {0, bytes({0xc9, 0x19})},        // channel 10: a drum kit
      {0, bytes({0x90, 0x3c, 0x64})},  {0, bytes({0x91, 0x43, 0x64})},   {0, bytes({0x99, 0x24, 0x64})},
      {480, bytes({0x80, 0x3c, 0})},   {480, bytes({0x81, 0x43, 0})},
      {480, bytes({0xc0, 0x49})},      // channel 1 again: flute
      {480, bytes({0x90, 0x48, 0x64})}, {960, bytes({0x80, 0x48, 0})},
  };
  // Chords of 16 notes, one on each channel, that pile up to 96 held notes.
  for (const int status : {0x90, 0x80})
    for (int key = 40; key < 46; ++key)
      for (int channel = 0; channel < 16; ++channel)
        events.push_back({status == 0x90 ? 960u + 40u * static_cast<unsigned>(key - 40) : 1440u,
                          bytes({status | channel, key, status == 0x90 ? 0x50 : 0})});
  testkit::TempFolder folder;
  testkit::WriteMidiEvents(folder / "mine.mid", events, 1920);
  // One chord of 128 notes at once.
  std::vector<E> chord = events;
  for (E& event : chord)
    if (event.tick > 960 && event.tick < 1440) event.tick = 960;
  std::stable_sort(chord.begin(), chord.end(), [](const E& a, const E& b) { return a.tick < b.tick; });
  testkit::WriteMidiEvents(folder / "chord.mid", chord, 1920);
  events[1].bytes = bytes({0xb1});  // its data left out
  testkit::WriteMidiEvents(folder / "broken.mid", events, 1920);

  const auto midi = ReadMidiFile(folder / "mine.mid");
  ASSERT_TRUE(midi);
  std::bitset<128> programs;
  for (const int program : {0, 0x18, 0x30, 0x19, 0x49}) programs.set(static_cast<std::size_t>(program));
  EXPECT_EQ(midi->programs, programs);
  EXPECT_EQ(midi->largestChord, 16u);
  ASSERT_TRUE(ReadMidiFile(folder / "chord.mid"));
  EXPECT_EQ(ReadMidiFile(folder / "chord.mid")->largestChord, 96u);
  ASSERT_TRUE(ReadMidiFile(folder / "broken.mid"));
  EXPECT_TRUE(ReadMidiFile(folder / "broken.mid")->programs.all());
  for (const char* name : {"mine.mid", "chord.mid", "broken.mid"}) {
    SCOPED_TRACE(name);
    ExpectTheCutRendersAsTheWhole(folder / name);
  }
}

}  // namespace
}  // namespace mogpon

// A tune rendered ahead of playing ends at the frame of its last note, keeps the release of
// that note, and drops whatever silence the file holds after it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "audio/tune_renderer.h"
#include "audio_test_kit.h"

namespace mogpon {
namespace {

using testkit::Frames;

std::shared_ptr<const Pcm> Render(const std::filesystem::path& file) {
  return RenderMidiFile(file, FindSoundFont(), testkit::kRate);
}

TEST(TuneRenderer, NotesEndAtTheLastNote) {
  ASSERT_FALSE(FindSoundFont().empty()) << "no General MIDI soundfont installed";
  const struct {
    const char* name;
    std::vector<testkit::Note> notes;
    double trailingRest;
    double notesEnd;
  } cases[] = {
      {"one note", {{60, 0.0, 0.25}}, 0.0, 0.25},
      {"a rest after the last note", {{60, 0.0, 0.25}}, 1.5, 0.25},
      {"the longest note ends last", {{60, 0.0, 0.5}, {64, 0.1, 0.3}}, 0.0, 0.5},
      {"a note still held at the end of the track", {{60, 0.0, 0.0}}, 0.4, 0.4},
  };
  testkit::TempFolder folder;
  const TuneRenderer renderer(FindSoundFont(), testkit::kRate);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::WriteMidi(folder / "tune.mid", c.notes, 0, c.trailingRest);
    const auto pcm = Render(folder / "tune.mid");
    ASSERT_TRUE(pcm);
    // Events are played at the start of FluidSynth's 64-frame blocks.
    EXPECT_GE(pcm->endFrame + 64, Frames(c.notesEnd));
    EXPECT_LE(pcm->endFrame, Frames(c.notesEnd) + 128);
    // The release is kept but the silence is not: the rest after the last note is gone.
    EXPECT_GT(pcm->frames(), pcm->endFrame);
    EXPECT_LT(pcm->frames(), pcm->endFrame + Frames(3.2));
    EXPECT_LT(pcm->frames(), Frames(c.notesEnd + 1.0));
    // The tests compare mixed output against renders, so a render must come out the same
    // every time, also from a renderer that has rendered other tunes before.
    EXPECT_EQ(renderer.Render(folder / "tune.mid")->samples, pcm->samples);
  }
}

TEST(TuneRenderer, ALongTuneComesInGrowingPartsOfTheWhole) {
  testkit::TempFolder folder;
  std::vector<testkit::Note> notes;
  for (int i = 0; i < 20; ++i) notes.push_back({60 + i % 12, i * 0.25, i * 0.25 + 0.2});
  testkit::WriteMidi(folder / "long.mid", notes, 0, 2.0);
  std::vector<std::shared_ptr<const Pcm>> parts;
  const auto whole = RenderMidiFile(folder / "long.mid", FindSoundFont(), testkit::kRate, nullptr,
                                    [&](std::shared_ptr<const Pcm> part) { parts.push_back(std::move(part)); });
  ASSERT_TRUE(whole);
  EXPECT_TRUE(whole->complete);
  ASSERT_GE(parts.size(), 2u);  // after one second and after two
  std::size_t before = 0;
  for (const auto& part : parts) {
    EXPECT_FALSE(part->complete);
    EXPECT_GT(part->frames(), before);
    EXPECT_LE(part->frames(), whole->endFrame);
    EXPECT_TRUE(std::equal(part->samples.begin(), part->samples.end(), whole->samples.begin()));
    before = part->frames();
  }
}

TEST(TuneRenderer, RiffWrappedMidiPlaysLikeThePlainFile) {
  testkit::TempFolder folder;
  testkit::WriteMidi(folder / "plain.mid", {{67, 0.0, 0.2}});
  std::ifstream in(folder / "plain.mid", std::ios::binary);
  const std::string smf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto le32 = [](std::size_t v) {
    return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                        static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
  };
  testkit::WriteText(folder / "wrapped.mid", "RIFF" + le32(12 + smf.size()) + "RMIDdata" + le32(smf.size()) + smf);

  const auto plain = Render(folder / "plain.mid");
  const auto wrapped = Render(folder / "wrapped.mid");
  ASSERT_TRUE(plain);
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(wrapped->samples, plain->samples);
}

TEST(TuneRenderer, NothingToPlayGivesNoTune) {
  testkit::TempFolder folder;
  testkit::WriteText(folder / "text.mid", "MThd is how it starts, but this is no tune");
  testkit::WriteMidi(folder / "empty.mid", {}, 0, 0.5);
  testkit::WriteMidi(folder / "good.mid", {{60, 0.0, 0.2}});
  EXPECT_FALSE(Render(folder / "missing.mid"));
  EXPECT_FALSE(Render(folder / "text.mid"));
  EXPECT_FALSE(Render(folder / "empty.mid"));
  EXPECT_FALSE(RenderMidiFile(folder / "good.mid", folder / "missing.sf2", testkit::kRate));

  const std::atomic<bool> cancelled{true};
  EXPECT_FALSE(RenderMidiFile(folder / "good.mid", FindSoundFont(), testkit::kRate, &cancelled));
  EXPECT_TRUE(Render(folder / "good.mid"));
}

}  // namespace
}  // namespace mogpon

// A tune rendered ahead of playing ends at the frame of its last note, keeps the release of
// that note, drops whatever silence the file holds after it, and comes out the same
// however it is rendered.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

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
  }
}

TEST(TuneRenderer, TheLastNoteRingsOutWhenTheTrackEnds) {
  // The end of the track must not silence the voices still sounding: that would cut the
  // release dead, which clicks. It fades as the instrument fades, down to silence.
  testkit::TempFolder folder;
  testkit::WriteMidi(folder / "tune.mid", {{60, 0.0, 0.25}});
  const auto pcm = Render(folder / "tune.mid");
  ASSERT_TRUE(pcm);
  auto peak = [&](std::size_t from) {
    int value = 0;
    for (std::size_t i = from * 2; i < std::min(pcm->samples.size(), (from + 64) * 2); ++i)
      value = std::max(value, std::abs(static_cast<int>(pcm->samples[i])));
    return value;
  };
  for (std::size_t block = pcm->endFrame + 64; block + 64 <= pcm->frames(); block += 64) {
    const int before = peak(block - 64);
    if (before > 200) {
      EXPECT_GT(peak(block) * 3, before) << "at frame " << block;
    }
  }
  EXPECT_LE(peak(pcm->frames() - 64), 64);
}

TEST(TuneRenderer, ATuneRenderedALittleAtATimeComesOutAsInOneGo) {
  // The mix plays a tune while it is rendered, a few thousand frames at a time, and
  // renders it again from the top after "prev" or a fanfare, each time on a synth of its
  // own, with another tune's beside it: each way must give the very same frames.
  testkit::TempFolder folder;
  std::vector<testkit::Note> notes;
  for (int i = 0; i < 20; ++i) notes.push_back({60 + i % 12, i * 0.25, i * 0.25 + 0.2});
  testkit::WriteMidi(folder / "long.mid", notes, 0, 2.0);
  testkit::WriteMidi(folder / "other.mid", {{40, 0.0, 0.5}, {45, 0.2, 0.9}}, 33);
  testkit::WriteMidi(folder / "held.mid", {{50, 0.0, 0.0}, {57, 0.3, 0.6}}, 19, 1.0);
  const SoundFontLibrary library(FindSoundFont(), testkit::kRate);
  ASSERT_TRUE(library.ok());
  for (const char* name : {"long.mid", "held.mid"}) {
    SCOPED_TRACE(name);
    const auto whole = Render(folder / name);
    ASSERT_TRUE(whole);
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{100}, std::size_t{4096}, Frames(1.0)}) {
      SCOPED_TRACE(chunk);
      // Another tune first, on the same soundfont.
      auto other = TuneRender::Begin(library, ReadMidiFile(folder / "other.mid"));
      ASSERT_TRUE(other);
      std::vector<std::int16_t> ignored;
      ASSERT_TRUE(other->Render(Frames(0.3), ignored));

      auto render = TuneRender::Begin(library, ReadMidiFile(folder / name));
      ASSERT_TRUE(render);
      std::vector<std::int16_t> frames;
      std::optional<std::size_t> endFrame;
      while (!render->finished()) {
        const std::size_t before = frames.size() / 2;
        ASSERT_TRUE(render->Render(chunk, frames));
        ASSERT_LE(frames.size() / 2 - before, chunk);
        // Where the notes end is known before any frame after it is handed out.
        if (frames.size() / 2 > whole->endFrame) {
          endFrame = render->endFrame();
          ASSERT_TRUE(endFrame);
        }
      }
      EXPECT_EQ(endFrame, whole->endFrame);
      EXPECT_EQ(render->settled(), whole->frames());
      EXPECT_TRUE(frames == whole->samples);
    }
  }
}

TEST(TuneRenderer, SynthAfterSynthLeavesNothingBehind) {
  // Every tune, and every repeat of the title tune, plays on a synth of its own: over an
  // evening of games the synths that have gone must leave nothing behind.
  testkit::TempFolder folder;
  testkit::WriteMidi(folder / "tune.mid", {{60, 0.0, 0.2}, {64, 0.1, 0.3}});
  const auto midi = ReadMidiFile(folder / "tune.mid");
  const SoundFontLibrary library(FindSoundFont(), testkit::kRate);
  ASSERT_TRUE(midi && library.ok());
  auto renderOnce = [&] {
    auto render = TuneRender::Begin(library, midi);
    std::vector<std::int16_t> frames;
    return render && render->Render(Frames(0.1), frames);
  };
  ASSERT_TRUE(renderOnce());  // what is set up once stays
  const std::size_t before = mallinfo2().uordblks;
  constexpr int kSynths = 20;
  for (int i = 0; i < kSynths; ++i) ASSERT_TRUE(renderOnce());
  const std::size_t after = mallinfo2().uordblks;
  EXPECT_LT(after - std::min(after, before), std::size_t{kSynths * 1024}) << "bytes left in use by " << kSynths << " synths";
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
  // Soundfonts that are not there, or not whole: FluidSynth's every answer is checked.
  std::ifstream real(FindSoundFont(), std::ios::binary);
  std::string head(64 * 1024, '\0');
  real.read(head.data(), static_cast<std::streamsize>(head.size()));
  testkit::WriteText(folder / "truncated.sf2", head);
  testkit::WriteText(folder / "text.sf2", "RIFF, and then no soundfont at all");
  for (const char* soundFont : {"missing.sf2", "truncated.sf2", "text.sf2"}) {
    EXPECT_FALSE(RenderMidiFile(folder / "good.mid", folder / soundFont, testkit::kRate)) << soundFont;
    EXPECT_FALSE(SoundFontLibrary(folder / soundFont, testkit::kRate).ok()) << soundFont;
  }

  const std::atomic<bool> cancelled{true};
  EXPECT_FALSE(RenderMidiFile(folder / "good.mid", FindSoundFont(), testkit::kRate, &cancelled));
  EXPECT_TRUE(Render(folder / "good.mid"));
}

}  // namespace
}  // namespace mogpon

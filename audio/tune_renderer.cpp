#include "audio/tune_renderer.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <tuple>

#include <dlfcn.h>
#include <fluidsynth.h>

namespace mogpon {

namespace {

constexpr int kBlockFrames = 64;             // FluidSynth's own block size
constexpr double kGain = 0.4;                // twice the default: TimGM6mb is quiet, a dense chord still fits
constexpr int kQuiet = 32;                   // sample magnitude taken as silence in a release
constexpr double kQuietToStopSeconds = 0.25;  // the release is over after this much silence
constexpr double kMaxReleaseSeconds = 3.0;   // held by a pedal or a lingering voice: cut here
constexpr double kCutFadeSeconds = 0.1;      // the fade given to a release that is cut
constexpr double kMaxNotesSeconds = 15 * 60.0;
// A synth's voices: each takes memory whether it sounds or not, and few tunes sound more
// than a few dozen at once. It takes all of them once fewer than kSpareVoices are free
// at a note: no note ever finds them all taken before that. Its queue of voice changes
// is sized by the voices it starts with, and a chord fills it at once: a tune with a
// chord larger than kLargestChordForFewVoices has all the voices from the start.
constexpr int kFirstVoices = 64;
constexpr int kAllVoices = 256;  // FluidSynth's default
constexpr int kSpareVoices = 16;
constexpr std::size_t kLargestChordForFewVoices = 32;

// FluidSynth writes its complaints to stderr; the game reports nothing about its sound.
void SilenceFluidSynth() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
  });
}

// FluidSynth sets libinstpatch up with every synth and closes it with the synth, and each
// round leaves some of libinstpatch's type data behind: tens of kilobytes a synth, and
// every tune, every repeat of the title tune too, plays on a synth of its own. Holding
// libinstpatch open for the life of the program makes every later round a count.
void HoldInstpatchOpen() {
  static std::once_flag once;
  std::call_once(once, [] {
    void* library = dlopen("libinstpatch-1.0.so.2", RTLD_NOW | RTLD_NOLOAD);  // FluidSynth's, if it uses it
    if (!library) return;
    if (auto* init = reinterpret_cast<void (*)()>(dlsym(library, "ipatch_init"))) init();
  });
}

// FluidSynth can load only the samples of the instruments a tune plays, but before 2.4.4
// it then plays stray data past the end of samples that are not padded with silence, as
// TimGM6mb's are not: a click on every drum hit. Older versions load every sample.
bool DynamicSampleLoadingIsClean() {
  int major = 0, minor = 0, micro = 0;
  fluid_version(&major, &minor, &micro);
  return std::tuple(major, minor, micro) >= std::tuple(2, 4, 4);
}

// FluidSynth reads a cut soundfont through these, as if it were a file. Its name carries
// the address of the cut, and a number never used before: FluidSynth 2.4 keeps the samples
// it reads by file name.
struct OpenCut {
  const CutSoundFont* cut = nullptr;
  std::ifstream disk;
  std::uint64_t position = 0;
};

std::string NameOf(const CutSoundFont& cut) {
  static std::atomic<unsigned long long> cuts{0};
  char name[80];
  std::snprintf(name, sizeof name, "mogpon-cut-soundfont:%" PRIxPTR ":%llu", reinterpret_cast<std::uintptr_t>(&cut),
                ++cuts);
  return name;
}

void* OpenCutFile(const char* name) {
  std::uintptr_t address = 0;
  if (std::sscanf(name, "mogpon-cut-soundfont:%" SCNxPTR, &address) != 1 || address == 0) return nullptr;
  auto file = std::make_unique<OpenCut>();
  file->cut = reinterpret_cast<const CutSoundFont*>(address);
  file->disk.open(file->cut->source(), std::ios::binary);
  return file->disk ? file.release() : nullptr;
}

int ReadCutFile(void* buffer, fluid_long_long_t count, void* handle) {
  auto& file = *static_cast<OpenCut*>(handle);
  if (count < 0 || !file.cut->Read(file.position, static_cast<char*>(buffer), static_cast<std::uint64_t>(count), file.disk))
    return FLUID_FAILED;
  file.position += static_cast<std::uint64_t>(count);
  return FLUID_OK;
}

int SeekCutFile(void* handle, fluid_long_long_t offset, int origin) {
  auto& file = *static_cast<OpenCut*>(handle);
  const auto base = origin == SEEK_SET   ? fluid_long_long_t{0}
                    : origin == SEEK_CUR ? static_cast<fluid_long_long_t>(file.position)
                                         : static_cast<fluid_long_long_t>(file.cut->size());
  if (base + offset < 0) return FLUID_FAILED;
  file.position = static_cast<std::uint64_t>(base + offset);
  return FLUID_OK;
}

fluid_long_long_t TellCutFile(void* handle) {
  return static_cast<fluid_long_long_t>(static_cast<OpenCut*>(handle)->position);
}

int CloseCutFile(void* handle) {
  delete static_cast<OpenCut*>(handle);
  return FLUID_OK;
}

// Loads the soundfont into a render's synth: the cut when there is one (its samples read
// from the soundfont file through the callbacks above), else the whole file.
bool LoadSoundFont(fluid_synth_t* synth, fluid_settings_t* settings, const CutSoundFont* cut,
                   const std::filesystem::path& whole) {
  if (cut) {
    fluid_sfloader_t* loader = new_fluid_defsfloader(settings);
    if (!loader) return false;
    fluid_sfloader_set_callbacks(loader, OpenCutFile, ReadCutFile, SeekCutFile, TellCutFile, CloseCutFile);
    fluid_synth_add_sfloader(synth, loader);
  }
  return fluid_synth_sfload(synth, cut ? NameOf(*cut).c_str() : whole.c_str(), 1) != FLUID_FAILED;
}

}  // namespace

struct SoundFontLibrary::Impl {
  std::unique_ptr<SoundFontFile> file;
  SoundFontUse use = SoundFontUse::kWhatTheTuneUses;
  fluid_settings_t* renderSettings = nullptr;  // a synth with few voices at first
  fluid_settings_t* allVoicesSettings = nullptr;
  int sampleRate = 0;

  ~Impl() {
    if (renderSettings) delete_fluid_settings(renderSettings);
    if (allVoicesSettings) delete_fluid_settings(allVoicesSettings);
  }

  bool Set(const std::filesystem::path& path, int rate) {
    if (rate <= 0) return false;
    file = SoundFontFile::Open(path);
    sampleRate = rate;
    renderSettings = NewRenderSettings(use == SoundFontUse::kWhole ? kAllVoices : kFirstVoices);
    allVoicesSettings = NewRenderSettings(kAllVoices);
    return file && renderSettings && allVoicesSettings;
  }

  fluid_settings_t* NewRenderSettings(int voices) const {
    fluid_settings_t* settings = new_fluid_settings();
    if (settings && ((DynamicSampleLoadingIsClean() &&
                      fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1) != FLUID_OK) ||
                     fluid_settings_setnum(settings, "synth.sample-rate", sampleRate) != FLUID_OK ||
                     fluid_settings_setnum(settings, "synth.gain", kGain) != FLUID_OK ||
                     fluid_settings_setint(settings, "synth.polyphony", voices) != FLUID_OK)) {
      delete_fluid_settings(settings);
      return nullptr;
    }
    return settings;
  }

  fluid_settings_t* SettingsFor(const MidiFile& midi) const {
    return midi.largestChord > kLargestChordForFewVoices ? allVoicesSettings : renderSettings;
  }

  // The cut of the soundfont for a tune: the presets it selects. Null for the whole
  // soundfont, as asked for or when its tables cannot be cut.
  std::unique_ptr<CutSoundFont> CutFor(const MidiFile& midi) const {
    return use == SoundFontUse::kWhatTheTuneUses ? file->CutTo(midi.programs) : nullptr;
  }
};

SoundFontLibrary::SoundFontLibrary(const std::filesystem::path& soundFont, int sampleRate, SoundFontUse use)
    : impl_(std::make_unique<Impl>()) {
  SilenceFluidSynth();
  HoldInstpatchOpen();
  impl_->use = use;
  if (!impl_->Set(soundFont, sampleRate)) impl_.reset();
}

SoundFontLibrary::~SoundFontLibrary() = default;

bool SoundFontLibrary::ok() const { return impl_ != nullptr; }

namespace {

// Every note event passes through here on its way to the synth, so the render knows when
// the last note ends and whether any note is still held.
struct NoteWatch {
  fluid_synth_t* synth = nullptr;
  std::size_t frame = 0;  // frames rendered before the current block
  std::size_t lastNoteFrame = 0;
  bool sawNote = false;
  bool over = false;  // the notes have ended: later ones are not played
  int held = 0;
  std::array<std::array<std::uint8_t, 128>, 16> down{};
};

// Gives the synth all its voices before a note could find too few free.
void KeepVoicesFree(fluid_synth_t* synth) {
  const int voices = fluid_synth_get_polyphony(synth);
  if (voices < kAllVoices && fluid_synth_get_active_voice_count(synth) + kSpareVoices > voices)
    fluid_synth_set_polyphony(synth, kAllVoices);
}

int WatchEvent(void* data, fluid_midi_event_t* event) {
  auto& watch = *static_cast<NoteWatch*>(data);
  const int type = fluid_midi_event_get_type(event);
  if (watch.over && type == 0x90) return FLUID_OK;
  if (type == 0x90 || type == 0x80) {
    const int channel = fluid_midi_event_get_channel(event) & 15;
    const int key = fluid_midi_event_get_key(event) & 127;
    std::uint8_t& count = watch.down[static_cast<std::size_t>(channel)][static_cast<std::size_t>(key)];
    if (type == 0x90 && fluid_midi_event_get_velocity(event) > 0) {
      if (count < 255) ++count, ++watch.held;
      KeepVoicesFree(watch.synth);
    } else if (count > 0) {
      --count, --watch.held;
    }
    watch.sawNote = true;
    watch.lastNoteFrame = watch.frame;
  }
  return fluid_synth_handle_midi_event(watch.synth, event);
}

}  // namespace

struct TuneRender::State {
  std::unique_ptr<CutSoundFont> cut;  // the synth reads its samples from it while it lives
  std::shared_ptr<const MidiFile> midi;
  int sampleRate = 0;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  NoteWatch watch;

  std::vector<std::int16_t> pending;  // rendered frames from settledFrames on
  std::size_t settledFrames = 0;
  std::size_t safe = 0;      // frames before it are settled as soon as they are asked for
  std::size_t lastLoud = 0;  // one past the last frame louder than kQuiet
  bool notesDone = false;
  std::size_t notesEnd = 0;
  bool done = false;  // the length is known: safe is the length
  bool failed = false;

  ~State() {
    if (player) {
      fluid_player_stop(player);
      delete_fluid_player(player);
    }
    if (synth) delete_fluid_synth(synth);
  }

  std::size_t Seconds(double s) const { return static_cast<std::size_t>(s * sampleRate); }

  bool Start(fluid_settings_t* settings, const std::filesystem::path& soundFont) {
    synth = new_fluid_synth(settings);
    if (!synth || !LoadSoundFont(synth, settings, cut.get(), soundFont)) return false;
    player = new_fluid_player(synth);
    if (!player) return false;
    watch.synth = synth;
    return fluid_player_set_playback_callback(player, WatchEvent, &watch) == FLUID_OK &&
           fluid_player_add_mem(player, midi->bytes.data(), midi->bytes.size()) == FLUID_OK &&
           fluid_player_play(player) == FLUID_OK;
  }

  // One block more of the tune, and what it tells of where the tune ends.
  bool RenderBlock() {
    if (!Synthesize()) return false;
    const std::size_t frame = watch.frame;
    bool moreNotes = false;
    if (!notesDone) {
      if (!WatchNotes(frame, moreNotes)) return false;
    } else {
      WatchRelease(frame);
    }
    if (!done) {
      // What is sure to belong to the tune: everything while notes are held or still to
      // come; else up to its last note and its last sound, short of the fade a cut
      // release would get.
      const std::size_t lastNote = notesDone ? notesEnd : watch.lastNoteFrame;
      const std::size_t held = (!notesDone && (watch.held > 0 || moreNotes))
                                   ? frame
                                   : std::min(std::max(lastNote, lastLoud), frame - std::min(frame, Seconds(kCutFadeSeconds)));
      safe = std::max({safe, settledFrames, held});
    }
    return true;
  }

  bool Synthesize() {
    std::array<std::int16_t, kBlockFrames * 2> block{};
    if (fluid_synth_write_s16(synth, kBlockFrames, block.data(), 0, 2, block.data(), 1, 2) != FLUID_OK) return false;
    pending.insert(pending.end(), block.begin(), block.end());
    for (int i = 0; i < kBlockFrames; ++i)
      if (std::abs(block[static_cast<std::size_t>(i) * 2]) > kQuiet ||
          std::abs(block[static_cast<std::size_t>(i) * 2 + 1]) > kQuiet)
        lastLoud = watch.frame + static_cast<std::size_t>(i) + 1;
    watch.frame += kBlockFrames;
    return true;
  }

  // While notes may still come: whether they have ended, and whether more are to come.
  // False when the file turns out to hold no notes.
  bool WatchNotes(std::size_t frame, bool& moreNotes) {
    const int tick = fluid_player_get_current_tick(player);
    const bool stopped = fluid_player_get_status(player) != FLUID_PLAYER_PLAYING;
    const bool allSent = tick >= fluid_player_get_total_ticks(player);
    if (stopped || allSent || frame >= Seconds(kMaxNotesSeconds)) {
      if (!watch.sawNote) return false;
      notesDone = true;
      notesEnd = watch.held > 0 ? frame : watch.lastNoteFrame;
      // Held notes are released rather than silenced: stopping the player would cut
      // every voice dead, release and all, which clicks.
      watch.over = true;
      return watch.held == 0 || fluid_synth_all_notes_off(synth, -1) == FLUID_OK;
    }
    if (midi->lastNoteTick && watch.sawNote && tick >= 0 && static_cast<std::uint32_t>(tick) >= *midi->lastNoteTick) {
      // The last note event has passed: with no note held, the notes end there, and
      // whatever follows is their release (or a rest the tune does not keep).
      if (watch.held == 0) {
        notesDone = true;
        notesEnd = watch.lastNoteFrame;
      }
    } else {
      moreNotes = midi->lastNoteTick.has_value();
    }
    return true;
  }

  // After the notes: ends the tune once its release falls silent, or fades it out.
  void WatchRelease(std::size_t frame) {
    const std::size_t heardUntil = std::max(notesEnd, lastLoud);
    if (frame >= heardUntil + Seconds(kQuietToStopSeconds)) {
      Finish(heardUntil);
    } else if (frame >= notesEnd + Seconds(kMaxReleaseSeconds)) {
      // A release that would not end: fade it rather than stop dead.
      Finish(frame);
      const std::size_t fade = std::min(frame - notesEnd, Seconds(kCutFadeSeconds));
      for (std::size_t i = 0; i < fade; ++i) {
        const double gain = static_cast<double>(i) / static_cast<double>(fade);
        for (std::size_t c = 0; c < 2; ++c) {
          std::int16_t& s = pending[(frame - 1 - i - settledFrames) * 2 + c];
          s = static_cast<std::int16_t>(s * gain);
        }
      }
    }
  }

  void Finish(std::size_t length) {
    done = true;
    safe = std::max(length, settledFrames);  // a length short of what was handed out cannot be: keep it whole
    pending.resize(std::min(pending.size(), (safe - settledFrames) * 2));
  }

  void Settle(std::size_t upTo, std::vector<std::int16_t>& out) {
    const std::size_t until = std::min(upTo, safe);
    if (until <= settledFrames) return;
    const auto count = static_cast<std::ptrdiff_t>((until - settledFrames) * 2);
    out.insert(out.end(), pending.begin(), pending.begin() + count);
    pending.erase(pending.begin(), pending.begin() + count);
    settledFrames = until;
  }
};

TuneRender::TuneRender(std::unique_ptr<State> state) : state_(std::move(state)) {}

TuneRender::~TuneRender() = default;

std::unique_ptr<TuneRender> TuneRender::Begin(const SoundFontLibrary& library, std::shared_ptr<const MidiFile> midi) {
  if (!library.ok() || !midi) return nullptr;
  auto state = std::make_unique<State>();
  state->cut = library.impl_->CutFor(*midi);
  state->midi = std::move(midi);
  state->sampleRate = library.impl_->sampleRate;
  if (!state->Start(library.impl_->SettingsFor(*state->midi), library.impl_->file->path())) return nullptr;
  return std::unique_ptr<TuneRender>(new TuneRender(std::move(state)));
}

bool TuneRender::Render(std::size_t frames, std::vector<std::int16_t>& out) {
  State& s = *state_;
  if (s.failed) return false;
  const std::size_t target = s.settledFrames + frames;
  for (;;) {
    s.Settle(target, out);
    if (s.settledFrames >= target || (s.done && s.settledFrames >= s.safe)) return true;
    if (!s.RenderBlock()) {
      s.failed = true;
      return false;
    }
  }
}

std::size_t TuneRender::settled() const { return state_->settledFrames; }

std::optional<std::size_t> TuneRender::endFrame() const {
  if (!state_->notesDone) return std::nullopt;
  return state_->notesEnd;
}

bool TuneRender::finished() const { return state_->done && state_->settledFrames >= state_->safe; }

std::shared_ptr<const Pcm> RenderMidiFile(const std::filesystem::path& file, const std::filesystem::path& soundFont,
                                          int sampleRate, const std::atomic<bool>* cancel) {
  const auto midi = ReadMidiFile(file);
  if (!midi) return nullptr;
  const SoundFontLibrary library(soundFont, sampleRate);
  const auto render = TuneRender::Begin(library, midi);
  if (!render) return nullptr;
  auto pcm = std::make_shared<Pcm>();
  while (!render->finished()) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return nullptr;
    if (!render->Render(static_cast<std::size_t>(sampleRate), pcm->samples)) return nullptr;
  }
  pcm->endFrame = *render->endFrame();
  return pcm;
}

}  // namespace mogpon

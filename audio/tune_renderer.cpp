#include "audio/tune_renderer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <system_error>
#include <tuple>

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
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// FluidSynth writes its complaints to stderr; the game reports nothing about its sound.
void SilenceFluidSynth() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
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

std::uint32_t LittleEndian(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return u[0] | (u[1] << 8) | (u[2] << 16) | (std::uint32_t{u[3]} << 24);
}

// Whether the file is laid out as a SoundFont: RIFF "sfbk" with its INFO, sdta and pdta
// lists, and in pdta the nine tables of whole records, all within the file. FluidSynth
// checks as much, but a file it refuses goes on to its DLS loader, which complains on the
// terminal about files it cannot read either.
bool LooksLikeSoundFont(const std::filesystem::path& file) {
  std::error_code error;
  const std::uint64_t size = std::filesystem::file_size(file, error);
  if (error) return false;
  std::ifstream in(file, std::ios::binary);
  auto read = [&](std::uint64_t at, char* out, std::size_t bytes) {
    in.seekg(static_cast<std::streamoff>(at));
    in.read(out, static_cast<std::streamsize>(bytes));
    return static_cast<bool>(in);
  };
  auto tablesWhole = [&](std::uint64_t from, std::uint64_t to) {
    constexpr struct {
      const char* id;
      std::uint32_t record;
    } kTables[] = {{"phdr", 38}, {"pbag", 4}, {"pmod", 10}, {"pgen", 4}, {"inst", 22},
                   {"ibag", 4},  {"imod", 10}, {"igen", 4}, {"shdr", 46}};
    int found = 0;
    for (std::uint64_t at = from; at + 8 <= to;) {
      char chunk[8];
      if (!read(at, chunk, 8)) return false;
      const std::uint64_t length = LittleEndian(chunk + 4);
      if (at + 8 + length > to) return false;
      for (const auto& table : kTables)
        if (std::memcmp(chunk, table.id, 4) == 0) {
          if (length < table.record || length % table.record != 0) return false;
          ++found;
        }
      at += 8 + length + (length & 1);
    }
    return found == static_cast<int>(std::size(kTables));
  };

  char head[12];
  if (!read(0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "sfbk", 4) != 0) return false;
  const std::uint64_t end = 8 + std::uint64_t{LittleEndian(head + 4)};
  if (end > size) return false;
  bool info = false, samples = false, tables = false;
  for (std::uint64_t at = 12; at + 12 <= end;) {
    char chunk[12];
    if (!read(at, chunk, 12)) return false;
    const std::uint64_t length = LittleEndian(chunk + 4);
    if (at + 8 + length > end) return false;
    if (std::memcmp(chunk, "LIST", 4) == 0) {
      if (std::memcmp(chunk + 8, "INFO", 4) == 0) info = true;
      if (std::memcmp(chunk + 8, "sdta", 4) == 0) samples = true;
      if (std::memcmp(chunk + 8, "pdta", 4) == 0) tables = tablesWhole(at + 12, at + 8 + length);
    }
    at += 8 + length + (length & 1);
  }
  return info && samples && tables;
}

std::uint32_t BigEndian(const unsigned char* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

// The tick of the last note-on or note-off in any track, or nothing when a track cannot
// be walked. It tells a render whether more notes are to come.
std::optional<std::uint32_t> LastNoteTick(const std::vector<char>& smf) {
  const auto* data = reinterpret_cast<const unsigned char*>(smf.data());
  const std::size_t size = smf.size();
  if (size < 14 || std::memcmp(data, "MThd", 4) != 0) return std::nullopt;
  std::size_t at = 8 + BigEndian(data + 4, 4);
  std::optional<std::uint32_t> last;
  while (at + 8 <= size) {
    const std::size_t length = BigEndian(data + at + 4, 4);
    const bool track = std::memcmp(data + at, "MTrk", 4) == 0;
    std::size_t p = at + 8;
    const std::size_t end = std::min(size, p + length);
    at = p + length;
    if (!track) continue;

    auto varLength = [&](std::uint32_t& value) {
      value = 0;
      for (int i = 0; i < 4; ++i) {
        if (p >= end) return false;
        const unsigned char byte = data[p++];
        value = (value << 7) | (byte & 0x7f);
        if (!(byte & 0x80)) return true;
      }
      return false;
    };
    std::uint32_t tick = 0;
    unsigned char status = 0;
    while (p < end) {
      std::uint32_t delta = 0;
      if (!varLength(delta)) return std::nullopt;
      tick += delta;
      if (p >= end) return std::nullopt;
      if (data[p] & 0x80) status = data[p++];
      if (status == 0xff) {
        if (p >= end) return std::nullopt;
        const unsigned char type = data[p++];
        std::uint32_t skip = 0;
        if (!varLength(skip)) return std::nullopt;
        p += skip;
        status = 0;
        if (type == 0x2f) break;  // end of track
      } else if (status == 0xf0 || status == 0xf7) {
        std::uint32_t skip = 0;
        if (!varLength(skip)) return std::nullopt;
        p += skip;
        status = 0;
      } else if (status >= 0x80 && status < 0xf0) {
        const unsigned kind = status & 0xf0;
        p += (kind == 0xc0 || kind == 0xd0) ? 1 : 2;
        if (kind == 0x80 || kind == 0x90) last = std::max(last.value_or(0), tick);
      } else {
        return std::nullopt;
      }
    }
  }
  return last;
}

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
    } else if (count > 0) {
      --count, --watch.held;
    }
    watch.sawNote = true;
    watch.lastNoteFrame = watch.frame;
  }
  return fluid_synth_handle_midi_event(watch.synth, event);
}

}  // namespace

std::filesystem::path FindSoundFont() {
  if (const char* configured = std::getenv("SDL_SOUNDFONTS"); configured && *configured) {
    const std::string list = configured;
    std::size_t begin = 0;
    while (begin <= list.size()) {
      const std::size_t end = std::min(list.find_first_of(";:", begin), list.size());
      const std::filesystem::path candidate = list.substr(begin, end - begin);
      if (Exists(candidate)) return candidate;
      begin = end + 1;
    }
  }
  for (const char* candidate : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
                                "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
    if (Exists(candidate)) return candidate;
  return {};
}

std::shared_ptr<const MidiFile> ReadMidiFile(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error || size > kMaxFileBytes) return nullptr;
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && !in) return nullptr;
  auto midi = std::make_shared<MidiFile>();
  if (bytes.size() >= 20 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "RMID", 4) == 0) {
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
      const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
      const std::size_t length = p[4] | (p[5] << 8) | (p[6] << 16) | (std::size_t{p[7]} << 24);
      if (std::memcmp(p, "data", 4) == 0) {
        const std::size_t end = std::min(bytes.size(), at + 8 + length);
        midi->bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                           bytes.begin() + static_cast<std::ptrdiff_t>(end));
        break;
      }
      at += 8 + length + (length & 1);
    }
  } else if (bytes.size() >= 14 && std::memcmp(bytes.data(), "MThd", 4) == 0) {
    midi->bytes = std::move(bytes);
  }
  if (midi->bytes.empty()) return nullptr;
  midi->lastNoteTick = LastNoteTick(midi->bytes);
  return midi;
}

struct SoundFontLibrary::Impl {
  // The keeper synth holds the soundfont, and the loader that reads its samples when an
  // instrument is first played; renders borrow the soundfont for synths of their own.
  fluid_settings_t* keeperSettings = nullptr;
  fluid_synth_t* keeper = nullptr;
  fluid_sfont_t* soundFont = nullptr;
  fluid_settings_t* renderSettings = nullptr;
  int sampleRate = 0;

  ~Impl() {
    if (keeper) delete_fluid_synth(keeper);
    if (keeperSettings) delete_fluid_settings(keeperSettings);
    if (renderSettings) delete_fluid_settings(renderSettings);
  }

  bool Load(const std::filesystem::path& file, int rate) {
    if (!Exists(file) || !LooksLikeSoundFont(file) || rate <= 0) return false;
    keeperSettings = new_fluid_settings();
    renderSettings = new_fluid_settings();
    if (!keeperSettings || !renderSettings) return false;
    if ((DynamicSampleLoadingIsClean() &&
         fluid_settings_setint(keeperSettings, "synth.dynamic-sample-loading", 1) != FLUID_OK) ||
        fluid_settings_setint(keeperSettings, "synth.polyphony", 1) != FLUID_OK ||
        fluid_settings_setnum(renderSettings, "synth.sample-rate", rate) != FLUID_OK ||
        fluid_settings_setnum(renderSettings, "synth.gain", kGain) != FLUID_OK)
      return false;
    sampleRate = rate;
    keeper = new_fluid_synth(keeperSettings);
    if (!keeper) return false;
    // Without a program reset the keeper selects no instrument, so it keeps no samples.
    const int id = fluid_synth_sfload(keeper, file.c_str(), 0);
    if (id == FLUID_FAILED) return false;
    soundFont = fluid_synth_get_sfont_by_id(keeper, id);
    return soundFont != nullptr;
  }
};

SoundFontLibrary::SoundFontLibrary(const std::filesystem::path& soundFont, int sampleRate)
    : impl_(std::make_unique<Impl>()) {
  SilenceFluidSynth();
  if (!impl_->Load(soundFont, sampleRate)) impl_.reset();
}

SoundFontLibrary::~SoundFontLibrary() = default;

bool SoundFontLibrary::ok() const { return impl_ != nullptr; }

struct TuneRender::State {
  const SoundFontLibrary::Impl* library = nullptr;
  std::shared_ptr<const MidiFile> midi;
  int sampleRate = 0;
  fluid_synth_t* synth = nullptr;
  bool fontAdded = false;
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
    if (synth) {
      // The soundfont is the library's: deleting the synth with it still installed would free it.
      if (fontAdded) fluid_synth_remove_sfont(synth, library->soundFont);
      delete_fluid_synth(synth);
    }
  }

  std::size_t Seconds(double s) const { return static_cast<std::size_t>(s * sampleRate); }

  bool Start() {
    synth = new_fluid_synth(library->renderSettings);
    if (!synth) return false;
    if (fluid_synth_add_sfont(synth, library->soundFont) == FLUID_FAILED) return false;
    fontAdded = true;
    if (fluid_synth_program_reset(synth) != FLUID_OK) return false;
    player = new_fluid_player(synth);
    if (!player) return false;
    watch.synth = synth;
    return fluid_player_set_playback_callback(player, WatchEvent, &watch) == FLUID_OK &&
           fluid_player_add_mem(player, midi->bytes.data(), midi->bytes.size()) == FLUID_OK &&
           fluid_player_play(player) == FLUID_OK;
  }

  bool RenderBlock() {
    std::array<std::int16_t, kBlockFrames * 2> block{};
    if (fluid_synth_write_s16(synth, kBlockFrames, block.data(), 0, 2, block.data(), 1, 2) != FLUID_OK) return false;
    pending.insert(pending.end(), block.begin(), block.end());
    for (int i = 0; i < kBlockFrames; ++i)
      if (std::abs(block[static_cast<std::size_t>(i) * 2]) > kQuiet ||
          std::abs(block[static_cast<std::size_t>(i) * 2 + 1]) > kQuiet)
        lastLoud = watch.frame + static_cast<std::size_t>(i) + 1;
    watch.frame += kBlockFrames;
    const std::size_t frame = watch.frame;

    bool moreNotes = false;
    if (!notesDone) {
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
        if (watch.held > 0 && fluid_synth_all_notes_off(synth, -1) != FLUID_OK) return false;
      } else if (midi->lastNoteTick && watch.sawNote && tick >= 0 &&
                 static_cast<std::uint32_t>(tick) >= *midi->lastNoteTick) {
        // The last note event has passed: with no note held, the notes end there, and
        // whatever follows is their release (or a rest the tune does not keep).
        if (watch.held == 0) {
          notesDone = true;
          notesEnd = watch.lastNoteFrame;
        }
      } else {
        moreNotes = midi->lastNoteTick.has_value();
      }
    } else {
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
  state->library = library.impl_.get();
  state->midi = std::move(midi);
  state->sampleRate = state->library->sampleRate;
  if (!state->Start()) return nullptr;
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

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
#include <vector>

#include <fluidsynth.h>

namespace mogpon {

namespace {

constexpr int kBlockFrames = 64;             // FluidSynth's own block size
constexpr double kGain = 0.4;                // twice the default: TimGM6mb is quiet, a dense chord still fits
constexpr int kQuiet = 32;                   // sample magnitude taken as silence in a release
constexpr double kQuietToStopSeconds = 0.25;  // the release is over after this much silence
constexpr double kMaxReleaseSeconds = 3.0;   // held by a pedal or a lingering voice: cut here
constexpr double kMaxNotesSeconds = 15 * 60.0;
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

// Every note event passes through here on its way to the synth, so the render knows when
// the last note ends and whether any note is still held.
struct NoteWatch {
  fluid_synth_t* synth = nullptr;
  std::size_t frame = 0;  // frames rendered before the current block
  std::size_t lastNoteFrame = 0;
  bool sawNote = false;
  int held = 0;
  std::array<std::array<std::uint8_t, 128>, 16> down{};
};

int WatchEvent(void* data, fluid_midi_event_t* event) {
  auto& watch = *static_cast<NoteWatch*>(data);
  const int type = fluid_midi_event_get_type(event);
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

// A standard MIDI file, also when wrapped in a RIFF "RMID" container. Empty if neither.
std::vector<char> ReadMidi(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error || size > kMaxFileBytes) return {};
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() >= 20 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "RMID", 4) == 0) {
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
      const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
      const std::size_t length = p[4] | (p[5] << 8) | (p[6] << 16) | (std::size_t{p[7]} << 24);
      if (std::memcmp(p, "data", 4) == 0) {
        const std::size_t end = std::min(bytes.size(), at + 8 + length);
        return std::vector<char>(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(end));
      }
      at += 8 + length + (length & 1);
    }
    return {};
  }
  if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0) return {};
  return bytes;
}

// FluidSynth writes its complaints to stderr; the game reports nothing about its sound.
void SilenceFluidSynth() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
  });
}

struct Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  Synth() = default;
  Synth(const Synth&) = delete;
  Synth& operator=(const Synth&) = delete;
  ~Synth() {
    if (player) {
      fluid_player_stop(player);
      delete_fluid_player(player);
    }
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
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

std::shared_ptr<const Pcm> RenderMidiFile(const std::filesystem::path& file, const std::filesystem::path& soundFont,
                                          int sampleRate, const std::atomic<bool>* cancel,
                                          const RenderProgress& progress) {
  const std::vector<char> midi = ReadMidi(file);
  if (midi.empty() || !Exists(soundFont) || sampleRate <= 0) return nullptr;
  SilenceFluidSynth();

  Synth fs;
  fs.settings = new_fluid_settings();
  if (!fs.settings) return nullptr;
  fluid_settings_setnum(fs.settings, "synth.sample-rate", sampleRate);
  fluid_settings_setnum(fs.settings, "synth.gain", kGain);
  fs.synth = new_fluid_synth(fs.settings);
  if (!fs.synth || fluid_synth_sfload(fs.synth, soundFont.c_str(), 1) == FLUID_FAILED) return nullptr;
  fs.player = new_fluid_player(fs.synth);
  if (!fs.player) return nullptr;
  NoteWatch watch;
  watch.synth = fs.synth;
  fluid_player_set_playback_callback(fs.player, WatchEvent, &watch);
  if (fluid_player_add_mem(fs.player, midi.data(), midi.size()) != FLUID_OK || fluid_player_play(fs.player) != FLUID_OK)
    return nullptr;

  const auto seconds = [sampleRate](double s) { return static_cast<std::size_t>(s * sampleRate); };
  auto pcm = std::make_shared<Pcm>();
  std::vector<std::int16_t>& out = pcm->samples;
  out.reserve(static_cast<std::size_t>(sampleRate) * 2 * 8);
  std::array<std::int16_t, kBlockFrames * 2> block{};
  bool notesDone = false;
  std::size_t notesEnd = 0;
  std::size_t lastLoud = 0;  // one past the last frame louder than kQuiet
  bool cut = false;
  std::size_t nextPart = seconds(1.0);

  for (;;) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return nullptr;
    fluid_synth_write_s16(fs.synth, kBlockFrames, block.data(), 0, 2, block.data(), 1, 2);
    out.insert(out.end(), block.begin(), block.end());
    for (int i = 0; i < kBlockFrames; ++i)
      if (std::abs(block[static_cast<std::size_t>(i) * 2]) > kQuiet ||
          std::abs(block[static_cast<std::size_t>(i) * 2 + 1]) > kQuiet)
        lastLoud = watch.frame + static_cast<std::size_t>(i) + 1;
    watch.frame += kBlockFrames;

    if (progress && !notesDone && watch.frame >= nextPart) {
      // The whole tune lasts at least to the last note heard so far, and to the last
      // sound: a part that long is safe to play.
      const std::size_t safe = std::max(watch.lastNoteFrame, lastLoud);
      if (safe > 0) {
        auto part = std::make_shared<Pcm>();
        part->samples.assign(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(safe * 2));
        part->endFrame = safe;
        part->complete = false;
        progress(std::move(part));
      }
      nextPart *= 2;
    }
    if (!notesDone) {
      const bool stopped = fluid_player_get_status(fs.player) != FLUID_PLAYER_PLAYING;
      const bool allSent = fluid_player_get_current_tick(fs.player) >= fluid_player_get_total_ticks(fs.player);
      if (stopped || allSent || watch.frame >= seconds(kMaxNotesSeconds)) {
        if (!watch.sawNote) return nullptr;
        notesDone = true;
        notesEnd = watch.held > 0 ? watch.frame : watch.lastNoteFrame;
        if (watch.held > 0) fluid_synth_all_notes_off(fs.synth, -1);
        fluid_player_stop(fs.player);
      }
      continue;
    }
    const std::size_t heardUntil = std::max(notesEnd, lastLoud);
    if (watch.frame >= heardUntil + seconds(kQuietToStopSeconds)) break;
    if (watch.frame >= notesEnd + seconds(kMaxReleaseSeconds)) {
      cut = true;
      break;
    }
  }

  const std::size_t frames = cut ? watch.frame : std::max(notesEnd, lastLoud);
  out.resize(frames * 2);
  if (cut) {
    // A release that would not end: fade it rather than stop dead.
    const std::size_t fade = std::min(frames - notesEnd, seconds(0.1));
    for (std::size_t i = 0; i < fade; ++i) {
      const double gain = static_cast<double>(i) / static_cast<double>(fade);
      for (std::size_t c = 0; c < 2; ++c) {
        std::int16_t& s = out[(frames - 1 - i) * 2 + c];
        s = static_cast<std::int16_t>(s * gain);
      }
    }
  }
  out.shrink_to_fit();
  pcm->endFrame = notesEnd;
  return pcm;
}

struct TuneRenderer::Keeper {
  Synth synth;
};

TuneRenderer::TuneRenderer(std::filesystem::path soundFont, int sampleRate)
    : keeper_(std::make_unique<Keeper>()), soundFont_(std::move(soundFont)), sampleRate_(sampleRate) {
  SilenceFluidSynth();
  Synth& keep = keeper_->synth;
  keep.settings = new_fluid_settings();
  if (keep.settings) keep.synth = new_fluid_synth(keep.settings);
  if (keep.synth && Exists(soundFont_)) fluid_synth_sfload(keep.synth, soundFont_.c_str(), 0);
}

TuneRenderer::~TuneRenderer() = default;

std::shared_ptr<const Pcm> TuneRenderer::Render(const std::filesystem::path& file, const std::atomic<bool>* cancel,
                                                const RenderProgress& progress) const {
  return RenderMidiFile(file, soundFont_, sampleRate_, cancel, progress);
}

}  // namespace mogpon

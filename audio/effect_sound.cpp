/*
 * Turns a WAV file into 16-bit samples at the mix's rate, makes the alert chime, and mixes effects
 * into a 32-bit buffer. LoadEffect reads the file and lets SDL parse it, then Convert checks the
 * sizes before it allocates and converts. A voice holds a shared reference to its sound and gives
 * it up once the last frame is mixed. Start moves the effect that plays into a fading slot and
 * puts the new one in slot 0, and MixInto adds every occupied slot to what the buffer already
 * holds.
 */
#include "audio/effect_sound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include <SDL.h>

#include "audio/sound_engine.h"
#include "audio/sound_file_bytes.h"

namespace mogpon {

namespace {

// Four bytes a frame, 16-bit stereo: at 44100 Hz, 30 seconds come to 5,292,000 bytes.
constexpr std::uint64_t kMostConvertedBytes = std::uint64_t{kLongestEffectSeconds} * kSampleRate * 4;

// The room SDL's conversion asks for and what it makes, both within the limits.
bool ConversionFits(const SDL_AudioSpec& spec, std::uint32_t bytes, const SDL_AudioCVT& cvt, int channels) {
  const auto frameBytes = static_cast<std::uint64_t>(SDL_AUDIO_BITSIZE(spec.format)) / 8 * spec.channels;
  if (frameBytes == 0 || spec.freq <= 0) return false;
  const std::uint64_t frames = bytes / frameBytes;
  // The added frame allows for rounding. At 44100 Hz, 1000 bytes of 8-bit mono at 1 Hz would
  // become 44,100,001 frames, or 88,200,002 bytes, and are refused.
  const std::uint64_t converted = (frames * kSampleRate / static_cast<std::uint64_t>(spec.freq) + 1) * 2 * channels;
  // SDL converts in place and may need len_mult times the input as working room, even when the
  // result is smaller; cvt.len is an int, hence the int limit.
  const std::uint64_t room = std::uint64_t{bytes} * static_cast<std::uint64_t>(std::max(1, cvt.len_mult));
  return converted <= kMostConvertedBytes && room <= std::uint64_t{std::numeric_limits<int>::max()} &&
         room <= 4 * kMostConvertedBytes + kMostEffectBytes;
}

// Returns null when SDL cannot convert the format, the limits are passed, or less than one whole
// frame comes out, so a sound that is returned has at least one frame.
std::shared_ptr<const EffectSound> Convert(const SDL_AudioSpec& spec, const Uint8* data, Uint32 bytes) {
  SDL_AudioCVT cvt{};
  const Uint8 channels = spec.channels == 1 ? 1 : 2;
  const int needed =
      SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, channels, kSampleRate);
  if (needed < 0 || bytes == 0 || !ConversionFits(spec, bytes, cvt, channels)) return nullptr;
  std::vector<Uint8> buffer(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
  std::copy_n(data, bytes, buffer.begin());
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(bytes);
  if (needed != 0 && SDL_ConvertAudio(&cvt) != 0) return nullptr;
  // With no conversion needed SDL_ConvertAudio is not called, so the length is that of the input
  // and not len_cvt.
  const std::size_t length = needed == 0 ? bytes : static_cast<std::size_t>(cvt.len_cvt);
  const std::size_t frameBytes = 2u * channels;
  if (length < frameBytes) return nullptr;
  auto sound = std::make_shared<EffectSound>();
  sound->channels = channels;
  // The division drops an incomplete last frame: 10 bytes of stereo give 2 frames, 4 samples.
  sound->samples.resize(length / frameBytes * channels);
  std::copy_n(buffer.data(), sound->samples.size() * 2, reinterpret_cast<Uint8*>(sound->samples.data()));
  return sound;
}

}  // namespace

std::shared_ptr<const EffectSound> LoadEffect(const std::filesystem::path& file) {
  const std::string bytes = ReadSoundFile(file, kMostEffectBytes);
  if (!RiffChunk(bytes, "WAVE")) return nullptr;
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close the stream whether or not the load succeeds; the stream reads straight
  // from bytes, which must stay alive until then.
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &spec, &data, &length))
    return nullptr;
  auto sound = Convert(spec, data, length);
  SDL_FreeWAV(data);
  return sound;
}

std::vector<std::int16_t> AlertSound(int sampleRate) {
  // Two bell-like tones, high then low, each with a quick attack and an exponential decay.
  struct Tone {
    double start, length, frequency;
  };
  // The tones overlap from 0.09 to 0.11 s, and the second ends at 0.26 s, which is kLength.
  constexpr Tone kTones[] = {{0.0, 0.11, 1318.5}, {0.09, 0.17, 987.8}};
  constexpr double kLength = 0.26;
  constexpr double kAmplitude = 0.3 * 32767;
  constexpr double kAttack = 0.004;

  const auto frames = static_cast<std::size_t>(kLength * sampleRate);
  std::vector<std::int16_t> samples(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    double value = 0;
    for (const Tone& tone : kTones) {
      const double local = t - tone.start;
      if (local < 0 || local >= tone.length) continue;
      // A 4 ms rise, a decay towards e^-4 (about 0.018), and a 4 ms fall to zero, so neither end
      // clicks.
      const double envelope = std::min(1.0, local / kAttack) * std::exp(-4.0 * local / tone.length) *
                              std::min(1.0, (tone.length - local) / kAttack);
      const double phase = 2 * std::numbers::pi * tone.frequency * local;
      value += envelope * (std::sin(phase) + 0.2 * std::sin(2 * phase));
    }
    // The overtone and the overlap can take the sum past 1, so it is clamped before scaling.
    const auto sample = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * kAmplitude));
    samples[i * 2] = samples[i * 2 + 1] = sample;
  }
  return samples;
}

void EffectVoice::Start(std::shared_ptr<const EffectSound> sound) {
  FadeAll();
  voices_[0] = {std::move(sound)};
}

void EffectVoice::FadeAll() {
  Playing& current = voices_[0];
  if (!current.sound) return;
  const std::size_t left = current.sound->frames() - current.position;
  const auto room = std::find_if(voices_.begin() + 1, voices_.end(), [](const Playing& p) { return !p.sound; });
  if (left > 0 && room != voices_.end()) {
    *room = std::move(current);
    // Never longer than what is left of the sound: with 100 frames to go the fade takes 100, so
    // Mix does not read past the end.
    room->fadeLength = std::min(kFadeFrames, left);
  }
  current = {};
}

void EffectVoice::MixInto(std::int32_t* out, std::size_t frames) {
  for (Playing& voice : voices_)
    if (voice.sound) Mix(voice, out, frames);
}

void EffectVoice::Mix(Playing& voice, std::int32_t* out, std::size_t frames) {
  const EffectSound& sound = *voice.sound;
  const auto fade = static_cast<std::int32_t>(voice.fadeLength);
  const std::size_t left = fade ? voice.fadeLength - voice.faded : sound.frames() - voice.position;
  const std::size_t n = std::min(frames, left);
  const std::int16_t* from = sound.samples.data() + voice.position * sound.channels;
  // Zero for mono, so both sides read the same sample.
  const std::size_t right = sound.channels - 1;
  for (std::size_t i = 0; i < n; ++i) {
    std::int32_t l = from[i * sound.channels], r = from[i * sound.channels + right];
    if (fade) {
      // Falls by one each frame: a 256-frame fade starts at 255/256 and ends at 0, and faded
      // carries it on across buffers.
      const auto gain = fade - 1 - static_cast<std::int32_t>(voice.faded + i);
      l = l * gain / fade;
      r = r * gain / fade;
    }
    out[i * 2] += l;
    out[i * 2 + 1] += r;
  }
  voice.position += n;
  voice.faded += fade ? n : 0;
  // Reached at the end of the sound or of its fade; emptying the slot lets a later cut use it and
  // Idle become true.
  if (n == left) voice = {};
}

bool EffectVoice::Idle() const {
  return std::none_of(voices_.begin(), voices_.end(), [](const Playing& p) { return p.sound; });
}

}  // namespace mogpon

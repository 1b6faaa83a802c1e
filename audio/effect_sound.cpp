/*
 * Reads a WAV file through SDL and converts it in one buffer to 16-bit samples at the mix's rate.
 */
#include "audio/effect_sound.h"

#include <algorithm>

#include <SDL.h>

#include "audio/mix_format.h"

namespace mogpon {

std::shared_ptr<const EffectSound> LoadEffect(const std::filesystem::path& file) {
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.c_str(), &spec, &data, &bytes)) return nullptr;
  std::shared_ptr<EffectSound> sound;
  SDL_AudioCVT cvt{};
  const Uint8 channels = spec.channels == 1 ? 1 : 2;
  const int needed = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, channels, kSampleRate);
  if (needed >= 0 && bytes > 0) {
    // SDL converts in place and the data may grow on the way, so the buffer has len_mult times the
    // file's bytes.
    std::vector<Uint8> buffer(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::copy_n(data, bytes, buffer.begin());
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(bytes);
    const bool converted = needed == 0 || SDL_ConvertAudio(&cvt) == 0;
    // With needed at 0 no conversion ran and len_cvt was not filled in, so the length is the
    // file's own.
    const std::size_t length = needed == 0 ? bytes : static_cast<std::size_t>(cvt.len_cvt);
    const std::size_t frameBytes = 2u * channels;
    if (converted && length >= frameBytes) {
      sound = std::make_shared<EffectSound>();
      sound->channels = channels;
      // Whole frames only: 7 bytes of stereo give 7 / 4 = 1 frame, so 2 samples.
      sound->samples.resize(length / frameBytes * channels);
      std::copy_n(buffer.data(), sound->samples.size() * 2, reinterpret_cast<Uint8*>(sound->samples.data()));
    }
  }
  SDL_FreeWAV(data);
  return sound;
}

}  // namespace mogpon

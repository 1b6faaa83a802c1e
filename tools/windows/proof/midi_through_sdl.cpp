// Plays a MIDI file with FluidSynth through SDL's audio, as the game does:
//   midi_through_sdl SOUNDFONT MIDI
// With SDL_AUDIODRIVER=disk, SDL writes what it plays to SDL_DISKAUDIOFILE.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <fluidsynth.h>

#include <cstdio>

namespace {

void Render(void* synth, Uint8* stream, int bytes) {
  // A stereo frame is two 4-byte floats, so a buffer of 1024 frames arrives as 8192 bytes.
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  // Both channels go into the one interleaved buffer: left from sample 0, right from sample 1,
  // each stepping by 2.
  fluid_synth_write_float(static_cast<fluid_synth_t*>(synth), frames, stream, 0, 2, stream, 1, 2);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: midi_through_sdl SOUNDFONT MIDI\n");
    return 2;
  }
  SDL_SetMainReady();
  if (SDL_Init(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  fluid_settings_t* settings = new_fluid_settings();
  // The player's clock counts rendered samples, so the song moves on only as Render is called. The
  // settings must be in place before the synth and player are made from them.
  fluid_settings_setstr(settings, "player.timing-source", "sample");
  fluid_settings_setnum(settings, "synth.sample-rate", 44100);
  fluid_synth_t* synth = new_fluid_synth(settings);
  fluid_player_t* player = new_fluid_player(synth);
  if (fluid_synth_sfload(synth, argv[1], 1) == FLUID_FAILED || fluid_player_add(player, argv[2]) == FLUID_FAILED) {
    std::fprintf(stderr, "FluidSynth could not load %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = 1024;
  wanted.callback = Render;
  wanted.userdata = synth;
  // With no allowed changes, SDL converts for the hardware itself, and Render can rely on stereo
  // floats at 44100 Hz.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device == 0) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 1;
  }
  std::printf("audio driver: %s\n", SDL_GetCurrentAudioDriver());
  fluid_player_play(player);
  // The device opens paused; until this call nothing is rendered and the loop below would not end.
  SDL_PauseAudioDevice(device, 0);
  while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) SDL_Delay(20);
  // Closing the device ends the callbacks, which must happen before the synth they use is deleted.
  SDL_CloseAudioDevice(device);
  delete_fluid_player(player);
  delete_fluid_synth(synth);
  delete_fluid_settings(settings);
  SDL_Quit();
  return 0;
}

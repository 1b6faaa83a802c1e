#include "audio/music_cues.h"

#include "audio/sound_names.h"

namespace mogpon {

namespace {

// Closes what the player has open and opens the tune in its place, stopped at its top.
void Reopen(MusicPlayer& player, const char* tune) {
  player.Command("close");
  player.DeviceType = kSequencer;
  player.FileName = tune;
  player.Command("open");
}

}  // namespace

void OpenTitleTune(MusicPlayer& main) {
  main.DeviceType = kSequencer;
  main.FileName = kTitleTune;
  main.Command("open");
}

void StartGameMusic(MusicPlayer& main, bool ownTune) {
  if (ownTune) Reopen(main, kGameTune);
  main.Notify = true;
  main.Command("prev");
  main.Command("play");
}

void RestartTitleTune(MusicPlayer& main) {
  Reopen(main, kTitleTune);
  main.Notify = true;
  main.Command("play");
}

void PlayFanfare(MusicPlayer& score) {
  Reopen(score, kScoreTune);
  score.Notify = true;
  score.Command("prev");
  score.Command("play");
}

}  // namespace mogpon

#pragma once
// What the windows ask of their music players at each moment of the game, in one place
// for the windows and the tests that play their music on the real engine.
//
// The main window's Done handler calls RestartTitleTune, so every end of a play brings the
// title tune back from its top. The high-score window plays its fanfare once.

#include "audio/music_player.h"

namespace mogpon {

// The main window's load: the title tune open, stopped at its top, not yet playing.
void OpenTitleTune(MusicPlayer& main);

// The start button: the game's own tune instead of the open one when the game has one
// (GameSettings::HasOwnTune), then from its top, with Done armed.
void StartGameMusic(MusicPlayer& main, bool ownTune);

// The main window's Done handler: the title tune again from its top, with Done armed.
void RestartTitleTune(MusicPlayer& main);

// The high-score window's load: its own tune from the top, once.
void PlayFanfare(MusicPlayer& score);

}  // namespace mogpon

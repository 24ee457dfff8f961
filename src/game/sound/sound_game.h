// The sound effects' ties to the game: the start that links the terrain's sounds, the per-frame sound step with
// the world music, and the sound switches read from the menu's options.
#pragma once

// Starts the sound layer at 44100 Hz; on failure the game runs mute. The terrain's sounds (the dent of a hard
// landing, the palette animation's ambient sounds) are linked to the effects first.
void soundInit();
// The per-frame sound step: world music replay, the vehicle's looping sounds, channel volumes.
void soundQuant();
// soundApplyOptions from the current menu options 26, 30 and 31.
void soundApplyMenuOptions();
// soundGameStart from the current menu options 0, 1 and 2.
void soundGameStartMenuOptions();

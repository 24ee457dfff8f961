// The game frame's globals (the game view puts them back at the program reset) and the game view's links.
#include "core/frame_state.h"

#include "core/game_view_links.h"

int32_t pauseState = 0;
int32_t frameCount = 0;
int32_t fpsFrames = 0, fpsStart = 0;
char fpsText[20] = {};
int32_t fullRedraw = 1;
int32_t skipOverlays = 1;
int32_t interfacePaletteHold = 0;
GameViewLinks gameViewLinks;

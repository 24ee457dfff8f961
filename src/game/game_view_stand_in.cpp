// Stand-in: the game view's pointer and the game frame's pause state.
#include "game/game_view_stand_in.h"

iGameMap* iGameMapPtr = nullptr;
int32_t pauseState = 0;

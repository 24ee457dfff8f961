// Stand-in: the cycle games are not built yet; starting or ending one changes nothing (the game's words stay as read).
#include "universe/cycle_game.h"

void ektCycleGameStart(ektBunch*) {}
void ektCycleGameEnd(ektBunch*) {}

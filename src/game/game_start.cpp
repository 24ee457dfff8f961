// The game's start-up and shutdown (the game's run-time objects are not built yet: nothing runs).
#include <cstdio>

#include "game/edition.h"
#include "lib/zurur/xgame.h"

int gameInit() {
    std::printf("tovrels (%s): the game's run-time objects are not built yet.\n", gameEdition.name);
    return -1;
}

void gameDone() {}

// Stand-in: the start of a HARVEST until the fly farmers' own code is built (the score list is set up, no fly
// farmer appears).
#include "universe/cycle_game.h"
#include "universe/ekt_random.h"
#include "universe/ekt_travel_util.h"

void ektBunch::startHarvest() {
    ektCycleGame* g = ektCurrentGame(this);
    if (!g)
        return;
    g->goodsLeft = g->entryValue = g->finishers = g->count = 0;
    if (!g->scores)
        g->scores = new uint8_t[ektScoreListSize]();
    g->scores[0] = static_cast<uint8_t>(3 + ektRandom(5));
    g->count = 1;
}

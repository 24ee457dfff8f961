// Stand-in: the cycle games are not built yet; starting or ending one changes nothing, no race admits a rival and
// a rival delivers nothing.
#include "universe/cycle_game.h"

int RaceWaitBase = 300;

void ektCycleGameStart(ektBunch*) {}
void ektCycleGameEnd(ektBunch*) {}

// The races' queries and a rival's delivery: no race is ever open and nothing is delivered yet.
#include "universe/universe_state.h"

int ektBunch::nextRaceStartsAt(const char*) { return 0; }
int ektBunch::raceOpenAt(const char*, ektCycleGame*& game) {
    game = nullptr;
    return 0;
}
int ektBunch::raceStartSignal(ektTovrel*) { return 0; }
int ektTovrel::joinRace(ektCycleGame*) { return 0; }
int ektTovrel::gameDelivery(ektBunch*, const char*) { return 0; }

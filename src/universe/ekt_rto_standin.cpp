// Stand-in: the town-visit entry points (only the world close and the return to the Gamer's world are made).
#include "universe/ekt_rto_standin.h"

#include "core/current_world.h"
#include "game/data/world_life.h"
#include "core/world_open.h"
#include "universe/universe_state.h"

namespace {
// The towns leave CurrentWorld at -1; the Gamer's world is the world to come back to.
void backToGamerWorld() {
    if (Gamer && Gamer->world)
        CurrentWorld = Gamer->world->index;
    else if (CurrentWorld < 0)
        CurrentWorld = 0;
}
}  // namespace

void ektEnterEscave() {
    if (world_is_open)
        close_world();
}

void ektFirstEscaveEnter(int) { backToGamerWorld(); }

ektWorld* ektTownLeave() {
    backToGamerWorld();
    return CurrentWorld >= 0 && CurrentWorld < 10 ? WorldTable[CurrentWorld] : nullptr;
}

void createDiagenDispatcher() {}

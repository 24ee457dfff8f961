// Stand-in: the universe's entry points of the run-time objects (only the world open and close are made).
#include "universe/ekt_rto_standin.h"

#include "game/current_world.h"
#include "game/loading_banner.h"
#include "game/music_tracks.h"
#include "game/world_life.h"
#include "game/world_open.h"
#include "terrain/world_palette.h"

namespace {
// The world the player was in before entering a town (the towns leave CurrentWorld at -1).
int worldBeforeTown = 0;
void backToWorld() {
    if (CurrentWorld < 0)
        CurrentWorld = worldBeforeTown;
}
}  // namespace

void uniTovrPrepare() {}

int ektPrepareWorld(int) {
    backToWorld();
    return CurrentWorld;
}
void ektLoadWorld() { open_world(); }
void ektPlaceTovrels() { musicPlayWorld(); }

void ektEnterWorld() {
    drawLoadingBanner(1);
    backToWorld();
    open_world();
    set_world_palette();
}

void ektEnterEscave() {
    if (CurrentWorld >= 0)
        worldBeforeTown = CurrentWorld;
    if (world_is_open)
        close_world();
}

void ektFirstEscaveEnter(int) {
    if (CurrentWorld >= 0)
        worldBeforeTown = CurrentWorld;
}
void createDiagenDispatcher() {}

// Stand-in: the universe's entry points of the run-time objects (the universe's files are read, the world
// opens at its centre and closes).
#include "universe/ekt_rto_standin.h"

#include "game/current_world.h"
#include "game/loading_banner.h"
#include "game/music_tracks.h"
#include "game/world_life.h"
#include "game/world_open.h"
#include "game/view_state.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit_standin.h"
#include "universe/universe_files.h"

namespace {
// The world the player was in before entering a town (the towns leave CurrentWorld at -1).
int worldBeforeTown = 0;
void backToWorld() {
    if (CurrentWorld < 0)
        CurrentWorld = worldBeforeTown;
}
}  // namespace

// Only the universe's files are read (once per run): the worlds, their towns and the towns' production cycles,
// which choose the cycle palettes of the first worlds.
void uniTovrPrepare() {
    static bool read = false;
    if (!read)
        ektReadNewUniverseOrAbort();
    read = true;
}

int ektPrepareWorld(int) {
    backToWorld();
    return CurrentWorld;
}
void ektLoadWorld() { open_world(); }
// The player's vehicle is a bare unit (not placed, no model, no motion), which lets the
// frame run its palette steps; the view stands over it, and the world change loads the rows.
void ektPlaceTovrels() {
    static TovrelUnit player;
    actionDispatcher.playerUnit = &player;
    if (vMap) {
        ViewState::cameraX = MAP_WIDTH / 2;
        ViewState::cameraY = MapRows / 2;
        vMap->flush();
        vMap->changeWorld(CurrentWorld >= 0 ? CurrentWorld : 0);
    }
    musicPlayWorld();
}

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

// World entry: the departure settlement before a world loads, the world's opening, its cycle palette and the
// vehicles put onto the map.
#include "universe/ekt_world_entry.h"

#include <algorithm>
#include <cstring>

#include "core/current_world.h"
#include "universe/loading_banner.h"
#include "core/music_tracks.h"
#include "universe/universe_links.h"
#include "core/world_open.h"
#include "network/net_connect.h"
#include "universe/palette_prepare.h"
#include "terrain/world_palette.h"
#include "universe/player_words.h"
#include "universe/unit_links.h"
#include "universe/ekt_town_visit.h"
#include "universe/ekt_setup.h"
#include "universe/universe_state.h"

namespace {

ektWorld* currentWorldRecord() { return CurrentWorld >= 0 && CurrentWorld < 10 ? WorldTable[CurrentWorld] : nullptr; }

}  // namespace

void ektFinishedWorldRule(ektTovrel* t) {
    if (!t->car || t->car->colour < 0 || t->car->colour > 2 || t->kind == EKT_FORMER_GAMER)
        return;
    const ektWorld* w = WorldTable[t->car->colour];
    const ektEscave* main = w ? w->mainTown() : nullptr;
    if (!main || !main->bunch || !ektBunchIsFinished(main->bunch))
        return;
    t->car->colour = 3;
    if (t->kind == EKT_TRADER)
        t->kind = EKT_BANDIT;
}

namespace {

// The current cycle's palette into the screen, world, fade and first work palettes, with the view factor.
void setCyclePalette(int w, int cycle) {
    WorldCycleIndex = cycle;
    shade_world_palette();
    if (CyclePalettes && cycle >= 0 && cycle < CyclePaletteCount) {
        const uint8_t* p = CyclePalettes[cycle];
        std::memcpy(CurrentPalette, p, PALETTE_SIZE);
        for (uint8_t* dst : {WorldPalette, FadePalette, WorkPalette1})
            if (dst)
                std::memcpy(dst, p, PALETTE_SIZE);
    } else {
        // A world without cycle palettes gets its own palette back.
        set_world_palette();
    }
    // The factor table holds three cycles per world.
    WorldCycleFactor = WorldCycleFactorTable[w][std::clamp(cycle, 0, 2)];
}

}  // namespace

ektWorld* ektPrepareWorld(int loaded) {
    if (!loaded)
        ArrivalCarType = -1;
    return ektTownLeave();
}

void ektLoadWorld() { universeOpenWorld(); }

void ektPlaceTovrels() {
    ektWorld* world = currentWorldRecord();
    if (Gamer) {
        ektTown* town = Gamer->escave ? static_cast<ektTown*>(Gamer->escave) : Gamer->spot;
        if (net_game_on) {
            // The town's spawn point, away from its gates (a vehicle made on a gate drives straight back in);
            // a town without one gives its own point.
            int32_t x = town ? town->x : Gamer->x;
            int32_t y = town ? town->y : Gamer->y;
            if (town) universeFindPlaceSpawn(town->name.c_str(), x, y);
            universeCreateAtPoint(Gamer, x, y, 1);
        } else if (Gamer->escave) {
            universeCreateFromEscave(Gamer, Gamer->escave, 1);
        } else if (Gamer->spot) {
            universeCreateFromSpot(Gamer, Gamer->spot, 1);
        } else {
            universeCreateAtPoint(Gamer, Gamer->x, Gamer->y, 1);
        }
    }
    for (ektElement* e = ElementList; e && world; e = e->next) {
        if (e->type != 2)
            continue;
        auto* t = static_cast<ektTovrel*>(e);
        if (t->kind == EKT_GAMER || t->world != world || !ektStatusOnMap(t->status))
            continue;
        ektFinishedWorldRule(t);
        universeCreateAtPoint(t, t->x, t->y, 0);
    }
    musicPlayWorld();
}

void ektEnterWorld() {
    drawLoadingBanner(1);
    world_is_active = 1;
    terrainLoadRequest = 1;
    // The town screens leave no current world: the Gamer's world is the one to open.
    if (CurrentWorld < 0 && Gamer && Gamer->world)
        CurrentWorld = Gamer->world->index;
    universeOpenWorld();
    ektWorld* world = currentWorldRecord();
    if (world && world->escaveCount > 0) {
        const ektBunch* b = world->mainTown()->bunch;
        CurrentCycle = b ? b->currentCycle : 0;
        const ektEscave* gamerMain = Gamer && Gamer->world ? Gamer->world->mainTown() : nullptr;
        NoCycleLeft = gamerMain && gamerMain->bunch && ektBunchIsFinished(gamerMain->bunch) ? 1 : 0;
        setCyclePalette(CurrentWorld, CurrentCycle);
    } else {
        CurrentCycle = 0;
        NoCycleLeft = 0;
        set_world_palette();
    }
    ektTownLeave();
    world = currentWorldRecord();
    CurrentTownName = world && world->mainTown() ? world->mainTown()->name : std::string();
    if (!TownTransition.empty()) {
        TownTransition.clear();
        return;
    }
    ektPlaceTovrels();
}

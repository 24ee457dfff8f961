// The start of a HARVEST game: its running words, its score list and the fly farmers of its supply.
#include "core/current_world.h"
#include "core/world_open.h"
#include "network/net_connect.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_bunch.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_random.h"
#include "universe/world_table.h"
#include "world/sky_farmer.h"

namespace {

constexpr int FARMER_CROP = 20;

// Appends a fly farmer that did not come from the constructor's draws to the world's list.
void appendFarmer(ektWorld* world, int x, int y, int dx, int dy, int crop) {
    auto* f = new ektFlyFarmer;
    f->world = world;
    f->crop = crop;
    f->x = x;
    f->y = y;
    f->dx = dx;
    f->dy = dy;
    f->steps = 0;
    f->cropLeft = FARMER_CROP;
    f->link(world->flyFarmers);
}

}  // namespace

void ektBunch::startHarvest() {
    if (CycleCheckRequest && !CycleSwitched)
        CycleSwitched = 1;
    if (cycleCount <= 0 || !cycles)
        return;
    ektCycleGame* g = cycles[currentCycle].game;
    if (!g)
        return;
    g->goodsLeft = g->entryValue = g->finishers = g->count = 0;
    if (!g->scores)
        g->scores = new uint8_t[ektScoreListSize]();
    g->scores[0] = static_cast<uint8_t>(3 + ektRandom(5));
    g->count = 1;
    if (net_game_on)
        return;
    ektWorld* world = escave ? escave->world : nullptr;
    if (!world)
        return;
    for (int i = 0; i < g->supply; ++i) {
        if (world->index == CurrentWorld && world_is_open) {
            const uint32_t r1 = ektRandomValue();
            const uint32_t r2 = ektRandomValue();
            const uint32_t r3 = ektRandomValue();
            const uint32_t r4 = ektRandomValue();
            const int x = world->width > 0 ? static_cast<int>(r4 % static_cast<uint32_t>(world->width)) : 0;
            const int y = world->height > 0 ? static_cast<int>(r3 % static_cast<uint32_t>(world->height)) : 0;
            const int dx = 2 - static_cast<int>(r2 % 5);
            const int dy = 2 - static_cast<int>(r1 % 5);
            // Without a patrol on the map the fly farmer stays with the universe, from the same draws.
            if (!create_sky_farmer(x, y, dx, dy, g->goods, FARMER_CROP, 0))
                appendFarmer(world, x, y, dx, dy, g->goods);
        } else {
            auto* f = new ektFlyFarmer(world, g->goods);
            f->steps = 0;
            f->cropLeft = FARMER_CROP;
            f->link(world->flyFarmers);
        }
    }
}

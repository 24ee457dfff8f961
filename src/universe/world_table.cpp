// The universe's world table, shops, and the release of worlds and towns.
#include "universe/world_table.h"

#include "universe/ekt_actors.h"
#include "universe/ekt_random.h"
#include "world/universe_calls.h"

// Keeps the ten-slot table of worlds and handles the making and release of what hangs from it. A
// new shop gets its price table at once, sized by the item types known at that moment. Release
// works by ownership: a town takes its shop, treasure and goods links with it, a world its items
// and fly farmers.
ektWorld* WorldTable[10] = {};
int worldNoCycleLeft = 0;
int CurrentCycle = 0;

int aciGetWorldState() { return CurrentCycle; }

ektShop* ektNewShop() {
    auto* shop = new ektShop;
    int n = ItemTypeCount;
    shop->typeCount = n;
    shop->prices = new int32_t[3 * static_cast<size_t>(n)]();
    shop->flags = new uint8_t[n]();
    int32_t* demand = shop->demandRow();
    for (int t = 0; t < n; ++t) {
        uint32_t r1 = ektRandomValue();
        uint32_t r2 = ektRandomValue();
        // Bit 0 comes from the second draw and the upper half, 0 to 2, from the first: draws 5 and
        // 7 give 0x20001.
        demand[t] = static_cast<int32_t>((r2 & 1) | ((r1 % 3) << 16));
    }
    return shop;
}

void ektFreeShop(ektShop* shop) {
    if (!shop)
        return;
    ektFreeList(shop->cars);
    ektFreeItemList(shop->items);
    delete[] shop->prices;
    delete[] shop->flags;
    delete shop;
}

void ektFreeTown(ektTown* town) {
    ektFreeShop(town->shop);
    ektFreeItemList(town->treasure);
    ektFreeList(town->goods);
    ektFreeList(town->incoming);
    delete town;
}

// The three arrays hold pointers only, so the towns and passages they point to are not deleted
// here.
void ektFreeWorld(ektWorld* world) {
    delete[] world->escaves;
    delete[] world->spots;
    delete[] world->passages;
    ektFreeItemList(world->items);
    while (world->flyFarmers) {
        ektFlyFarmer* f = world->flyFarmers;
        world->flyFarmers = static_cast<ektFlyFarmer*>(f->next);
        delete f;
    }
    delete world;
}

// The world's glory places take a world's map size by this.
static const bool worldMapSizeLinked = [] {
    worldUniverseCalls.worldSize = [](int world, int& width, int& height) {
        // An index outside 0..9 or an empty slot reports a size of 0 by 0.
        const ektWorld* w = world >= 0 && world < 10 ? WorldTable[world] : nullptr;
        width = w ? w->width : 0;
        height = w ? w->height : 0;
    };
    return true;
}();

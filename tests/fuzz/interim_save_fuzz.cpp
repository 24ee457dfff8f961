// Fuzz target of the interim saved-game file's reader: the input is the file, in a folder holding the test universe.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/current_world.h"
#include "core/game_random.h"
#include "fixtures/saved_universe_folder.h"
#include "game/data/interim_save.h"
#include "terrain/world_palette.h"
#include "universe/interface_lists.h"
#include "universe/universe_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fixtures::enterSavedUniverseFolder() || size > (1u << 20))
        return 0;
    if (std::FILE* f = std::fopen("fuzz_save.dat", "wb")) {
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    gameRandomState = 83;
    CurrentWorld = 0;
    interimLoadGame("fuzz_save.dat");
    free_world_palettes();
    ektFreeUniverse();
    for (ektActInt** list : {&aciShopItems, &aciShopCars, &aciGamerItems, &aciGamerCar, &aciPendingItems, &aciOfferItems})
        ektFreeActIntList(*list);
    return 0;
}

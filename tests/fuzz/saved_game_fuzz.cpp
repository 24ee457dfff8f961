// Fuzz target of the saved-game file's reader: the input is the file (head, packed or plain body, every block), in a
// folder holding the test universe. A file that reads whole is packed in place afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/current_world.h"
#include "core/game_random.h"
#include "fixtures/saved_universe_folder.h"
#include "interface/aci_save_game.h"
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
    aciLoadSaveFile("fuzz_save.dat");
    aciUnPackSave("fuzz_save.dat");
    free_world_palettes();
    ektFreeUniverse();
    for (ektActInt** list : {&aciShopItems, &aciShopCars, &aciGamerItems, &aciGamerCar, &aciPendingItems, &aciOfferItems})
        ektFreeActIntList(*list);
    return 0;
}

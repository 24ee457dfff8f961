// Fuzz target of the interim saved-game file's reader: the input is the file, in a folder holding the test universe.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/current_world.h"
#include "core/game_random.h"
#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "game/data/interim_save.h"
#include "terrain/world_palette.h"
#include "universe/interface_lists.h"
#include "universe/universe_state.h"

namespace {

bool enterUniverseFolder() {
    static fixtures::TempDir dir;
    static const bool ready = [] {
        // The test universe with the two tasks of the universe block's seeds.
        fixtures::UniversePrmSet set = fixtures::testUniverse();
        set.tabutask.push_back({"VigBoo", "100", "1", "1", "SPOT", "B-Zone", "DELIVER_ONE", "2", "Item25", "1", "Item26",
                                "2", "Mandar", "3"});
        set.tabutask.push_back({"200", "1", "1", "TOVREL", "KILL", "0", "Mandar", "0"});
        fixtures::writeUniverse(dir.path(), set);
        return chdir(dir.path().c_str()) == 0;
    }();
    return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!enterUniverseFolder() || size > (1u << 20))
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

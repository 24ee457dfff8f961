// Fuzz target of the universe block reader over any bytes, in a folder holding the test universe's files.
#include <cstddef>
#include <cstdint>

#include "core/current_world.h"
#include "core/game_random.h"
#include "fixtures/saved_universe_folder.h"
#include "terrain/world_palette.h"
#include "universe/universe_save.h"
#include "universe/universe_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fixtures::enterSavedUniverseFolder() || size > (1u << 20))
        return 0;
    gameRandomState = 83;
    CurrentWorld = 0;
    XReader in(data, size);
    ektLoadUniverse(in);
    free_world_palettes();
    ektFreeUniverse();
    return 0;
}

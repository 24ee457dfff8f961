// Fuzz target of the universe block reader over any bytes, in a folder holding the test universe's files.
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "core/current_world.h"
#include "core/game_random.h"
#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "terrain/world_palette.h"
#include "universe/universe_save.h"
#include "universe/universe_state.h"

namespace {

// The parameter files and palettes the load reads again, written once; the working directory stays there.
bool enterUniverseFolder() {
    static fixtures::TempDir dir;
    static const bool ready = [] {
        // The test universe with the two tasks the seed blocks were saved with: a task of world 2's main town and
        // a task toward a tovrel.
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
    gameRandomState = 83;
    CurrentWorld = 0;
    XReader in(data, size);
    ektLoadUniverse(in);
    free_world_palettes();
    ektFreeUniverse();
    return 0;
}

// Fuzz target of the items' keys of "game.lst" (the three pool sizes and the unit's energy values): the input
// is the file's text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "terrain/parser.h"
#include "world/items_dispatcher.h"
#include "world/world_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    worldStateReset();
    Parser p(data, static_cast<int>(size), nullptr);
    const XLoadStatus s = itemsDispatcher.read_game_keys(p);
    // A pool size the pools would be built from is never negative nor past the pools' ceiling.
    if (s.ok())
        for (int32_t n : itemsDispatcher.classSizes)
            if (n < 0 || n > ITEM_POOL_MAX)
                std::abort();
    worldStateReset();
    return 0;
}

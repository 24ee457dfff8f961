// Fuzz target of the map processes' keys of a world's "level.lst" (dust types and "DestroyTerrain" rows) and of
// their keys of "game.lst": the input is the text; the counts that come back always lie within their bounds.
#include <cstddef>
#include <cstdint>

#include "terrain/parser.h"
#include "terrain/map_process_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    Parser level(data, static_cast<int>(size), nullptr);
    MapLevelKeys keys;
    if (readMapLevelKeys(level, keys).ok()) {
        if (keys.dustTypes < 0 || keys.dustTypes > DUST_TYPE_MAX) __builtin_trap();
        for (int t = 0; t < keys.dustTypes; ++t)
            if (keys.dustVolume[t] < 0 || keys.dustVolume[t] > DUST_VOLUME_MAX) __builtin_trap();
    }
    Parser game(data, static_cast<int>(size), nullptr);
    MapGameKeys sizes;
    if (readMapGameKeys(game, sizes).ok()) {
        if (sizes.mapPoints < 0 || sizes.mapPoints > MAP_QUEUE_MAX || sizes.traces < 0 || sizes.traces > MAP_QUEUE_MAX)
            __builtin_trap();
        for (int32_t n : sizes.pools)
            if (n < 0 || n > MAP_POOL_MAX) __builtin_trap();
    }
    return 0;
}

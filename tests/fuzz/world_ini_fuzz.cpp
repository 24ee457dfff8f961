// Fuzz target of a world's ini file: the input is the file; an accepted ini then sizes the map's tables.
#include <cstddef>
#include <cstdint>

#include "fixtures/tempdir.h"
#include "terrain/vmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    fixtures::TempFile file(data, size);
    if (!file.ok())
        return 0;
    vrtMap map;
    if (map.readINI(file.path().c_str()).ok()) {
        vrtMapSetDimensions();
        if (MapRows < 2 || MapRows > (1 << MAP_POWER_Y_MAX) || SectionCount < 1 || GeoNetPower > GEONET_POWER_MAX)
            __builtin_trap();  // an accepted ini always gives a usable map
    }
    return 0;
}

// Fuzz target of the water-level file: the first three bytes pick the map's dimensions (height power 1 to 6,
// GeoNet power, section power), the rest is the .vpr file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fixtures/tempdir.h"
#include "terrain/vmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > (1u << 20))
        return 0;
    MapPowerY = 1 + data[0] % 6;
    GeoNetPower = static_cast<uint8_t>(data[1] % (GEONET_POWER_MAX + 1));
    SectionSizePower = data[2] % (MapPowerY + 1);
    vrtMapSetDimensions();
    fixtures::TempFile file(data + 3, size - 3);
    if (!file.ok())
        return 0;
    std::vector<int> levels;
    if (vprRead(file.path().c_str(), levels).ok() && static_cast<int>(levels.size()) != SectionCount)
        __builtin_trap();
    return 0;
}

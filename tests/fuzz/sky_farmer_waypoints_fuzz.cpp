// Fuzz target: the sky farmers' waypoint file ("VLS1", count, sensor records keyed 0 to count - 1) read into the
// list's table, every key looked up, then freed.
#include <cstddef>
#include <cstdint>

#include "world/sky_farmer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XReader in(data, size);
    if (skyFarmerList.read_waypoints(in, 1023).ok())
        for (int k = -1; k <= skyFarmerList.waypointCount; ++k) skyFarmerList.waypoint_of(k);
    skyFarmerList.free_waypoints();
    return 0;
}

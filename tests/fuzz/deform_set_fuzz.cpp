// Fuzz target: the deformation-set reader, and an accepted set drawn inside, across and outside the view.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fixtures/memory_frame.h"
#include "fixtures/view_setup.h"
#include "world/effects/sprite_set.h"
#include "terrain/world_palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DeformSet set;
    if (!set.loadBytes(data, size, "fuzz.def"))
        return 0;
    fixtures::MemoryFrame frame(64, 48, 5);
    fixtures::flatView(0, 0, 64, 48);
    static std::vector<uint8_t> water(256, 3);
    uint8_t* saved = BrightnessTable;
    BrightnessTable = water.data();
    set.prepare();
    // The centre of the 64 x 48 view, its first and last pixels, then points 40 left of it and
    // past both far edges.
    const int points[][2] = {{32, 24}, {0, 0}, {63, 47}, {-40, 10}, {100, 100}};
    for (const auto& p : points)
        for (int mode = 0; mode < 2; ++mode) {
            // Nothing here steps position, so the loop relies on draw to advance it; the second
            // bound ends a long set at eight frame sizes.
            int position = 0;
            while (position < set.totalSize && position < 8 * set.frameSize) set.draw(p[0], p[1], position, mode);
        }
    // The table pointer is global and outlives this call.
    BrightnessTable = saved;
    set.free();
    return 0;
}

// Fuzz target: the ".mss" mask reader, and a few frames of the mask process over any 16 by 16 mask it accepts.
#include <cstddef>
#include <cstdint>

#include "world/effects/particle_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MaskRecord mask;
    if (!loadMaskBytes(mask, data, size, "fuzz.mss")) {
        delete[] mask.steps;
        return 0;
    }
    ParticleMapProcess process;
    if (process.setup(4, &mask) && process.activate())
        for (int i = 0; i < 25; ++i) process.step(0, 0, 0, 1, 0, 0, 0);
    process.release();
    delete[] mask.steps;
    return 0;
}

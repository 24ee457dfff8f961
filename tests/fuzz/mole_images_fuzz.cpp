// Fuzz target: crater pictures read from a "mole.bml" image, then every frame stamped into a small world.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fixtures/world_builder.h"
#include "terrain/terrain_marks.h"
#include "terrain/map_process_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    MoleImageSet images;
    XReader in(data, size);
    if (!read_mole_images(in, images).ok())
        return 0;
    // The frames lie in one block at a byte per pixel, so three 4 by 5 frames must give exactly 60
    // bytes.
    const size_t frameBytes = static_cast<size_t>(images.width) * static_cast<size_t>(images.height);
    if (images.frames.size() != frameBytes * static_cast<size_t>(images.frameCount))
        std::abort();
    fixtures::WorldBuilder world(4);
    world.fill(100, 1 << 3);
    TerrainTypeFlags[1] = 0x80;
    // At most four frames are stamped, which bounds the work per input however many the image
    // holds.
    for (int f = 0; f < images.frameCount && f < 4; ++f)
        terrain_stamp(2046, 3, images.frame(static_cast<uint32_t>(f)), images.width, images.height, 0x8000);
    // The flag table is global and outlives this call, so the entry goes back to 0 for the next
    // input.
    TerrainTypeFlags[1] = 0;
    return 0;
}

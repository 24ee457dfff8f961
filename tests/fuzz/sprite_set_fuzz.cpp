// Fuzz target: the sprite-set reader, and every frame of an accepted set drawn scaled and added into a frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fixtures/memory_frame.h"
#include "fixtures/view_setup.h"
#include "world/effects/sprite_set.h"
#include "terrain/world_palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SpriteSet set;
    if (!set.loadBytes(data, size, "fuzz.spr"))
        return 0;
    static std::vector<uint8_t> blend(65536, 7);
    fixtures::MemoryFrame frame(64, 48);
    fixtures::flatView(0, 0, 64, 48);
    uint8_t* saved = LightBlendTable;
    LightBlendTable = blend.data();
    int position = 0;
    for (int k = 0; k < set.frameCount && k < 8; ++k) {
        set.draw(32, 24, 256, 0x18000, position);
        set.drawAdd(-3, 40, position);
        set.nextFrame(position);
    }
    set.draw(32, 24, 256, 0x10000, set.totalSize);  // a position past the end draws nothing
    LightBlendTable = saved;
    set.free();
    return 0;
}

// Shared set-up of the dust and light tests: a small world with known colour rows, the shade tables and the
// background-restore stack.
#pragma once

#include <cstdint>
#include <vector>

#include "fixtures/world_builder.h"
#include "terrain/background_stack.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"

namespace dust_test {

// Colour of voxel (x, y) before any effect: never 0, so every cell saves its colours.
inline uint8_t groundColour(int x, int y) { return static_cast<uint8_t>(1 + (x * 7 + y * 3) % 120); }

class DustWorld {
public:
    fixtures::WorldBuilder world;
    std::vector<uint8_t> first = std::vector<uint8_t>(65536), second = std::vector<uint8_t>(65536);
    uint8_t* savedFirst = FirstShadeTable;
    uint8_t* savedSecond = SecondShadeTable;

    explicit DustWorld(int powerY = 6) : world(powerY) {
        world.fill(10);
        paint();
        // Shade tables that show the row: first table row i gives 128 + (i >> 2) (rows 0..255 -> 128..191),
        // the second gives 200 + (i >> 3).
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 256; ++c) {
                first[i * 256 + c] = static_cast<uint8_t>(128 + (i >> 2));
                second[i * 256 + c] = static_cast<uint8_t>(200 + (i >> 3));
            }
        FirstShadeTable = first.data();
        SecondShadeTable = second.data();
        backgroundStack.init(200);
    }
    ~DustWorld() {
        backgroundStack.clear();
        FirstShadeTable = savedFirst;
        SecondShadeTable = savedSecond;
    }

    void paint() {
        for (int y = 0; y < world.rows(); ++y)
            if (uint8_t* row = vMap->rowColor[y])
                for (int x = 0; x < MAP_WIDTH; ++x) row[x] = groundColour(x, y);
    }
    uint8_t colour(int x, int y) const { return vMap->rowColor[y & MapRowMask][x & MAP_WIDTH_MASK]; }
    // Voxels whose colour is not the ground's.
    int changed() const {
        int n = 0;
        for (int y = 0; y < world.rows(); ++y)
            if (const uint8_t* row = vMap->rowColor[y])
                for (int x = 0; x < MAP_WIDTH; ++x) n += row[x] != groundColour(x, y);
        return n;
    }
};

}  // namespace dust_test

// Shared parts of object drawing: the occupied cells of the object buffer's rows, and the compositing and shadow
// passes that take them.
#pragma once

#include <cstdint>

#include "terrain/terrain_render.h"

namespace object_draw {

// The first and last of the n cells at p (height, colour) with a height, four cells a word; false when none.
bool heightExtent(const uint8_t* p, int n, int& first, int& last);

// Per buffer row of a square, the first and last cells with a height (first > last when none).
struct RowRanges {
    uint8_t first[256];
    uint8_t last[256];

    // The ranges of the `size` rows (of 2^shift cells) of the square at `buffer`.
    void find(const uint8_t* buffer, int size, int shift);
};

// The passes behind composite_flat, composite_perspective, shadow_flat and shadow_turned; with ranges, the rows'
// occupied cells are taken from them instead of being searched.
void compositeFlat(int x, int y, int size, int shift, const uint8_t* buffer, const RowRanges* ranges, int mode,
                   const TerrainTarget& target);
void compositePerspective(int x, int y, int size, int shift, const uint8_t* buffer, const RowRanges* ranges,
                          int mode, int rowOffset, const TerrainTarget& target);
void shadowFlat(int x, int y, int z, int size, int shift, const uint8_t* buffer, const RowRanges* ranges,
                const TerrainTarget& target);
void shadowTurned(int x, int y, int z, const RowRanges* ranges, const TerrainTarget& target);

}  // namespace object_draw

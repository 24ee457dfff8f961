// Scaled sprites over the terrain: 17.15 source stepping, clipping to the view window, per-pixel terrain test.
#include "terrain/scaled_sprite.h"

#include <algorithm>

#include "terrain/fixed_tables.h"
#include "core/math3d.h"
#include "terrain/view_mapping.h"

void draw_scaled_sprite(const uint8_t* bitmap, int x, int y, int w, int h, int s, int z, const uint8_t* table,
                        const TerrainTarget& target) {
    if (w <= 0 || s <= 0 || h <= 0 || !bitmap)
        return;
    int t = static_cast<int>(static_cast<int64_t>(h) * s / w);
    // Source steps (15 fraction bits): the width's for both axes; a tilted view foreshortens the height, so its
    // rows step through the whole bitmap over the shorter height.
    const int64_t stepX = (static_cast<int64_t>(w) << 15) / s;
    int64_t stepY = stepX;
    const bool foreshortened = ViewState::perspective != 0;
    if (foreshortened) {
        t = round_to_int(t * static_cast<double>(CosTable[ViewState::slope & 4095]));
        if (t > 0)
            stepY = (static_cast<int64_t>(h) << 15) / t;
    }
    if (t <= 0)
        return;
    const int left = x - s / 2, top = y - t / 2;
    const view_mapping::Window win = view_mapping::window(target);
    const int x0 = std::max(left, win.left), x1 = std::min(left + s, win.right);
    const int y0 = std::max(top, win.top), y1 = std::min(top + t, win.bottom);
    if (win.empty() || x0 >= x1 || y0 >= y1)
        return;
    // A clip at the left or top starts the source further in, so the visible part does not shift.
    const int64_t srcX0 = static_cast<int64_t>(x0 - left) * 0x8000 * w / s;
    int64_t srcY = !foreshortened ? static_cast<int64_t>(y0 - top) * 0x8000 * w / s
                                  : static_cast<int64_t>(y0 - top) * 0x8000 * h / t;
    const bool terrainTest = z < 256;
    for (int sy = y0; sy < y1; ++sy, srcY += stepY) {
        const int row = std::min(static_cast<int>(srcY >> 15), h - 1);
        const uint8_t* src = bitmap + static_cast<int64_t>(row) * w;
        uint8_t* line = view_mapping::line(target, sy);
        int64_t X = 0, Y = 0, dX = 0, dY = 0;
        if (terrainTest) {
            if (ViewState::perspective) {
                // Nothing below a row on the horizon is drawn.
                if (!view_mapping::perspectiveRow(sy, x0, x1, 0, X, Y, dX, dY))
                    return;
            } else {
                view_mapping::flatPoint(x0, sy, X, Y);
                dX = ViewState::cosStep;
                dY = -static_cast<int64_t>(ViewState::sinStep);
            }
        }
        int64_t srcX = srcX0;
        for (int sx = x0; sx < x1; ++sx, srcX += stepX, X += dX, Y += dY) {
            const uint8_t c = src[std::min(static_cast<int>(srcX >> 15), w - 1)];
            if (!c)
                continue;
            if (terrainTest) {
                const uint8_t* mapRow = view_mapping::row(Y);
                if (!mapRow || mapRow[((X >> 16) & 0x7fe) | 1] >= z)
                    continue;
            }
            line[sx] = table ? table[c * 256 + line[sx]] : c;
        }
    }
}

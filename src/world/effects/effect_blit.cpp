// The explosions' scaled blit over the terrain: 17.15 stepping, clipping, the per-pixel terrain test.
#include "world/effects/effect_blit.h"

#include <algorithm>
#include <cmath>

#include "terrain/fixed_tables.h"
#include "core/math3d.h"
#include "terrain/view_mapping.h"
#include "terrain/world_palette.h"

// Scales a byte picture onto the screen through the light blend table. It clips the target
// rectangle to the view window, then walks screen and source together, and the map as well when
// terrain may hide the picture.
void blitScaledOverTerrain(const uint8_t* source, int x, int y, int W, int H, int E, int Z) {
    if (!source || W <= 0 || H <= 0 || E <= 0 || !LightBlendTable)
        return;
    // The height keeps the source's proportions: 64 x 32 drawn 128 wide becomes 64 high.
    int G = static_cast<int>(static_cast<int64_t>(H) * E / W);
    const bool perspective = ViewState::perspective != 0;
    if (perspective)
        G = round_to_int(G * static_cast<double>(CosTable[ViewState::slope & 4095]));
    // Source pixels per screen pixel with 15 fraction bits: W = 64 and E = 128 give 16384, half a
    // pixel.
    const int64_t t = (static_cast<int64_t>(W) << 15) / E;
    const int left = x - E / 2, top = y - G / 2;
    const view_mapping::Window win = view_mapping::window();
    if (win.empty())
        return;
    const int x0 = std::max(left, win.left), x1 = std::min(left + E, win.right);
    const int y0 = std::max(top, win.top), y1 = std::min(top + G, win.bottom);
    if (x1 <= x0 || y1 <= y0)
        return;
    // Clipping on the left or top must skip the matching part of the source.
    const int64_t u0 = (static_cast<int64_t>(x0 - left) << 15) * W / E;
    int64_t v = (static_cast<int64_t>(y0 - top) << 15) * W / E;
    // Map heights are bytes, so none could reach a Z of 256.
    const bool terrainTest = Z < 256;
    int64_t rowX = 0, rowY = 0;
    if (terrainTest && !perspective)
        view_mapping::flatPoint(x0, y0, rowX, rowY);
    const uint8_t* blend = LightBlendTable;
    for (int sy = y0; sy < y1; ++sy, v += t) {
        const int srcRow = std::min(static_cast<int>(v >> 15), H - 1);
        const uint8_t* src = source + static_cast<int64_t>(srcRow) * W;
        uint8_t* line = xgrScreen.line(sy);
        int64_t X = 0, Y = 0, dX = 0, dY = 0;
        if (terrainTest) {
            if (perspective) {
                if (!view_mapping::perspectiveRow(sy, x0, x1, 0, X, Y, dX, dY))
                    return;
            } else {
                X = rowX;
                Y = rowY;
                dX = ViewState::cosStep;
                dY = -static_cast<int64_t>(ViewState::sinStep);
                // The next row starts one step along the rotated view's other axis.
                rowX += ViewState::sinStep;
                rowY += ViewState::cosStep;
            }
        }
        int64_t u = u0;
        for (int sx = x0; sx < x1; ++sx, u += t, X += dX, Y += dY) {
            const uint8_t s = src[std::min(static_cast<int>(u >> 15), W - 1)];
            if (!s)
                continue;
            if (terrainTest) {
                const uint8_t* mapRow = view_mapping::row(Y);
                // The mask wraps x at 2048 and picks the odd byte of each pair, so columns 4 and 5
                // both read 5. Equal height hides the pixel too.
                if (!mapRow || mapRow[((X >> 16) & 0x7fe) | 1] >= Z)
                    continue;
            }
            // Each source step skips eight 256-byte rows: 3 starts at 6144, and values above 31
            // use the row for 31.
            line[sx] = blend[std::min<int>(s, 31) * 8 * 256 + line[sx]];
        }
    }
}

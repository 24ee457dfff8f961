// Flat and turned top-down terrain renderers: colour rows copied and sampled into the view window.
#include <algorithm>
#include <cstring>
#include <vector>

#include "game/sin_tables.h"
#include "lib/dozuve/xgraph.h"
#include "terrain/row_cache.h"
#include "terrain/require_initialised.h"
#include "terrain/terrain_render.h"
#include "terrain/vmap.h"

namespace {

// Window margin, in rows, that the renderers ask for beyond the rows they read.
constexpr int ROW_MARGIN = 24;

// Colour row of map row y (masked), or null when it is not loaded.
inline const uint8_t* colorRow(const vrtMap& map, int y) { return map.rowColor[y & MapRowMask]; }

// Copies n colour bytes from column x on, wrapping at 2048 (n <= 2048).
void copyWrapped(uint8_t* dst, const uint8_t* row, int x, int n) {
    if (!row) {
        std::memset(dst, 0, n);
        return;
    }
    x &= MAP_WIDTH_MASK;
    int first = std::min(n, MAP_WIDTH - x);
    std::memcpy(dst, row + x, first);
    for (int done = first; done < n; done += MAP_WIDTH) std::memcpy(dst + done, row, std::min(MAP_WIDTH, n - done));
}

bool mapReady(const vrtMap& map) { return static_cast<int>(map.rowColor.size()) == MapRows; }

}  // namespace

WindowClip clipWindow(const TerrainTarget& t, int centreX, int centreY, int halfWidth, int halfHeight) {
    WindowClip c;
    if (!t.pixels || halfWidth <= 0 || halfHeight <= 0)
        return c;
    c.left = centreX - halfWidth;
    c.top = centreY - halfHeight;
    c.j0 = std::max(0, -c.left);
    c.j1 = std::min(2 * halfWidth, t.width - c.left);
    c.i0 = std::max(0, -c.top);
    c.i1 = std::min(2 * halfHeight, t.height - c.top);
    return c;
}

TerrainTarget terrainScreenTarget() {
    TerrainTarget t;
    if (xgrScreen.ScreenBuf && xgrScreen.xsize > 0 && xgrScreen.ysize > 0) {
        t.pixels = xgrScreen.ScreenBuf;
        t.pitch = xgrScreen.pitch;
        t.width = xgrScreen.xsize;
        t.height = xgrScreen.ysize;
    }
    return t;
}

int vrtMap::drawFlat(int zoom, int cameraX, int cameraY, int centreX, int centreY, int halfWidth,
             int halfHeight, const TerrainTarget& target) {
    requireInitialised(mapReady(*this), "Map row tables", "vrtMap::drawFlat");
    if (halfWidth <= 0 || halfHeight <= 0)
        return 0;
    const int64_t W = 2 * halfWidth, N = 2 * halfHeight;
    const int64_t h = N * zoom / W;
    const int64_t y0 = (static_cast<int64_t>(cameraY) << 16) - h * 32768 + 32768;
    const int64_t dy = h * 65536 / N;
    const int64_t x0 = (static_cast<int64_t>(cameraX) << 16) - static_cast<int64_t>(zoom) * 32768 + 32768;
    const int64_t dx = static_cast<int64_t>(zoom) * 65536 / W;

    const int64_t first = y0 >> 16;
    const int64_t last = first + h;
    requestRows(static_cast<int>(first - ROW_MARGIN), static_cast<int>(last + ROW_MARGIN), 0, 0);

    WindowClip clip = clipWindow(target, centreX, centreY, halfWidth, halfHeight);
    if (clip.empty())
        return 0;
    const int n = clip.j1 - clip.j0;

    if (dx == 65536) {
        // Scale 1: one straight copy per screen row, split where the row wraps.
        const int p = static_cast<int>((x0 >> 16) & MAP_WIDTH_MASK);
        for (int i = clip.i0; i < clip.i1; i++) {
            uint8_t* dst = target.pixels + static_cast<size_t>(clip.top + i) * target.pitch + (clip.left + clip.j0);
            const int r = static_cast<int>(((y0 + i * dy) >> 16) & MapRowMask);
            copyWrapped(dst, colorRow(*this, r), p + clip.j0, n);
        }
        return 0;
    }

    for (int i = clip.i0; i < clip.i1; i++) {
        uint8_t* dst = target.pixels + static_cast<size_t>(clip.top + i) * target.pitch + (clip.left + clip.j0);
        const uint8_t* row = colorRow(*this, static_cast<int>((y0 + i * dy) >> 16));
        if (!row) {
            std::memset(dst, 0, n);
            continue;
        }
        // 16.16 column position; only bits 16..26 are read, so it may wrap freely.
        uint32_t x = static_cast<uint32_t>(x0 + clip.j0 * dx);
        const uint32_t step = static_cast<uint32_t>(dx);
        for (int j = 0; j < n; j++, x += step) dst[j] = row[(x >> 16) & MAP_WIDTH_MASK];
    }
    return 0;
}

// Floating stepping of the turned view: map-unit coordinates advanced by B per pixel, truncated through single
// precision. The column coordinate U runs the same way on every row, so its products with the sine and cosine
// are formed once per frame (kept between frames: no allocation once the widest view has been drawn).
[[gnu::noinline]] static void drawTurnedScaled(const uint8_t* const* rows, int64_t s, int64_t c, int64_t l, int zoom,
                                               double B, int cameraX, int cameraY, const WindowClip& clip,
                                               const TerrainTarget& target) {
    // Only the low 16 bits of a 16.16 offset's whole part reach the masked row and column, and those depend only on
    // the low 32 bits of the products: the per-column products and the sums are kept in 32-bit wrapping words.
    static std::vector<uint32_t> columnS, columnC;
    const int n = clip.j1 - clip.j0;
    if (static_cast<int>(columnS.size()) < n) {
        columnS.resize(n);
        columnC.resize(n);
    }
    double U = -static_cast<double>(zoom / 2);
    for (int j = 0; j < clip.j0; j++) U += B;
    for (int j = 0; j < n; j++, U += B) {
        const int64_t Ui = static_cast<int64_t>(static_cast<float>(U));
        columnS[j] = static_cast<uint32_t>(s * Ui);
        columnC[j] = static_cast<uint32_t>(c * Ui);
    }
    const uint32_t* sU = columnS.data();
    const uint32_t* cU = columnC.data();
    double V = -static_cast<double>(l / 2);
    for (int i = 0; i < clip.i0; i++) V += B;
    for (int i = clip.i0; i < clip.i1; i++, V += B) {
        uint8_t* dst = target.pixels + static_cast<size_t>(clip.top + i) * target.pitch + (clip.left + clip.j0);
        const int64_t Vi = static_cast<int64_t>(static_cast<float>(V));
        const uint32_t sV = static_cast<uint32_t>(s * Vi), cV = static_cast<uint32_t>(c * Vi);
        const uint32_t rowMask = static_cast<uint32_t>(MapRowMask);
        const uint32_t camY = static_cast<uint32_t>(cameraY), camX = static_cast<uint32_t>(cameraX);
        for (int j = 0; j < n; j++) {
            const uint8_t* row = rows[(camY + ((sU[j] + cV) >> 16)) & rowMask];
            dst[j] = row ? row[(camX + ((cU[j] - sV) >> 16)) & MAP_WIDTH_MASK] : 0;
        }
    }
}

int vrtMap::drawTurned(int zoom, int angle, int cameraX, int cameraY, int centreX, int centreY,
               int halfWidth, int halfHeight, const TerrainTarget& target) {
    requireInitialised(mapReady(*this), "Map row tables", "vrtMap::drawTurned");
    if (halfWidth <= 0 || halfHeight <= 0)
        return 0;
    const int64_t s = sinTable16[angle & 4095];
    const int64_t c = cosTable16[angle & 4095];
    const int64_t l = static_cast<int64_t>(zoom) * halfHeight / halfWidth;

    // Rows of the four corners of the turned view.
    int64_t low = INT64_MAX, high = INT64_MIN;
    for (int sign1 : {1, -1})
        for (int sign2 : {1, -1}) {
            const int64_t row = cameraY + ((sign1 * (zoom * s + sign2 * l * c)) >> 17);
            low = std::min(low, row);
            high = std::max(high, row);
        }
    requestRows(static_cast<int>(low - ROW_MARGIN), static_cast<int>(high + ROW_MARGIN), 0, 0);

    WindowClip clip = clipWindow(target, centreX, centreY, halfWidth, halfHeight);
    if (clip.empty())
        return 0;
    const uint8_t* const* rows = rowColor.data();
    const double B = static_cast<double>(l) / (2.0 * halfHeight);

    if (B == 1.0) {
        // Integer stepping: 16.16 map offsets from the camera, one step of (c, s) per pixel.
        const uint32_t cs = static_cast<uint32_t>(c), ss = static_cast<uint32_t>(s);
        const int64_t u0 = -halfWidth, v0 = -halfHeight;
        for (int i = clip.i0; i < clip.i1; i++) {
            uint8_t* dst = target.pixels + static_cast<size_t>(clip.top + i) * target.pitch + (clip.left + clip.j0);
            const int64_t u = u0 + clip.j0, v = v0 + i;
            uint32_t X = static_cast<uint32_t>(c * u - s * v);
            uint32_t Y = static_cast<uint32_t>(s * u + c * v);
            for (int j = 0, n = clip.j1 - clip.j0; j < n; j++, X += cs, Y += ss) {
                const uint8_t* row = rows[(cameraY + (static_cast<int32_t>(Y) >> 16)) & MapRowMask];
                dst[j] = row ? row[(cameraX + (static_cast<int32_t>(X) >> 16)) & MAP_WIDTH_MASK] : 0;
            }
        }
        return 0;
    }

    drawTurnedScaled(rows, s, c, l, zoom, B, cameraX, cameraY, clip, target);
    return 0;
}

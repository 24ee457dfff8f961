// Flat and turned top-down terrain renderers: colour rows copied and sampled into the view window.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/sin_tables.h"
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

// Screen columns and rows are drawn in tiles of this size. A screen row of a turned view crosses map rows at about
// the same column, and colour rows lie 2048 bytes apart, so a long run of one screen row lands in a handful of
// cache sets and evicts what the next screen row needs; a run of 16 pixels stays within them.
constexpr int TILE_COLUMNS = 16, TILE_ROWS = 64;

// The turned view: map-unit coordinates advanced by B per pixel from the window's corner (U0, -l / 2), truncated
// through single precision. The column coordinate U runs the same way on every row and the row coordinate V the
// same way in every column, so their products with the sine and cosine are formed once per frame, the camera folded
// in. The rows are read through a table of the rows the view spans, where unloaded rows read from a blank row.
// Tables are kept between frames: no allocation once the widest view of the largest map has been drawn.
static void drawTurnedTiles(const uint8_t* const* rows, int64_t s, int64_t c, int64_t l, double U0, double B,
                            int cameraX, int cameraY, const WindowClip& clip, const TerrainTarget& target) {
    // Only the low 16 bits of a 16.16 offset's whole part reach the masked row and column, and those depend only on
    // the low 32 bits of the products: the products and the sums are kept in 32-bit wrapping words, and the camera
    // goes into the whole part of the row products (c V + 65536 camera Y, s V - 65536 camera X).
    static std::vector<uint32_t> columnS, columnC, rowS, rowC;
    static std::vector<const uint8_t*> rowTable;
    static const uint8_t blankRow[MAP_WIDTH] = {};
    const int n = clip.j1 - clip.j0, m = clip.i1 - clip.i0;
    if (static_cast<int>(columnS.size()) < n) {
        columnS.resize(n);
        columnC.resize(n);
    }
    if (static_cast<int>(rowS.size()) < m) {
        rowS.resize(m);
        rowC.resize(m);
    }
    int64_t uLow = INT64_MAX, uHigh = INT64_MIN, vLow = INT64_MAX, vHigh = INT64_MIN;
    double U = U0;
    for (int j = 0; j < clip.j0; j++) U += B;
    for (int j = 0; j < n; j++, U += B) {
        const int64_t Ui = static_cast<int64_t>(static_cast<float>(U));
        columnS[j] = static_cast<uint32_t>(s * Ui);
        columnC[j] = static_cast<uint32_t>(c * Ui);
        uLow = std::min(uLow, Ui);
        uHigh = std::max(uHigh, Ui);
    }
    double V = -static_cast<double>(l / 2);
    for (int i = 0; i < clip.i0; i++) V += B;
    for (int i = 0; i < m; i++, V += B) {
        const int64_t Vi = static_cast<int64_t>(static_cast<float>(V));
        rowS[i] = static_cast<uint32_t>(s * Vi) - (static_cast<uint32_t>(cameraX) << 16);
        rowC[i] = static_cast<uint32_t>(c * Vi) + (static_cast<uint32_t>(cameraY) << 16);
        vLow = std::min(vLow, Vi);
        vHigh = std::max(vHigh, Vi);
    }

    // The row table over the rows read: the row offsets (s U + c V) >> 16 lie between those at the corners.
    int64_t first = INT64_MAX, last = INT64_MIN;
    for (int64_t u : {uLow, uHigh})
        for (int64_t v : {vLow, vHigh}) {
            first = std::min(first, (s * u + c * v) >> 16);
            last = std::max(last, (s * u + c * v) >> 16);
        }
    if (static_cast<int>(rowTable.size()) < MapRows)
        rowTable.resize(MapRows);
    const int64_t count = std::min<int64_t>(last - first + 1, MapRows);
    for (int64_t k = 0; k < count; k++) {
        const int r = static_cast<int>((cameraY + first + k) & MapRowMask);
        rowTable[r] = rows[r] ? rows[r] : blankRow;
    }

    const uint32_t* sU = columnS.data();
    const uint32_t* cU = columnC.data();
    const uint8_t* const* table = rowTable.data();
    const uint32_t rowMask = static_cast<uint32_t>(MapRowMask);
    uint8_t* const corner =
        target.pixels + static_cast<size_t>(clip.top + clip.i0) * target.pitch + (clip.left + clip.j0);
    if (B == 1.0) {
        // Scale 1: the columns' U are whole numbers one apart, so the products grow by s and c per pixel (wrapping
        // as the tables' words do) and the pixel's row and column offsets are stepped instead of read.
        const uint32_t stepS = static_cast<uint32_t>(s), stepC = static_cast<uint32_t>(c);
        for (int i0 = 0; i0 < m; i0 += TILE_ROWS) {
            const int i1 = std::min(m, i0 + TILE_ROWS);
            for (int j0 = 0; j0 < n; j0 += TILE_COLUMNS) {
                const int w = std::min(n, j0 + TILE_COLUMNS) - j0;
                for (int i = i0; i < i1; i++) {
                    uint8_t* dst = corner + static_cast<size_t>(i) * target.pitch + j0;
                    uint32_t Y = sU[j0] + rowC[i], X = cU[j0] - rowS[i];
                    for (int j = 0; j < w; j++, Y += stepS, X += stepC)
                        dst[j] = table[(Y >> 16) & rowMask][(X >> 16) & MAP_WIDTH_MASK];
                }
            }
        }
        return;
    }
    for (int i0 = 0; i0 < m; i0 += TILE_ROWS) {
        const int i1 = std::min(m, i0 + TILE_ROWS);
        for (int j0 = 0; j0 < n; j0 += TILE_COLUMNS) {
            const int j1 = std::min(n, j0 + TILE_COLUMNS);
            for (int i = i0; i < i1; i++) {
                uint8_t* dst = corner + static_cast<size_t>(i) * target.pitch;
                const uint32_t sV = rowS[i], cV = rowC[i];
                for (int j = j0; j < j1; j++)
                    dst[j] = table[((sU[j] + cV) >> 16) & rowMask][((cU[j] - sV) >> 16) & MAP_WIDTH_MASK];
            }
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

    // At scale 1 the columns count from the half width (which zoom / 2 may pass by a unit or two).
    const double U0 = -static_cast<double>(B == 1.0 ? halfWidth : zoom / 2);
    drawTurnedTiles(rows, s, c, l, U0, B, cameraX, cameraY, clip, target);
    return 0;
}

// Perspective terrain renderer: row set-up, the remapped row table and the row and column-band orders.
#include "terrain/render_perspective.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/sin_tables.h"
#include "terrain/require_initialised.h"
#include "terrain/row_cache.h"
#include "terrain/vmap.h"

PerspectiveRow PerspectiveRowTable[PERSPECTIVE_MAX_ROWS];

namespace {

constexpr int ROW_MARGIN = 24;    // rows asked of the window beyond the frame's rows
constexpr int REMAP_MARGIN = 30;  // rows of the remap table prepared beyond them
constexpr int BANDS = 20;

// Row i of the projection moved on to window column j0, the first one inside the frame.
PerspectiveRow rowFromColumn(const PerspectiveProjection& p, int i, int j0) {
    PerspectiveRow r = p.row(i);
    r.x = static_cast<int32_t>(static_cast<uint32_t>(r.x) + static_cast<uint32_t>(j0) * static_cast<uint32_t>(r.stepX));
    r.y = static_cast<int32_t>(static_cast<uint32_t>(r.y) + static_cast<uint32_t>(j0) * static_cast<uint32_t>(r.stepY));
    return r;
}

// Rows of RowRemapTable filled by the last frame, cleared before the next one.
const void* remapOwner = nullptr;
int remapFirst = 0, remapCount = 0;

// What one frame draws: the window part inside the frame (at most PERSPECTIVE_MAX_ROWS rows) and the row
// table to sample.
struct Frame : WindowClip {
    uint8_t* const* rows = nullptr;
    bool empty() const { return !rows || WindowClip::empty(); }
};

Frame setUpFrame(const PerspectiveProjection& p, int focusCurrent, int focus, int centreX, int centreY,
                 const TerrainTarget& target, const char* where) {
    Frame f;
    vrtMap* map = vMap;
    const int hw = p.halfWidth, hh = p.halfHeight;
    requireInitialised(map && static_cast<int>(map->rowColor.size()) == MapRows, "Map row tables", where);
    if (hw <= 0 || hh <= 0)
        return f;

    // Map rows of the window's four corners, unwrapped: a window that spans more than half the map's rows
    // (a small map, or any map zoomed out) still gets every row between them.
    int64_t low = INT64_MAX, high = INT64_MIN;
    for (int i : {0, 2 * hh - 1})
        for (int64_t j : {int64_t{0}, int64_t{2 * hw - 1}}) {
            const int64_t row = p.unwrappedY(i, j) >> 16;
            low = std::min(low, row);
            high = std::max(high, row);
        }
    if (high - low + 2 * REMAP_MARGIN + 1 >= MapRows) {
        // Every row is in view: the remap covers the whole map from the top corner on.
        high = low + MapRows - 1 - 2 * REMAP_MARGIN;
    }
    map->requestRows(static_cast<int>((low - ROW_MARGIN) & MapRowMask), static_cast<int>((high + ROW_MARGIN) & MapRowMask), 0,
                     0);
    int64_t step = focus > 0 ? static_cast<int64_t>(focusCurrent) * 65536 / focus : 65536;
    step = std::clamp<int64_t>(step, 1, INT32_MAX);
    f.rows = perspectiveRowRemap(map->rowColor.data(), static_cast<int>(step),
                                 static_cast<int>((low - REMAP_MARGIN) & MapRowMask),
                                 static_cast<int>((high + REMAP_MARGIN) & MapRowMask));

    static_cast<WindowClip&>(f) = clipWindow(target, centreX, centreY, hw, hh);
    f.i1 = std::min(f.i1, PERSPECTIVE_MAX_ROWS);
    return f;
}

inline uint8_t sample(uint8_t* const* rows, uint32_t x, uint32_t y) {
    const uint8_t* row = rows[(y >> 16) & MapRowMask];
    return row ? row[(x >> 16) & MAP_WIDTH_MASK] : 0;
}

// The frame's rows as the column bands read them: a row the table lacks (not loaded, or outside the remapped span)
// reads as a row of zeros, so no pixel tests its row (in the bands' column order that test costs more than the
// table). The table is kept between frames.
const uint8_t* const* readableRows(uint8_t* const* rows) {
    static std::vector<const uint8_t*> table;
    static const uint8_t blankRow[MAP_WIDTH] = {};
    if (static_cast<int>(table.size()) < MapRows)
        table.resize(MapRows);
    for (int r = 0; r < MapRows; r++)
        table[r] = rows[r] ? rows[r] : blankRow;
    return table.data();
}

}  // namespace

PerspectiveProjection::PerspectiveProjection(int turn, int slope, int focusCurrent, int focus, int cameraX,
                                             int cameraY, int hw, int hh)
    : sT(sinTable16[turn & 4095]),
      cT(cosTable16[turn & 4095]),
      sS(sinTable16[slope & 4095]),
      cS(cosTable16[slope & 4095]),
      halfWidth(hw),
      halfHeight(hh) {
    k = (static_cast<int64_t>(focusCurrent) * cS) >> 16;
    // A vertical camera (cS = 0) has k = 0: no offset.
    const int64_t offX = cS ? mul16(sT, sS) * k / cS : 0;
    const int64_t offY = cS ? mul16(sS, cT) * k / cS : 0;
    X0 = static_cast<uint32_t>((cameraX - offX) & MAP_WIDTH_MASK) << 16;
    Y0 = static_cast<uint32_t>((cameraY - offY) & MapRowMask) << 16;
    Yc = (static_cast<int64_t>(cameraY) - offY) * 65536;
    D0 = static_cast<int64_t>(focus) * cS + static_cast<int64_t>(hh) * sS;
    A0 = -hh * mul16(sT, cS) - static_cast<int64_t>(hw) * cT + focus * mul16(sT, sS);
    B0 = static_cast<int64_t>(hw) * sT - hh * mul16(cS, cT) + focus * mul16(sS, cT);
    dA = mul16(sT, cS);
    dB = mul16(cS, cT);
}

PerspectiveRow PerspectiveProjection::row(int i) const {
    const int64_t D = D0 - static_cast<int64_t>(i) * sS;
    const int64_t A = A0 + i * dA;
    const int64_t B = B0 + i * dB;
    const int64_t d = (D >= 0 && D < 65536) ? 1 : (D >> 16);
    PerspectiveRow r;
    r.x = static_cast<int32_t>(X0 + static_cast<uint32_t>(k * (A >> 4) / d * 16));
    r.y = static_cast<int32_t>(Y0 + static_cast<uint32_t>(k * (B >> 4) / d * 16));
    r.stepX = static_cast<int32_t>(cT * k / d);
    r.stepY = static_cast<int32_t>(-sT * k / d);
    return r;
}

int64_t PerspectiveProjection::unwrappedY(int i, int64_t j) const {
    const int64_t D = D0 - static_cast<int64_t>(i) * sS;
    const int64_t B = B0 + i * dB;
    const int64_t d = (D >= 0 && D < 65536) ? 1 : (D >> 16);
    return Yc + k * (B >> 4) / d * 16 + j * static_cast<int32_t>(-sT * k / d);
}

uint8_t* const* perspectiveRowRemap(uint8_t* const* colorRows, int step, int first, int last) {
    if (step <= 65536 || !vMap || static_cast<int>(vMap->rowRemap.size()) != MapRows)
        return colorRows;
    uint8_t** table = vMap->rowRemap.data();
    if (remapOwner == table)
        for (int n = 0; n < remapCount; n++) table[(remapFirst + n) & MapRowMask] = nullptr;
    first &= MapRowMask;
    const int count = spanLength(first, last);
    int64_t c = (static_cast<int64_t>(first) * 65536) / step * step;
    for (int n = 0; n < count; n++) {
        const int64_t i = first + n;
        table[i & MapRowMask] = colorRows[(c >> 16) & MapRowMask];
        if ((c >> 16) < i)
            c += step;
    }
    remapOwner = table;
    remapFirst = first;
    remapCount = count;
    return table;
}

bool perspectiveUsesRows(int turn) {
    const int32_t sT = sinTable16[turn & 4095];
    return (sT < 0 ? -sT : sT) < sinTable16[512];
}

void drawPerspective(int turn, int slope, int focusCurrent, int focus, int cameraX, int cameraY, int centreX,
                     int centreY, int halfWidth, int halfHeight, const TerrainTarget& target) {
    drawPerspectiveColumns(turn, slope, focusCurrent, focus, cameraX, cameraY, centreX, centreY, halfWidth,
                           halfHeight, target);
}

void drawPerspectiveColumns(int turn, int slope, int focusCurrent, int focus, int cameraX, int cameraY, int centreX,
                            int centreY, int halfWidth, int halfHeight, const TerrainTarget& target) {
    if (perspectiveUsesRows(turn))
        drawPerspectiveRows(turn, slope, focusCurrent, focus, cameraX, cameraY, centreX, centreY, halfWidth,
                            halfHeight, target);
    else
        drawPerspectiveBands(turn, slope, focusCurrent, focus, cameraX, cameraY, centreX, centreY, halfWidth,
                             halfHeight, target);
}

void drawPerspectiveRows(int turn, int slope, int focusCurrent, int focus, int cameraX, int cameraY, int centreX,
                         int centreY, int halfWidth, int halfHeight, const TerrainTarget& target) {
    const PerspectiveProjection p(turn, slope, focusCurrent, focus, cameraX, cameraY, halfWidth, halfHeight);
    const Frame f = setUpFrame(p, focusCurrent, focus, centreX, centreY, target, "drawPerspectiveRows");
    if (f.empty())
        return;
    for (int i = f.i0; i < f.i1; i++) {
        const PerspectiveRow r = rowFromColumn(p, i, f.j0);
        const uint32_t sx = static_cast<uint32_t>(r.stepX), sy = static_cast<uint32_t>(r.stepY);
        uint32_t x = static_cast<uint32_t>(r.x), y = static_cast<uint32_t>(r.y);
        uint8_t* dst = target.pixels + static_cast<size_t>(f.top + i) * target.pitch + (f.left + f.j0);
        for (int j = 0, n = f.j1 - f.j0; j < n; j++, x += sx, y += sy) dst[j] = sample(f.rows, x, y);
    }
}

void drawPerspectiveBands(int turn, int slope, int focusCurrent, int focus, int cameraX, int cameraY, int centreX,
                          int centreY, int halfWidth, int halfHeight, const TerrainTarget& target) {
    const PerspectiveProjection p(turn, slope, focusCurrent, focus, cameraX, cameraY, halfWidth, halfHeight);
    const Frame f = setUpFrame(p, focusCurrent, focus, centreX, centreY, target, "drawPerspectiveBands");
    if (f.empty())
        return;
    for (int i = f.i0; i < f.i1; i++)
        PerspectiveRowTable[i] = rowFromColumn(p, i, f.j0);
    const uint8_t* const* rows = readableRows(f.rows);
    const uint32_t rowMask = static_cast<uint32_t>(MapRowMask);
    const int rowsInWindow = 2 * halfHeight;
    for (int b = 0; b < BANDS; b++) {
        const int r0 = std::max(f.i0, static_cast<int>(static_cast<int64_t>(rowsInWindow) * b / BANDS));
        const int r1 = std::min(f.i1, static_cast<int>(static_cast<int64_t>(rowsInWindow) * (b + 1) / BANDS));
        if (r0 >= r1)
            continue;
        for (int j = f.j0; j < f.j1; j++) {
            uint8_t* dst = target.pixels + static_cast<size_t>(f.top + r0) * target.pitch + (f.left + j);
            for (int i = r0; i < r1; i++, dst += target.pitch) {
                PerspectiveRow& r = PerspectiveRowTable[i];
                uint32_t x = static_cast<uint32_t>(r.x), y = static_cast<uint32_t>(r.y);
                *dst = rows[(y >> 16) & rowMask][(x >> 16) & MAP_WIDTH_MASK];
                r.x = static_cast<int32_t>(x + static_cast<uint32_t>(r.stepX));
                r.y = static_cast<int32_t>(y + static_cast<uint32_t>(r.stepY));
            }
        }
    }
}

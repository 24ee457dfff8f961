// Light points: the level of a fading or flickering light, saving the lit square, the disc and the ring of rays,
// and putting the square back.
#include "world/effects/light_point.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "terrain/light_tables.h"
#include "terrain/vmap.h"
#include "lib/zurur/xtrace.h"

namespace {

// Largest radius a light is built for; larger requests are cut to it.
constexpr int LIGHT_MAX_RADIUS = 1024;

// Masking wraps y, so lines above or below the map are legal input. Null means no map or no such
// row, and callers skip the line.
const uint8_t* dataRowAt(int y) {
    if (!vMap || MapRows <= 0)
        return nullptr;
    const int r = y & MapRowMask;
    return r < static_cast<int>(vMap->rowData.size()) ? vMap->rowData[r] : nullptr;
}

// Null whenever the data row is missing too, so a non-null colour row means both rows can be read.
uint8_t* colorRowAt(int y) {
    if (!dataRowAt(y))
        return nullptr;
    const int r = y & MapRowMask;
    return r < static_cast<int>(vMap->rowColor.size()) ? vMap->rowColor[r] : nullptr;
}

// dst[j] := row[(x + j) & MAP_WIDTH_MASK] for j < n, a stretch of the row (up to its end) at a time.
void copyFromRow(uint8_t* dst, const uint8_t* row, int x, int n) {
    // A stretch starting 10 columns before the right edge with n = 30 copies 10 bytes, then 20
    // from column 0.
    for (int j = 0; j < n;) {
        const int from = (x + j) & MAP_WIDTH_MASK;
        const int len = std::min(n - j, MAP_WIDTH - from);
        std::memcpy(dst + j, row + from, static_cast<size_t>(len));
        j += len;
    }
}

// row[(x + j) & MAP_WIDTH_MASK] := src[j] for j < n, in the same order.
void copyToRow(uint8_t* row, const uint8_t* src, int x, int n) {
    for (int j = 0; j < n;) {
        const int to = (x + j) & MAP_WIDTH_MASK;
        const int len = std::min(n - j, MAP_WIDTH - to);
        std::memcpy(row + to, src + j, static_cast<size_t>(len));
        j += len;
    }
}

}  // namespace

LightPoint::~LightPoint() { Free(); }

void LightPoint::alloc(int maximumRadius) {
    Free();
    maxRadius = std::clamp(maximumRadius, 0, LIGHT_MAX_RADIUS);
    const size_t side = static_cast<size_t>(2 * maxRadius);
    // The extra byte keeps the arrays non-empty even for radius 0.
    savedColors = new uint8_t[side * side + 1]();
    savedFlags = new uint8_t[side + 1]();
    // drawDisc writes entries up to r + 2, hence three more than the radius.
    halfChords = new int32_t[static_cast<size_t>(maxRadius) + 3]();
}

// Clearing the pointers makes a second call harmless, as when the destructor follows an explicit
// Free. quant and restore take a null savedColors as nothing to save or put back.
void LightPoint::Free() {
    delete[] savedColors;
    delete[] savedFlags;
    delete[] halfChords;
    savedColors = savedFlags = nullptr;
    halfChords = nullptr;
}

void LightPoint::setup(int radius, int intensity, int lightMode) {
    Status = 0;
    holder = nullptr;
    mode = lightMode;
    // The cut to maxRadius keeps the square inside the buffers, so alloc has to come before setup.
    width = height = 2 * std::clamp(radius, 0, maxRadius);
    // Intensity 32 and above becomes level 31 (0xF8000) with a fifth of it as flicker step; 20
    // gives level 20 and a step of 4.
    if (intensity >= 32) {
        level = 0xF8000;
        flickerStep = 0x31999;
    } else {
        level = intensity * 0x8000;
        flickerStep = level / 5;
    }
    counter = 0;
}

void LightPoint::setPosition(int px, int py, int h) {
    lightHeight = h;
    left = px - width / 2;
    top = py - height / 2;
}

void LightPoint::Quant() {
    if (Status & STATUS_TOUCHED)
        Status = STATUS_REMOVE;
    else if (quant() == 0)
        Status = STATUS_TOUCHED;
}

// Freezes the square in curLeft and curTop, so that restore finds the same place even if
// setPosition moves the light in between. Then it derives the table row b from the mode, pushes
// itself on the background stack, saves the rows and draws over them. The saving must precede the
// drawing, or restore would put lit colours back.
int LightPoint::quant() {
    curLeft = left;
    curTop = top;
    const int r = height / 2;
    int b = 0;
    if (mode & LIGHT_FADE) {
        // Two frames of rise, then three levels down per frame. From level 31, b runs 15, 31, 28,
        // 25 and on to 7; the next level, 4, is under the limit of 5 and ends the light. That
        // return comes before the push, so a burnt-out light leaves nothing to restore.
        // Intensities up to 5 end on the first frame.
        if (counter < 2) {
            ++counter;
            b = static_cast<int>((static_cast<int64_t>(counter) * level) / 65536);
        } else {
            level -= 0x18000;
            counter += 3;
            b = level >> 15;
        }
        if (level <= 0x28000)
            return 0;
    } else if (mode & LIGHT_FLICKER) {
        ++counter;
        // Five steps down and five up bring the level back to where it began: from 31, b goes 24,
        // 18, 12, 6, 0 and climbs again.
        if (counter <= 5)
            level -= flickerStep;
        else
            level += flickerStep;
        if (counter == 10)
            counter = 0;
        b = level >> 15;
    }
    b = std::clamp(b, 0, LIGHT_TABLE_ROWS - 1);

    backgroundStack.push(this);
    if (!savedColors)
        return 1;
    // Cleared every frame, so a row that cannot be read now is not restored from an older frame's
    // colours.
    std::memset(savedFlags, 0, static_cast<size_t>(height));
    for (int i = 0; i < height; ++i) {
        const uint8_t* row = colorRowAt(curTop + i);
        if (!row)
            continue;
        copyFromRow(savedColors + static_cast<size_t>(i) * width, row, curLeft, width);
        savedFlags[i] = 1;
    }
    if (!LightColorTable || r <= 0)
        return 1;
    if (mode & LIGHT_RING)
        drawRing(r, b);
    else
        drawDisc(r, b);
    return 1;
}

// Lights the square in pairs of pixels, four pairs at a time: left and right of the centre, on
// line i and its mirror line. T[i] is half the chord at distance i from the centre, so T[c] > r -
// i keeps c inside the circle.
void LightPoint::drawDisc(int r, int b) {
    int32_t* T = halfChords;
    for (int i = 0; i <= r; ++i) T[i] = static_cast<int32_t>(std::sqrt(static_cast<double>(r * r - i * i)));
    T[r + 1] = T[r + 2] = INT_MIN;
    // Scales w squared to a table row, so light falls off quadratically. With r = 100 and b = 30,
    // k is 196: w = 100 gives row 29, w = 50 only row 7.
    const int64_t k = (static_cast<int64_t>(b) << 16) / (static_cast<int64_t>(r) * r);
    for (int i = 1; i <= r; ++i) {
        const int mirror = 2 * r - 1 - i;
        if (!savedFlags[i] || !savedFlags[2 * r - i])
            continue;
        uint8_t* colorRows[2] = {colorRowAt(curTop + i), savedFlags[mirror] ? colorRowAt(curTop + mirror) : nullptr};
        const uint8_t* dataRows[2] = {dataRowAt(curTop + i), savedFlags[mirror] ? dataRowAt(curTop + mirror) : nullptr};
        bool rowEnded = false;
        for (int c = 0; !rowEnded && T[c] > r - i; c += 2) {
            // Pairs that reach past the half-chord table stay unlit.
            if (c + 2 > r)
                break;
            // Stands in for the distance from the centre without a root per pixel. On the middle
            // line with r = 100, E is 1 at c = 0 and 100 at c = 98, where w reaches 0.
            const int E = 2 * r - T[c + 2] - T[r - i];
            const int columns[2] = {curLeft + r + c, curLeft + r - c - 2};
            for (int p = 0; p < 4 && !rowEnded; ++p) {
                uint8_t* colors = colorRows[p >> 1];
                const uint8_t* data = dataRows[p >> 1];
                if (!colors || !data)
                    continue;
                // The mask also clears bit 0, giving the even column of a pair; the height is read
                // from the odd one and serves both.
                const int even = columns[p & 1] & (MAP_WIDTH_MASK - 1);
                const int H = data[even | 1];
                if (H >= lightHeight)
                    continue;
                const int D = lightHeight - H;
                // Ground close below the light gets a smaller lit area. For E = 20, F is 60 at D =
                // 10, 40 at D = 40, 25 at D = 100 and 20 above 127.
                const int F = D > 127 ? E : E + ((2 * E) >> ((D >> 5) & 3));
                const int w = r - F;
                if (w < 0)
                    continue;
                const int64_t row = (static_cast<int64_t>(w) * w * k) >> 16;
                const int64_t pos0 = row * 256 + colors[even], pos1 = row * 256 + colors[even | 1];
                if (pos0 < 0 || pos0 >= LIGHT_TABLE_SIZE || pos1 < 0 || pos1 >= LIGHT_TABLE_SIZE) {
                    if (p == 0) {
                        xt_trace("LightPoint::quant wrong light_table_pal position\n");
                        rowEnded = true;
                    }
                    continue;
                }
                colors[even] = LightColorTable[pos0];
                colors[even | 1] = LightColorTable[pos1];
            }
        }
    }
}

// Walks from the rim point (a, b) inward over the outer quarter of the radius, with 15 fraction
// bits. For a = 40, b = 0, e is 10: 20 half-pixel steps lead from 40 to 30. The row climbs to
// about l at the tenth step and falls again. Points with both coordinates under 4 give no ray.
void LightPoint::ray(int a, int b, int r, int l) {
    const int e = std::max(a, b) / 4;
    if (e == 0)
        return;
    int px = (a << 15) + 0x4000, py = (b << 15) + 0x4000;
    const int sx = -a * 4096 / e, sy = -b * 4096 / e;
    const int dm = l * 0x8000 / e;
    int m = 0x4000;
    for (int s = 0; s < 2 * e; ++s) {
        const int ox = px >> 15, oy = py >> 15;
        const int row = m >> 15;
        for (int q = 0; q < 4; ++q) {
            const int col = r + ((q & 1) ? -ox : ox);
            const int line = r + ((q & 2) ? -oy : oy);
            if (col < 0 || col >= width || line < 0 || line >= height || !savedFlags[line] || row < 0 ||
                row >= LIGHT_TABLE_ROWS)
                continue;
            uint8_t* colors = colorRowAt(curTop + line);
            const uint8_t* data = dataRowAt(curTop + line);
            if (!colors || !data)
                continue;
            const int X = (curLeft + col) & MAP_WIDTH_MASK;
            if (data[X | 1] > lightHeight)
                continue;
            // Looks up the saved colour, not the one on the map, so crossing rays do not add up;
            // the last one wins.
            colors[X] = LightColorTable[row * 256 + savedColors[static_cast<size_t>(line) * width + col]];
        }
        px += sx;
        py += sy;
        m += s < e ? dm : -dm;
    }
}

void LightPoint::drawRing(int r, int b) {
    // One less than r, because column r + R is then 2r - 1, the last of the square.
    const int R = r - 1;
    if (R < 0)
        return;
    int x = 0, y = R, d = 1 - R;
    // Walks an eighth of the circle; swapping x and y and the four mirrorings in ray supply the
    // rest. The swap is left out at x == y, where it would repeat the same ray.
    while (x <= y) {
        ray(x, y, r, b);
        if (x != y)
            ray(y, x, r, b);
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            --y;
        }
        ++x;
    }
}

// Where lights overlap, the later one has saved the earlier one's lit colours, so squares must be
// put back in reverse order of drawing.
void LightPoint::restore() {
    if (!savedColors)
        return;
    for (int i = 0; i < height; ++i) {
        if (!savedFlags[i])
            continue;
        uint8_t* row = colorRowAt(curTop + i);
        if (!row)
            continue;
        copyToRow(row, savedColors + static_cast<size_t>(i) * width, curLeft, width);
    }
}

// The interface's byte-buffer drawing routines, each cut to its buffer.
#include "media/aci_buffer_draw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xreader.h"

namespace {

// Steps from end to end, plotting both. From (0,0) to (3,1), err starts at 3 - 1 = 2 and the
// pixels are (0,0), (1,0), (2,1), (3,1). With fourConnected, the diagonal step from (1,0) first
// adds (2,0), so that neighbouring pixels always share a side.
void line(int x0, int y0, int x1, int y1, int colour, const aciBuffer& buf, bool fourConnected) {
    // 64-bit error terms: any ends are safe, and the walk never leaves the box of the two ends.
    const int64_t dx = std::llabs(int64_t(x1) - x0), dy = -std::llabs(int64_t(y1) - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int64_t err = dx + dy;
    int64_t x = x0, y = y0;
    for (;;) {
        // A coarse test with a margin of one pixel; the exact cut is left to buf.put.
        if (x >= -1 && y >= -1 && x <= buf.columns() && y <= buf.height)
            buf.put(static_cast<int>(x), static_cast<int>(y), colour);
        if (x == x1 && y == y1)
            break;
        const int64_t e2 = 2 * err;
        const bool stepX = e2 >= dy, stepY = e2 <= dx;
        if (stepX && stepY && fourConnected)
            buf.put(static_cast<int>(x + sx), static_cast<int>(y), colour);
        if (stepX) {
            err += dy;
            x += sx;
        }
        if (stepY) {
            err += dx;
            y += sy;
        }
    }
}

}  // namespace

void aciLine(int x0, int y0, int x1, int y1, int colour, const aciBuffer& buf) {
    line(x0, y0, x1, y1, colour, buf, false);
}

void aciLine4(int x0, int y0, int x1, int y1, int colour, const aciBuffer& buf) {
    line(x0, y0, x1, y1, colour, buf, true);
}

// Sweeps the whole buffer until nothing changes, turning each old-coloured pixel that has a
// new-coloured side neighbour. Growth to the right and down runs on within a sweep, while growth
// to the left and up gains one pixel per sweep. Pixels that had the new colour beforehand spread
// too, so it should not occur elsewhere in the buffer.
void aciFloodFill(int x, int y, int oldColour, int newColour, int width, int height, uint8_t* buffer) {
    const aciBuffer buf{buffer, width, height};
    if (!buf.inside(x, y))
        return;
    const uint8_t from = static_cast<uint8_t>(oldColour), to = static_cast<uint8_t>(newColour);
    // The start pixel is painted whatever its colour was.
    buf.put(x, y, to);
    // With equal colours the sweeps would keep finding pixels to change and never end.
    if (from == to)
        return;
    for (bool changed = true; changed;) {
        changed = false;
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                if (buf.get(i, j) != from)
                    continue;
                if ((i > 0 && buf.get(i - 1, j) == to) || (i + 1 < width && buf.get(i + 1, j) == to) ||
                    (j > 0 && buf.get(i, j - 1) == to) || (j + 1 < height && buf.get(i, j + 1) == to)) {
                    buf.put(i, j, to);
                    changed = true;
                }
            }
    }
}

std::vector<uint8_t> aciMakeHexMask(int a) {
    if (a < 1 || a > 1024)
        return {};
    // Coordinates run from 0 to a inclusive, hence one more than a. For a = 8 the mask is 9 by 9
    // and the corners are (4,0), (8,2), (8,6), (4,8), (0,6) and (0,2).
    const int side = a + 1;
    std::vector<uint8_t> mask(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
    const aciBuffer buf{mask.data(), side, side};
    const int h = a / 2, q = a / 4;
    aciLine4(h, 0, a, q, 1, buf);
    aciLine4(0, a - q, h, a, 1, buf);
    aciLine4(a, q, a, a - q, 1, buf);
    aciLine4(0, a - q, 0, q, 1, buf);
    aciLine4(a, a - q, h, a, 1, buf);
    aciLine4(h, 0, 0, q, 1, buf);
    // Leaves 0 outside, 1 on the outline and 2 inside.
    aciFloodFill(h, h, 0, 2, side, side, mask.data());
    return mask;
}

void aciRecolour(int oldColour, int newColour, int width, int height, uint8_t* buffer) {
    if (!buffer || width <= 0 || height <= 0)
        return;
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Both colours are compared and stored as their low 8 bits, and rows are taken as packed, with
    // no gap between them.
    for (size_t i = 0; i < n; ++i)
        if (buffer[i] == static_cast<uint8_t>(oldColour))
            buffer[i] = static_cast<uint8_t>(newColour);
}

namespace {

// Shared by both sprite calls: `keep` gets the source and target pixel and says whether the source
// is written. Source rows are `width` bytes apart, target rows `pitch` bytes. Positions are summed
// in 64 bits, so a sprite far outside cannot wrap back into view.
template <class Keep>
void putSprite(int x, int y, int width, int height, const uint8_t* source, const aciBuffer& buf, Keep keep) {
    if (!source || !buf.pixels || width <= 0 || height <= 0)
        return;
    for (int j = 0; j < height; ++j) {
        const int64_t by = int64_t(y) + j;
        if (by < 0 || by >= buf.height)
            continue;
        for (int i = 0; i < width; ++i) {
            const int64_t bx = int64_t(x) + i;
            if (bx < 0 || bx >= buf.columns())
                continue;
            const uint8_t s = source[static_cast<size_t>(j) * static_cast<size_t>(width) + static_cast<size_t>(i)];
            uint8_t& d = buf.pixels[static_cast<size_t>(by) * static_cast<size_t>(buf.pitch) + static_cast<size_t>(bx)];
            if (keep(s, d))
                d = s;
        }
    }
}

}  // namespace

void aciPutSprite(int x, int y, int width, int height, const uint8_t* source, const aciBuffer& buf) {
    putSprite(x, y, width, height, source, buf, [](uint8_t s, uint8_t) { return s != 0; });
}

void aciPutSpriteAbove(int x, int y, int width, int height, const uint8_t* source, const aciBuffer& buf) {
    // Where sprites overlap, the highest value stays whatever the drawing order: 5 replaces 3 but
    // not 7.
    putSprite(x, y, width, height, source, buf, [](uint8_t s, uint8_t d) { return s != 0 && s > d; });
}

// The picture is a run of records: length, dx and dy as 32-bit values, then that many pixels. Each
// offset is relative to x and y, not to the record before. A length of zero or less, or data that
// runs out, ends the drawing; spans already drawn stay.
void aciPutSpans(int x, int y, const uint8_t* picture, size_t size) {
    if (!xgrScreen.ScreenBuf)
        return;
    XReader in(picture, size);
    for (;;) {
        const int32_t len = in.s32();
        if (in.failed() || len <= 0)
            return;
        // A failed read here needs no test of its own: it leaves the reader at the end, so span()
        // returns null.
        const int32_t dx = in.s32(), dy = in.s32();
        const uint8_t* bytes = in.span(static_cast<size_t>(len));
        if (!bytes)
            return;
        const int64_t row = int64_t(y) + dy, col = int64_t(x) + dx;
        // The pixels are already consumed, so skipping a hidden row still leaves the reader at the
        // next record.
        if (row < 0 || row >= xgrScreen.ysize)
            continue;
        // For col = -3 and len = 10 on a wide enough screen, from is 3 and to is 10, so seven
        // bytes land at column 0. A span wholly off either side gives from >= to.
        int64_t from = col < 0 ? -col : 0;
        int64_t to = std::min<int64_t>(len, int64_t(xgrScreen.xsize) - col);
        if (from < to)
            std::memcpy(xgrScreen.line(static_cast<int>(row)) + col + from, bytes + from, static_cast<size_t>(to - from));
    }
}

void aciFrame(int x, int y, int width, int height, int fill, int border, int filled, const aciBuffer& buf) {
    if (width <= 0 || height <= 0 || !buf.pixels)
        return;
    // Only the part of the rectangle inside the buffer is visited.
    const int64_t left = x, top = y, right = int64_t(x) + width - 1, bottom = int64_t(y) + height - 1;
    const int64_t l = std::max<int64_t>(left, 0), r = std::min<int64_t>(right, buf.columns() - 1);
    const int64_t t = std::max<int64_t>(top, 0), b = std::min<int64_t>(bottom, buf.height - 1);
    if (l > r || t > b)
        return;
    auto put = [&](int64_t px, int64_t py, int colour) {
        buf.put(static_cast<int>(px), static_cast<int>(py), colour);
    };
    for (int64_t i = l; i <= r; ++i) {
        // Tests the true edge, not the cut one, so a border lying outside the buffer is not drawn
        // along the buffer's rim.
        if (top >= 0)
            put(i, top, border);
        if (bottom < buf.height)
            put(i, bottom, border);
    }
    for (int64_t j = t; j <= b; ++j) {
        if (left >= 0)
            put(left, j, border);
        if (right < buf.columns())
            put(right, j, border);
    }
    // The fill keeps clear of the border: a width of 3 at x = 10 fills only column 11. For heights
    // below 3 the row loop is empty by itself.
    if (filled && width >= 3)
        for (int64_t j = std::max(t, top + 1); j <= std::min(b, bottom - 1); ++j)
            for (int64_t i = std::max(l, left + 1); i <= std::min(r, right - 1); ++i)
                put(i, j, fill);
}

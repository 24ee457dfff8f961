// Drawing primitives of the menu map: relief into heights, terrain and attributes, the colour plane, buffers.
#include "menus/imap_draw.h"

#include <algorithm>
#include <cstring>

#include "media/aci_picture.h"
#include "lib/dozuve/xgraph.h"
#include "menus/imap.h"

namespace {

// Moves rectangles of bytes between caller buffers and the loaded map's lines, or onto the screen,
// row by row. A height line holds imapWidth heights followed by the attribute bytes, so one row
// pointer serves both planes; colours have lines of their own. Wrapping functions mask both
// coordinates, while direct ones clip to the map, and both pass over lines that are not loaded.
// Height and attribute writes leave the colour plane as it was, so the shading code, such as
// imap_redraw_lines, has to run before the change shows in the colours.
inline uint8_t limit(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// The height row of a wrapped line, or null when it is not loaded (or no map is open).
inline uint8_t* wrappedRow(int y) {
    if (!imapMap)
        return nullptr;
    const iVMP& map = *imapMap;
    return map.heightLines.empty() ? nullptr : map.heightLines[y & map.mask];
}

// The row of a direct line, or null when it is outside the map or not loaded (or no map is open).
inline uint8_t* directRow(int y) {
    if (!imapMap)
        return nullptr;
    const iVMP& map = *imapMap;
    if (y < 0 || y >= map.H || map.heightLines.empty())
        return nullptr;
    return map.heightLines[y];
}

// Same bounds as directRow but for the colour lines, which can be absent while the heights are
// loaded.
inline uint8_t* directColours(int y) {
    if (!imapMap)
        return nullptr;
    const iVMP& map = *imapMap;
    if (y < 0 || y >= map.H || map.colourLines.empty())
        return nullptr;
    return map.colourLines[y];
}

// Shared body of both relief writers. A negative terrain leaves the attributes alone; the mask is
// read in mode 0 only and may be null otherwise.
void putRelief(int x, int y, int w, int h, const uint8_t* data, const uint8_t* mask, int level, int mode,
               int terrain) {
    if (mode < 0 || mode > 2 || (mode == 0 && !mask))
        return;
    // The terrain type sits in bits 2 to 5, so type 3 becomes 12. For terrain -1 the value is
    // meaningless, and the test in the loop keeps it from being used.
    const uint8_t terrainBits = static_cast<uint8_t>((terrain & 15) << 2);
    for (int r = 0; r < h; ++r) {
        uint8_t* row = wrappedRow(y + r);
        if (!row)
            continue;
        uint8_t* attr = row + imapWidth;
        const uint8_t* d = data + static_cast<size_t>(r) * w;
        const uint8_t* m = mask ? mask + static_cast<size_t>(r) * w : nullptr;
        for (int c = 0; c < w; ++c) {
            // In mode 0 a data byte of 128 under a mask byte other than 128 is still written,
            // which sets the height to level itself.
            const bool write = mode == 2 || d[c] != 128 || (mode == 0 && m[c] != 128);
            if (!write)
                continue;
            const int px = (x + c) & imapXMask;
            // Data 140 with level 100 gives 112; data 20 with level 50 gives -58, which is stored
            // as 0.
            row[px] = limit(d[c] + level - 128);
            if (terrain >= 0 && mode != 2)
                attr[px] = static_cast<uint8_t>((attr[px] & ~imapTerrainBits) | terrainBits);
        }
    }
}

// Column range of a direct write inside the 2048 pixels: [from, to) of the picture's columns.
inline bool directColumns(int x, int w, int& from, int& to) {
    // With x -5 and w 20 the range is 5 to 20; with x 2040 it is 0 to 8. A picture wholly outside
    // yields an empty range and false.
    from = std::max(0, -x);
    to = std::min(w, imapWidth - x);
    return from < to;
}

}  // namespace

// Each byte depends on its own source byte alone, so dst may be src. Source 148 at scale 128 gives
// 128 + 10 = 138. Scales from 0 to 256 keep the result within 0..255.
void relief_scale(int w, int h, int scale, const uint8_t* src, uint8_t* dst) {
    // A negative size counts as 0 here; converted directly it would become a huge count.
    const size_t n = static_cast<size_t>(std::max(0, w)) * static_cast<size_t>(std::max(0, h));
    for (size_t i = 0; i < n; ++i)
        dst[i] = static_cast<uint8_t>(128 + (((src[i] - 128) * scale) >> 8));
}

void relief_scale_rows(int w, int h, int scale, const uint8_t* src, uint8_t* dst, int keep, int skip, int level) {
    if (w <= 0)
        return;
    // Keeps the first copy within the row whatever the caller passes.
    keep = std::clamp(keep, 0, w);
    for (int r = 0; r < h - skip; ++r) {
        const uint8_t* s = src + static_cast<size_t>(r) * w;
        uint8_t* d = dst + static_cast<size_t>(r) * w;
        // A full-scale row is copied as it stands, so level has no effect on it. The copies need
        // src and dst not to overlap.
        if (scale == 256) {
            std::memcpy(d, s, static_cast<size_t>(w));
            continue;
        }
        std::memcpy(d, s, static_cast<size_t>(keep));
        // Source 148 at scale 128 with level 200 gives 72 + 10 = 82. The loop stops before the
        // last byte, which is copied unscaled below.
        for (int c = keep; c <= w - 2; ++c)
            d[c] = static_cast<uint8_t>(level - 128 + (((s[c] - 128) * scale) >> 8));
        d[w - 1] = s[w - 1];
    }
}

void imap_put_relief(int x, int y, int w, int h, const uint8_t* data, const uint8_t* mask, int level, int mode) {
    putRelief(x, y, w, h, data, mask, level, mode, -1);
}

void imap_put_relief_terrain(int x, int y, int w, int h, const uint8_t* data, const uint8_t* mask, int level,
                             int mode, int terrain) {
    // The masking makes the terrain non-negative, so putRelief never takes it for the "leave
    // attributes" value.
    putRelief(x, y, w, h, data, mask, level, mode, terrain & 15);
}

// A zero byte marks a pixel to skip; without that test it would lower the height by level. Height
// 100, data 30 and level 20 give 110.
void imap_add_relief(int x, int y, int w, int h, const uint8_t* data, int level) {
    for (int r = 0; r < h; ++r) {
        uint8_t* row = wrappedRow(y + r);
        if (!row)
            continue;
        const uint8_t* d = data + static_cast<size_t>(r) * w;
        for (int c = 0; c < w; ++c)
            if (d[c]) {
                const int px = (x + c) & imapXMask;
                row[px] = limit(row[px] + d[c] - level);
            }
    }
}

// Only the terrain bits change, so shadow and two-level bits survive. Note that `to` is cut to
// four bits while `from` is compared as given.
void imap_recolour(int x, int y, int w, int h, int from, int to) {
    const uint8_t toBits = static_cast<uint8_t>((to & 15) << 2);
    for (int r = 0; r < h; ++r) {
        uint8_t* row = wrappedRow(y + r);
        if (!row)
            continue;
        uint8_t* attr = row + imapWidth;
        for (int c = 0; c < w; ++c) {
            const int px = (x + c) & imapXMask;
            if (((attr[px] & imapTerrainBits) >> 2) == from)
                attr[px] = static_cast<uint8_t>((attr[px] & ~imapTerrainBits) | toBits);
        }
    }
}

namespace {

// The plane is an offset into the line: 0 for heights, imapWidth for attributes. Lines not loaded
// read as zeros, so out is filled completely.
void readPlane(int x, int y, int w, int h, uint8_t* out, int plane) {
    for (int r = 0; r < h; ++r) {
        const uint8_t* row = wrappedRow(y + r);
        uint8_t* o = out + static_cast<size_t>(r) * w;
        for (int c = 0; c < w; ++c)
            o[c] = row ? row[plane + ((x + c) & imapXMask)] : 0;
    }
}

void writeDirect(int x, int y, int w, int h, const uint8_t* src, int plane) {
    int from, to;
    // An empty range must leave here, because to - from would turn into a huge length in the copy.
    if (!directColumns(x, w, from, to))
        return;
    // Source and target both start at the clipped column: with x -5, source byte 5 lands in map
    // column 0.
    for (int r = 0; r < h; ++r)
        if (uint8_t* row = directRow(y + r))
            std::memcpy(row + plane + x + from, src + static_cast<size_t>(r) * w + from, static_cast<size_t>(to - from));
}

}  // namespace

void imap_read_heights(int x, int y, int w, int h, uint8_t* out) { readPlane(x, y, w, h, out, 0); }
void imap_read_attr(int x, int y, int w, int h, uint8_t* out) { readPlane(x, y, w, h, out, imapWidth); }

void imap_write_rows(int x, int y, int w, int h, const uint8_t* src) { writeDirect(x, y, w, h, src, 0); }
void imap_write_attr_rows(int x, int y, int w, int h, const uint8_t* src) { writeDirect(x, y, w, h, src, imapWidth); }

// Replaces the whole attribute byte, shadow and two-level bits included, unlike imap_recolour.
void imap_write_attr(int x, int y, int w, int h, const uint8_t* data) {
    for (int r = 0; r < h; ++r) {
        uint8_t* row = wrappedRow(y + r);
        if (!row)
            continue;
        const uint8_t* d = data + static_cast<size_t>(r) * w;
        for (int c = 0; c < w; ++c)
            row[imapWidth + ((x + c) & imapXMask)] = d[c];
    }
}

// Heights are only read here to decide which colours change, so a line needs both planes loaded to
// be drawn.
void imap_put_masked(int x, int y, int w, int h, const uint8_t* data, unsigned level, int mode) {
    int from, to;
    if (!directColumns(x, w, from, to))
        return;
    for (int r = 0; r < h; ++r) {
        const uint8_t* heights = directRow(y + r);
        uint8_t* colours = directColours(y + r);
        if (!heights || !colours)
            continue;
        const uint8_t* d = data + static_cast<size_t>(r) * w;
        for (int c = from; c < to; ++c) {
            const int px = x + c;
            bool write;
            // As level is unsigned, a negative argument converts to a large number and also passes
            // every non-zero byte.
            if (mode == 0)
                write = d[c] != 0 && (level > 255 || heights[px] < level);
            else if (mode == 1)
                write = heights[px] < level;
            else
                write = true;
            if (write)
                colours[px] = d[c];
        }
    }
}

void imap_show_sprite(int x, int y, int w, int h, const uint8_t* data) {
    xgrScreen.putspr(x - iscreen_window_x, y, w, h, data, XGR_BLACK_FON);
}

// The attributes stay as they are, so terrain types outlast the fill.
void imap_fill_heights(int x, int y, int w, int h, int value) {
    for (int r = 0; r < h; ++r)
        if (uint8_t* row = wrappedRow(y + r))
            for (int c = 0; c < w; ++c)
                row[(x + c) & imapXMask] = static_cast<uint8_t>(value);
}

void imap_copy_heights(int x, int y, int w, int h, uint8_t* out) { imap_read_heights(x, y, w, h, out); }

namespace {

inline const uint8_t* wrappedColours(int y) {
    if (!imapMap || imapMap->colourLines.empty())
        return nullptr;
    return imapMap->colourLines[y & imapMap->mask];
}

// The screen pixels of the rectangle inside the window, with the map's height and colour under each:
// fn(screen x, screen y, index into the picture, height, colour).
template <typename Fn>
void eachWindowPixel(int x, int y, int w, int h, Fn fn) {
    for (int r = 0; r < h; ++r) {
        const uint8_t* heights = wrappedRow(y + r);
        const uint8_t* colours = wrappedColours(y + r);
        // The map line wraps but the screen row does not: y + r itself must be on the screen.
        if (!heights || !colours || y + r < 0 || y + r >= xgrScreen.ysize)
            continue;
        for (int c = 0; c < w; ++c) {
            // With the window at 100 and x 90, columns 0 to 9 fall left of the screen and column
            // 10 lands on screen column 0.
            const int sx = x + c - iscreen_window_x;
            if (sx < 0 || sx >= xgrScreen.xsize)
                continue;
            const int px = (x + c) & imapXMask;
            fn(sx, y + r, static_cast<size_t>(r) * w + c, heights[px], colours[px]);
        }
    }
}

}  // namespace

void imap_read_colours(int x, int y, int w, int h, uint8_t* out) {
    for (int r = 0; r < h; ++r) {
        const uint8_t* row = wrappedColours(y + r);
        uint8_t* o = out + static_cast<size_t>(r) * w;
        for (int c = 0; c < w; ++c)
            o[c] = row ? row[(x + c) & imapXMask] : 0;
    }
}

// Draws on the screen only; the map's colour plane is unchanged, so showing the window again
// removes the picture.
void imap_show_masked(int x, int y, int w, int h, const uint8_t* data, int level, int flag) {
    eachWindowPixel(x, y, w, h, [&](int sx, int sy, size_t i, int height, int colour) {
        const bool picture = height < level && (flag || data[i]);
        xgrScreen.setpixel(sx, sy, picture ? data[i] : colour);
    });
}

void imap_show_shaded(int x, int y, int w, int h, const uint8_t* data, int level, const uint8_t* control,
                      int flag) {
    eachWindowPixel(x, y, w, h, [&](int sx, int sy, size_t i, int height, int colour) {
        int shown = colour;
        if (control[i] == 1) {
            if (height < level && (flag || data[i]))
                shown = data[i];
        } else if (control[i] != 0) {
            // Here level is compared with the lowered colour, not with the height. Colour 90 and
            // control 20 give 70, shown for level 80, while level 60 keeps 90.
            const int lowered = std::max(colour - control[i], 0);
            if (lowered < level)
                shown = lowered;
        }
        xgrScreen.setpixel(sx, sy, shown);
    });
}

namespace {

// Clips pixel by pixel instead of wrapping. With skip128 the bytes 128 leave the buffer's content
// in place, so reliefs can be laid over one another.
void putBuffer(int x, int y, int w, int h, int buf_w, int buf_h, const uint8_t* data, uint8_t* buf, bool skip128) {
    for (int r = 0; r < h; ++r) {
        const int by = y + r;
        if (by < 0 || by >= buf_h)
            continue;
        const uint8_t* d = data + static_cast<size_t>(r) * w;
        uint8_t* o = buf + static_cast<size_t>(by) * buf_w;
        for (int c = 0; c < w; ++c) {
            const int bx = x + c;
            if (bx < 0 || bx >= buf_w || (skip128 && d[c] == 128))
                continue;
            o[bx] = d[c];
        }
    }
}

}  // namespace

void buffer_put_relief(int x, int y, int w, int h, int buf_w, int buf_h, const uint8_t* data, uint8_t* buf) {
    putBuffer(x, y, w, h, buf_w, buf_h, data, buf, true);
}

void buffer_put(int x, int y, int w, int h, int buf_w, int buf_h, const uint8_t* data, uint8_t* buf) {
    putBuffer(x, y, w, h, buf_w, buf_h, data, buf, false);
}

// Each plane is written only if the piece has it, so a piece may change heights without touching
// attributes, or the reverse.
void aciPutTerrainPiece(const aciTerrainPiece& piece) {
    if (const uint8_t* heights = piece.plane(0))
        imap_write_rows(piece.x, piece.y, piece.width, piece.height, heights);
    if (const uint8_t* attributes = piece.plane(1))
        imap_write_attr_rows(piece.x, piece.y, piece.width, piece.height, attributes);
}

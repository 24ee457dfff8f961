// XGR_Screen drawing primitives and palette access; every write is kept inside the frame.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "lib/dozuve/xgraph.h"

namespace {

// Draws pixels, sprites, filled areas, lines and outlines into the 8-bit frame, reads pixels back,
// and converts the palette between 6-bit and 8-bit components. Each drawing call gets a Box from
// writable and cuts its work to it, so coordinates may lie partly or wholly outside the frame.
// Straight runs and areas end in fillRect, while rectangle is composed of lineto and erase. The
// clip rectangle and clipMode live in the screen object and affect writing, not reading.
struct Box {
    int l, t, r, b;  // right, bottom exclusive
    bool empty() const { return l >= r || t >= b; }
};

// The area a primitive may write: the clip rectangle when clipping, always cut to the frame.
Box writable(const XGR_Screen& s, bool clip) {
    Box box{0, 0, s.xsize, s.ysize};
    if (clip) {
        // set_clip stores its values unchecked, so they are intersected with the frame here. A
        // reversed clip rectangle gives an empty box, and nothing is drawn.
        box.l = std::max(box.l, s.clipLeft);
        box.t = std::max(box.t, s.clipTop);
        box.r = std::min(box.r, s.clipRight);
        box.b = std::min(box.b, s.clipBottom);
    }
    return box;
}

// Fills [x, x + w) x [y, y + h) cut to `box`; 64-bit ends so that no input overflows.
void fillRect(XGR_Screen& s, long long x, long long y, long long w, long long h, int colour, const Box& box) {
    if (w <= 0 || h <= 0 || !s.ScreenBuf)
        return;
    const long long l = std::max<long long>(x, box.l), r = std::min<long long>(x + w, box.r);
    const long long t = std::max<long long>(y, box.t), b = std::min<long long>(y + h, box.b);
    if (l >= r || t >= b)
        return;
    // Rows are filled one by one because the pitch may exceed the visible width.
    for (long long row = t; row < b; ++row)
        std::memset(s.line(static_cast<int>(row)) + l, colour & 0xff, static_cast<size_t>(r - l));
}

}  // namespace

void XGR_Screen::setpixel(int x, int y, int colour) {
    if (!ScreenBuf)
        return;
    const Box box = writable(*this, clipMode != 0);
    if (x < box.l || x >= box.r || y < box.t || y >= box.b)
        return;
    line(y)[x] = static_cast<unsigned char>(colour);
}

// Ignores the clip rectangle. Outside the frame the result is 0, which cannot be told from a pixel
// of colour 0.
int XGR_Screen::getpixel(int x, int y) const {
    if (!ScreenBuf || x < 0 || x >= xsize || y < 0 || y >= ysize)
        return 0;
    return line(y)[x];
}

// Only stores the rectangle, right and bottom exclusive; it takes effect while clipMode is nonzero
// or when putspr is given XGR_CLIPPED.
void XGR_Screen::set_clip(int left, int top, int right, int bottom) {
    clipLeft = left;
    clipTop = top;
    clipRight = right;
    clipBottom = bottom;
}

// Any pointer may be null when that edge is not wanted.
void XGR_Screen::get_clip(int* left, int* top, int* right, int* bottom) const {
    if (left)
        *left = clipLeft;
    if (top)
        *top = clipTop;
    if (right)
        *right = clipRight;
    if (bottom)
        *bottom = clipBottom;
}

void XGR_Screen::putspr(int x, int y, int w, int h, const void* data, int mode) {
    if (!ScreenBuf || !data || w <= 0 || h <= 0)
        return;
    // XGR_NOCLIP wins over both clipMode and XGR_CLIPPED; the cut to the frame remains in either
    // case.
    const bool clip = (clipMode || (mode & XGR_CLIPPED)) && !(mode & XGR_NOCLIP);
    const Box box = writable(*this, clip);
    const long long l = std::max<long long>(x, box.l), r = std::min<long long>(static_cast<long long>(x) + w, box.r);
    const long long t = std::max<long long>(y, box.t), b = std::min<long long>(static_cast<long long>(y) + h, box.b);
    if (l >= r || t >= b)
        return;
    const auto* src = static_cast<const unsigned char*>(data);
    const size_t cw = static_cast<size_t>(r - l);
    for (long long row = t; row < b; ++row) {
        // The source keeps its full stride w while only the visible part is copied. With x = -3
        // and w = 10, l is 0 and r is 7, so each row starts at source column 3 and cw is 7.
        const unsigned char* s = src + static_cast<size_t>(row - y) * static_cast<size_t>(w) + static_cast<size_t>(l - x);
        unsigned char* d = line(static_cast<int>(row)) + l;
        // With XGR_BLACK_FON zero bytes are copied too; otherwise 0 is transparent and leaves the
        // frame pixel as it was.
        if (mode & XGR_BLACK_FON) {
            std::memcpy(d, s, cw);
        } else {
            for (size_t i = 0; i < cw; ++i)
                if (s[i])
                    d[i] = s[i];
        }
    }
}

// Fills the whole w * h bytes of out, with 0 for pixels outside the frame, so the result keeps the
// stride w that putspr expects. On the early return out is left untouched.
void XGR_Screen::getspr(int x, int y, int w, int h, void* out) const {
    if (!ScreenBuf || !out || w <= 0 || h <= 0)
        return;
    auto* dst = static_cast<unsigned char*>(out);
    for (int row = 0; row < h; ++row) {
        unsigned char* d = dst + static_cast<size_t>(row) * static_cast<size_t>(w);
        const long long fy = static_cast<long long>(y) + row;
        if (fy < 0 || fy >= ysize) {
            std::memset(d, 0, static_cast<size_t>(w));
            continue;
        }
        const unsigned char* s = line(static_cast<int>(fy));
        for (int col = 0; col < w; ++col) {
            const long long fx = static_cast<long long>(x) + col;
            d[col] = (fx >= 0 && fx < xsize) ? s[fx] : 0;
        }
    }
}

void XGR_Screen::erase(int x, int y, int w, int h, int colour) {
    fillRect(*this, x, y, w, h, colour, writable(*this, clipMode != 0));
}

// Covers the whole frame even while clipping is on.
void XGR_Screen::fill(int colour) { fillRect(*this, 0, 0, xsize, ysize, colour, writable(*this, false)); }

void XGR_Screen::lineto(int x, int y, int length, int direction, int colour) {
    if (length <= 0)
        return;
    const Box box = writable(*this, clipMode != 0);
    switch (direction) {
    // The start pixel belongs to the run, hence the + 1: x = 10 and length 3 going left cover 8 to
    // 10. XGR_UP works alike.
    case XGR_LEFT: fillRect(*this, static_cast<long long>(x) - length + 1, y, length, 1, colour, box); break;
    case XGR_UP: fillRect(*this, x, static_cast<long long>(y) - length + 1, 1, length, colour, box); break;
    case XGR_RIGHT: fillRect(*this, x, y, length, 1, colour, box); break;
    case XGR_DOWN: fillRect(*this, x, y, 1, length, colour, box); break;
    default: break;
    }
}

// Integer error stepping along the longer axis, with both end points drawn. From (0,0) to (4,2),
// err starts at 2 and the pixels are (0,0), (1,0), (2,1), (3,1), (4,2).
void XGR_Screen::line(int x1, int y1, int x2, int y2, int colour) {
    if (!ScreenBuf)
        return;
    const Box box = writable(*this, clipMode != 0);
    const long long dx = std::llabs(static_cast<long long>(x2) - x1);
    const long long dy = std::llabs(static_cast<long long>(y2) - y1);
    const int sx = x2 >= x1 ? 1 : -1;
    const int sy = y2 >= y1 ? 1 : -1;
    long long x = x1, y = y1;
    const unsigned char c = static_cast<unsigned char>(colour);
    // Each point is tested on its own instead of cutting the ends first, so clipping never changes
    // which pixels the line passes through. The steps outside the box are still walked.
    auto plot = [&] {
        if (x >= box.l && x < box.r && y >= box.t && y < box.b)
            this->line(static_cast<int>(y))[x] = c;
    };
    // Equal end points also come here: dx and dy are 0, and the loop plots a single pixel.
    if (dx >= dy) {
        long long err = dx / 2;
        for (long long i = 0; i <= dx; ++i) {
            plot();
            err -= dy;
            // One correction is enough, since dy is at most dx and err was not negative before the
            // subtraction.
            if (err < 0) {
                y += sy;
                err += dx;
            }
            x += sx;
        }
    } else {
        long long err = dy / 2;
        for (long long i = 0; i <= dy; ++i) {
            plot();
            err -= dx;
            if (err < 0) {
                x += sx;
                err += dy;
            }
            y += sy;
        }
    }
}

void XGR_Screen::rectangle(int x, int y, int w, int h, int outline, int fillColour, int outlineOnly) {
    if (w <= 0 || h <= 0)
        return;
    lineto(x, y, w, XGR_RIGHT, outline);
    lineto(x, y, h, XGR_DOWN, outline);
    // The outline lies inside the w by h area, so the far edges sit at x + w - 1 and y + h - 1.
    lineto(x + w - 1, y, h, XGR_DOWN, outline);
    lineto(x, y + h - 1, w, XGR_RIGHT, outline);
    // Only the interior is filled. A height below 3 needs no test here, because fillRect drops a
    // height of 0 or less.
    if (!outlineOnly && w >= 3)
        erase(x + 1, y + 1, w - 2, h - 2, fillColour);
}

// Writes 768 bytes, r, g, b per slot, scaled from 0..255 to 0..63. setpal multiplies by 4, so
// values set through it come back unchanged: 63 is stored as 252 and read as 63.
void XGR_Screen::getpal(unsigned char* out) const {
    if (!out)
        return;
    for (int i = 0; i < 256; ++i) {
        out[3 * i] = palette[i].r / 4;
        out[3 * i + 1] = palette[i].g / 4;
        out[3 * i + 2] = palette[i].b / 4;
    }
}

void XGR_Screen::setpal(const unsigned char* pal, int start, int count) {
    if (!pal)
        return;
    // Only the entries that land on slots 0..255 are visited (a negative count counts by its magnitude).
    const long long n = count < 0 ? -static_cast<long long>(count) : count;
    // Entry i goes to slot start + i. With start = -2 and count = 5, lo is 2 and entries 2 to 4
    // fill slots 0 to 2; with start = 250 and count = 10, hi is 6.
    const long long lo = std::max(0LL, -static_cast<long long>(start));
    const long long hi = std::min(n, 256LL - start);
    // Each entry as two words built in registers (the SDL colour's bytes r, g, b, 255 in memory order, and the
    // opaque ARGB pixel), one store each.
    SDL_Color* const colours = palette;
    Uint32* const pixels = colorMap;
    const unsigned char* src = pal + 3 * lo;
    for (long long i = lo; i < hi; ++i, src += 3) {
        const Uint32 r = (src[0] & 63u) * 4, g = (src[1] & 63u) * 4, b = (src[2] & 63u) * 4;
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
        const Uint32 rgba = r | g << 8 | b << 16 | 0xff000000u;  // the bytes r, g, b, 255
#else
        const Uint32 rgba = r << 24 | g << 16 | b << 8 | 0xffu;
#endif
        static_assert(sizeof(SDL_Color) == 4);
        std::memcpy(&colours[start + i], &rgba, 4);
        // colorMap must change together with palette, because convert_frame looks frame pixels up
        // in colorMap and not in the SDL palette.
        pixels[start + i] = 0xff000000u | r << 16 | g << 8 | b;
    }
    // Before init there is no SDL palette; the colours wait in the palette array, and init uploads
    // them when it allocates one.
    if (sdlPalette)
        SDL_SetPaletteColors(sdlPalette, palette, 0, 256);
    // Taken from slot 220 on every call with a palette, whichever slots changed; flush colours the
    // full-screen backdrop with them.
    tintR = palette[220].r;
    tintG = palette[220].g;
    tintB = palette[220].b;
}

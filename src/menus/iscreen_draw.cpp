// Drawing of the menu objects into the menu map: relief texts, pictures, scrollers, terrain, small texts,
// videos and borders, the saved background under an object, the redraw and the presenting of its rectangle.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "media/aci_buffer_draw.h"
#include "media/aci_font.h"
#include "media/aci_picture.h"
#include "media/aci_text.h"
#include "lib/dozuve/xgraph.h"
#include "lib/video/aviplayer.h"
#include "menus/hfont.h"
#include "menus/imap.h"
#include "menus/imap_draw.h"
#include "menus/iscreen_bump.h"
#include "menus/iscreen_records.h"
#include "menus/relief_filters.h"

namespace {

// A scratch area of the bump buffer, given back when it goes out of scope (in stack order).
struct Scratch {
    // Declared before data on purpose: members are initialised in declaration order, and data's
    // initialiser reads size. A negative request counts as 0 bytes.
    int size;
    uint8_t* data;
    explicit Scratch(int n) : size(n > 0 ? n : 0), data(iscreen_bump_take(size)) {}
    // Gives back the same clamped count that was taken. Two areas in one function are destroyed in
    // reverse order, which keeps the stack order; a copy would give the same bytes back twice, so
    // copying is deleted.
    ~Scratch() { iscreen_bump_give(size); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

// A terrain number of -1 stands for "no terrain of its own" and picks the plain relief call.
void putRelief(int x, int y, int w, int h, const uint8_t* data, const uint8_t* mask, int level, int mode,
               int terrain) {
    if (terrain == -1)
        imap_put_relief(x, y, w, h, data, mask, level, mode);
    else
        imap_put_relief_terrain(x, y, w, h, data, mask, level, mode, terrain);
}

// prevX doubles as the "rectangle is held" mark: the relayout in redraw() sets it and flush() puts
// it back to -1.
bool hasPrevious(const iScrObject& o) { return o.prevX != -1; }

// The rectangle that redraws and presents work on: the previous one while it is held.
void workRect(const iScrObject& o, int& x, int& y, int& w, int& h) {
    if (hasPrevious(o)) {
        x = o.prevX, y = o.prevY, w = o.prevSizeX, h = o.prevSizeY;
    } else {
        x = o.x, y = o.y, w = o.sizeX, h = o.sizeY;
    }
}

void drawString(iScrStringElement& e, int x, int y, int level, int blur, int nullLevel, int changing) {
    char shownBuffer[iscreenStringSize];
    const char* shown = e.shown_text(shownBuffer);
    // A blurred text cannot go straight to the map. It is rendered into a buffer prefilled with
    // 128, scaled into a second buffer and blurred there, while the unscaled first buffer stays
    // intact to serve as the mask.
    if (blur) {
        const int w = e.sizeX, h = e.sizeY;
        Scratch plain(w * h), scaled(w * h);
        std::memset(plain.data, 128, static_cast<size_t>(plain.size));
        hfont_text_to_buffer(0, 0, e.font, w, h, shown, plain.data, 0, 0, e.space);
        relief_scale(w, h, level, plain.data, scaled.data);
        relief_blur(w, h, scaled.data, blur);
        putRelief(x, y, w, h, scaled.data, plain.data, nullLevel, changing, e.terrainNum);
        return;
    }
    if (e.terrainNum == -1)
        hfont_put_text(x, y, e.font, shown, 0, level, e.space, nullLevel, changing);
    else
        hfont_put_text_terrain(x, y, e.font, shown, 0, level, e.space, nullLevel, changing, e.terrainNum);
}

void drawBitmap(iScrBitmapElement& e, int x, int y, int level, int blur, int nullLevel, int changing) {
    const int w = e.picSizeX, h = e.picSizeY;
    // The pixel vector must hold the whole w * h block, since the calls below read that many bytes
    // from a bare pointer.
    if (w <= 0 || h <= 0 || e.pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h))
        return;
    if (e.flags & ISCR_EL_PICTURE) {
        // The strength is nullLevel scaled by the level in 1/256 steps, whatever the level's sign.
        // With nullLevel 12 and level 128 it is 1536, so 6 is passed on; with level 20 it is 240,
        // which would divide to 0, so the map area is shown without the picture.
        const int strength = nullLevel * std::abs(level);
        if (strength < 256) {
            imap_show_window(x, y, w, h);
            return;
        }
        imap_put_masked(x, y, w, h, e.pixels.data(), static_cast<unsigned>(strength / 256),
                        (e.flags & ISCR_EL_HIDDEN_FON) ? 0 : 1);
        return;
    }
    Scratch scaled(w * h);
    relief_scale(w, h, level, e.pixels.data(), scaled.data);
    if (blur)
        relief_blur(w, h, scaled.data, blur);
    putRelief(x, y, w, h, scaled.data, e.pixels.data(), nullLevel, changing, e.terrainNum);
}

void drawScroller(iScrScrollerElement& e, int x, int y, int level, int nullLevel, int changing) {
    const int w = e.picSizeX, h = e.picSizeY;
    if (w <= 0 || h <= 0 || e.pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h))
        return;
    // The cells between the old and the new value are the ones in motion. With shownValue 3 and
    // value 5, cells 0 to 2 stand at level, cells 3 and 4 at phase and the rest at -level. Once
    // both values are equal no cell uses phase.
    const int lo = std::min(e.value, e.shownValue), hi = std::max(e.value, e.shownValue);
    const bool across = e.dir == 0 || e.dir == 2;
    const int pitch = (across ? w : h) + e.space;
    Scratch scaled(w * h);
    for (int c = 0; c < e.maxValue; ++c) {
        const int cellLevel = c < lo ? level : c < hi ? e.phase : -level;
        // Directions 2 and 3 count away from the origin, the others towards it. With maxValue 4,
        // cell 0 lands in slot 1 for direction 2 and in slot 4 for direction 0. Slot 0 gets no
        // cell in either case.
        const int slot = e.dir >= 2 ? c + 1 : e.maxValue - c;
        const int cx = x + (across ? slot * pitch : 0), cy = y + (across ? 0 : slot * pitch);
        relief_scale(w, h, cellLevel, e.pixels.data(), scaled.data);
        putRelief(cx, cy, w, h, scaled.data, e.pixels.data(), nullLevel, changing, e.terrainNum);
    }
}

void drawTerrain(iScrTerrainElement& e, iScrObject& o, int x, int y, int level) {
    const int w = o.sizeX, h = o.sizeY;
    // The saved background is the source here, so nothing is drawn until save_background() has
    // filled it for the object's present size.
    if (o.savedHeights.size() < static_cast<size_t>(w) * static_cast<size_t>(h) || w <= 0 || h <= 0)
        return;
    if (level == 0) {
        imap_write_rows(x, y, w, h, o.savedHeights.data());
        return;
    }
    Scratch rows(w * h);
    // The factor runs against the level: level 64 passes 192, and level 256 passes 0. At level 0
    // the saved heights were already written back unchanged above.
    relief_scale_rows(w, h, 256 - std::abs(level), o.savedHeights.data(), rows.data, e.x, 0, e.targetNullLevel);
    imap_write_rows(x, y, w, h, rows.data);
}

void drawSString(iScrSStringElement& e, const iScrObject& o, int x, int y, int level, int nullLevel) {
    if (e.font < 0 || e.font >= ACI_CFONT_COUNT || !aciFntTableC[e.font])
        return;
    // The text gets a margin of 3 pixels, cut off at the map's edges. The text position is then
    // taken relative to the cut corner: x = 10 gives left 7 and offset 3, x = 2 gives left 0 and
    // offset 2, so the text itself does not shift.
    const int left = std::max(x - 3, 0), top = std::max(y - 3, 0);
    const int right = std::min(x + e.sizeX + 3, imapWidth - 1), bottom = std::min(y + e.sizeY + 3, 599);
    const int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0)
        return;
    Scratch buf(w * h);
    std::memset(buf.data, 0, static_cast<size_t>(buf.size));
    const aciBuffer b{buf.data, w, h, w};
    // Colour 0 instead of 144 sets a selectable object apart while it is not the selected one.
    const bool dim = (o.flags & ISCR_OBJ_SELECTABLE) && !(o.flags & ISCR_OBJ_SELECTED);
    aciOutText2(x - left, y - top, e.font, dim ? 0 : 144, 0, e.text, b, e.space);
    imap_put_masked(left, top, w, h, buf.data, static_cast<unsigned>(nullLevel * std::abs(level) / 256), 0);
}

void blankArea(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0)
        return;
    Scratch zero(w * h);
    std::memset(zero.data, 0, static_cast<size_t>(zero.size));
    imap_put_masked(x, y, w, h, zero.data, 12, 1);
}

void drawAvi(iScrAviElement& e, const iScrObject& o, int x, int y, int level, int nullLevel) {
    if (e.flags & ISCR_EL_STOPPED)
        return;
    // The video plays only while the window stands exactly at the offset of the object's screen.
    // During a move, or when another screen is in view, its area is blanked and no frame is used
    // up.
    if (!o.owner || o.owner->screenOffs != iscreen_window_x) {
        blankArea(x, y, e.sizeX, e.sizeY);
        return;
    }
    if (!e.player || e.sizeX <= 0 || e.sizeY <= 0)
        return;
    const int w = avi_width(e.player), h = avi_height(e.player);
    if (w <= 0 || h <= 0)
        return;
    Scratch frame(w * h);
    // One frame is asked for per draw, so the rate of redraws sets the pace of the video.
    avi_next_frame(e.player);
    avi_copy_frame(e.player, reinterpret_cast<char*>(frame.data));
    const int shown = nullLevel * std::abs(level) / 256;
    // The fade is done through the palette, not the pixels: nullLevel 12 at level 128 gives shown
    // 6, so the colours are set to 6/12. ISCR_EL_DIMMED remembers this, so that the full palette
    // is set again once, at the first draw where shown equals nullLevel, and not at each later
    // frame.
    if (shown != nullLevel && nullLevel != 0) {
        iscreen_set_dimmed_palette(e.palette, shown, nullLevel);
        e.flags |= ISCR_EL_DIMMED;
    } else if (e.flags & ISCR_EL_DIMMED) {
        iscreen_set_dimmed_palette(e.palette, 1, 1);
        e.flags &= ~ISCR_EL_DIMMED;
    }
    // The same limit as for pictures: below 256 the strength would divide to 0, so the area is
    // blanked instead of showing a frame.
    if (nullLevel * std::abs(level) < 256) {
        blankArea(x, y, e.sizeX, e.sizeY);
        imap_show_window(x, y, e.sizeX, e.sizeY);
    } else {
        imap_show_sprite(x, y, std::min<int>(w, e.sizeX), std::min<int>(h, e.sizeY), frame.data);
    }
    if (e.ibs)
        e.ibs->redraw();
}

void drawBorder(iScrBorderElement& e, int x, int y, int level) {
    if (e.borderType != 0)
        return;
    const int w = e.sizeX, h = e.sizeY;
    if (w <= 0 || h <= 0)
        return;
    Scratch buf(w * h);
    // The whole rectangle is filled with the border's height first and the inside is cleared after
    // it, which leaves a frame. Level 128 with borderLevel 40 gives a height of 20.
    std::memset(buf.data, level * e.borderLevel / 256, static_cast<size_t>(buf.size));
    // The inside starts one pixel later than borderSize, so the top and left sides are one pixel
    // thicker than the others. With h = 20 and borderSize 3, rows 4 to 16 are cleared, leaving 4
    // rows above and 3 below.
    const int in = e.borderSize + 1;
    for (int r = in; r < h - e.borderSize; ++r)
        for (int c = in; c < w - e.borderSize; ++c)
            buf.data[r * w + c] = 0;
    imap_add_relief(x, y, w, h, buf.data, level * e.borderNullLevel / 256);
}

}  // namespace

// Scales the upper 128 colours and leaves the lower half of the palette alone. The product is
// formed as an int before the division, so 200 * 6 / 12 gives 100 without wrapping; a ratio of 1/1
// gives the palette back unchanged. A zero denominator counts as 1.
void iscreen_set_dimmed_palette(const uint8_t* palette, int numerator, int denominator) {
    uint8_t scratch[768] = {};
    if (denominator == 0)
        denominator = 1;
    for (int i = 128 * 3; i < 768; ++i)
        scratch[i] = static_cast<uint8_t>(palette[i] * numerator / denominator);
    xgrScreen.setpal(scratch + 128 * 3, 128, 127);
}

// Combines the object's level with the element's own and hands over to the drawing routine of its
// kind. An element marked ISCR_EL_NO_SCALE is left out until its own level is the full 256.
void iScrElement::draw(int ox, int oy, int level, int blur, int changing) {
    int nullLevel = this->nullLevel;
    if ((flags & ISCR_EL_NO_SCALE) && this->level != 256)
        return;
    if (flags & ISCR_EL_STATE_CHANGE)
        changing = 1;
    // This has to come before the element's own level is mixed in below: nullLevel follows the
    // object's level alone.
    if (flags & ISCR_EL_SCALE_NULL)
        nullLevel = level * nullLevel / 256;
    // Both levels are in 1/256 steps, so an object at 128 with an element at 128 draws at 64.
    if (this->level != 256)
        level = (level * this->level) >> 8;
    const int px = ox + x, py = oy + y;
    // Strings and bitmaps have a blurred form; the other kinds stay undrawn while the object is
    // blurred.
    if (blur && kind != ISCR_STRING && kind != ISCR_BITMAP)
        return;
    switch (kind) {
    case ISCR_STRING: drawString(*static_cast<iScrStringElement*>(this), px, py, level, blur, nullLevel, changing); break;
    case ISCR_BITMAP: drawBitmap(*static_cast<iScrBitmapElement*>(this), px, py, level, blur, nullLevel, changing); break;
    case ISCR_SCROLLER: drawScroller(*static_cast<iScrScrollerElement*>(this), px, py, level, nullLevel, changing); break;
    case ISCR_TERRAIN:
        // Terrain gets the object's origin, not px and py, because the saved heights cover the
        // whole object; the element's x goes to the scaling separately.
        if (owner)
            drawTerrain(*static_cast<iScrTerrainElement*>(this), *owner, ox, oy, level);
        break;
    case ISCR_S_STRING:
        if (owner)
            drawSString(*static_cast<iScrSStringElement*>(this), *owner, px, py, level, nullLevel);
        break;
    case ISCR_AVI:
        if (owner)
            drawAvi(*static_cast<iScrAviElement*>(this), *owner, px, py, level, nullLevel);
        break;
    case ISCR_BORDER: drawBorder(*static_cast<iScrBorderElement*>(this), px, py, level); break;
    default: break;
    }
}

// Turns a point in map coordinates into a value and prepares the animation: shownValue keeps the
// old value, so drawScroller() sees the cells in between as moving.
void iScrScrollerElement::set_from_point(int px, int py) {
    const int ox = owner ? owner->x : 0, oy = owner ? owner->y : 0;
    const int w = picSizeX, h = picSizeY;
    const int old = value;
    shownValue = value;
    int v = 0;
    // The pitch is tested before it divides, as a picture without size and spacing would make it
    // 0. For direction 2 with pitch 10, a point 35 pixels from the left edge gives 3.
    const int across = w + space, down = h + space;
    switch (dir) {
    case 0: v = across ? (sizeX + x + ox - px - w - space) / across : 0; break;
    case 1: v = down ? (sizeY + y + oy - py - h - space) / down : 0; break;
    case 2: v = across ? (px - x - ox) / across : 0; break;
    case 3: v = down ? (py - y - oy) / down : 0; break;
    default: break;
    }
    value = std::clamp(v, 0, std::max(maxValue, 0));
    // Cells about to rise start from the lowered side at -256, cells about to sink from 256; the
    // step of the scroller command carries them across.
    phase = value > old ? -256 : 256;
}

// ---- background

void iScrObject::save_background(int allocate) {
    if ((flags & ISCR_OBJ_NO_FON) || !imapMap || sizeX <= 0 || sizeY <= 0)
        return;
    const size_t n = static_cast<size_t>(sizeX) * static_cast<size_t>(sizeY);
    // Buffers of the right size are reused unless the caller asks for new ones. The attribute
    // buffer is made or released only in this branch, which is why its size is checked again
    // before it is filled.
    if (allocate || savedHeights.size() != n) {
        savedHeights.assign(n, 0);
        if (flags & ISCR_OBJ_ATTRS)
            savedAttrs.assign(n, 0);
        else
            std::vector<uint8_t>().swap(savedAttrs);
    }
    imap_read_heights(x, y, sizeX, sizeY, savedHeights.data());
    if ((flags & ISCR_OBJ_ATTRS) && savedAttrs.size() == n)
        imap_read_attr(x, y, sizeX, sizeY, savedAttrs.data());
    flags |= ISCR_OBJ_FON_SAVED;
}

void iScrObject::restore_background() {
    if ((flags & ISCR_OBJ_NO_FON) || !(flags & ISCR_OBJ_FON_SAVED) || !imapMap)
        return;
    const size_t n = static_cast<size_t>(sizeX) * static_cast<size_t>(sizeY);
    // After a change of size the saved block no longer matches the rectangle, and writing it would
    // read beyond its end.
    if (sizeX <= 0 || sizeY <= 0 || savedHeights.size() != n)
        return;
    imap_put_relief(x, y, sizeX, sizeY, savedHeights.data(), savedHeights.data(), 128, 2);
    if ((flags & ISCR_OBJ_ATTRS) && savedAttrs.size() == n)
        imap_write_attr(x, y, sizeX, sizeY, savedAttrs.data());
}

void iScrObject::free_background() {
    flags &= ~ISCR_OBJ_FON_SAVED;
    // Swapping with an empty vector gives the memory back at once; clear() would keep the
    // capacity.
    std::vector<uint8_t>().swap(savedHeights);
    std::vector<uint8_t>().swap(savedAttrs);
}

// ---- redraw and present

void iScrObject::flush() {
    int fx, fy, fw, fh;
    workRect(*this, fx, fy, fw, fh);
    // Map columns become screen columns and are cut to 0..800. With the window at 0, a rectangle
    // at 780 of width 50 is flushed as 20 columns.
    int left = std::max(fx - iscreen_window_x, 0), right = std::min(fx - iscreen_window_x + fw, 800);
    if (right > left)
        xgrScreen.flush_rect(left, fy, right - left, fh);
    // Dropping the held rectangle makes workRect() return to the object's present one.
    prevX = prevY = -1;
    prevSizeX = prevSizeY = 0;
}

// The order matters: layout first, then the relief elements, the shading of the lines, the
// elements that lie on top of the shading, and last the showing of the result.
void iScrObject::redraw(int present) {
    if (!imapMap)
        return;
    int rx, ry, rw, rh;
    bool reshaded = false;
    if ((flags & ISCR_OBJ_RESHADE) && (flags & ISCR_OBJ_FLAT)) {
        workRect(*this, rx, ry, rw, rh);
        imap_redraw_lines(rx, ry, rx + rw, ry + rh);
        flags &= ~ISCR_OBJ_RESHADE;
        reshaded = true;
    }
    if (flags & ISCR_OBJ_RELAYOUT) {
        const int ox = x, oy = y, ow = sizeX, oh = sizeY;
        // An auto-sized object is measured from scratch: positions go back to their given values
        // and sizes to 0, so that the earlier layout does not feed into the new one.
        if (flags & ISCR_OBJ_AUTO_SIZE) {
            sizeX = sizeY = 0;
            x = baseX;
            y = baseY;
            iscreen_each<iScrElement>(elements, [](iScrElement* e) {
                e->x = e->placedX;
                e->y = e->placedY;
                e->sizeX = e->sizeY = 0;
            });
            flags &= ~(ISCR_OBJ_PLACED | ISCR_OBJ_OFFS_DONE);
        }
        xtAbortOnFailure(calc_layout());
        flags &= ~ISCR_OBJ_RELAYOUT;
        // The held rectangle becomes the union of the old and new ones, so that the area the
        // object has left is shown too. Old columns 100 to 150 and new ones 90 to 130 give left 90
        // and width 60.
        const int l = std::min(ox, x), t = std::min(oy, y);
        prevX = l;
        prevY = t;
        prevSizeX = std::max(ox + ow, x + sizeX) - l;
        prevSizeY = std::max(oy + oh, y + sizeY) - t;
        save_background(1);
    }
    const int changing = flags & ISCR_OBJ_CHANGING;
    // These kinds put finished pixels and not relief, so they wait until the lines have been
    // shaded.
    auto second = [](const iScrElement* e) {
        return e->kind == ISCR_S_STRING || e->kind == ISCR_AVI ||
               (e->kind == ISCR_BITMAP && (e->flags & ISCR_EL_PICTURE));
    };
    iscreen_each<iScrElement>(elements, [&](iScrElement* e) {
        if (!(e->flags & ISCR_EL_HIDDEN) && !second(e))
            e->draw(x, y, level, blur, changing);
    });
    // Taken again, because a relayout may just have set the held rectangle.
    workRect(*this, rx, ry, rw, rh);
    if (!(flags & (ISCR_OBJ_FLAT | ISCR_OBJ_VIDEO | ISCR_OBJ_BORDER))) {
        imap_redraw_lines(rx, ry, rx + rw, ry + rh);
        reshaded = true;
    }
    iscreen_each<iScrElement>(elements, [&](iScrElement* e) {
        if (!(e->flags & ISCR_EL_HIDDEN) && second(e))
            e->draw(x, y, level, blur, changing);
    });
    // The shading also changes the shadows that the rectangle casts to its left (up to imapShadowReach columns):
    // those columns are shown with it, else the shadows of a relief that has gone stay on the screen beside the
    // rectangle (beside an empty row, say, after the screen before had a text there).
    const int shown = reshaded ? std::min(imapShadowReach, rx) : 0;
    // A running video shows its own area while it draws; a held one needs the map shown here.
    if (!((flags & ISCR_OBJ_VIDEO) && !(flags & ISCR_OBJ_VIDEO_HELD)))
        imap_show_window(rx - shown, ry, rw + shown, rh);
    if (present) {
        flush();
        // flush() covers the rectangle itself. This strip holds the shadow columns to its left and
        // ends at rx, where the other begins; rx is a local copy, as flush() has dropped the held
        // rectangle.
        const int left = std::max(rx - shown - iscreen_window_x, 0), right = std::min(rx - iscreen_window_x, 800);
        if (right > left)
            xgrScreen.flush_rect(left, ry, right - left, rh);
    }
}

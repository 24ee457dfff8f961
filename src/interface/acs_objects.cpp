// The in-game menu's objects (plain, input field, scroller), its picture resources and its two relief fonts.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "interface/acs_engine.h"
#include "media/aci_buffer_draw.h"
#include "media/aci_font.h"
#include "media/aci_text.h"
#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xerrh.h"
#include "menus/hfont.h"
#include "menus/iscreen_mouse.h"
#include "lib/zurur/xtrace.h"

// Loads the menu's pictures and relief fonts and paints resources, text fields and scrollers onto
// xgrScreen. A resource is created by type, filled by load() and drawn by redraw(); the
// pixel-array kinds go through frameOf and put, the XBM kind draws spans instead. Input fields
// paint their text over the object's picture, while a scroller builds up bar, second picture and
// knob. A scroller's init() has to run once its resources report their sizes, because it keeps
// copies of them. acsLoadFonts has to run before any relief text is measured or drawn.
HFont* acsFonts[2] = {nullptr, nullptr};

namespace {

constexpr const char* fontBase = "resource/actint/640x480/hfonts/font";

// Frames lie one after another, sx * sy bytes each: in a 10 by 4 picture frame 2 starts at byte 80
// and needs at least 120 bytes. A frame out of range, an empty size or too few pixels gives null.
const uint8_t* frameOf(const std::vector<uint8_t>& pixels, int sx, int sy, int frames, int frame) {
    const size_t size = static_cast<size_t>(sx) * static_cast<size_t>(sy);
    if (frame < 0 || frame >= frames || size == 0 || pixels.size() < size * static_cast<size_t>(frame + 1))
        return nullptr;
    return pixels.data() + size * static_cast<size_t>(frame);
}

// Null data draws nothing, so callers hand over the result of frameOf without testing it.
void put(int x, int y, int sx, int sy, const uint8_t* data) {
    if (data) xgrScreen.putspr(x, y, sx, sy, data, XGR_CLIPPED);
}

// Callers pass local variables and move them into the resource after success, so a failed load
// leaves its earlier size and pixels as they were.
XLoadStatus readPicture(const std::string& name, aciPictureForm form, aciPictureHeader& h, std::vector<uint8_t>& px) {
    std::vector<uint8_t> bytes;
    XLoadStatus s = aciReadPictureFile(name.c_str(), bytes);
    if (!s) return s;
    return aciReadPicture(bytes.data(), bytes.size(), form, name.c_str(), h, px);
}

}  // namespace

// ---- resources ----

aciScreenResource* aciScreenResource::create(int type) {
    aciScreenResource* r = nullptr;
    switch (type) {
    case ACS_RES_BMP: r = new aciScreenResourceBMP; break;
    case ACS_RES_BML: r = new aciScreenResourceBML; break;
    case ACS_RES_BMO: r = new aciScreenResourceBMO; break;
    case ACS_RES_XBM: r = new aciScreenResourceXBM; break;
    // An unknown type gives null, which the script loader reports as a bad resource type.
    default: return nullptr;
    }
    // The loader tests this type before it casts a resource to its class, so it must match the
    // class made above.
    r->type = type;
    return r;
}

// The base has no position of its own to move; BMO and XBM override this to shift theirs.
void aciScreenResource::change_coords(int dx, int dy) {
    xt_trace("aciScreenResource::change_coords(dx=%d, dy=%d)\n", dx, dy);
}

XLoadStatus aciScreenResourceBMP::load() {
    // A resource without a file name succeeds but stays without ACS_RES_LOADED.
    if (fileName.empty()) return XLoadStatus::success();
    aciPictureHeader h;
    std::vector<uint8_t> px;
    XLoadStatus s = readPicture(fileName, aciPictureForm::Bmp, h, px);
    if (!s) return s;
    sx = h.width;
    sy = h.height;
    pixels = std::move(px);
    flags |= ACS_RES_LOADED;
    return s;
}

// The size is kept and just the pixels go, so a redraw after this finds no frame and draws
// nothing.
void aciScreenResourceBMP::free() {
    pixels.clear();
    pixels.shrink_to_fit();
    flags &= ~ACS_RES_LOADED;
}

// Negative coordinates are raised to 0, so -1, -1 means the top left corner here, not a stored
// position as in BMO and XBM.
void aciScreenResourceBMP::redraw(int x, int y, int) {
    x = std::max(x, 0);
    y = std::max(y, 0);
    put(x, y, sx, sy, frameOf(pixels, sx, sy, 1, 0));
    // With ACS_RES_BOUND set no flush is made here; aciScreenObject::redraw flushes the object's
    // own rectangle after drawing its resource.
    if (!(flags & ACS_RES_BOUND)) aciScreenFlushRect(x, y, sx, sy);
}

XLoadStatus aciScreenResourceBML::load() {
    if (fileName.empty()) return XLoadStatus::success();
    aciPictureHeader h;
    std::vector<uint8_t> px;
    XLoadStatus s = readPicture(fileName, aciPictureForm::Short, h, px);
    if (!s) return s;
    sx = h.width;
    sy = h.height;
    frameCount = h.frames;
    pixels = std::move(px);
    flags |= ACS_RES_LOADED;
    return s;
}

void aciScreenResourceBML::free() {
    pixels.clear();
    pixels.shrink_to_fit();
    flags &= ~ACS_RES_LOADED;
}

void aciScreenResourceBML::redraw(int x, int y, int frame) {
    put(x, y, sx, sy, frameOf(pixels, sx, sy, frameCount, frame));
    if (!(flags & ACS_RES_BOUND)) aciScreenFlushRect(x, y, sx, sy);
}

XLoadStatus aciScreenResourceBMO::load() {
    if (flags & ACS_RES_BUILD) {
        // A copy of the screen under the rectangle the script gave.
        if (sx < 0 || sy < 0) return XLoadStatus::failure("Bad picture file", fileName.c_str());
        // getspr fills sx * sy bytes, so the buffer must have its full size first; 100 by 20 takes
        // 2000 bytes. The copy holds what is on the screen at this call, so the moment of loading
        // decides the picture.
        pixels.assign(static_cast<size_t>(sx) * static_cast<size_t>(sy), 0);
        xgrScreen.getspr(offsX, offsY, sx, sy, pixels.data());
        frameCount = 1;
        flags |= ACS_RES_LOADED;
        return XLoadStatus::success();
    }
    if (fileName.empty()) return XLoadStatus::success();
    aciPictureHeader h;
    std::vector<uint8_t> px;
    XLoadStatus s = readPicture(fileName, aciPictureForm::Full, h, px);
    if (!s) return s;
    sx = h.width;
    sy = h.height;
    frameCount = h.frames;
    // The position in the file replaces any offset the script set earlier.
    offsX = h.x;
    offsY = h.y;
    pixels = std::move(px);
    flags |= ACS_RES_LOADED;
    return s;
}

void aciScreenResourceBMO::free() {
    pixels.clear();
    pixels.shrink_to_fit();
    flags &= ~ACS_RES_LOADED;
}

void aciScreenResourceBMO::change_coords(int dx, int dy) {
    offsX += dx;
    offsY += dy;
}

void aciScreenResourceBMO::redraw(int x, int y, int frame) {
    // Both values must be -1 to select the stored position; a single -1 is an ordinary coordinate.
    if (x == -1 && y == -1) {
        x = offsX;
        y = offsY;
    }
    put(x, y, sx, sy, frameOf(pixels, sx, sy, frameCount, frame));
    if (!(flags & ACS_RES_BOUND)) aciScreenFlushRect(x, y, sx, sy);
}

XLoadStatus aciScreenResourceXBM::load() {
    if (fileName.empty()) return XLoadStatus::success();
    std::vector<uint8_t> bytes;
    XLoadStatus s = aciReadPictureFile(fileName.c_str(), bytes);
    if (!s) return s;
    // The picture is read into a local object first, so a file that fails to parse leaves the
    // current one untouched.
    ibsObject p;
    s = p.read(bytes.data(), bytes.size(), fileName.c_str());
    if (!s) return s;
    picture = std::move(p);
    flags |= ACS_RES_LOADED;
    return s;
}

void aciScreenResourceXBM::free() {
    picture.data.clear();
    picture.data.shrink_to_fit();
    flags &= ~ACS_RES_LOADED;
}

void aciScreenResourceXBM::change_coords(int dx, int dy) {
    picture.PosX += dx;
    picture.PosY += dy;
}

void aciScreenResourceXBM::redraw(int x, int y, int) {
    if (x == -1 && y == -1) {
        x = picture.PosX;
        y = picture.PosY;
    }
    aciPutSpans(x, y, picture.data.data(), picture.data.size());
    if (!(flags & ACS_RES_BOUND)) aciScreenFlushRect(x, y, picture.SizeX, picture.SizeY);
}

// ---- objects ----

aciScreenObject* aciScreenObject::create(int type) {
    switch (type) {
    case ACS_OBJECT: return new aciScreenObject;
    case ACS_INPUT_FIELD: return new aciScreenInputField;
    case ACS_SCROLLER: return new aciScreenScroller;
    default: return nullptr;
    }
}

// With duplicate ids the first sequence in the list wins. The pointer leads into the vector and is
// invalid once the vector grows.
acsFrameSeq* aciScreenObject::find_sequence(int seqId) {
    for (acsFrameSeq& q : sequences)
        if (q.id == seqId) return &q;
    return nullptr;
}

void aciScreenObject::redraw() {
    if (resource) resource->redraw(x, y, frame);
    aciScreenFlushRect(x, y, sx, sy);
    flags &= ~ACS_OBJ_REDRAW;
}

// Two zero bytes follow the longest text: length 10 gives 12 bytes. Even length 0 leaves the
// buffer non-empty, which is how set_text and the script loader tell that a length was set. Any
// earlier text is wiped.
void aciScreenInputField::set_length(int len) {
    stringLen = std::max(len, 0);
    text.assign(static_cast<size_t>(stringLen) + 2, 0);
}

// Text beyond stringLen is cut: with length 4, "ABCDEF" becomes "ABCD". Null counts as empty text.
// The buffer is cleared before the copy, so s must not point into this field's own text.
void aciScreenInputField::set_text(const char* s) {
    if (text.empty()) return;
    const size_t n = std::min(std::strlen(s ? s : ""), static_cast<size_t>(stringLen));
    std::fill(text.begin(), text.end(), 0);
    if (n) std::memcpy(text.data(), s, n);
}

int aciScreenInputField::length() const {
    return text.empty() ? 0 : static_cast<int>(strnlen(text.data(), text.size()));
}

void aciScreenInputField::init() {
    colour = normalColour;
    flags &= ~ACS_FIELD_EDITED;
}

// Editing takes precedence over the mouse: an edited field ignores hovering even when editColour
// is -1, the mark for "no colour of its own". A redraw is requested just when the colour changes.
void aciScreenInputField::quant() {
    int want = normalColour;
    if (flags & ACS_FIELD_EDITED) {
        if (editColour != -1) want = editColour;
    } else if (overColour != -1 && check_xy(iscreen_mouse_x, iscreen_mouse_y)) {
        want = overColour;
    }
    if (want != colour) {
        colour = want;
        flags |= ACS_OBJ_REDRAW;
    }
}

void aciScreenInputField::redraw() {
    // The picture goes first, otherwise it would cover the text.
    aciScreenObject::redraw();
    const char* s = str();
    const bool relief = flags & ACS_FIELD_HFONT;
    int tx = x;
    if (flags & ACS_FIELD_CENTRE) {
        const int w = relief ? acsTextWidthH(s, font, space) : aciTextWidthS(s, font, space);
        // In a field 100 wide a text of 60 starts 20 to the right of x; a text of 120 starts 10 to
        // the left of it.
        tx = x + (sx - w) / 2;
    }
    if (relief)
        acsOutTextH(tx, y, font, colour, s, space);
    else
        aciOutTextS(tx, y, font, colour, s, space);
}

// Turns the script's ids into pointers through the current dispatcher. An id that isn't found
// gives null and size 0, and redraw then leaves that part out.
void aciScreenScroller::init() {
    const aciScreenDispatcher* d = aciScreenDispatcherPtr;
    knob = d ? d->find_resource(knobId) : nullptr;
    sResource = d ? d->find_resource(sId) : nullptr;
    knobSize[0] = knob ? knob->size_x() : 0;
    knobSize[1] = knob ? knob->size_y() : 0;
    sSize[0] = sResource ? sResource->size_x() : 0;
    sSize[1] = sResource ? sResource->size_y() : 0;
}

// The hit area reaches three knob widths past both ends: with x 100, sx 200 and a knob 10 wide, px
// from 70 to 329 counts. Vertically it isn't widened.
bool aciScreenScroller::check_xy(int px, int py) const {
    const int wide = knob ? 3 * knobSize[0] : 0;
    return px >= x - wide && px < x + sx + wide && py >= y && py < y + sy;
}

void aciScreenScroller::redraw() {
    const int a = activeSx ? activeSx : sx;
    const int c = activeSy ? activeSy : sy;
    // The active area is centred in the object: sx 200 with activeSx 180 leaves 10 on the left. An
    // active size of 0 means the full size.
    const int left = activeSx ? (sx - a) / 2 : 0;
    const int top = activeSy ? (sy - c) / 2 : 0;
    const int range = maxValue > 0 ? maxValue : 1;  // a scroller of range 0 draws as empty
    const int v = maxValue > 0 ? value : 0;
    const int flagsBefore = flags;
    if (flags & ACS_SCROLLER_UNDER) aciScreenObject::redraw();
    if (barColour) {
        xgrScreen.erase(x + left, y + top, a, c, backColour);
        // The bar ends under the middle of the knob. With a 110, a knob 10 wide, range 100 and v
        // 25, the knob starts at 25 and the bar is 25 + 5 = 30 long; without a knob it is 110 * 25
        // / 100 = 27.
        const int e = knob ? (a - knobSize[0]) * v / range + knobSize[0] / 2 : a * v / range;
        xgrScreen.erase(x + left, y + top, e, c, barColour);
    }
    if (sResource) sResource->redraw(x + (sx - sSize[0]) / 2, y + (sy - sSize[1]) / 2, 0);
    if (knob) knob->redraw(x + left + (a - knobSize[0]) * v / range, y + ((sy - knobSize[1]) >> 1), 0);
    // The picture's redraw puts the object's rectangle into the flush ring once, before or after the bar.
    if (!(flagsBefore & ACS_SCROLLER_UNDER)) aciScreenObject::redraw();
    flags &= ~ACS_OBJ_REDRAW;
}

// ---- relief fonts ----

void acsFreeFonts() {
    for (HFont*& f : acsFonts) {
        delete f;
        // The null lets this run again without a double delete, and lets fontAt notice the missing
        // font.
        f = nullptr;
    }
}

void acsLoadFonts() {
    acsFreeFonts();
    for (int i = 0; i < 2; ++i) {
        char name[64];
        // Gives names ending in font00.fnc and font01.fnc; the digit is the index later passed as
        // the font number.
        std::snprintf(name, sizeof name, "%s0%d.fnc", fontBase, i);
        auto* f = new HFont;
        const XLoadStatus s = f->load(name);
        if (!s) {
            delete f;
            xtAbortOnFailure(s);
        }
        // The blank takes the underscore's margins: the blinking cursor keeps the text's width.
        if (f->chars.size() > 95) {
            f->chars[32].leftMargin = f->chars[95].leftMargin;
            f->chars[32].rightMargin = f->chars[95].rightMargin;
        }
        acsFonts[i] = f;
    }
}

namespace {

const HFont* fontAt(int font) {
    if (font < 0 || font > 1 || !acsFonts[font]) xtErrorLog.abort("MISSING FONT...", 1, -1);
    return acsFonts[font];
}

}  // namespace

void acsOutTextH(int x, int y, int font, int colour, const char* text, int space) {
    const HFont& f = *fontAt(font);
    // The colour packs two values: the low byte is the base, the next byte the shift. Colour
    // 0x0280 means base 128 and shift 2, so a glyph pixel of 12 is drawn as 128 + 3 = 131. Glyph
    // pixels of 0 are transparent.
    const int base = colour & 0xff, shift = (colour >> 8) & 0xff;
    int penX = x, penY = y;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const HFontChar* g = f.glyph(*p);
        // This test also covers the line feed: in a font without a glyph for it, the line does not
        // break.
        if (!g) continue;
        if (*p == '\n') {
            penX = x;
            penY += space + g->sy;
            continue;
        }
        const int gx = penX - g->leftMargin;
        for (int row = 0; row < g->sy && g->data; ++row) {
            const int sy = penY + row;
            // Pixels are written straight into the screen's line, so rows and columns outside the
            // screen must be dropped here.
            if (sy < 0 || sy >= xgrScreen.ysize) continue;
            for (int col = 0; col < g->sx; ++col) {
                const int v = g->data[row * g->sx + col];
                const int sx = gx + col;
                if (v && sx >= 0 && sx < xgrScreen.xsize) xgrScreen.line(sy)[sx] = static_cast<uint8_t>(base + (v >> (shift & 7)));
            }
        }
        // Margins let neighbouring glyphs overlap: a glyph 12 wide with margins 2 and 3 and space
        // 1 moves the pen by 8.
        penX += g->sx + space - g->leftMargin - g->rightMargin;
    }
}

// The advance must stay the same as in acsOutTextH, or centred text shifts. Line feeds add
// nothing, so several lines measure as if joined into one.
int acsTextWidthH(const char* text, int font, int space) {
    const HFont& f = *fontAt(font);
    int w = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const HFontChar* g = f.glyph(*p);
        if (g && *p != '\n') w += g->sx + space - g->leftMargin - g->rightMargin;
    }
    return w;
}

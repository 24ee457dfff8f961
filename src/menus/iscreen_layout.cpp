// Layout of the menu objects: element sizes, object size and place, the shadow margin, the screen offset,
// the map bounds, the pictures, shapes and videos that elements load, video borders and prompts.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "media/aci_font.h"
#include "media/aci_picture.h"
#include "lib/dozuve/xgraph.h"
#include "lib/video/aviplayer.h"
#include "lib/zurur/xerrh.h"
#include "menus/hfont.h"
#include "menus/imap.h"
#include "menus/iscreen_records.h"
#include "menus/relief_filters.h"

namespace {

// Measures, loads and places the parts of menu objects. calc_layout first fills the sizes the
// script left at zero, then derives the object's size and place, aligns the elements, adds the
// shadow margin and the screen offset, and checks the map bounds. load_data and free_data choose
// by element kind which pictures, videos and border shapes to load or release, with flags on the
// element recording what is loaded. Errors travel back as XLoadStatus, and the first one stops the
// remaining work. Video borders and prompts take their positions from finished objects, so they
// must follow the layout.
XLoadStatus missingFont() { return XLoadStatus::failure("MISSING FONT...", nullptr, 1, -1); }

// The range is tested before the table is indexed, and an entry may exist without being loaded.
bool hfontLoaded(int font) {
    return font >= 0 && font < iscreenHFontCount && iscreen_hfonts[font] && iscreen_hfonts[font]->loaded();
}

bool cfontLoaded(int font) { return font >= 0 && font < ACI_CFONT_COUNT && aciFntTableC[font]; }

XLoadStatus openFailure(const std::string& name) {
    return XLoadStatus::failure("CREATE/OPEN FAILURE", ("File name:" + name).c_str(), 1, 0);
}

// Reads a whole file of at most `limit` bytes.
XLoadStatus readFile(const std::string& name, std::vector<uint8_t>& out, size_t limit) {
    if (!xtReadWholeFile(name.c_str(), out, limit))
        return openFailure(name);
    return XLoadStatus::success();
}

// Largest picture file read: a header and a whole map's worth of pixels.
constexpr size_t kPictureFileLimit = 4 + size_t(2048) * 600;

}  // namespace

// ---- text sizes

XLoadStatus iScrStringElement::measure() {
    // Replaces both sizes whatever they were, whereas sizeElement fills in only those that are
    // zero.
    if (!hfontLoaded(font))
        return missingFont();
    char shown[iscreenStringSize];
    sizeX = static_cast<int16_t>(hfont_text_width(shown_text(shown), font, space));
    sizeY = iscreen_hfonts[font]->SizeY;
    return XLoadStatus::success();
}

XLoadStatus iScrSStringElement::measure() {
    if (!cfontLoaded(font))
        return missingFont();
    sizeX = static_cast<int16_t>(aciTextWidthC(text, font, space));
    sizeY = static_cast<int16_t>(aciFontHeightC(font));
    return XLoadStatus::success();
}

// ---- pictures

XLoadStatus iScrBitmapElement::read_size() {
    // "NONE" names no file: the element keeps the size the script gave it and that becomes the
    // picture size too.
    if (std::strcmp(curName, "NONE") == 0) {
        flags |= ISCR_EL_NONE;
        picSizeX = sizeX;
        picSizeY = sizeY;
        return XLoadStatus::success();
    }
    std::vector<uint8_t> bytes;
    XLoadStatus s = readFile(curName, bytes, kPictureFileLimit);
    if (!s.ok())
        return s;
    XReader in(bytes);
    // The file starts with its width and height as 16-bit numbers. A file too short for them, or a
    // negative size, is refused before any size field is changed.
    const int w = in.s16(), h = in.s16();
    if (in.failed() || w < 0 || h < 0)
        return XLoadStatus::failure("Bad picture file", curName, 1, -1);
    picSizeX = sizeX = static_cast<int16_t>(w);
    picSizeY = sizeY = static_cast<int16_t>(h);
    return XLoadStatus::success();
}

XLoadStatus iScrBitmapElement::load() {
    // An element that is loaded already returns here, so its palette is not set a second time.
    if (flags & ISCR_EL_LOADED)
        return XLoadStatus::success();
    if (std::strcmp(curName, "NONE") == 0) {
        // Without a file the element gets a buffer of its own rather than file pixels.
        alloc();
    } else {
        std::vector<uint8_t> bytes, data;
        XLoadStatus s = readFile(curName, bytes, kPictureFileLimit);
        if (!s.ok())
            return s;
        aciPictureHeader header;
        s = aciReadPicture(bytes.data(), bytes.size(), aciPictureForm::Bmp, curName, header, data);
        if (!s.ok())
            return s;
        // A flat picture keeps the size the script gave it; the file must match that buffer.
        if ((flags & ISCR_EL_PICTURE) && (header.width != picSizeX || header.height != picSizeY))
            return XLoadStatus::failure("Bad picture file", curName, 1, -1);
        picSizeX = header.width;
        picSizeY = header.height;
        pixels = std::move(data);
        flags |= ISCR_EL_LOADED;
        // In a relief picture 0 becomes 128 and other values are shifted by bmpNullLevel, kept to
        // 8 bits: 250 with a level of 10 wraps to 4.
        if (!(flags & ISCR_EL_PICTURE))
            for (uint8_t& v : pixels)
                v = v == 0 ? 128 : static_cast<uint8_t>(v + bmpNullLevel);
        else if (flags & ISCR_EL_HIDDEN_FON)
            std::fill(pixels.begin(), pixels.end(), uint8_t{0});
    }
    return set_palette();
}

XLoadStatus iScrBitmapElement::set_palette() {
    // Only flat pictures that name a palette file set one.
    if (!(flags & ISCR_EL_PICTURE) || !palName[0])
        return XLoadStatus::success();
    std::vector<uint8_t> pal;
    XLoadStatus s = readFile(palName, pal, 1 << 16);
    if (!s.ok())
        return s;
    // 768 bytes are 256 colours of three bytes. The check covers the read below, which skips the
    // first 128 colours (384 bytes) and uses the second half.
    if (pal.size() < 768)
        return XLoadStatus::failure("Bad palette file", palName, 1, -1);
    xgrScreen.setpal(pal.data() + 128 * 3, 128, 127);
    return XLoadStatus::success();
}

namespace {

// Reads a shape file whose size must be w x h and prepares its rings.
XLoadStatus readShape(const std::string& file, int w, int h, const char* message, const std::string& subject,
                      std::vector<uint8_t>& shape, int16_t& sw, int16_t& sh) {
    std::vector<uint8_t> bytes;
    XLoadStatus s = readFile(file, bytes, kPictureFileLimit);
    if (!s.ok())
        return s;
    XReader in(bytes);
    const int fw = in.s16(), fh = in.s16();
    // The shape must have exactly the size of the element it surrounds, so that size has to be
    // known before this is called.
    if (in.failed() || fw != w || fh != h || w < 0 || h < 0)
        return XLoadStatus::failure(message, subject.c_str(), 1, 0);
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    const uint8_t* px = in.span(n);
    if (!px)
        return XLoadStatus::failure(message, subject.c_str(), 1, 0);
    // The outputs are written only after the checks have passed, so a failure leaves the old shape
    // and its sizes in place.
    shape.assign(px, px + n);
    sw = static_cast<int16_t>(w);
    sh = static_cast<int16_t>(h);
    // The rings are worked out in the element's own copy of the pixels.
    shape_rings(w, h, shape.data());
    return XLoadStatus::success();
}

}  // namespace

XLoadStatus iScrBitmapElement::load_shape() {
    // The flag also goes up when there is no shape file, so the question is settled once; after a
    // failure it stays down and a later call tries again.
    if (flags & ISCR_EL_SHAPE)
        return XLoadStatus::success();
    if (!shapeFile.empty()) {
        XLoadStatus s = readShape(shapeFile, sizeX, sizeY, "Bad BMP border shape file...", name, shape, shapeSizeX,
                                  shapeSizeY);
        if (!s.ok())
            return s;
    }
    flags |= ISCR_EL_SHAPE;
    return XLoadStatus::success();
}

void iScrBitmapElement::free_shape() {
    // Swapping with an empty vector gives the memory back, which clear() alone need not do.
    std::vector<uint8_t>().swap(shape);
    flags &= ~ISCR_EL_SHAPE;
}

// ---- videos

XLoadStatus iScrAviElement::open() {
    if (flags & ISCR_EL_LOADED)
        return XLoadStatus::success();
    flags &= ~ISCR_EL_STOPPED;
    const std::string file = std::string("resource/video/") + curName;
    // A video that cannot be opened is replaced by the empty one; only when that fails too does
    // the call report an error. The player is then nulled so that no later call uses it.
    if (!avi_open(file.c_str(), 0x2c00001, 0, &player) && !avi_open("resource/video/empty.avi", 0x2c00001, 0, &player)) {
        player = nullptr;
        return XLoadStatus::failure("Error video initialization", nullptr, 1, -1);
    }
    avi_play(player, 0, 0);
    // The palette is copied into the element and stays unchanged if the player has none.
    if (const unsigned char* pal = avi_palette(player))
        std::memcpy(palette, pal, sizeof palette);
    flags |= ISCR_EL_LOADED;
    return XLoadStatus::success();
}

void iScrAviElement::close() {
    // Closing twice does no harm: the second call finds the flag down and returns.
    if (!(flags & ISCR_EL_LOADED))
        return;
    if (player) {
        avi_stop(player);
        avi_close(player);
        player = nullptr;
    }
    std::memset(palette, 0, sizeof palette);
    flags &= ~ISCR_EL_LOADED;
}

XLoadStatus iScrAviElement::change_file(const char* file) {
    // The old video must go first, because open returns at once while the loaded flag is set.
    close();
    // The name may be curName itself, to reopen the same file; copying a buffer onto itself with
    // snprintf is undefined. A null name becomes an empty one.
    if (file != curName)
        std::snprintf(curName, sizeof curName, "%s", file ? file : "");
    return open();
}

namespace {

// The name at index n of a name list counted in script order (oldest first).
const char* nameAt(const XElementList& list, int n) {
    // Walks from the tail towards the head and gives null when n is outside the list, which
    // change_file turns into an empty name.
    int i = 0;
    for (iScrListItem* p = list.tail; p && i < list.count; p = p->prev, ++i)
        if (i == n)
            return p->name.c_str();
    return nullptr;
}

}  // namespace

XLoadStatus iScrAviElement::next_file() {
    if (files.count <= 0)
        return XLoadStatus::success();
    // Wraps at the end: with three files, index 2 goes to 3 and then back to 0.
    if (++fileIndex >= files.count)
        fileIndex = 0;
    return change_file(nameAt(files, fileIndex));
}

XLoadStatus iScrAviElement::prev_file() {
    if (files.count <= 0)
        return XLoadStatus::success();
    // Wraps at the start: with three files, index 0 goes to -1 and then to 2.
    if (--fileIndex < 0)
        fileIndex = files.count - 1;
    return change_file(nameAt(files, fileIndex));
}

// Takes the open video's real size over whatever the layout or the script had set; a closed video
// changes nothing.
void iScrAviElement::update_size() {
    if (!(flags & ISCR_EL_LOADED) || !player)
        return;
    sizeX = static_cast<int16_t>(avi_width(player));
    sizeY = static_cast<int16_t>(avi_height(player));
}

XLoadStatus iScrAviElement::load_shape() {
    if (flags & ISCR_EL_SHAPE)
        return XLoadStatus::success();
    if (!shapeFile.empty()) {
        // A shape file takes precedence; `ibs` is loaded only when no file is named.
        XLoadStatus s = readShape(shapeFile, sizeX, sizeY, "Bad AVI border shape file...", name, shape, shapeSizeX,
                                  shapeSizeY);
        if (!s.ok())
            return s;
    } else if (ibs) {
        XLoadStatus s = ibs->load();
        if (!s.ok())
            return s;
    }
    flags |= ISCR_EL_SHAPE;
    return XLoadStatus::success();
}

void iScrAviElement::free_shape() {
    // Drops only the element's own shape; what load_shape loaded through `ibs` is not released
    // here.
    std::vector<uint8_t>().swap(shape);
    flags &= ~ISCR_EL_SHAPE;
}

// ---- loading by kind

XLoadStatus iScrElement::load_data() {
    switch (kind) {
    case ISCR_BITMAP: {
        auto* b = static_cast<iScrBitmapElement*>(this);
        // The picture comes first, and its shape is not tried if it fails.
        XLoadStatus s = b->load();
        return s.ok() ? b->load_shape() : s;
    }
    // Scrollers share the bitmap's loading but have no border shape, so freeing them skips the
    // shape as well.
    case ISCR_SCROLLER: return static_cast<iScrBitmapElement*>(this)->load();
    case ISCR_AVI: {
        auto* a = static_cast<iScrAviElement*>(this);
        XLoadStatus s = a->open();
        // The shape is checked against the size from the layout, before update_size replaces it
        // with the video's own. The element is aligned again afterwards because its size may have
        // changed.
        if (s.ok())
            s = a->load_shape();
        if (!s.ok())
            return s;
        a->update_size();
        align();
        return s;
    }
    default: return XLoadStatus::success();
    }
}

void iScrElement::free_data() {
    switch (kind) {
    case ISCR_BITMAP:
        static_cast<iScrBitmapElement*>(this)->free_data();
        static_cast<iScrBitmapElement*>(this)->free_shape();
        break;
    case ISCR_SCROLLER: static_cast<iScrBitmapElement*>(this)->free_data(); break;
    case ISCR_AVI:
        static_cast<iScrAviElement*>(this)->close();
        static_cast<iScrAviElement*>(this)->free_shape();
        break;
    default: break;
    }
}

XLoadStatus iScrObject::load_data() {
    XLoadStatus s;
    // The walk cannot be broken off, so after the first failure the other elements are just
    // skipped. Those loaded before it stay loaded until free_data.
    iscreen_each<iScrElement>(elements, [&](iScrElement* e) {
        if (s.ok())
            s = e->load_data();
    });
    return s;
}

void iScrObject::free_data() {
    iscreen_each<iScrElement>(elements, [](iScrElement* e) { e->free_data(); });
    free_background();
}

// ---- layout

namespace {

// Step 1 for one element: its missing sizes.
XLoadStatus sizeElement(iScrObject& o, iScrElement* e) {
    if (e->terrainNum != -1)
        o.flags |= ISCR_OBJ_ATTRS;
    if (e->kind == ISCR_BITMAP && (e->flags & ISCR_EL_PICTURE)) {
        auto* b = static_cast<iScrBitmapElement*>(e);
        o.flags |= ISCR_OBJ_FLAT;
        // A flat picture's buffer size comes from the script. It must be noted before loading, as
        // load refuses a file whose size differs from it.
        b->picSizeX = b->sizeX;
        b->picSizeY = b->sizeY;
    }
    XLoadStatus s;
    // A width set by the script is kept; only a zero is measured.
    if (e->sizeX == 0) {
        switch (e->kind) {
        case ISCR_BITMAP: s = static_cast<iScrBitmapElement*>(e)->read_size(); break;
        case ISCR_SCROLLER: {
            auto* sc = static_cast<iScrScrollerElement*>(e);
            s = sc->read_size();
            // A scroller with dir 0 or 2 runs across and is maxValue + 2 pictures long, each
            // followed by its space. A picture 20 wide with space 2 and maxValue 10 gives 22 * 12
            // = 264.
            if (s.ok())
                sc->sizeX = static_cast<int16_t>(sc->dir == 0 || sc->dir == 2
                                                     ? (sc->picSizeX + sc->space) * (sc->maxValue + 2)
                                                     : sc->picSizeX);
            break;
        }
        case ISCR_STRING: {
            auto* t = static_cast<iScrStringElement*>(e);
            if (!hfontLoaded(t->font))
                return missingFont();
            // The width is that of the text as shown, which shown_text builds in this local
            // buffer, and not of the stored text.
            char shown[iscreenStringSize];
            t->sizeX = static_cast<int16_t>(hfont_text_width(t->shown_text(shown), t->font, t->space));
            break;
        }
        case ISCR_S_STRING: {
            auto* t = static_cast<iScrSStringElement*>(e);
            if (!cfontLoaded(t->font))
                return missingFont();
            t->sizeX = static_cast<int16_t>(aciTextWidthC(t->text, t->font, t->space));
            break;
        }
        default: break;
        }
        if (!s.ok())
            return s;
    }
    if (e->sizeY == 0) {
        switch (e->kind) {
        case ISCR_STRING: {
            auto* t = static_cast<iScrStringElement*>(e);
            if (!hfontLoaded(t->font))
                return missingFont();
            t->sizeY = iscreen_hfonts[t->font]->SizeY;
            break;
        }
        case ISCR_S_STRING: {
            auto* t = static_cast<iScrSStringElement*>(e);
            if (!cfontLoaded(t->font))
                return missingFont();
            t->sizeY = static_cast<int16_t>(aciFontHeightC(t->font));
            break;
        }
        case ISCR_SCROLLER: {
            auto* sc = static_cast<iScrScrollerElement*>(e);
            sc->sizeY = static_cast<int16_t>(sc->dir == 0 || sc->dir == 2
                                                 ? sc->picSizeY
                                                 : (sc->picSizeY + sc->space) * (sc->maxValue + 2));
            break;
        }
        default: break;
        }
    }
    if (e->kind == ISCR_AVI) {
        auto* a = static_cast<iScrAviElement*>(e);
        // The video is opened only to learn its size. If it was closed before, it is closed again;
        // one already open goes on.
        const bool wasOpen = a->flags & ISCR_EL_LOADED;
        s = a->open();
        if (!s.ok())
            return s;
        if (a->player) {
            if (a->sizeX == 0)
                a->sizeX = static_cast<int16_t>(avi_width(a->player));
            if (a->sizeY == 0)
                a->sizeY = static_cast<int16_t>(avi_height(a->player));
        }
        if (!wasOpen)
            a->close();
        // add_video_borders looks for this flag.
        o.flags |= ISCR_OBJ_VIDEO;
    }
    // Must happen before calc_layout calls align, which comes after this step.
    if (e->flags & ISCR_EL_OBJ_ALIGN)
        e->alignX = o.alignX;
    return XLoadStatus::success();
}

}  // namespace

XLoadStatus iScrObject::calc_layout() {
    int right = 0, bottom = 0;
    XLoadStatus s;
    iscreen_each<iScrElement>(elements, [&](iScrElement* e) {
        if (!s.ok())
            return;
        s = sizeElement(*this, e);
        // Collects the farthest right and bottom edges, which become the object's size where the
        // script gave none.
        if (e->x + e->sizeX > right)
            right = e->x + e->sizeX;
        if (e->y + e->sizeY > bottom)
            bottom = e->y + e->sizeY;
    });
    if (!s.ok())
        return s;
    if (sizeX == 0 || sizeY == 0) {
        if (sizeX == 0)
            sizeX = right;
        if (sizeY == 0)
            sizeY = bottom;
        // One missing dimension is enough to mark the object as sized automatically, which the
        // margin step below requires.
        flags |= ISCR_OBJ_AUTO_SIZE;
    }
    // Placed once only, so a repeated layout does not move the object back to its aligned
    // position.
    if (!(flags & ISCR_OBJ_PLACED)) {
        switch (alignX) {
        case 2: x = alignXOffs; break;
        // Counts from the right edge: a width of 200 with an offset of 10 gives 799 - 200 - 10 =
        // 589. Centred without an offset, the same object starts at 300.
        case 4: x = 799 - sizeX - alignXOffs; break;
        case 1: x = (800 - sizeX) / 2 + alignXOffs; break;
        default: break;
        }
        switch (alignY) {
        case 3: y = alignYOffs; break;
        case 5: y = 599 - sizeY - alignYOffs; break;
        case 1: y = (600 - sizeY) / 2 + alignYOffs; break;
        default: break;
        }
        flags |= ISCR_OBJ_PLACED;
    }
    iscreen_each<iScrElement>(elements, [&](iScrElement* e) {
        // Alignment waits until the object's size is final. The placed and map positions are noted
        // before the margin and the screen offset below change x.
        e->align();
        e->placedX = e->x;
        e->placedY = e->y;
        if (e->kind == ISCR_TERRAIN) {
            auto* t = static_cast<iScrTerrainElement*>(e);
            t->mapX = t->placedX + x;
            t->mapY = t->placedY + y;
            flags |= ISCR_OBJ_TERRAIN;
        }
    });
    // The margin is added only when the automatic size is the one flag of this mask that is set;
    // any other flag in it prevents the margin.
    if ((flags & 0xa104) == ISCR_OBJ_AUTO_SIZE) {
        // The margin is cut to x so the object cannot start left of the map: with shadowSize 8 and
        // x 5 it is 5. The object then starts at 0 and is 5 wider, and its elements move 5 right,
        // so they stay where they were on the screen.
        const int m = shadowSize < x ? shadowSize : x;
        baseX = x;
        baseY = y;
        x -= m;
        sizeX += m;
        iscreen_each<iScrElement>(elements, [&](iScrElement* e) { e->x = static_cast<int16_t>(e->x + m); });
        // One spare column and row are added only where they still fit, so the sum ends at 799 and
        // 599 at most.
        if (x + sizeX <= 798)
            sizeX += 1;
        if (y + sizeY <= 598)
            sizeY += 1;
    }
    if (isTrigger)
        static_cast<iScrTrigger*>(this)->show_state();
    // The flag keeps the offset from being added again when the object is laid out anew.
    if (owner && !(flags & ISCR_OBJ_OFFS_DONE)) {
        x += owner->screenOffs;
        flags |= ISCR_OBJ_OFFS_DONE;
    }
    // The right edge may reach imapWidth - 1 at most. Vertically, an object 100 high can start no
    // lower than 499.
    if (sizeX < 0 || x < 0 || x > imapWidth - sizeX - 1)
        return XLoadStatus::failure("Object PosX out of map...", name.c_str(), 1, x);
    if (sizeY < 0 || y < 0 || y > 600 - sizeY - 1)
        return XLoadStatus::failure("Object PosY out of map...", name.c_str(), 1, y);
    return XLoadStatus::success();
}

// ---- video borders and prompts

XLoadStatus iScrScreen::add_video_borders() {
    XLoadStatus s;
    iscreen_each<iScrObject>(objects, [&](iScrObject* o) {
        if (!s.ok() || !(o->flags & ISCR_OBJ_VIDEO) || (o->flags & ISCR_OBJ_VIDEO_BORDER))
            return;
        // Marked before the border is made, so a second call adds no further one to this object.
        o->flags |= ISCR_OBJ_VIDEO_BORDER;
        iScrAviElement* video = nullptr;
        iscreen_each<iScrElement>(o->elements, [&](iScrElement* e) {
            if (!video && e->kind == ISCR_AVI)
                video = static_cast<iScrAviElement*>(e);
        });
        // The object claims a video but holds no AVI element, which is reported as an error.
        if (!video) {
            s = XLoadStatus::failure("Bad AVI object", o->name.c_str(), 1, 0);
            return;
        }
        auto* b = new iScrObject;
        b->name = "BORDER_OBJ";
        b->flags |= ISCR_OBJ_BORDER;
        auto* e = new iScrBorderElement;
        e->borderType = video->borderType;
        e->borderLevel = video->borderLevel;
        e->borderNullLevel = video->borderNullLevel;
        e->borderSize = video->borderSize;
        e->shapeFile = video->shapeFile;
        // The border surrounds the video on both sides: 320 x 240 with a border of 4 gives 328 x
        // 248.
        e->sizeX = static_cast<int16_t>(video->sizeX + 2 * video->borderSize);
        e->sizeY = static_cast<int16_t>(video->sizeY + 2 * video->borderSize);
        b->add_element(e);
        b->sizeX = e->sizeX;
        b->sizeY = e->sizeY;
        // The object's x already includes its margin and the screen offset, so the video's object
        // must have been laid out before. With a border of 4 the frame starts 5 pixels left of and
        // above the video.
        b->x = o->x + video->x - (video->borderSize + 1);
        b->y = o->y + video->y - (video->borderSize + 1);
        // Both flags stop calc_layout from aligning the frame or adding the screen offset a second
        // time.
        b->flags |= ISCR_OBJ_PLACED | ISCR_OBJ_OFFS_DONE;
        b->owner = this;
        objects.push_front(b);
        // The frame is already in the list by now, so it stays there even if its layout fails; the
        // failure only stops borders for further objects.
        s = b->calc_layout();
    });
    return s;
}

void iScrScreen::make_prompts() {
    iscreen_each<iScrObject>(objects, [&](iScrObject* o) {
        if (o->promptText.empty())
            return;
        auto* p = new XGR_Prompt;
        // The rectangle is passed as plain numbers, so the objects must have their final places by
        // now; a later layout does not move the prompt through this call.
        p->init(o->x, o->y, o->sizeX, o->sizeY, 0);
        p->set_text(o->promptText.data());
        // An id of 0 means none was given, and the prompt keeps the one it has.
        if (o->promptId)
            p->id = o->promptId;
        prompts.append(p);
    });
}

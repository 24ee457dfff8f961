// The dialogue bar: its menus laid out side by side in its picture, the current entries centred, the band copied
// into the bound element, clicks on the menus' arrows and the drag that scrolls the band.
#include "interface/aci_dialogue_bar.h"

#include <algorithm>
#include <cstring>

#include "core/game_random.h"
#include "core/sound_effects.h"
#include "core/sound_ids.h"
#include "interface/fnc_menu.h"
#include "menus/iscreen_records.h"

namespace {

// Calls fn(fncMenu*) for every menu in the order the menus were added (from the oldest).
template <typename Fn>
void inAddedOrder(const aciElementList& list, Fn fn) {
    // The successor is read before fn runs, and the walk ends at the head by comparison instead of
    // relying on a null link there.
    for (aciElement* e = list.tail; e;) {
        aciElement* after = e == list.head ? nullptr : aciNextLinked(e);
        fn(static_cast<fncMenu*>(e));
        e = after;
    }
}

// Accepts null, so callers can test the bound element and the picture without a check of their
// own.
bool hasPixels(const iScrBitmapElement* e) { return e && (e->flags & ISCR_EL_LOADED); }

// The pixel rows of a bitmap element (its picture size, bounded by the bytes it holds).
int columnsOf(const iScrBitmapElement& e) { return std::max<int>(e.picSizeX, 0); }
// A picture 100 wide and 40 high that holds only 3000 bytes counts as 30 rows, which keeps row
// copies inside the pixels. Zero width returns early because it would be a divisor.
int rowsOf(const iScrBitmapElement& e) {
    const int w = columnsOf(e);
    const int h = std::max<int>(e.picSizeY, 0);
    if (w == 0)
        return 0;
    return std::min(h, static_cast<int>(e.pixels.size() / static_cast<size_t>(w)));
}

}  // namespace

aciDialogueBar::~aciDialogueBar() {
    free_menus();
    delete picture;
}

void aciDialogueBar::free_menus() {
    aciEachElement<fncMenu>(menus, [](fncMenu* m) {
        m->next = m->prev = nullptr;
        delete m;
    });
    menus.clear();
    // Points at one of the menus just deleted, so it must be reset with them; subject_text then
    // returns null.
    subjectMenu = nullptr;
}

void aciDialogueBar::bind(iScrObject* object, iScrBitmapElement* bound, int screenOffset) {
    // Stored even when null, which unbinds the bar: drawing then does nothing, while the old
    // position and size remain.
    element = bound;
    if (!object || !bound)
        return;
    x = object->x + bound->x - screenOffset;
    y = object->y + bound->y;
    width = object->sizeX;
    height = object->sizeY;
}

// Takes the height from the bound element, so bind comes first. The picture gets its width and
// pixels only in size_picture, once the menus are known.
void aciDialogueBar::prepare() {
    if (picture)
        picture->free_data();
    else
        picture = new iScrBitmapElement;
    const int h = element ? element->picSizeY : 0;
    picture->picSizeY = static_cast<int16_t>(h);
    picture->sizeY = static_cast<int16_t>(h);
    picture->owner = element ? element->owner : nullptr;
    flags |= DB_PREPARED;
}

void aciDialogueBar::clear() {
    if (picture)
        picture->free_data();
    free_menus();
    flags &= ~DB_PREPARED;
}

// The bar takes ownership of the menu and deletes it in free_menus. The height again comes from
// the bound element.
void aciDialogueBar::add_menu(fncMenu* menu, int subject) {
    if (!menu)
        return;
    menus.link(menu);
    menu->sizeY = element ? element->picSizeY : 0;
    menu->flags |= FM_OPEN | FM_NO_DEACTIVATE | FM_EMBEDDED;
    menu->visibleItems = 1;
    menu->curFunction = 0;
    menu->init_curItem();
    menu->layout();
    // The address of a member that redraw fills in later, so the menu can hold it before the
    // picture has pixels.
    menu->townBuffer = &pictureBuffer;
    if (subject)
        subjectMenu = menu;
}

// Lays the menus side by side at full width and centres the band. With spacing 10 and menus 100
// and 60 wide, they start at 0 and 110 and the picture is 190 wide. An element 300 wide gives an
// offset of 55, one 150 wide gives -20.
void aciDialogueBar::size_picture() {
    if (!picture)
        return;
    int sum = 0;
    inAddedOrder(menus, [&](fncMenu* m) {
        m->x = sum;
        sum += m->sizeX + spacing;
        m->townBuffer = &pictureBuffer;
    });
    const int w = spacing + sum;
    const int h = element ? element->picSizeY : 0;
    picture->picSizeX = picture->sizeX = static_cast<int16_t>(w);
    picture->picSizeY = picture->sizeY = static_cast<int16_t>(h);
    // A picture made for another row of menus is made again at the new size.
    picture->free_data();
    picture->alloc();
    picture->owner = element ? element->owner : nullptr;
    const int elementWidth = element ? element->picSizeX : 0;
    scrollOffset = (elementWidth - w) / 2;
}

// Places menus by their current entries, not their full widths. With spacing 10, entries at x 5
// (width 40) and x 10 (width 60) first put the menus at -5 and 40 with a sum of 120. A picture 190
// wide then shifts both by 35, to 30 and 75, so the entries begin at 35 and 85.
void aciDialogueBar::centre_menus() {
    if (!menus.count)
        return;
    int sum = 0;
    inAddedOrder(menus, [&](fncMenu* m) {
        const fncMenuItem* cur = m->curItem;
        m->x = sum - (cur ? cur->x : 0);
        sum += (cur ? cur->width : 0) + spacing;
    });
    const int shift = ((picture ? picture->picSizeX : 0) - sum) / 2;
    if (shift)
        inAddedOrder(menus, [&](fncMenu* m) { m->x += shift; });
}

void aciDialogueBar::redraw() {
    if (!hasPixels(element))
        return;
    if (element->owner)
        element->owner->flags |= ISCR_OBJ_REDRAW_NEXT | ISCR_OBJ_RESHADE;
    // With no picture, as after clear, the element is blanked so that the old menus do not stay
    // visible.
    if (!hasPixels(picture)) {
        std::fill(element->pixels.begin(), element->pixels.end(), uint8_t{0});
        return;
    }
    std::fill(picture->pixels.begin(), picture->pixels.end(), uint8_t{0});
    const int pw = columnsOf(*picture), ph = rowsOf(*picture);
    // Set on each redraw, because size_picture may have allocated the pixels anew since the last
    // one.
    pictureBuffer = aciBuffer{picture->pixels.data(), pw, ph, pw};
    inAddedOrder(menus, [&](fncMenu* m) {
        m->townBuffer = &pictureBuffer;
        m->townChanged = nullptr;
        m->offsetX = m->x;
        m->redraw();
    });
    const int ew = columnsOf(*element), eh = rowsOf(*element);
    const int rows = std::min(eh, ph);
    for (int r = 0; r < rows; ++r) {
        uint8_t* to = element->pixels.data() + static_cast<size_t>(r) * static_cast<size_t>(ew);
        const uint8_t* from = picture->pixels.data() + static_cast<size_t>(r) * static_cast<size_t>(pw);
        // A band narrower than the element is centred: 190 in 300 starts at column 55. Otherwise a
        // window of the element's width is cut from it: 150 of 190 at offset -20 shows columns 20
        // to 169.
        if (ew > pw) {
            std::memcpy(to + (ew - pw) / 2, from, static_cast<size_t>(pw));
        } else {
            // The band's first column, kept inside the picture whatever the offset was left at.
            const int first = std::clamp(-scrollOffset, 0, pw - ew);
            std::memcpy(to, from + first, static_cast<size_t>(ew));
        }
    }
    flags &= ~DB_REDRAW;
}

// Draws and flushes the owner at once, where redraw and touch only mark it for the next drawing.
void aciDialogueBar::show() {
    if (!hasPixels(element) || !element->owner)
        return;
    element->owner->redraw(0);
    element->owner->flush();
}

void aciDialogueBar::touch() {
    if (hasPixels(element) && element->owner)
        element->owner->flags |= ISCR_OBJ_REDRAW_NEXT | ISCR_OBJ_RESHADE;
}

void aciDialogueBar::click(int px, int py) {
    if (!inside(px, py))
        return;
    // Converts to picture coordinates, in which the menus are laid out: with the bar at x 100 and
    // an offset of -20, a click at 130 falls on column 50.
    const int cx = px - x - scrollOffset, cy = py - y;
    bool changed = false;
    aciEachElement<fncMenu>(menus, [&](fncMenu* m) {
        // Menus with a single entry, such as the room texts, have nothing to choose and are
        // skipped.
        if (m->items.count <= 1)
            return;
        const int before = m->curFunction;
        m->select_at(cx, cy, 0);
        if (m->curFunction != before)
            changed = true;
    });
    if (!changed)
        return;
    // The new current entries may differ in width, so the row is centred again before it is
    // redrawn.
    centre_menus();
    flags |= DB_REDRAW;
    soundPlay(static_cast<SoundID>(SOUND_SELECT0 + static_cast<int>(gameRandom(3))), 0, 0);
}

void aciDialogueBar::scroll(int dx) {
    const int ew = element ? element->picSizeX : 0;
    const int pw = picture ? picture->picSizeX : 0;
    // A band that fits in the element stays centred and does not scroll.
    if (ew >= pw)
        return;
    // Keeps both ends of the band from leaving the element's edges: 190 in 150 allows offsets from
    // -40 to 0. The new offset shows at the next redraw.
    scrollOffset = std::clamp(scrollOffset + dx, ew - pw, 0);
}

// The text comes from a menu entry that clear deletes, so a caller should copy it before anything
// can rebuild the bar.
const char* aciDialogueBar::subject_text() const {
    if (!subjectMenu || !subjectMenu->curItem)
        return nullptr;
    return subjectMenu->curItem->str();
}

// The interface's function menus: entries, layout, drawing, selection moves and submenus.
#include "interface/fnc_menu.h"

#include <cstring>
#include <vector>

#include "core/game_random.h"
#include "core/sound_effects.h"
#include "core/sound_ids.h"
#include "interface/aci_counter.h"
#include "media/aci_font.h"
#include "interface/aci_scheme.h"
#include "media/aci_text.h"
#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xerrh.h"

// Lays out, draws and steps through the interface's function menus, each a list of entries with
// one current entry. load_pictures and aciOpenSubmenu call layout, which measures the entries;
// place_entries needs those heights to set the rows and the visible flags. init_curItem finds the
// current entry from curFunction, and select_up and select_down then move both together. redraw
// shows the entries while FM_OPEN is set, and otherwise the current function's view or the
// picture. Menus marked FM_SUBMENU borrow their parent's pictures and must not delete them.
fncMenuViewFn fncMenuView = nullptr;

// ---- fncMenuItem ----

fncMenuItem::fncMenuItem() : keys(new aciKeyList) {}

// Copies made by copy_shared point to the original's keys, event and text, so only the original
// frees them and copies must not be used after it is gone.
fncMenuItem::~fncMenuItem() {
    if (flags & FM_ITEM_COPY)
        return;
    delete keys;
    delete event;
    if (text) {
        delete[] text->text;
        delete text;
    }
}

void fncMenuItem::set_text(const char* s) {
    if (!s)
        s = "";
    const size_t len = std::strlen(s);
    if (!text)
        text = new fncMenuText;
    // The buffer is replaced only when too small: one made for 5 letters has capacity 6 and takes
    // any text up to 5 letters as it is. Copies sharing this fncMenuText show the new text too.
    if (!text->text || static_cast<size_t>(text->capacity) < len + 1) {
        delete[] text->text;
        text->text = new char[len + 1];
        text->capacity = static_cast<int32_t>(len + 1);
    }
    std::memcpy(text->text, s, len + 1);
}

void fncMenuItem::measure() {
    // The width has to come from the same kind of font that draw uses, or centred entries would
    // sit off the middle.
    width = (flags & FM_ITEM_RANGE_FONT) ? aciTextWidthC(str(), font, space) : aciTextWidthS(str(), font, space);
    height = aciFontS(font).SizeY;
}

void fncMenuItem::draw(int px, int py, const aciBuffer& buf) const {
    const bool current = flags & FM_ITEM_CURRENT;
    // The range font takes two colour values: one scheme byte each for the current entry, and for
    // the others two bytes each, the second moved up 16 bits.
    if (flags & FM_ITEM_RANGE_FONT) {
        if (current)
            aciOutText2(px, py, font, aciSchemeByte(51), aciSchemeByte(53), str(), buf, space);
        else
            aciOutText2(px, py, font, aciSchemeByte(50) | (aciSchemeByte(51) << 16),
                        aciSchemeByte(52) | (aciSchemeByte(53) << 16), str(), buf, space);
        return;
    }
    // The plain font takes a single value, with the second scheme byte moved up 8 bits.
    const int colour = current ? aciSchemeByte(2) | (aciSchemeByte(41) << 8) : aciSchemeByte(1) | (aciSchemeByte(42) << 8);
    aciOutTextBufS(px, py, font, colour, str(), buf, space);
}

fncMenuItem* fncMenuItem::copy_shared() const {
    auto* e = new fncMenuItem;
    // The constructor made a key list of its own, which would leak once the shared one takes its
    // place.
    delete e->keys;
    e->x = x;
    e->y = y;
    e->width = width;
    e->height = height;
    // Being current or visible belongs to the original's place in its menu, so the copy starts
    // without either. FM_ITEM_COPY keeps its destructor off the shared data.
    e->flags = (flags & ~(FM_ITEM_CURRENT | FM_ITEM_VISIBLE)) | FM_ITEM_COPY;
    e->function = function;
    e->submenuID = submenuID;
    e->font = font;
    e->space = space;
    e->keys = keys;
    e->text = text;
    e->event = event;
    return e;
}

// ---- fncMenu ----

namespace {

// The arrows are entries so that they can be measured and drawn like the rest, but they stay out
// of the lists and the menu deletes them itself.
fncMenuItem* arrowEntry(const char* text) {
    auto* e = new fncMenuItem;
    e->set_text(text);
    return e;
}

void freeEntries(aciElementList& list) {
    aciElement* e = list.head;
    while (e) {
        // Read before the entry is deleted. Cutting both links keeps a spared FM_ITEM_NO_DELETE
        // entry from pointing at freed neighbours.
        aciElement* n = e->next;
        e->next = e->prev = nullptr;
        if (!(static_cast<fncMenuItem*>(e)->flags & FM_ITEM_NO_DELETE))
            delete e;
        e = n;
    }
    list.clear();
}

}  // namespace

fncMenu::fncMenu() : upArrow(arrowEntry("\x1e")), downArrow(arrowEntry("\x1f")) {}

fncMenu::~fncMenu() {
    free_pictures();
    delete upMenuItem;
    delete upArrow;
    delete downArrow;
    freeEntries(items);
    freeEntries(inactive);
}

void fncMenu::add(fncMenuItem* item) {
    // The font flag is handed on only here, so the menu's own flag has to be set before its
    // entries are added.
    if (flags & FM_RANGE_FONT)
        item->flags |= FM_ITEM_RANGE_FONT;
    items.link(item);
}

void fncMenu::layout() {
    int widest = 0;
    for (aciElement* e = items.head; e; e = e->next) {
        auto* it = static_cast<fncMenuItem*>(e);
        it->measure();
        it->x = (sizeX - it->width) / 2;
        if (it->width > widest)
            widest = it->width;
    }
    // An embedded menu shrinks to its widest entry, so the entries are centred again: widths 40
    // and 60 give a sizeX of 60 and x values of 10 and 0.
    if (flags & FM_EMBEDDED) {
        sizeX = widest;
        for (aciElement* e = items.head; e; e = e->next) {
            auto* it = static_cast<fncMenuItem*>(e);
            it->x = (sizeX - it->width) / 2;
        }
    }
    for (fncMenuItem* a : {upArrow, downArrow}) {
        a->measure();
        a->x = (sizeX - a->width) / 2;
    }
    // Starting places at the edges; place_entries moves the arrows next to the shown entries.
    upArrow->y = 3;
    downArrow->y = sizeY - downArrow->height - 3;
}

void fncMenu::place_entries() {
    for (aciElement* e = items.head; e; e = e->next)
        static_cast<fncMenuItem*>(e)->flags &= ~FM_ITEM_VISIBLE;
    if (!items.count)
        return;
    // The start may be unset, or its entry may have left the list.
    if (!firstItem || !items.contains(firstItem))
        firstItem = oldest();
    fncMenuItem* top = nullptr;
    fncMenuItem* bottom = nullptr;
    if (!caption1.empty() && curItem && items.contains(curItem)) {
        // Around the current entry: it sits at the caption's y, its neighbours above and below.
        curItem->flags |= FM_ITEM_VISIBLE;
        curItem->y = captionY;
        top = bottom = curItem;
        // With two entries the one before and the one after are the same, so it is shown only
        // below.
        if (items.count >= 3) {
            fncMenuItem* before = prev_shown(curItem);
            before->flags |= FM_ITEM_VISIBLE;
            before->y = curItem->y - before->height - before->space;
            // redraw starts at firstItem, so this has to be the topmost shown entry.
            firstItem = top = before;
        } else {
            firstItem = curItem;
        }
        if (items.count >= 2) {
            fncMenuItem* after = next_shown(curItem);
            after->flags |= FM_ITEM_VISIBLE;
            after->y = curItem->y + curItem->height + curItem->space;
            bottom = after;
        }
    } else {
        // Stacks the entries from 0, then moves the whole stack to the middle: three entries of
        // height 10 and space 2 reach 36, so with a sizeY of 100 they move down 32, to 32, 44 and
        // 56.
        int pos = 0, n = 0;
        fncMenuItem* e = firstItem;
        // Ends after visibleItems entries or when the walk comes round to the start, so a short
        // list is not placed twice.
        do {
            e->flags |= FM_ITEM_VISIBLE;
            e->y = pos;
            pos += e->height + e->space;
            bottom = e;
            e = next_shown(e);
        } while (++n < visibleItems && e != firstItem);
        offsetY = (sizeY - pos) / 2;
        e = firstItem;
        for (int i = 0; i < n; ++i, e = next_shown(e))
            e->y += offsetY;
        top = firstItem;
    }
    upArrow->y = top->y - upArrow->height - 1;
    downArrow->y = bottom->y + bottom->height + 5;
}

void fncMenu::select_up() {
    if (!curItem || !items.count)
        return;
    curItem = prev_shown(curItem);
    place_entries();
    // Moves the start back one entry at a time until the current one shows; the guard ends the
    // search after as many steps as there are entries.
    for (int guard = 0; !(curItem->flags & FM_ITEM_VISIBLE) && guard < items.count; ++guard) {
        firstItem = prev_shown(firstItem);
        place_entries();
    }
    if (trigFlushCounter)
        *trigFlushCounter = 0;
    // Kept in step with the entry, because init_curItem looks the entry up by it and redraw picks
    // the closed menu's view from it.
    curFunction = curItem->function;
}

void fncMenu::select_down() {
    if (!curItem || !items.count)
        return;
    curItem = next_shown(curItem);
    place_entries();
    // As in select_up, but the start moves forward.
    for (int guard = 0; !(curItem->flags & FM_ITEM_VISIBLE) && guard < items.count; ++guard) {
        firstItem = next_shown(firstItem);
        place_entries();
    }
    if (trigFlushCounter)
        *trigFlushCounter = 0;
    curFunction = curItem->function;
}

void fncMenu::init_curItem() {
    curItem = nullptr;
    // There is no break, so if several entries share the function the last one counts. curFunction
    // has to belong to an entry, or the abort below is reached.
    for (aciElement* e = items.head; e; e = e->next)
        if (static_cast<fncMenuItem*>(e)->function == curFunction)
            curItem = static_cast<fncMenuItem*>(e);
    if (!curItem)
        xtErrorLog.abort("init_curItem() failed...", 1, -1);
    // If not all entries fit, the list starts at the current one so that it shows.
    firstItem = visibleItems < items.count ? curItem : oldest();
}

XLoadStatus fncMenu::load_pictures() {
    // Submenus get their parent's pictures in aciOpenSubmenu and need only the layout here. A
    // failed load returns before the layout is done.
    if (!(flags & FM_SUBMENU)) {
        if (!bmlName.empty()) {
            if (!bml)
                bml = new bmlObject;
            XLoadStatus s = bml->load(bmlName.c_str());
            if (!s)
                return s;
            bml->recolour(0, aciSchemeByte(0));
        }
        if (!ibsName.empty()) {
            if (!ibs)
                ibs = new ibsObject;
            XLoadStatus s = ibs->load(ibsName.c_str());
            if (!s)
                return s;
        }
    }
    layout();
    return XLoadStatus::success();
}

void fncMenu::free_pictures() {
    // These pictures are the parent's: deleting them here would leave the parent with dangling
    // pointers.
    if (flags & FM_SUBMENU) {
        bml = nullptr;
        ibs = nullptr;
        return;
    }
    if (bml) {
        bml->free_data();
        delete bml;
        bml = nullptr;
    }
    if (ibs) {
        ibs->free();
        delete ibs;
        ibs = nullptr;
    }
}

void fncMenu::redraw() {
    flags &= ~FM_REDRAW;
    if (flags & FM_OPEN) {
        place_entries();
        std::vector<uint8_t> own;
        aciBuffer buf;
        // There are three targets: townTarget, through aciRedrawBuffer; townBuffer, written
        // directly and reported through townChanged; or else a private buffer that goes to the
        // screen at the end. If aciRedrawBuffer fails, buf has no pixels and nothing is drawn.
        if (townTarget) {
            if (!aciRedrawBuffer(townTarget, sizeX, sizeY, own, buf))
                buf = aciBuffer{};
        } else if (townBuffer) {
            buf = *townBuffer;
            if (townChanged)
                *townChanged = 1;
        } else if (sizeX > 0 && sizeY > 0) {
            own.assign(static_cast<size_t>(sizeX) * static_cast<size_t>(sizeY), 0);
            buf = aciBuffer{own.data(), sizeX, sizeY, sizeX};
        }
        if (buf.pixels) {
            // An embedded menu keeps what the buffer holds as its background. Others are filled
            // row by row, as the pitch may be larger than the columns in use.
            if (!(flags & FM_EMBEDDED)) {
                const int fill = backColour == -1 ? aciSchemeByte(0) : backColour;
                for (int row = 0; row < buf.height; ++row)
                    std::memset(buf.pixels + static_cast<size_t>(row) * static_cast<size_t>(buf.pitch), fill,
                                static_cast<size_t>(buf.columns()));
            }
            if (items.count) {
                if (!caption1.empty()) {
                    aciOutTextBufS(captionX, captionY, 0, aciSchemeByte(1), caption1.c_str(), buf, 1);
                    if (!caption2.empty())
                        aciOutTextBufS(captionX, captionY + captionGap, 0, aciSchemeByte(1), caption2.c_str(), buf, 1);
                }
                // The arrows appear only when some entries do not fit.
                if (visibleItems < items.count) {
                    upArrow->draw(upArrow->x + offsetX, upArrow->y, buf);
                    downArrow->draw(downArrow->x + offsetX, downArrow->y, buf);
                }
                fncMenuItem* e = firstItem;
                int n = 0;
                do {
                    // The mark lasts for this one draw call, so no entry keeps it after the
                    // selection has moved.
                    if (e == curItem)
                        e->flags |= FM_ITEM_CURRENT;
                    e->draw(e->x + offsetX, e->y, buf);
                    e->flags &= ~FM_ITEM_CURRENT;
                    e = next_shown(e);
                } while (++n < visibleItems && e != firstItem);
            }
            if (!townBuffer && !townTarget)
                xgrScreen.putspr(x, y, sizeX, sizeY, own.data(), XGR_BLACK_FON);
        }
    } else {
        // A closed menu leaves functions 1, 2, 4 and 6 to fncMenuView if it is set, draws nothing
        // for 3 and blanks the area for others. Function 0 shows the picture, or a blank area
        // without one.
        if (curFunction) {
            switch (curFunction) {
            case 1:
            case 2:
            case 4:
            case 6:
                if (fncMenuView)
                    fncMenuView(curFunction, x, y, sizeX, sizeY);
                break;
            case 3:
                break;
            default:
                xgrScreen.erase(x, y, sizeX, sizeY, 0);
                break;
            }
        } else if (bml && bml->frame(0)) {
            bml->draw(0);
        } else {
            xgrScreen.erase(x, y, sizeX, sizeY, 0);
        }
        // Comes last so that it lies over the view or picture.
        if (ibs)
            ibs->redraw();
    }
    // Closing waits until the menu has been drawn open once more; the next redraw then takes the
    // closed branch.
    if (flags & FM_DEACTIVATE)
        flags &= ~(FM_OPEN | FM_DEACTIVATE);
}

void fncMenu::flush() {
    // With a town target there is no screen area to flush here, but the request is cleared all the
    // same.
    if (!townBuffer && !townTarget) {
        if (bml)
            xgrScreen.flush_rect(bml->OffsX, bml->OffsY, bml->SizeX, bml->SizeY);
        else
            xgrScreen.flush_rect(x, y, sizeX, sizeY);
    }
    flags &= ~FM_FLUSH;
}

int fncMenu::remove_function(int function) {
    for (aciElementList* list : {&items, &inactive})
        for (aciElement* e = list->head; e; e = e->next) {
            auto* it = static_cast<fncMenuItem*>(e);
            if (it->function != function)
                continue;
            // Done before unlinking, since prev_shown needs the entry still in the list. Removing
            // the only entry leaves null.
            if (list == &items) {
                if (curItem == it)
                    curItem = items.count > 1 ? prev_shown(it) : nullptr;
                if (firstItem == it)
                    firstItem = items.count > 1 ? prev_shown(it) : nullptr;
            }
            list->unlink(it);
            if (!(it->flags & FM_ITEM_NO_DELETE))
                delete it;
            // Returns at once because the loop's entry may just have been deleted; only the first
            // match is removed.
            return 1;
        }
    return 0;
}

fncMenu* aciOpenSubmenu(fncMenu* parent, const fncMenuItem* item, aciElementList& menus, const char* targetName) {
    if (!parent || !item || !(item->flags & FM_ITEM_SUBMENU))
        return nullptr;
    fncMenu* m = nullptr;
    for (aciElement* e = menus.head; e && !m; e = e->next)
        if (static_cast<fncMenu*>(e)->type == item->submenuID)
            m = static_cast<fncMenu*>(e);
    if (!m)
        xtErrorLog.abort("init_submenu() failed...", 1, -1);
    // The submenu takes its parent's place. The size has to be set before layout, which centres
    // the entries in it.
    m->x = parent->x;
    m->y = parent->y;
    m->sizeX = parent->sizeX;
    m->sizeY = parent->sizeY;
    if (m->flags & FM_SUBMENU) {
        m->bml = parent->bml;
        m->ibs = parent->ibs;
    }
    m->flags |= FM_OPEN | FM_REDRAW;
    m->parent = parent;
    parent->flags |= FM_SUBMENU_OPEN;
    parent->submenu = m;
    // Has to come before init_curItem, so that type 14 opens on its entry with function 0 and not
    // on the last one chosen.
    if (m->type == 14)
        m->curFunction = 0;
    m->layout();
    m->init_curItem();
    m->curTimer = m->activeTime;
    m->flags |= FM_OPENED_AS_SUBMENU;
    // Starts on the entry whose text equals targetName exactly; if none does, init_curItem's
    // choice stands.
    if (parent->curFunction == 3 && targetName) {
        for (aciElement* e = m->items.head; e; e = e->next) {
            auto* it = static_cast<fncMenuItem*>(e);
            if (std::strcmp(it->str(), targetName) == 0) {
                m->curItem = it;
                m->curFunction = it->function;
                m->firstItem = m->visibleItems < m->items.count ? it : m->oldest();
                break;
            }
        }
    }
    return m;
}

void fncMenuKeyTrap(aciElementList& townMenus, int code) {
    // The walk does not stop at the first match, so one key can move several open menus. Up also
    // needs FM_LOCATION_MENU, while down does not.
    for (aciElement* e = townMenus.head; e; e = e->next) {
        auto* m = static_cast<fncMenu*>(e);
        bool moved = false;
        if ((m->flags & FM_OPEN) && (m->flags & FM_LOCATION_MENU) && m->upKey.contains(code)) {
            m->select_up();
            moved = true;
        }
        if ((m->flags & FM_OPEN) && m->downKey.contains(code)) {
            m->select_down();
            moved = true;
        }
        if (moved) {
            m->mark_redraw();
            // gameRandom's result is added to SOUND_SELECT0, so the select sounds have to be
            // numbered in a row.
            soundPlay(static_cast<SoundID>(SOUND_SELECT0 + static_cast<int>(gameRandom(3))), 0, 0);
        }
    }
}

// Choosing function menu entries with the mouse, closing submenus, the captioned layout, entry search and
// removal, the exclusion between the driving menus, the entries inventory items lend to the main menus, the
// preparing of item templates and the clicks on bitmap menus.
#include <cstring>
#include <vector>

#include "interface/aci_bitmap_menu.h"
#include "interface/aci_button.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "media/aci_font.h"
#include "interface/aci_operations.h"
#include "interface/aci_scheme.h"
#include "interface/aci_texts.h"
#include "interface/fnc_menu.h"
#include "interface/inv_matrix.h"
#include "units/compas.h"

namespace {

// The downcast is unchecked, so e has to come from a menu's items or inactive list, whose elements
// are fncMenuItem records.
fncMenuItem* entry(aciElement* e) { return static_cast<fncMenuItem*>(e); }


// The menu's current and top entries for its current function (none when absent).
void findCurrent(fncMenu* m) {
    // curItem becomes null when no active entry carries curFunction. When all entries fit, the
    // oldest one is on top; otherwise the list starts at the current entry. With visibleItems 10
    // and 4 entries the top is the oldest, with 12 entries it is curItem, which may then be null.
    m->curItem = m->find_code(m->curFunction);
    m->firstItem = m->visibleItems >= m->items.count ? m->oldest() : m->curItem;
}

// The entry a submenu opened from a compass menu (function 3) starts on: the compass target's display name, or
// "OFF" without a target.
const char* aciCompassEntryName() {
    const char* name = compas_target_name();
    return name ? name : aciText(ACI_TEXT_OFF);
}

}  // namespace

// ---- fncMenu ----

fncMenuItem* fncMenu::find_text(const char* text) const {
    // The search runs from the head, so of two entries with the same text the newer one is found.
    // A null text counts as "" and thus matches an entry without text.
    for (aciElement* e = items.head; e; e = e->next)
        if (std::strcmp(entry(e)->str(), text ? text : "") == 0)
            return entry(e);
    return nullptr;
}

// Like find_text, this looks at active entries from the newest on; codes in the inactive list are
// not found.
fncMenuItem* fncMenu::find_code(int code) const {
    for (aciElement* e = items.head; e; e = e->next)
        if (entry(e)->function == code)
            return entry(e);
    return nullptr;
}

void fncMenu::remove(fncMenuItem* item) {
    if (!item || !items.contains(item))
        return;
    // The neighbour is reached through the entry's links, so both pointers have to move before the
    // unlink. A sole entry leaves them null. curFunction is not touched here; a caller that needs
    // it to follow sets it itself, as rebuild_menus does.
    if (curItem == item)
        curItem = items.count > 1 ? prev_shown(item) : nullptr;
    if (firstItem == item)
        firstItem = items.count > 1 ? prev_shown(item) : nullptr;
    items.unlink(item);
}

// The pointers are sorted in a vector with the highest code first, and the list is then rebuilt
// from them. Codes 3, 7, 1 from the head become 7, 3, 1; they are linked back as 1, 3, 7, so 1
// ends at the tail, where display starts.
void fncMenu::sort() {
    std::vector<fncMenuItem*> v;
    for (aciElement* e = items.head; e; e = e->next)
        v.push_back(entry(e));
    for (bool swapped = true; swapped;) {
        swapped = false;
        // Writing i + 1 < size keeps an empty vector from wrapping around to a huge bound. The
        // strict comparison leaves equal codes in their order, which also lets the outer loop end.
        for (size_t i = 0; i + 1 < v.size(); ++i)
            if (v[i]->function < v[i + 1]->function) {
                std::swap(v[i], v[i + 1]);
                swapped = true;
            }
    }
    // Clearing drops the list's links but not the entries, which the vector still holds for
    // relinking.
    items.clear();
    for (auto it = v.rbegin(); it != v.rend(); ++it) {
        (*it)->next = (*it)->prev = nullptr;
        items.link(*it);
    }
}

// Centres first caption, current entry and second caption as one row. With sizeX 200, a caption of
// 50, an entry of 60 and no second caption, captionX is (200 - 10 - 110) / 2 = 40. offsetX then
// moves the entry to 50 + 40 + 10 = 100, ten pixels after the caption's end. Texts wider than the
// box make captionX negative. Without a current entry the text is stored and the old positions
// stay.
void fncMenu::set_caption(const char* text) {
    caption1 = text ? text : "";
    if (!curItem)
        return;
    const int font = curItem->font, space = curItem->space;
    const bool range = curItem->flags & FM_ITEM_RANGE_FONT;
    auto width = [&](const std::string& s) {
        return range ? aciTextWidthC(s.c_str(), font, space) : aciTextWidthS(s.c_str(), font, space);
    };
    // The entry's width is used below, so it has to be measured first.
    curItem->measure();
    const int w2 = caption2.empty() ? 0 : width(caption2) + 10;
    captionWidth = width(caption1);
    captionHeight = aciFontS(font).SizeY;
    captionX = (sizeX - 10 - (curItem->width + captionWidth) - w2) / 2;
    offsetX = captionWidth + captionX + 10 - curItem->x;
    captionY = (sizeY - captionHeight) / 2;
}

void fncMenu::clear_entries() {
    for (aciElementList* list : {&items, &inactive}) {
        for (aciElement* e = list->head; e;) {
            aciElement* n = e->next;
            // An entry marked FM_ITEM_NO_DELETE outlives the menu's lists, so it must leave
            // without links into them.
            e->next = e->prev = nullptr;
            if (!(entry(e)->flags & FM_ITEM_NO_DELETE))
                delete e;
            e = n;
        }
        list->clear();
    }
    curItem = firstItem = nullptr;
    caption1.clear();
    caption2.clear();
}

// Active copies go through remove(), which moves curItem and firstItem off the entry before it is
// deleted; a plain unlink would leave them pointing at freed memory. The successor is read first
// because the entry is gone afterwards.
void fncMenu::drop_copies() {
    for (aciElementList* list : {&items, &inactive})
        for (aciElement* e = list->head; e;) {
            aciElement* n = e->next;
            if (entry(e)->flags & FM_ITEM_COPY) {
                if (list == &items)
                    remove(entry(e));
                else
                    list->unlink(e);
                delete e;
            }
            e = n;
        }
}

void fncMenu::close_submenu(int mode) {
    // A menu that is not a submenu is left alone, so callers such as select_at can call this
    // without asking first.
    if (!(flags & FM_SUBMENU))
        return;
    if (fncMenu* o = parent) {
        // The opener is closed along with the submenu: it loses FM_OPEN too and falls back to its
        // function 0 entry, or to no current entry if it has none.
        o->flags = (o->flags & ~(FM_OPEN | FM_SUBMENU_OPEN)) | FM_OPENED_AS_SUBMENU;
        if (mode == 1 || mode == -1)
            o->flags |= FM_REDRAW;
        o->curFunction = 0;
        // The loop below stops as soon as curItem is set, so the old value has to be cleared
        // first.
        o->curItem = nullptr;
        for (aciElement* e = o->items.head; e && !o->curItem; e = e->next)
            if (entry(e)->function == 0)
                o->curItem = entry(e);
        // The opener may already refer to another submenu, whose link must stay.
        if (o->submenu == this)
            o->submenu = nullptr;
    }
    // A pending redraw is dropped too, so that the closed submenu is not left marked for drawing.
    // FM_SUBMENU stays set.
    flags &= ~(FM_OPEN | FM_REDRAW);
}

int fncMenu::select_at(int sx, int sy, int hover) {
    // Entry and arrow positions are relative to the menu's corner, so the screen point is
    // converted once here. Both arrows must exist, since they are used without a check.
    const int px = sx - x, py = sy - y;
    upArrow->flags &= ~FM_ITEM_CURRENT;
    downArrow->flags &= ~FM_ITEM_CURRENT;
    place_entries();
    // The arrows count only while some entries are out of view. Their lower edge is included,
    // unlike that of an entry, and they are tested first, so they win where the two touch.
    if (items.count > visibleItems && px >= 0 && px < sizeX) {
        for (fncMenuItem* a : {upArrow, downArrow}) {
            if (py < a->y || py > a->y + a->height)
                continue;
            if (!hover) {
                if (a == upArrow)
                    select_up();
                else
                    select_down();
            }
            a->flags |= FM_ITEM_CURRENT;
            mark_redraw();
            // Scrolling may have changed the current entry, and its width decides where the
            // captions stand.
            if (!caption1.empty())
                set_caption(caption1.c_str());
            place_entries();
            curTimer = activeTime;
            return 0;
        }
    }
    // The test takes the top edge and leaves out the bottom one: an entry at y 20 with height 12
    // covers 20 to 31, and 32 falls to the next. Only py is compared here.
    fncMenuItem* hit = nullptr;
    for (aciElement* e = items.head; e && !hit; e = e->next)
        if ((entry(e)->flags & FM_ITEM_VISIBLE) && py >= entry(e)->y && py < entry(e)->y + entry(e)->height)
            hit = entry(e);
    // A click beside the entries closes a submenu; for other menus close_submenu does nothing.
    if (!hit) {
        if (!hover)
            close_submenu(-1);
        return 0;
    }
    curItem = hit;
    curFunction = hit->function;
    // A click in an ordinary menu closes it and steps its trigger button unless that is pressed.
    // trigFlushCounter is non-null only after rebuild_menus has found the button.
    if (!hover && !(flags & (FM_NO_DEACTIVATE | FM_SUBMENU))) {
        flags &= ~FM_OPEN;
        if (trigFlushCounter && aciCurrentDispatcher)
            if (aciButton* b = aciCurrentDispatcher->get_button(trigButtonID))
                if (!(b->flags & B_PRESSED))
                    b->step();
    }
    if (!caption1.empty())
        set_caption(caption1.c_str());
    mark_redraw();
    place_entries();
    if (flags & FM_SUBMENU) {
        if (hover) {
            curTimer = activeTime;
            return 1;
        }
        // The action runs while the submenu and its opener are still linked; closing afterwards
        // resets the opener. Item menus and function 0 close, the others stay open with their
        // timer renewed.
        aciMenuItemAction(type, hit);
        if ((flags & FM_ITEM_MENU) || curFunction == 0)
            close_submenu(-1);
        else
            curTimer = activeTime;
    }
    return 1;
}

// ---- the dispatcher's menus ----

void actIntDispatcher::rebuild_menus() {
    // Keeps two driving menus from showing the same function. The first pass returns all hidden
    // entries to their menus, the second hides those that are current elsewhere. Submenus are left
    // out of both.
    auto mainMenus = [&](auto&& f) {
        aciEachElement<fncMenu>(fncMenus, [&](fncMenu* m) {
            if (!(m->flags & FM_SUBMENU))
                f(m);
        });
    };
    mainMenus([&](fncMenu* m) {
        while (aciElement* e = m->inactive.tail) {
            m->inactive.unlink(e);
            e->next = e->prev = nullptr;
            m->items.link(e);
        }
        findCurrent(m);
        aciButton* b = m->trigButtonID >= 0 ? get_button(m->trigButtonID) : nullptr;
        // This points into the button itself, so it has to be looked up again whenever the buttons
        // change.
        m->trigFlushCounter = b ? &b->flushCount : nullptr;
    });
    mainMenus([&](fncMenu* m) {
        for (aciElement* e = m->items.head; e;) {
            aciElement* next = e->next;
            fncMenuItem* it = entry(e);
            bool taken = false;
            mainMenus([&](fncMenu* other) {
                // Function 0 is exempt and may be current in several menus at once.
                taken = taken || (other != m && other->curFunction && other->curFunction == it->function);
            });
            if (taken) {
                // If two menus both stand on 5, the first one handled gives up its entry and moves
                // to a neighbour, say 4. The second then sees 4 as taken, keeps 5 and hides its
                // own 4. This works because curFunction is updated at once, before the next menu
                // is examined.
                if (m->curItem == it) {
                    m->curItem = m->items.count > 1 ? m->prev_shown(it) : nullptr;
                    m->curFunction = m->curItem ? m->curItem->function : 0;
                }
                m->remove(it);
                it->next = it->prev = nullptr;
                m->inactive.link(it);
            }
            e = next;
        }
        m->sort();
        findCurrent(m);
        if (m->flags & FM_OPEN)
            m->mark_redraw();
    });
}

void actIntDispatcher::init_submenu(fncMenu* m) {
    if (m && m->curItem && (m->curItem->flags & FM_ITEM_SUBMENU))
        aciOpenSubmenu(m, m->curItem, fncMenus, aciCompassEntryName());
}

// Gives each main menu a copy of the item menu's upMenuItem. A menu that already has the code,
// active or inactive, is skipped, so lending twice adds nothing.
void actIntDispatcher::lend_entries(fncMenu* itemMenu) {
    const fncMenuItem* up = itemMenu ? itemMenu->upMenuItem : nullptr;
    if (!up)
        return;
    aciEachElement<fncMenu>(fncMenus, [&](fncMenu* m) {
        if (!(m->flags & FM_MAIN_MENU))
            return;
        for (aciElementList* list : {&m->items, &m->inactive})
            for (aciElement* e = list->head; e; e = e->next)
                if (entry(e)->function == up->function)
                    return;
        fncMenuItem* copy = up->copy_shared();
        // FM_ITEM_COPY marks the entry for drop_copies and says that its text, keys and event
        // belong to the original. FM_ITEM_NO_DELETE is removed so that clear_entries frees the
        // copy.
        copy->flags = (up->flags & ~(FM_ITEM_NO_DELETE | FM_ITEM_COPY)) | FM_ITEM_COPY |
                      ((m->flags & FM_RANGE_FONT) ? FM_ITEM_RANGE_FONT : 0);
        m->items.link(copy);
        m->layout();
        findCurrent(m);
        if (mode == ACI_INFO_MODE && (m->flags & FM_OPEN))
            m->mark_redraw();
    });
}

// Entries are matched by function code, not by identity, and are found even while hidden. The
// dispatcher's mode doubles as the closing mode, so the opener is redrawn only when it is 1 or -1.
void actIntDispatcher::withdraw_entries(fncMenu* itemMenu) {
    if (!itemMenu)
        return;
    if (const fncMenuItem* up = itemMenu->upMenuItem)
        aciEachElement<fncMenu>(fncMenus, [&](fncMenu* m) {
            if (!(m->flags & FM_MAIN_MENU))
                return;
            if (m->remove_function(up->function) && mode == ACI_INFO_MODE && (m->flags & FM_OPEN))
                m->mark_redraw();
        });
    if (itemMenu->flags & FM_OPEN)
        itemMenu->close_submenu(mode);
}

void actIntDispatcher::lend_all_entries() {
    if (!curMatrix)
        return;
    aciEachElement<invItem>(curMatrix->items, [&](invItem* it) {
        if (it->menu)
            lend_entries(it->menu);
    });
}

void actIntDispatcher::drop_lent_entries() {
    aciEachElement<fncMenu>(fncMenus, [](fncMenu* m) {
        if (m->flags & FM_MAIN_MENU)
            m->drop_copies();
    });
}

// ---- item templates ----

XLoadStatus invItem::prepare(int c) {
    // A picture that cannot be read ends the preparation early, leaving menu and box as they were.
    XLoadStatus s = load_picture();
    if (!s)
        return s;
    if (menu) {
        menu->layout();
        findCurrent(menu);
    }
    compute_box(c);
    return s;
}

// ---- bitmap menus ----

void aciBitmapMenu::click(int px, int py) {
    // The first item hit, from the head, steps to its next frame and wraps: with three frames the
    // states run 0, 1, 2, 0. The callback gets the new state. A click that hits nothing closes the
    // menu and has the opener redrawn.
    for (aciElement* e = items.head; e; e = e->next) {
        auto* it = static_cast<aciBitmapMenuItem*>(e);
        if (!it->hit(px, py))
            continue;
        if (++it->state >= it->numFrames)
            it->state = 0;
        if (aciGame.cameraOptionChanged)
            aciGame.cameraOptionChanged(it->id, it->state);
        curTimer = activeTime;
        flags |= BM_COMPOSE;
        return;
    }
    close(-1);
}

// Resets the opener as fncMenu::close_submenu does, but leaves this menu's own flags alone.
// Without an opener nothing happens.
void aciBitmapMenu::close(int mode) {
    fncMenu* o = opener;
    if (!o)
        return;
    o->flags = (o->flags & ~(FM_OPEN | FM_SUBMENU_OPEN)) | FM_OPENED_AS_SUBMENU;
    if (mode == 1 || mode == -1)
        o->flags |= FM_REDRAW;
    o->curFunction = 0;
    o->curItem = o->find_code(0);
}

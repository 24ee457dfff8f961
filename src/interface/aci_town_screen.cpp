// The shop on the town screen: the interface's panels bound to the screen's objects, the shop menu, the list
// buttons' colours, the shop video and the exchange's name, and the town screen events of the interface.
#include <cstdio>
#include <cstring>
#include <vector>

#include "interface/aci_counter.h"
#include "interface/aci_dialogue.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_location.h"
#include "interface/aci_trade.h"
#include "interface/aci_trade_shared.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "interface/inv_matrix.h"
#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xerrh.h"
#include "menus/imap.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_records.h"
#include "interface/iscreen_town.h"
#include "universe/interface_lists.h"

namespace {

// Ties the shop's panels, counter, menu and video to the objects of the town screen and turns
// screen events into shop actions. The current location lists its screen objects by entry number;
// a lookup turns an entry into an element, and binding copies the element's place and pixel buffer
// into a target that the interface part then points at. The targets serve from aciBindTownPanels
// until aciUnbindTownPanels lets go of them. Events come in through aciTownScreenEvent, which
// handles the menu and the button colours here and leaves the others to aciShopEvent.
constexpr const char* videoDirectory = "resource/video/";

// One buffer per bound panel slot: the info panels 1 to 5, the counter and the shop menu.
constexpr int boundSlots = ACI_LOC_SHOP_MENU - ACI_LOC_INFO_PANEL1 + 1;
// The bound panels keep pointers into this array, so it has to outlive them. The index is the
// location entry less ACI_LOC_INFO_PANEL1.
aciTownTarget targets[boundSlots];

// Null without a dispatcher, a current location or an object at the entry, and for an entry out of
// range, so callers test the result instead of the entry.
iScrElement* element(int entry) {
    const actIntDispatcher* d = aciCurrentDispatcher;
    const aciLocationInfo* l = d ? d->curLocation : nullptr;
    iScrListItem* item = l && entry >= 0 && entry < ACI_LOCATION_OBJECTS ? l->objects[entry] : nullptr;
    if (!item)
        return nullptr;
    // An entry names an element of the screen, or an object (then its newest element stands for it).
    for (iScrListItem* s = iscreen_dispatcher ? iscreen_dispatcher->head : nullptr; s; s = s->next) {
        // Membership in a screen's object list tells the two kinds of pointer apart; one that no
        // screen lists as an object is taken to be an element.
        auto* screen = static_cast<iScrScreen*>(s);
        if (screen->objects.contains(item))
            return static_cast<iScrElement*>(static_cast<iScrObject*>(item)->elements.head);
    }
    return static_cast<iScrElement*>(item);
}

iScrObject* object(int entry) {
    iScrElement* e = element(entry);
    return e ? e->owner : nullptr;
}

// The element's place on the screen and its size; its object's pixel buffer becomes the target.
bool bind(int entry, aciTownTarget& t, int& x, int& y, int& w, int& h) {
    // Cleared first, so a failed bind leaves no pointer from an earlier location behind.
    t = aciTownTarget{};
    iScrElement* e = element(entry);
    if (!e || !e->owner)
        return false;
    // The screen's offset applies to x alone: an object at 700 with its element placed at 20 and
    // an offset of 640 gives 80.
    x = e->owner->x + e->placedX - (e->owner->owner ? e->owner->owner->screenOffs : 0);
    y = e->owner->y + e->placedY;
    w = e->sizeX;
    h = e->sizeY;
    // Other kinds of element still bind with their place and size, but their target has no pixels.
    if (e->kind == ISCR_BITMAP) {
        auto* b = static_cast<iScrBitmapElement*>(e);
        // A picture that is not laid out yet has the size the script gave it.
        if (!(b->flags & ISCR_EL_LOADED) && b->picSizeX <= 0 && b->picSizeY <= 0) {
            b->picSizeX = b->sizeX;
            b->picSizeY = b->sizeY;
        }
        b->alloc();
        // The buffer is handed out just when it matches the picture's size exactly, since the
        // pitch is taken to be the width: a 100 by 40 picture needs 4000 pixels.
        if (b->pixels.size() == static_cast<size_t>(b->picSizeX) * static_cast<size_t>(b->picSizeY) &&
            !b->pixels.empty())
        {
            t.buffer = aciBuffer{b->pixels.data(), b->picSizeX, b->picSizeY, b->picSizeX};
            t.source = b;
        }
    }
    t.objectFlags = &e->owner->flags;
    return true;
}

// The kind is tested before the cast, so a location with something else at the video entry counts
// as having no video.
iScrAviElement* video() {
    iScrElement* e = element(ACI_LOC_VIDEO);
    return e && e->kind == ISCR_AVI ? static_cast<iScrAviElement*>(e) : nullptr;
}

fncMenu* shopMenu() { return aciCurrentDispatcher ? aciCurrentDispatcher->get_town_menu(1) : nullptr; }

// Leaves aciShopMode as it is; a caller that wants modes 5 to 7 to end changes the mode itself.
void closeShopMenu() {
    if (fncMenu* m = shopMenu()) {
        m->flags &= ~FM_OPEN;
        m->mark_redraw();
        // A closed menu is not drawn: its picture on the town screen is emptied.
        std::vector<uint8_t> own;
        aciBuffer buf;
        // Rows are cleared one at a time because the pitch may be larger than the columns in use.
        // A menu bound without pixels has no target and is skipped.
        if (m->townTarget && aciRedrawBuffer(m->townTarget, m->sizeX, m->sizeY, own, buf))
            for (int r = 0; r < buf.height; ++r)
                std::memset(buf.pixels + static_cast<size_t>(r) * static_cast<size_t>(buf.pitch), 0,
                            static_cast<size_t>(buf.columns()));
    }
}

// Gives the item class listed in a mode, with the menu closed or open. The after-return modes 9
// and 10 give -1, as do the vehicle modes.
int modeClass(int mode) {
    switch (mode) {
    case 1: case 5: return ACI_WEAPON;
    case 2: case 6: return ACI_ITEM;
    default: return -1;
    }
}

void setTerrain(int entry, int colour) {
    if (iScrElement* e = element(entry)) {
        e->set_terrain_num(colour);
        e->owner->flags |= ISCR_OBJ_REDRAW_NEXT;
    }
}

}  // namespace

void aciShopScreenStart() {
    // The trigger flag is tested before the cast, because the owner is an iScrTrigger just when it
    // is set. State 2 stands for vehicles on sale, 0 for none.
    if (iScrElement* e = element(ACI_LOC_VEHICLES_TRIGGER); e && e->owner && (e->owner->flags & ISCR_OBJ_TRIGGER)) {
        auto* trigger = static_cast<iScrTrigger*>(e->owner);
        trigger->state = aciShopCars ? 2 : 0;
        iscreen_show_trigger_state(trigger);
    }
    closeShopMenu();
}

void aciShopScreenReset() {
    if (iScrAviElement* v = video(); v && v->owner && (v->owner->flags & ISCR_OBJ_TRIGGER)) {
        auto* trigger = static_cast<iScrTrigger*>(v->owner);
        trigger->state = 0;
        iscreen_show_trigger_state(trigger);
    }
    closeShopMenu();
}

InfoPanel* aciHandInfoPanel() { return aciCurrentDispatcher ? aciCurrentDispatcher->get_info_panel(5, 1) : nullptr; }

// Needs the current location to be set, as the entries are looked up in it. A panel whose place
// cannot be bound is left as it was.
void aciBindTownPanels() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return;
    for (int id = 1; id <= 5; ++id) {
        InfoPanel* p = d->get_info_panel(id, 1);
        aciTownTarget& t = targets[id - 1];
        int x = 0, y = 0, w = 0, h = 0;
        // Panel ids start at 1 while the entries and targets run from the first panel, hence the
        // id less 1: panel 3 uses targets[2].
        if (!p || !bind(ACI_LOC_INFO_PANEL1 + id - 1, t, x, y, w, h))
            continue;
        p->x = x;
        p->y = y;
        p->sizeX = w;
        p->sizeY = h;
        p->town = &t;
        p->clear();
        p->mark_redraw();
    }
    if (aciCounter* c = d->get_town_counter(1)) {
        aciTownTarget& t = targets[ACI_LOC_COUNTER - ACI_LOC_INFO_PANEL1];
        int x = 0, y = 0, w = 0, h = 0;
        if (bind(ACI_LOC_COUNTER, t, x, y, w, h)) {
            // The counter takes the place alone; its size does not follow the screen element.
            c->x = x;
            c->y = y;
            c->town = &t;
            c->mark_redraw();
        }
    }
    if (fncMenu* m = shopMenu()) {
        aciTownTarget& t = targets[ACI_LOC_SHOP_MENU - ACI_LOC_INFO_PANEL1];
        int x = 0, y = 0, w = 0, h = 0;
        if (bind(ACI_LOC_SHOP_MENU, t, x, y, w, h)) {
            m->x = x;
            m->y = y;
            m->sizeX = w;
            m->sizeY = h;
            // Without pixels the target stays null, which closeShopMenu checks before it clears
            // the picture.
            m->townTarget = t.buffer.pixels ? &t : nullptr;
        }
    }
    // The dialogue bar copies its band into the pixels of its place's picture.
    if (iScrElement* e = element(ACI_LOC_DIALOGUE_BAR); e && e->kind == ISCR_BITMAP) {
        // This local target serves to allocate and check the picture's pixels; the bar is given
        // the element itself, so nothing points at the local afterwards.
        aciTownTarget t;
        int x = 0, y = 0, w = 0, h = 0;
        if (bind(ACI_LOC_DIALOGUE_BAR, t, x, y, w, h) && t.buffer.pixels)
            aciBindDialogueBar(e->owner, static_cast<iScrBitmapElement*>(e),
                               e->owner->owner ? e->owner->owner->screenOffs : 0);
    }
    if (iScrAviElement* v = video(); v && v->owner && (v->owner->flags & ISCR_OBJ_TRIGGER)) {
        auto* trigger = static_cast<iScrTrigger*>(v->owner);
        trigger->state = 0;
        iscreen_show_trigger_state(trigger);
    }
}

// The panels drop their pointers before the targets are wiped, so none is left pointing at an
// emptied target.
void aciUnbindTownPanels() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return;
    for (int id = 1; id <= 5; ++id)
        if (InfoPanel* p = d->get_info_panel(id, 1))
            p->town = nullptr;
    if (aciCounter* c = d->get_town_counter(1))
        c->town = nullptr;
    if (fncMenu* m = shopMenu())
        m->townTarget = nullptr;
    aciBindDialogueBar(nullptr, nullptr, 0);
    for (aciTownTarget& t : targets)
        t = aciTownTarget{};
}

void aciShopVideoRefresh() {
    iScrAviElement* v = video();
    if (!v)
        return;
    const char* name = aciShopVideoName;
    // The element gets the name without the directory: "resource/video/empty.avi" becomes
    // "empty.avi". A name that does not start with the directory is passed whole.
    const size_t n = std::strlen(videoDirectory);
    if (std::strncmp(name, videoDirectory, n) == 0)
        name += n;
    // A clip that cannot be opened falls back to the empty clip inside the element.
    (void)v->change_file(name);
    // The new clip may differ in size from the last one, so size and alignment are worked out
    // again after the change.
    v->update_size();
    v->align();
    if (v->owner)
        v->owner->flags |= ISCR_OBJ_REDRAW_NEXT;
}

namespace {

// The words of the location's exchange name object (its first string element), laid out again.
void setExchangeNameText(const char* text) {
    iScrObject* o = object(ACI_LOC_EXCHANGE_NAME);
    if (!o)
        return;
    // Elements of other kinds are skipped, and the walk stops at the first string, so further
    // strings in the object keep their words.
    for (iScrListItem* p = o->elements.head; p; p = p->next) {
        auto* e = static_cast<iScrElement*>(p);
        if (e->kind == ISCR_STRING)
            static_cast<iScrStringElement*>(e)->set_text(text);
        else if (e->kind == ISCR_S_STRING)
            static_cast<iScrSStringElement*>(e)->set_text(text);
        else
            continue;
        o->flags |= ISCR_OBJ_RELAYOUT | ISCR_OBJ_REDRAW_NEXT;
        break;
    }
}

}  // namespace

void aciShowExchangeName() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || !d->secondMatrix)
        return;
    // A matrix without a name shows a blank, the same text that aciClearExchangeName sets.
    setExchangeNameText(d->secondMatrix->name.empty() ? " " : d->secondMatrix->name.c_str());
}

void aciClearExchangeName() { setExchangeNameText(" "); }

// The list buttons first take the resting colour numIndex[1], then the one for the current mode
// takes numIndex[0]. Modes 0 and 4 therefore leave all three at rest.
void aciShopButtons() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    const aciLocationInfo* l = d ? d->curLocation : nullptr;
    if (!l)
        return;
    const fncMenu* m = shopMenu();
    for (int entry : {ACI_LOC_BUTTON_A, ACI_LOC_BUTTON_B, ACI_LOC_BUTTON_C})
        setTerrain(entry, l->numIndex[1]);
    // The menu button follows the menu's open flag and not the mode.
    setTerrain(ACI_LOC_BUTTON_M, m && (m->flags & FM_OPEN) ? l->numIndex[0] : l->numIndex[1]);
    switch (aciShopMode) {
    case 1: case 5: case 10: setTerrain(ACI_LOC_BUTTON_A, l->numIndex[0]); break;
    case 2: case 6: case 9: setTerrain(ACI_LOC_BUTTON_C, l->numIndex[0]); break;
    case 3: case 7: case 8: setTerrain(ACI_LOC_BUTTON_B, l->numIndex[0]); break;
    default: break;
    }
}

// Lists the goods of the current mode, moves the mode to its open form (1 to 5, 2 to 6, 3 to 7)
// and marks the selected entry. It also runs with the menu already open, to rebuild the list after
// a purchase.
void aciShopMenuFill() {
    actIntDispatcher* d = aciCurrentDispatcher;
    fncMenu* m = shopMenu();
    if (!d || !m || !aciShopEntry)
        return;
    m->clear_entries();
    int code = 0;
    if (aciShopMode == 3 || aciShopMode == 7) {
        aciEachElement<invMatrix>(d->townMatrices, [m](invMatrix* t) {
            // A template without a record has nothing on sale, so it gets no line.
            if (!t->vehicle || t->name.empty())
                return;
            auto* e = new fncMenuItem;
            e->set_text(t->name.c_str());
            // The function field carries the vehicle type here and the item id in the other
            // branch; aciShopMenuClick turns it back into a template by the mode.
            e->function = t->type;
            m->add(e);
        });
        aciShopMode = 7;
        code = static_cast<invMatrix*>(aciShopEntry)->type;
    } else {
        const int cls = modeClass(aciShopMode);
        if (cls == -1)
            return;
        aciEachElement<invItem>(d->townItems, [m, cls](invItem* t) {
            if (!t->universeItem || t->classType != cls || t->name.empty())
                return;
            auto* e = new fncMenuItem;
            e->set_text(t->name.c_str());
            e->function = t->id;
            m->add(e);
        });
        aciShopMode = cls == ACI_WEAPON ? 5 : 6;
        code = static_cast<invItem*>(aciShopEntry)->id;
    }
    m->curFunction = code;
    m->layout();
    m->flags |= FM_OPEN;
    // The selection has to be among the lines just added. A selected template that has lost its
    // record is missing from them and ends in the abort below.
    m->curItem = m->find_code(code);
    if (!m->curItem)
        xtErrorLog.abort("Bad shop menu list...", 1, -1);
    m->init_curItem();
    m->mark_redraw();
}

void aciShopMenuToggle() {
    // Modes 8 to 10 and the empty modes 0 and 4 do nothing here. Closing subtracts 4, so 6 goes
    // back to 2.
    if (aciShopMode >= 1 && aciShopMode <= 3) {
        aciShopMenuFill();
    } else if (aciShopMode >= 5 && aciShopMode <= 7) {
        aciShopMode -= 4;
        closeShopMenu();
    }
}

void aciShopMenuClick() {
    actIntDispatcher* d = aciCurrentDispatcher;
    fncMenu* m = shopMenu();
    if (!d || !m || !(m->flags & FM_OPEN) || !m->contains(xgrMouse.x, xgrMouse.y))
        return;
    // Kept to tell a click on the entry already current, which closes the menu, from a move to
    // another one.
    const fncMenuItem* before = m->curItem;
    // When select_at returns nonzero the choice is final: the template is looked up by code, the
    // shop and clip are refreshed and the menu closes.
    if (m->select_at(xgrMouse.x, xgrMouse.y, 0)) {
        const int code = m->curItem ? m->curItem->function : m->curFunction;
        if (aciShopMode == 7) {
            aciShopEntry = aciVehicleTemplate(code);
            aciSelectedCarType = code;
        } else if (aciShopMode == 5 || aciShopMode == 6) {
            aciShopEntry = d->get_town_item(code);
        }
        aciShopRefresh();
        aciShopVideoRefresh();
        closeShopMenu();
        return;
    }
    // The selected template's code, a type for a vehicle and an id for an item, or -1 with nothing
    // selected. It is compared with the entry's code so that an unchanged choice is not selected
    // again.
    const int selected = !aciShopEntry ? -1
                         : dynamic_cast<invMatrix*>(aciShopEntry) ? static_cast<invMatrix*>(aciShopEntry)->type
                                                                  : static_cast<invItem*>(aciShopEntry)->id;
    if (m->curItem && m->curItem->function != selected) {
        aciShopSelectCode(m->curItem->function);
        if (iscreen_dispatcher)
            iscreen_dispatcher->end_event();
    }
    aciShopRefresh();
    aciShopVideoRefresh();
    if (m->curItem == before)
        closeShopMenu();
}

void aciTownScreenEvent(int code) {
    switch (code) {
    case 39: aciShopMenuToggle(); break;
    case 40: aciShopMenuClick(); break;
    case 55: aciShopButtons(); break;
    // These events are followed by a video refresh, so that the element shows the clip named after
    // the shop has handled them.
    case 33: case 34: case 35: case 36: case 53:
        aciShopEvent(code);
        aciShopVideoRefresh();
        break;
    default: aciShopEvent(code); break;
    }
}

void aciFinishExchange() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return;
    // An item in hand takes the whole event: it is given back and the exchange stays open for
    // another try.
    if (d->itemInHand) {
        aciReturnHandItem();
        aciShopVideoRefresh();
        return;
    }
    const auto* chosen = dynamic_cast<const invMatrix*>(aciShopEntry);
    // The selected vehicle must be of the type on offer, because aciBuyOrSell buys the selection
    // and not the second matrix.
    if ((aciShopMode != 3 && aciShopMode != 7) || !chosen || !d->secondMatrix || chosen->type != d->secondMatrix->type)
        return;
    // The purchase comes first, so the vehicle's record already belongs to the player when the
    // screen ends the exchange.
    aciBuyOrSell();
    iscreen_finish_exchange();
    aciShopVideoRefresh();
}

// Fills the call tables of the interface and the screen menus; the lambdas look up the current
// dispatcher at call time, so installing does not need one.
void aciInstallTownScreenCalls() {
    aciGame.exchangeBegin = aciBeginExchange;
    aciGame.buyOrSellFinish = aciFinishExchange;
    // The second matrix's picture is loaded in either case, the first one just when both are asked
    // for.
    aciGame.reloadMatrixImages = [](int both) {
        if (both)
            iscreen_load_matrix_image();
        iscreen_load_matrix2_image();
    };
    aciGame.cancelExchange = iscreen_cancel_exchange;
    aciGame.showExchangeName = aciShowExchangeName;
    aciGame.shopEvent = aciTownScreenEvent;
    iscreen_calls.canAfford = aciCanAfford;
    iscreen_calls.hasVehicle = [] { return aciCurrentDispatcher && aciCurrentDispatcher->curMatrix ? 1 : 0; };
    iscreen_calls.townMatrixPictures = [] {
        iscreen_load_matrix_image();
        iscreen_load_matrix2_image();
    };
    iscreen_calls.townRedraw = [] {
        if (actIntDispatcher* d = aciCurrentDispatcher) {
            // Both flags are cleared before the redraw, so it starts without the marks of an
            // earlier drawing.
            d->flags &= ~(ACI_DRAWN | ACI_FULL_FLUSH);
            d->redraw();
        }
    };
    iscreen_calls.townFlush = [] {
        if (aciCurrentDispatcher)
            aciCurrentDispatcher->flush();
    };
    iscreen_calls.resetShopMode = aciResetShopMode;
}

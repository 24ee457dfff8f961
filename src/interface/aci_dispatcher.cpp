// actIntDispatcher: construction and freeing, the preparing of the driving panel, layouts, the mode switch, the
// placing of the indicators, lookups and working copies.
#include "interface/aci_dispatcher.h"

#include <cstring>

#include "core/current_world.h"
#include "core/game_view_links.h"
#include "interface/aci_button.h"
#include "interface/aci_counter.h"
#include "interface/aci_cursors.h"
#include "interface/aci_dialogue_bar.h"
#include "interface/aci_indicator.h"
#include "interface/aci_location.h"
#include "interface/aci_scheme.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "interface/inv_matrix.h"
#include "lib/zurur/xerrh.h"

// Prepares the driving panel's objects for use, releases them again, and finds or copies them by
// id or type. init_prompts fills the two prompt lists first; init_objects then loads pictures,
// menus and the world's map, and free_objects releases them until init_objects runs again. Every
// layout change goes through select_IBS, which picks the outline, and set_curIBS, which loads it,
// records its view rectangle and places the indicators with their prompts. Much of this code
// shares pictures.curIBS, curMatrix and the global mouse's promptList, which points into the
// dispatcher itself.
actIntDispatcher* aciCurrentDispatcher = nullptr;
aciViewRecordData aciViewRecord;
std::vector<uint8_t> aciPaletteBuffer;

namespace {

// Walks from the head, so among duplicates the element nearest the head wins. The cast is
// unchecked: T must be the type the list really holds.
template <class T, class P>
T* findIn(const aciElementList& list, P&& match) {
    for (aciElement* e = list.head; e; e = e->next)
        if (match(static_cast<T*>(e)))
            return static_cast<T*>(e);
    return nullptr;
}

// The successor is read before the delete because the link lives inside the element being freed.
// Clearing comes last, since the head would otherwise still point at a deleted element.
void deleteAll(aciElementList& list) {
    for (aciElement* e = list.head; e;) {
        aciElement* next = e->next;
        delete e;
        e = next;
    }
    list.clear();
}

// Item templates own their function menus unless the menu is also in the driving menu list.
void deleteItems(aciElementList& items, const aciElementList& menus) {
    aciEachElement<invItem>(items, [&](invItem* item) {
        if (item->menu && !menus.contains(item->menu))
            delete item->menu;
        // Cleared in both cases, so no item is destroyed while still pointing at a menu that was
        // just deleted or that belongs to the menu list.
        item->menu = nullptr;
    });
    deleteAll(items);
}

// The prompt is allocated here and handed to the list; the destructor lets go of the prompts
// through the lists' clear.
void addPrompt(XGR_PromptList& list, int id, int x, int y, int w, int h, const std::string& text) {
    auto* p = new XGR_Prompt;
    p->init(x, y, w, h, 0);
    p->id = id;
    p->set_text_copy(text.c_str());
    list.append(p);
}

}  // namespace

actIntDispatcher::actIntDispatcher() {
    mapPicture.flags |= BML_BMP_FORM;
    invKeys.add(40);
}

actIntDispatcher::~actIntDispatcher() {
    // The mouse is global and outlives this object, so it must not keep a pointer to a member
    // list. A prompt list set by someone else is left alone.
    if (xgrMouse.promptList == &invPrompts || xgrMouse.promptList == &infPrompts)
        xgrMouse.promptList = nullptr;
    invPrompts.clear();
    infPrompts.clear();
    drivingMainInfo.reset();
    townMainInfo.reset();
    delete dialogueBar;
    dialogueBar = nullptr;
    // Both are plain pointers that own nothing; the panels were freed by the two resets above.
    mainInfo = savedMainInfo = nullptr;
    worldMap.reset();
    aciColorSchemes.clear();
    mapPicture.free_data();
    for (std::string& n : mapNames)
        n.clear();
    // Items must go before the menu lists. deleteItems asks whether a menu is still listed; with
    // fncMenus already emptied, a shared menu would look unlisted and be deleted a second time.
    deleteItems(itemTemplates, fncMenus);
    deleteItems(townItems, townMenus);
    for (aciElementList* l : {&fncMenus, &bitmapMenus, &matrixTemplates, &infoPanels, &intButtons, &invButtons,
                              &infButtons, &intCounters, &invCounters, &infCounters, &indicators, &townInfoPanels,
                              &townMatrices, &townCounters, &townMenus, &locations})
        deleteAll(*l);
    if (curMatrix)
        free_matrix(curMatrix);
    if (secondMatrix)
        free_matrix(secondMatrix);
    if (backupMatrix)
        free_matrix(backupMatrix);
    delete itemInHand;
    curMatrix = secondMatrix = backupMatrix = nullptr;
    itemInHand = nullptr;
    flags = 0;
}

// Appends without emptying the lists, so a second call would double every prompt. Indicators go
// into both lists because they show in both modes; place_indicators later finds these prompts by
// id and moves them. After the first button that fails to prepare, the remaining ones are skipped
// and that failure is returned.
XLoadStatus actIntDispatcher::init_prompts() {
    aciEachElement<aIndData>(indicators, [&](aIndData* ind) {
        if (!ind->promptText.empty()) {
            addPrompt(invPrompts, ind->id, ind->x, ind->y, ind->width, ind->height, ind->promptText);
            addPrompt(infPrompts, ind->id, ind->x, ind->y, ind->width, ind->height, ind->promptText);
        }
    });
    XLoadStatus status;
    auto buttons = [&](aciElementList& list, XGR_PromptList* a, XGR_PromptList* b) {
        aciEachElement<aciButton>(list, [&](aciButton* bt) {
            if (!status)
                return;
            status = bt->prepare();
            if (!status || bt->promptText.empty())
                return;
            // Only the prompt's id is remapped, and only for the inventory buttons, the call where
            // a and b differ: button 2001 gets prompt 1007 and 2002 gets 1005. The button keeps
            // its own id.
            int id = bt->id;
            if (a != b && bt->id == 2001)
                id = 1007;
            else if (a != b && bt->id == 2002)
                id = 1005;
            addPrompt(*a, id, bt->x, bt->y, bt->sizeX, bt->sizeY, bt->promptText);
            // Equal arguments mark the buttons common to both modes, whose prompt also goes into
            // the info list. Inventory buttons stop here.
            if (a != b)
                return;
            addPrompt(infPrompts, id, bt->x, bt->y, bt->sizeX, bt->sizeY, bt->promptText);
        });
    };
    buttons(intButtons, &invPrompts, &invPrompts);
    buttons(invButtons, &invPrompts, nullptr);
    aciEachElement<aciButton>(infButtons, [&](aciButton* bt) {
        if (!status)
            return;
        status = bt->prepare();
        if (status && !bt->promptText.empty())
            addPrompt(infPrompts, bt->id, bt->x, bt->y, bt->sizeX, bt->sizeY, bt->promptText);
    });
    return status;
}

XLoadStatus actIntDispatcher::init_objects() {
    aciCurColorScheme = 0;
    aciCellSize = aciDrivingCellSize;
    XLoadStatus s;
    // Keeps the first failure and ignores later ones. The argument is evaluated before the call,
    // so inside the loops the remaining elements are still prepared after a failure; the checks of
    // s between the groups are what stop the work.
    auto ok = [&](XLoadStatus r) {
        if (s && !r)
            s = r;
        return static_cast<bool>(s);
    };
    if (mainInfo && !ok(mainInfo->load_pictures()))
        return s;
    aciEachElement<InfoPanel>(infoPanels, [&](InfoPanel* p) { ok(p->load_pictures()); });
    aciEachElement<aciBitmapMenu>(bitmapMenus, [&](aciBitmapMenu* m) { ok(m->prepare()); });
    if (!s)
        return s;
    if (worldMap && !ok(worldMap->prepare()))
        return s;
    aciSetCursorI();
    aciEachElement<aIndData>(indicators, [&](aIndData* ind) { ok(ind->init()); });
    for (aciElementList* l : {&intCounters, &infCounters, &invCounters})
        aciEachElement<aciCounter>(*l, [&](aciCounter* c) { ok(c->prepare()); });
    aciEachElement<invMatrix>(matrixTemplates, [&](invMatrix* m) { m->prepare(); });
    if (!s)
        return s;
    pictures.bind();
    // free_objects drops the layout's data but leaves curIBS set, so coming back from a location
    // reloads the same layout here.
    if (pictures.curIBS && !ok(set_curIBS()))
        return s;
    if (worldMap) {
        const int world = CurrentWorld;
        // A world outside 0 to ACI_WORLD_MAX - 1 gives -1, which the next test turns into the
        // fatal error. The table maps the world number to a slot in mapNames, so the two numbers
        // may differ.
        const int index = world >= 0 && world < ACI_WORLD_MAX ? worldMap->universeTable[world] : -1;
        if (index < 0 || index >= ACI_WORLD_MAX || mapNames[index].empty())
            xtErrorLog.abort("Map BMP not found...", 1, -1);
        mapPicture.free_data();
        if (!ok(mapPicture.load(mapNames[index].c_str(), 1)))
            return s;
    }
    aciEachElement<invItem>(itemTemplates, [&](invItem* it) { ok(it->prepare(aciCellSize)); });
    aciEachElement<fncMenu>(fncMenus, [&](fncMenu* m) { ok(m->load_pictures()); });
    for (aciElementList* l : {&intButtons, &invButtons, &infButtons})
        aciEachElement<aciButton>(*l, [&](aciButton* b) { ok(b->prepare()); });
    if (!s)
        return s;
    rebuild_menus();
    aciBuildCellMask();
    // An open overlay takes precedence over the mode: no prompts and no cursor. Otherwise the
    // prompt list must match the mode, as toggle_mode also keeps it.
    if (flags & ACI_OVERLAY) {
        xgrMouse.promptList = nullptr;
        xgrMouse.hide();
    } else if (mode == ACI_INVENTORY_MODE) {
        xgrMouse.promptList = &invPrompts;
    } else if (mode == ACI_INFO_MODE) {
        xgrMouse.promptList = &infPrompts;
    }
    xgrMouse.promptColor = 0x100A0;
    if (worldMap)
        worldMap->mark_redraw();
    return s;
}

// The mouse is detached from the prompts first; the prompts themselves stay in their lists, and
// init_objects attaches the right list again. A current layout must exist, because free_curIBS
// aborts without one.
void actIntDispatcher::free_objects() {
    xgrMouse.promptList = nullptr;
    if (mainInfo)
        mainInfo->free_pictures();
    aciEachElement<InfoPanel>(infoPanels, [](InfoPanel* p) { p->free_pictures(); });
    aciEachElement<aciBitmapMenu>(bitmapMenus, [](aciBitmapMenu* m) { m->free_pictures(); });
    aciEachElement<aIndData>(indicators, [](aIndData* ind) { ind->free(); });
    for (aciElementList* l : {&intCounters, &infCounters, &invCounters})
        aciEachElement<aciCounter>(*l, [](aciCounter* c) { c->free_picture(); });
    free_curIBS();
    mapPicture.free_data();
    aciEachElement<invItem>(itemTemplates, [](invItem* it) { it->free_picture(); });
    aciEachElement<fncMenu>(fncMenus, [](fncMenu* m) { m->free_pictures(); });
    for (aciElementList* l : {&intButtons, &invButtons, &infButtons})
        aciEachElement<aciButton>(*l, [](aciButton* b) { b->free_frames(); });
    aciFreeCellMask();
}

XLoadStatus actIntDispatcher::select_IBS(int id) {
    if (pictures.curIBS)
        pictures.curIBS->free_data();
    // Reset before the search, so that an unknown id ends in the fatal error instead of going on
    // with the previous layout.
    pictures.curIBS = nullptr;
    for (const auto& o : pictures.outlines)
        if (o->ID == id) {
            pictures.curIBS = o.get();
            break;
        }
    if (!pictures.curIBS)
        xtErrorLog.abort("IBS object not present", 1, id);
    return set_curIBS();
}

XLoadStatus actIntDispatcher::set_curIBS() {
    ibsObject* ibs = pictures.curIBS;
    if (!ibs)
        xtErrorLog.abort("curIBS object not present", 1, -1);
    pictures.curID = ibs->ID;
    XLoadStatus s = ibs->load();
    // select_IBS frees only the outline's data, not its background, so a background loaded earlier
    // still has its frames and is not read again. One without a name is skipped.
    if (s && ibs->back && ibs->back->hasName && ibs->back->frames.empty())
        s = ibs->back->load(nullptr, 1);
    if (!s)
        return s;
    // Written only after a successful load, so a failed one leaves the previous view rectangle in
    // the record.
    aciViewRecord = {ibs->CenterX, ibs->CenterY, ibs->SideX, ibs->SideY};
    place_indicators();
    return s;
}

void actIntDispatcher::free_curIBS() {
    if (!pictures.curIBS)
        xtErrorLog.abort("curIBS object not present", 1, -1);
    pictures.curIBS->free_data();
    if (pictures.curIBS->back)
        pictures.curIBS->back->free_data();
}

// The new corners are computed first, because the prompts below copy them. Besides layout changes,
// the result depends on curMatrix: which cells it has decides whether indicator 6 is shown.
void actIntDispatcher::place_indicators() {
    const ibsObject* ibs = pictures.curIBS;
    if (!ibs)
        return;
    aciPlaceIndicators(*ibs, indicators);
    bool slot3 = false;
    if (curMatrix)
        for (const invCell& c : curMatrix->cells)
            slot3 = slot3 || (c.present && c.slotType == 3);
    aciEachElement<aIndData>(indicators, [&](aIndData* ind) {
        if (ind->id == 6) {
            // Disabled only when a hold exists and none of its present cells has slot type 3.
            // Without a hold the indicator stays enabled.
            if (curMatrix && !slot3)
                ind->flags |= IND_DISABLED;
            else
                ind->flags &= ~IND_DISABLED;
        }
        // A disabled indicator's prompt shrinks to an empty rectangle at 0, 0 instead of being
        // removed, so a later call can restore it.
        const bool hidden = ind->flags & IND_DISABLED;
        for (XGR_PromptList* list : {&invPrompts, &infPrompts})
            if (XGR_Prompt* p = list->find(ind->id)) {
                p->x = hidden ? 0 : ind->x;
                p->y = hidden ? 0 : ind->y;
                p->w = hidden ? 0 : ind->width;
                p->h = hidden ? 0 : ind->height;
            }
    });
}

// With an item in hand the inventory mode can't be left, and the request is dropped. Both exits
// clear ACI_MODE_SWITCH, since send_event refuses further switch events while it is set.
void actIntDispatcher::toggle_mode() {
    if (mode == ACI_INVENTORY_MODE && itemInHand) {
        flags &= ~ACI_MODE_SWITCH;
        return;
    }
    if (mode == ACI_INVENTORY_MODE) {
        mode = ACI_INFO_MODE;
        xgrMouse.promptList = &infPrompts;
        const int layout = prevLayout;
        aciSetMode(layout);
        curLayout = layout;
        aciEachElement<fncMenu>(fncMenus, [](fncMenu* m) { m->flags |= FM_REDRAW | FM_FLUSH; });
        aciEachElement<aciButton>(infButtons, [](aciButton* b) { b->flags |= B_REDRAW | B_FLUSH; });
    } else if (mode == ACI_INFO_MODE) {
        mode = ACI_INVENTORY_MODE;
        xgrMouse.promptList = &invPrompts;
        // Saved before curLayout is overwritten, so the way back finds it. From info layout 1,
        // prevLayout becomes 1 and curLayout 2; the next switch selects layout 1 again.
        prevLayout = curLayout;
        curLayout = ACI_INVENTORY_LAYOUT;
        aciSetMode(ACI_INVENTORY_LAYOUT);
        if (curMatrix)
            curMatrix->flags |= IM_REDRAW | IM_FLUSH;
        aciEachElement<aciButton>(invButtons, [](aciButton* b) { b->flags |= B_REDRAW | B_FLUSH; });
    }
    flags &= ~ACI_MODE_SWITCH;
}

// Works on the global dispatcher and does nothing without one. It leaves mode, curLayout and
// prevLayout alone, so the caller must update them. A layout that fails to load is fatal, which is
// why curIBS is used unchecked afterwards.
void aciSetMode(int layout) {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return;
    xtAbortOnFailure(d->select_IBS(layout));
    d->flags &= ~ACI_DRAWN;
    const ibsObject* ibs = d->curIBS();
    gameViewChange(ibs->SideX, ibs->SideY, 0, ibs->CenterX, ibs->CenterY);
}

fncMenu* actIntDispatcher::get_menu(int type) const {
    return findIn<fncMenu>(fncMenus, [&](fncMenu* m) { return m->type == type; });
}
fncMenu* actIntDispatcher::get_town_menu(int type) const {
    return findIn<fncMenu>(townMenus, [&](fncMenu* m) { return m->type == type; });
}
// Searches the common, inventory and info buttons in that order, so an id present in two lists
// yields the button from the earlier one.
aciButton* actIntDispatcher::get_button(int id) const {
    for (const aciElementList* l : {&intButtons, &invButtons, &infButtons})
        if (aciButton* b = findIn<aciButton>(*l, [&](aciButton* x) { return x->id == id; }))
            return b;
    return nullptr;
}
aciBitmapMenu* actIntDispatcher::get_bitmap_menu(int id) const {
    return findIn<aciBitmapMenu>(bitmapMenus, [&](aciBitmapMenu* m) { return m->id == id; });
}
InfoPanel* actIntDispatcher::get_info_panel(int id, int town) const {
    return findIn<InfoPanel>(town ? townInfoPanels : infoPanels, [&](InfoPanel* p) { return p->id == id; });
}
aciCounter* actIntDispatcher::get_town_counter(int id) const {
    return findIn<aciCounter>(townCounters, [&](aciCounter* c) { return c->id == id; });
}
invItem* actIntDispatcher::get_item(int id) const {
    return findIn<invItem>(itemTemplates, [&](invItem* i) { return i->id == id; });
}
invItem* actIntDispatcher::get_town_item(int id) const {
    return findIn<invItem>(townItems, [&](invItem* i) { return i->id == id; });
}
invMatrix* actIntDispatcher::get_matrix(int id) const {
    return findIn<invMatrix>(matrixTemplates, [&](invMatrix* m) { return m->id == id; });
}
invMatrix* actIntDispatcher::get_town_matrix(int id) const {
    return findIn<invMatrix>(townMatrices, [&](invMatrix* m) { return m->id == id; });
}
// Unlike location_id, an unknown or null name is not fatal here; the caller has to handle -1.
int actIntDispatcher::get_location_id(const char* name) const {
    if (!name)
        return -1;
    const aciLocationInfo* l =
        findIn<aciLocationInfo>(locations, [&](aciLocationInfo* x) { return x->name == name; });
    return l ? l->id : -1;
}
// Free means that the item is not linked to a game item. Several items can share a template id,
// and the first unlinked one from the head is returned.
invItem* actIntDispatcher::find_free_item(int id) const {
    if (!curMatrix)
        return nullptr;
    return findIn<invItem>(curMatrix->items, [&](invItem* i) { return i->id == id && !i->gameItem; });
}
// Compares the item's own stored column and row, so another cell that a larger item covers doesn't
// match.
invItem* actIntDispatcher::find_free_item_at(int id, int column, int row) const {
    if (!curMatrix)
        return nullptr;
    return findIn<invItem>(curMatrix->items, [&](invItem* i) {
        return i->id == id && !i->gameItem && i->column == column && i->row == row;
    });
}

// Matches by type, where get_matrix and get_town_matrix match by id. The copy is allocated at the
// template's size and then filled from it. The caller owns it and releases it with free_matrix.
invMatrix* actIntDispatcher::new_matrix(int type, int town) const {
    const invMatrix* t =
        findIn<invMatrix>(town ? townMatrices : matrixTemplates, [&](invMatrix* m) { return m->type == type; });
    if (!t)
        return nullptr;
    auto* m = new invMatrix(t->msizeX, t->msizeY);
    t->copy(*m);
    return m;
}

invItem* actIntDispatcher::new_item() const { return new invItem; }

void actIntDispatcher::free_item(invItem* item) const { delete item; }

// The matrix must not be null, so callers test first, as the destructor does. Its contents are
// released by free before the object itself is deleted.
void actIntDispatcher::free_matrix(invMatrix* matrix) const {
    matrix->free();
    delete matrix;
}

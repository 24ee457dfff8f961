// The shop's mode and selection: the set-up at a town entry, the walk through the town's templates, the picture
// switch and the refresh of the selection's clip and info panel.
#include <cstdio>
#include <cstring>

#include "interface/aci_dispatcher.h"
#include "interface/aci_operations.h"
#include "interface/aci_item_info.h"
#include "interface/aci_location.h"
#include "interface/aci_start.h"
#include "interface/aci_trade.h"
#include "interface/aci_trade_shared.h"
#include "interface/info_panel.h"
#include "interface/inv_matrix.h"
#include "lib/zurur/xerrh.h"
#include "menus/iscreen_events.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_setup.h"
#include "universe/interface_lists.h"
#include "universe/universe_state.h"

int32_t& aciShopMode = iscreen_event_line;
aciElement* aciShopEntry = nullptr;
int32_t aciPictureIndex = 0;
int32_t aciCarClipIndex = 0;
int32_t aciSelectedCarType = 0;
int32_t aciExchangeType = 0;
char aciShopVideoName[256] = {};

namespace {

constexpr const char* videoDirectory = "resource/video/";
constexpr const char* emptyVideo = "empty.avi";

bool vehicleMode(int mode) { return mode == 3 || mode == 7 || mode == 8; }

// The item class a mode walks (-1: none).
int modeClass(int mode) {
    switch (mode) {
    case 1: case 5: case 10: return ACI_WEAPON;
    case 2: case 6: case 9: return ACI_ITEM;
    default: return -1;
    }
}

bool itemMatches(const invItem* t, int cls) { return t->universeItem && t->classType == cls; }
bool vehicleMatches(const invMatrix* m) { return m->vehicle != nullptr; }

// The walk's rule for a template in a mode (mode 8 takes nothing).
bool matches(const aciElement* e, int mode) {
    if (mode == 3 || mode == 7) {
        const auto* m = dynamic_cast<const invMatrix*>(e);
        return m && vehicleMatches(m);
    }
    const int cls = modeClass(mode);
    const auto* t = dynamic_cast<const invItem*>(e);
    return cls != -1 && t && itemMatches(t, cls);
}

// Steps from the selection towards earlier templates (`towardsFirst`) or later ones, wrapping, until one matches;
// back at the start, the start stays when it matches.
void walk(bool towardsFirst) {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || !aciShopEntry) {
        aciShopStart();
        aciShopFirst();
        return;
    }
    if (aciShopMode == 8)
        return;
    const aciElementList& list = vehicleMode(aciShopMode) ? d->townMatrices : d->townItems;
    if (!list.contains(aciShopEntry)) {
        aciShopEntry = nullptr;
        return;
    }
    aciElement* start = aciShopEntry;
    aciElement* e = start;
    for (;;) {
        e = towardsFirst ? aciPrevLinked(list, e) : aciNextLinked(e);
        if (e == start) {
            aciShopEntry = matches(start, aciShopMode) ? start : nullptr;
            break;
        }
        if (matches(e, aciShopMode)) {
            aciShopEntry = e;
            break;
        }
    }
    if (auto* m = dynamic_cast<invMatrix*>(aciShopEntry))
        aciSelectedCarType = m->type;
}

bool recordTaken(const invMatrix* m, const ektActInt* r) {
    for (const aciElement* e = m->items.head; e; e = e->next)
        if (static_cast<const invItem*>(e)->universeItem == r)
            return true;
    return false;
}

int bunchClip(int bios) { return bios == 0 ? 3 : bios == 1 ? 4 : 0; }

}  // namespace

bool aciExcludedCode(int code) {
    const actIntDispatcher* d = aciCurrentDispatcher;
    const aciLocationInfo* l = d ? d->curLocation : nullptr;
    return l && code >= 0 && code < ACI_EXCLUDE_TABLE && l->exclude[code];
}

ektActInt* aciFirstRecordOf(ektActInt* head, int code) {
    for (ektActInt* r = head; r; r = ektNext(r))
        if (r->code == code)
            return r;
    return nullptr;
}

invMatrix* aciVehicleTemplate(int type) {
    const actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return nullptr;
    for (aciElement* e = d->townMatrices.head; e; e = e->next)
        if (static_cast<invMatrix*>(e)->type == type)
            return static_cast<invMatrix*>(e);
    return nullptr;
}

void aciShopStateReset() {
    aciShopMode = 0;
    aciShopEntry = nullptr;
    aciPictureIndex = aciCarClipIndex = aciSelectedCarType = aciExchangeType = 0;
    aciShopVideoName[0] = 0;
}

void aciShopStart() {
    aciShopScreenStart();
    aciShopMode = aciShopCars ? 3 : 1;
    aciCarClipIndex = 0;
    const ektEscave* town = ektFindByName(EscaveList, ektPlaceName.c_str());
    if (town && town->bunch)
        aciCarClipIndex = bunchClip(town->bunch->bios);
}

void aciForgetRecord(const void* record) {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || !record)
        return;
    auto dropItem = [record](invItem* it) {
        if (it->universeItem == record)
            it->universeItem = nullptr;
    };
    auto dropMatrix = [record, &dropItem](invMatrix* m) {
        if (!m)
            return;
        if (m->vehicle == record)
            m->vehicle = nullptr;
        aciEachElement<invItem>(m->items, dropItem);
    };
    aciEachElement<invItem>(d->townItems, dropItem);
    aciEachElement<invItem>(d->itemTemplates, dropItem);
    aciEachElement<invMatrix>(d->townMatrices, dropMatrix);
    aciEachElement<invMatrix>(d->matrixTemplates, dropMatrix);
    dropMatrix(d->curMatrix);
    dropMatrix(d->secondMatrix);
    dropMatrix(d->backupMatrix);
    if (d->itemInHand)
        dropItem(d->itemInHand);
}

// The universe's release of a record list asks the interface to let go of each record first.
[[maybe_unused]] const bool aciRecordReleaseHooked = (ektRecordReleased = aciForgetRecord, true);

void aciInitShopItems() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return;
    aciEachElement<invItem>(d->townItems, [](invItem* t) { t->universeItem = nullptr; });
    aciEachElement<invMatrix>(d->townMatrices, [](invMatrix* m) { m->vehicle = nullptr; });
    if (d->curMatrix)
        aciEachElement<invItem>(d->curMatrix->items, [](invItem* it) { it->universeItem = nullptr; });
    for (ektActInt* r = aciShopCars; r; r = ektNext(r))
        if (invMatrix* m = aciVehicleTemplate(r->code); m && !m->vehicle)
            m->vehicle = r;
    for (ektActInt* r = aciShopItems; r; r = ektNext(r))
        if (invItem* t = d->get_town_item(r->code); t && !t->universeItem)
            t->universeItem = r;
    if (d->curMatrix) {
        for (ektActInt* r = aciGamerItems; r; r = ektNext(r)) {
            for (aciElement* e = d->curMatrix->items.head; e; e = e->next) {
                auto* it = static_cast<invItem*>(e);
                if (it->id == r->code && it->column == r->ui[0] && it->row == r->ui[1] && !it->universeItem) {
                    it->universeItem = r;
                    break;
                }
            }
        }
        // An item whose record holds another cell (the hold placed it elsewhere) takes the first record of its
        // code that no item took, and the record takes the item's cell. An item with no record at all (a cargo
        // the universe took, as in a game saved by an older build) leaves the hold with a line on the output.
        for (aciElement* e = d->curMatrix->items.head; e;) {
            auto* it = static_cast<invItem*>(e);
            e = e->next;
            for (ektActInt* r = aciGamerItems; r && !it->universeItem; r = ektNext(r)) {
                if (r->code != it->id || recordTaken(d->curMatrix, r))
                    continue;
                it->universeItem = r;
                r->ui[0] = it->column;
                r->ui[1] = it->row;
            }
            if (!it->universeItem) {
                std::printf("aciInitShopItems: the item %d at %d,%d has no record and leaves the hold\n", it->id,
                            it->column, it->row);
                std::fflush(stdout);
                d->curMatrix->remove(it, 0);
                if (it->menu)
                    d->withdraw_entries(it->menu);
                d->free_item(it);
                d->curMatrix->mark_redraw();
            }
        }
        // A record without a cell and without an item in the hold (the car's own items of a new game, which have no
        // cell before the car first drives, in the first town and in a game saved there) is shown where it first
        // fits, as the road's hold will place it, and takes that cell: the player sees the slot taken before buying
        // into it. Records with a cell are left to the steps that place their items.
        for (ektActInt* r = aciGamerItems; r; r = ektNext(r)) {
            if (r->ui[0] >= 0 || recordTaken(d->curMatrix, r))
                continue;
            const invItem* t = d->get_town_item(r->code);
            if (!t)
                continue;
            invItem* it = t->copy();
            if (!d->curMatrix->auto_put_item(it)) {
                d->free_item(it);
                continue;
            }
            it->universeItem = r;
            r->ui[0] = it->column;
            r->ui[1] = it->row;
            d->curMatrix->mark_redraw();
        }
        d->curMatrix->vehicle = aciGamerCar;
    }
    aciShopFirst();
}

void aciResetShopMode() {
    switch (aciShopMode) {
    case 5: case 10: aciShopMode = 1; break;
    case 6: case 9: aciShopMode = 2; break;
    case 7: case 8: aciShopMode = 3; break;
    default: break;
    }
}

void aciShopReset() {
    aciShopScreenReset();
    if (aciShopMode >= 5 && aciShopMode <= 7)
        aciShopMode -= 4;
    aciPictureIndex = 0;
}

void aciShopFirst() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return;
    if (aciShopMode == 3 || aciShopMode == 7) {
        aciShopEntry = nullptr;
        for (aciElement* e = d->townMatrices.tail; e; e = e == d->townMatrices.head ? nullptr : aciNextLinked(e))
            if (vehicleMatches(static_cast<invMatrix*>(e))) {
                aciShopEntry = e;
                aciSelectedCarType = static_cast<invMatrix*>(e)->type;
                break;
            }
    } else if (const int cls = modeClass(aciShopMode); cls != -1 && aciShopMode != 9 && aciShopMode != 10) {
        aciShopEntry = nullptr;
        for (aciElement* e = d->townItems.tail; e; e = e == d->townItems.head ? nullptr : aciNextLinked(e))
            if (itemMatches(static_cast<invItem*>(e), cls)) {
                aciShopEntry = e;
                break;
            }
    }
    aciShopRefresh();
    if (aciShopMode >= 5 && aciShopMode <= 7)
        aciShopMenuFill();
}

void aciShopNext() {
    walk(true);
    aciShopRefresh();
}

void aciShopPrev() {
    walk(false);
    aciShopRefresh();
}

void aciShopSelectCode(int code) {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return;
    if (!aciShopEntry) {
        aciShopStart();
        aciShopFirst();
        return;
    }
    if (aciShopMode != 0 && aciShopMode != 4) {
        if (vehicleMode(aciShopMode)) {
            aciShopEntry = aciVehicleTemplate(code);
            aciSelectedCarType = code;
        } else {
            aciShopEntry = d->get_town_item(code);
        }
    }
    aciShopRefresh();
}

void aciShopTogglePicture() {
    if (aciPictureIndex == 0)
        aciPictureIndex = aciLanguage ? 2 : 1;
    else
        aciPictureIndex = 0;
    aciShopRefresh();
}

void aciShopRefresh() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return;
    if (InfoPanel* p = d->get_info_panel(3, 1)) {
        p->clear();
        p->mark_redraw();
    }
    InfoPanel* panel = d->get_info_panel(3, 1);
    const std::vector<std::string>* clips = nullptr;
    int clip = aciPictureIndex;
    if (!aciShopEntry) {
        std::snprintf(aciShopVideoName, sizeof aciShopVideoName, "%s%s", videoDirectory, emptyVideo);
        aciShopMode = 4;
        return;
    }
    if (auto* m = dynamic_cast<invMatrix*>(aciShopEntry)) {
        aciExchangeType = m->type;
        clips = &m->videos;
        if (clip == 0)
            clip = aciCarClipIndex;
        if (panel && !m->name.empty()) {
            aciItemInfo(panel, m, ACI_INFO_VEHICLE, 0);
            panel->mark_redraw();
        }
    } else if (auto* t = dynamic_cast<invItem*>(aciShopEntry)) {
        clips = &t->videos;
        if (panel) {
            aciItemInfo(panel, t, ACI_INFO_ITEM, 0);
            panel->mark_redraw();
        }
    }
    if (clips && clip >= 0 && clip < static_cast<int>(clips->size()) && !(*clips)[clip].empty())
        std::snprintf(aciShopVideoName, sizeof aciShopVideoName, "%s", (*clips)[clip].c_str());
}

// The cargo exchange of a vehicle with the universe: the resources and items a new unit takes from its universe
// vehicle, what goes back when it leaves the map (town, passage, world jump, continued death, change of vehicle),
// and what an item leaving the unit changes.
#include "units/unit_cargo.h"

#include <vector>

#include "world/ai_message.h"
#include "world/interface_calls.h"
#include "network/net_connect.h"
#include "terrain/terrain_marks.h"
#include "units/action_dispatcher.h"
#include "units/release_object.h"
#include "units/tovrel_unit.h"
#include "units/unit_creation.h"
#include "units/unit_doors.h"
#include "units/unit_matrix.h"
#include "units/weapon_slot.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_values.h"
#include "universe/universe_state.h"
#include "world/items_dispatcher.h"

CargoInterfaceCalls cargo_interface_default() {
    // Through the interface's table, which it fills as the game starts.
    return {[](int type, int x, int y) { return interfaceCalls.putItem(type, x, y); },
            [](StuffObject* item) { return interfaceCalls.reInitItem(item); },
            [](StuffObject* item, int x, int y) { return interfaceCalls.reInitItemXY(item, x, y); },
            [](StuffObject* item, int& x, int& y) { interfaceCalls.getItemCell(item, x, y); },
            [](int type, int& x, int& y) { return interfaceCalls.getItemCellByType(type, x, y); },
            [](StuffObject* item) { interfaceCalls.removeItem(item); },
            [] { interfaceCalls.unlinkItems(); },
            [](int id) { interfaceCalls.setCurMatrix(id); },
            [] { interfaceCalls.dropItemInHand(); }};
}
CargoInterfaceCalls cargoInterface = cargo_interface_default();

ektItem* cargo_record(int type, int p1, int p2, int x, int y) {
    auto* r = new ektItem;
    r->type = type;
    r->param1 = p1;
    r->param2 = p2;
    r->x = x;
    r->y = y;
    return r;
}

void cargo_item_to_pool(ektUnitType& unit, StuffObject* item) {
    unit.remove_item(item);
    item->cargoNext = item->cargoPrevious = nullptr;
    itemsDispatcher.remove_item(item);
}

namespace {

bool validItemType(int t) { return t >= 0 && t < ItemTypeCount && ItemTypeTable; }

ektItem* newRecord(int type, int p1, int p2, int x, int y) { return cargo_record(type, p1, p2, x, y); }
void toPool(ektUnitType& unit, StuffObject* item) { cargo_item_to_pool(unit, item); }

// The item's cell in the player's cargo matrix; (-1, -1) when the interface does not show it.
void cellOf(StuffObject* item, int& x, int& y) {
    x = y = -1;
    cargoInterface.getItemCell(item, x, y);
}

// The cargo items in list order (the walks below take items out as they go).
std::vector<StuffObject*> cargoItems(const ektUnitType& unit) {
    std::vector<StuffObject*> v;
    int guard = 0;
    for (StuffObject* p = unit.cargo; p && guard < 4096; p = p->cargoNext, ++guard) v.push_back(p);
    return v;
}

// The interface code of the vehicle's own item, and its default words.
int vehicleItemCode() {
    return validItemType(VEHICLE_ITEM_TYPE)
               ? ektSetItemType(VEHICLE_ITEM_TYPE, ItemTypeTable[VEHICLE_ITEM_TYPE]->param1,
                                ItemTypeTable[VEHICLE_ITEM_TYPE]->param2)
               : -1;
}

// The cargo matrix of the Gamer's car type (none for a type the car table lacks).
void gamerMatrix() {
    const int type = Gamer && Gamer->car ? Gamer->car->type : -1;
    cargoInterface.setCurMatrix(type >= 0 && type < MechosTypeCount ? ektMechosModel(type) : -1);
}

ektEscave* firstEscave(const ektTovrel* t) {
    const ektWorld* w = t ? t->world : nullptr;
    return w && w->escaveCount > 0 ? w->escaves[0] : nullptr;
}

// Each record of the vehicle's universe cargo becomes an item object in the unit, up to `limit`; a record that
// gets none stays with the universe, the others are freed.
void recordsToItems(TovrelUnit& unit, int limit, bool keepCells) {
    ektTovrel* v = unit.tovrel;
    int taken = 0;
    for (ektItem* r = v->cargo, *next; r; r = next) {
        next = ektNext(r);
        if (taken >= limit || !validItemType(r->type)) continue;
        StuffObject* item =
            itemsDispatcher.place_item(r->x, r->y, 0, r->type, r->param1, r->param2, &unit, DROP_GROUND);
        if (!item) continue;
        if (keepCells && !cargoInterface.putItem(item->itemCode, r->x, r->y)) {
            toPool(unit, item);
            continue;
        }
        ++taken;
        ektUnlink(v->cargo, r);
        delete r;
    }
}

}  // namespace

void ektUnitType::UnloadCargo() {
    for (StuffObject* item : cargoItems(*this)) {
        release_object(item, 1);
        if (tovrel) tovrel->addCargo(newRecord(item->itemType, item->param1, item->charges, item->x, item->y), 1);
        toPool(*this, item);
    }
}

void TovrelUnit::free_cargo() {
    for (StuffObject* item : cargoItems(*this)) toPool(*this, item);
    cargo = nullptr;
    cargoCount = 0;
}

void TovrelUnit::LoadCargo() {
    for (MoleProcess*& p : signProcesses) delete p;
    signProcesses[0] = new MoleProcess(0, 0, 0, 0, 0, 0, 0, 0, 0);
    signProcesses[1] = new MoleProcess(0, 0, 0, 0, 0);
    signProcesses[2] = new MoleProcess(0, 0, 0, 0, 0);
    matrixNodes.assign(slotLayout && slotLayout->nodeCount > 0 ? slotLayout->nodeCount : 0, 0);
    for (WeaponSlot& s : slots) {
        s.bulletType = nullptr;
        s.owner = nullptr;
    }
    init_weapon_slots(*this);
    moveTargets.clear();
    attackTargets.clear();
    contacts.clear();
    cargo = nullptr;
    cargoCount = 0;
    ektTovrel* v = tovrel;
    if (!v) return;
    const bool own = (Status & STATUS_DRIVEN_HERE) != 0;
    if (vehicleChoice > 0 && own) {
        // The player's return to a former vehicle: its armor, its items at their kept cells, a fresh own item.
        if (v->car) armor = v->car->kept & ~0xFF;
        recordsToItems(*this, CARGO_LOAD_LIMIT, true);
        for (StuffObject* item : cargoItems(*this)) {
            item->slotIndex = -1;
            cargoInterface.reInitItemXY(item, item->x, item->y);
        }
        const int code = vehicleItemCode();
        if (code >= 0 && cargoInterface.putItem(code, -1, -1)) {
            const ektItemType& t = *ItemTypeTable[VEHICLE_ITEM_TYPE];
            if (StuffObject* item = itemsDispatcher.place_item(0, 0, 0, VEHICLE_ITEM_TYPE, t.param1, t.param2, this,
                                                               DROP_GROUND)) {
                item->slotIndex = -1;
                cargoInterface.reInitItem(item);
            }
        }
        return;
    }
    recordsToItems(*this, CARGO_LOAD_LIMIT, false);
    if (!own) return;
    for (StuffObject* item : cargoItems(*this)) {
        item->slotIndex = -1;
        if (cargoInterface.reInitItemXY(item, item->x, item->y)) continue;
        if (cargoInterface.putItem(item->itemCode, -1, -1)) {
            cargoInterface.reInitItem(item);
            continue;
        }
        // No room in the matrix: the item goes back to the universe and is lost to the player.
        ektReturnItem(item->itemType, item->param1, item->charges);
        release_object(item, 1);
        ItemRemoved(item);
        actionDispatcher.release_item(item);
        toPool(*this, item);
    }
}

void TovrelUnit::UnloadCargo() {
    ektTovrel* v = tovrel;
    if (v) ektFreeItemList(v->cargo);
    const bool own = (Status & STATUS_DRIVEN_HERE) != 0;
    auto back = [this, v](StuffObject* item) {
        release_object(item, 1);
        int cx, cy;
        cellOf(item, cx, cy);
        if (v) v->addCargo(newRecord(item->itemType, item->param1, item->charges, cx, cy), 1);
        toPool(*this, item);
    };
    auto lose = [this](StuffObject* item) {
        release_object(item, 1);
        ItemRemoved(item);
        actionDispatcher.release_item(item);
        cargoInterface.removeItem(item);
        toPool(*this, item);
    };
    if (!own) {
        ektUnitType::UnloadCargo();
    } else {
        if (net_game_on) interfaceCalls.closeChat();
        itemsDispatcher.release_dolly_items();
        if (v && v->car) v->car->kept = (armor & ~0xFF) | (passageCount & 0xFF);
        cargoInterface.dropItemInHand();
        if (vehicleChoice == -1) {
            if (nextWorld == -1) {
                for (StuffObject* item : cargoItems(*this)) back(item);
                cargoInterface.unlinkItems();
            } else {
                const bool lost = actionDispatcher.deathContinued != 0;
                for (StuffObject* item : cargoItems(*this)) {
                    if (lost)
                        lose(item);
                    else
                        back(item);
                }
                ektMakeNewGamer(firstEscave(v), 0);
                gamerMatrix();
            }
        } else {
            for (StuffObject* item : cargoItems(*this)) {
                if (item->itemType == VEHICLE_ITEM_TYPE)
                    lose(item);
                else
                    back(item);
            }
            ektTovrel* former = nullptr;
            if (vehicleChoice > 0) {
                // In list order, newest first: the order in which the vehicles menu numbers them.
                int n = 0;
                for (BaseObject* p = actionDispatcher.tail; p && !former; p = p->older) {
                    const auto* u = static_cast<TovrelUnit*>(p);
                    if (u->tovrel && u->tovrel->kind == EKT_FORMER_GAMER && ++n == vehicleChoice) former = u->tovrel;
                }
            }
            if (former) {
                ektSwapGamer(former);
                gamerMatrix();
            } else {
                // A new vehicle from the town (also when the chosen former vehicle is gone).
                ektMakeNewGamer(firstEscave(v), 1);
                gamerMatrix();
                const int code = vehicleItemCode();
                const bool placed = code >= 0 && cargoInterface.putItem(code, -1, -1);
                vehicleChoice = -1;
                int cx = -1, cy = -1;
                if (placed && Gamer && cargoInterface.getItemCellByType(code, cx, cy)) {
                    const ektItemType& t = *ItemTypeTable[VEHICLE_ITEM_TYPE];
                    Gamer->addCargo(newRecord(VEHICLE_ITEM_TYPE, t.param1, t.param2, cx, cy), 1);
                }
            }
        }
    }
    remove_weapon_slots_net(*this);
    moveTargets.clear();
    attackTargets.clear();
    contacts.clear();
    matrixNodes.clear();
    matrixNodes.shrink_to_fit();
    for (MoleProcess*& p : signProcesses) {
        delete p;
        p = nullptr;
    }
}

void TovrelUnit::ItemRemoved(StuffObject* item) {
    if (!item) return;
    const bool own = (Status & STATUS_DRIVEN_HERE) != 0;
    if (own) {
        ektItemEffect(item->itemType, 0, 1);
    } else {
        for (WeaponSlot& s : slots)
            if (s.bulletType && s.item == item) s.unmount();
    }
    // An item that becomes another type keeps its words; the player pays 10 LUCK for each.
    auto retype = [own](StuffObject* c, int type, int cycleType, bool refresh) {
        if (!validItemType(type) || ektIsCycleItem(cycleType)) return;
        c->itemType = type;
        c->recompute_kind();
        if (own) {
            ektLuckMinus10();
            if (refresh) interfaceCalls.refreshItem(c);
        }
    };
    auto countCode = [this](int code) {
        int n = 0;
        for (StuffObject* c : cargoItems(*this)) n += c->itemCode == code;
        return n;
    };
    switch (item->itemCode) {
    case ITEM_RACE_2_KEEPER:
        if (countCode(ITEM_RACE_2_KEEPER) >= 4) break;
        for (StuffObject* c : cargoItems(*this))
            if (c->itemCode == ITEM_RACE_2) retype(c, 66, 37, c != item);
        break;
    case ITEM_RACE_0_KEEPER:
        if (countCode(ITEM_RACE_0_KEEPER) >= 4) break;
        for (StuffObject* c : cargoItems(*this))
            if (c->itemCode == ITEM_RACE_0) retype(c, 51, 34, c != item);
        break;
    case ITEM_RACE_0: retype(item, 51, 34, false); break;
    case ITEM_RACE_2: retype(item, 66, 37, false); break;
    case ITEM_PROTRACTOR: actionDispatcher.end_protractor_effects(this); break;
    case ITEM_VIVOVOZ: actionDispatcher.end_messiah_effects(this); break;
    case ITEM_AUTOPILOT:
        if ((Status & STATUS_DRIVEN_HERE) && (Status & STATUS_COMPUTER_DRIVEN)) {
            Status &= ~STATUS_COMPUTER_DRIVEN;
            aiMessageQueue.post(AI_MSG_AUTOPILOT_OFF, 0, 255, 0);
        }
        break;
    default: break;
    }
}

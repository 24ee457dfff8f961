// The per-frame item step of a vehicle (energy, shedding, losses on destruction, automatic repair, the carried
// items and the slots' fire step), the ways an item leaves a vehicle, and the jump charge.
#include <vector>

#include "core/game_random.h"
#include "terrain/common_params.h"
#include "dynamics/dynamics_links.h"
#include "world/interface_calls.h"
#include "network/net_connect.h"
#include "units/action_dispatcher.h"
#include "units/release_object.h"
#include "units/tovrel_unit.h"
#include "units/unit_items.h"
#include "units/weapon_slot.h"
#include "universe/universe_state.h"
#include "world/items_dispatcher.h"
#include "world/items_net.h"

namespace {

constexpr int32_t REPAIR_ARMOR = 0xA0000;  // 10.0 in 16.16

bool isPlayer(const TovrelUnit& unit) { return &unit == actionDispatcher.playerUnit; }

// The cargo in list order (the walks below take items out as they go).
std::vector<StuffObject*> cargoItems(const TovrelUnit& unit) {
    std::vector<StuffObject*> v;
    int guard = 0;
    for (StuffObject* p = unit.cargo; p && guard < ITEM_POOL_MAX; p = p->cargoNext, ++guard) v.push_back(p);
    return v;
}

// A random value below n, 0 without a draw when n is not positive.
int32_t below(int32_t n) { return n > 0 ? static_cast<int32_t>(gameRandom(static_cast<uint32_t>(n))) : 0; }

// The charges an item keeps when it is dropped: in a network game a random value below them, in single play
// LUCK per cent of them, drawn.
int32_t chargesByLuck(int32_t charges) {
    if (net_game_on) return below(charges);
    return static_cast<int32_t>(int64_t(below(LUCK)) * charges / 100);
}

// The item leaves the vehicle onto the map, raised by `lift` times the unit's radius, with no throw target.
void leaveOntoMap(TovrelUnit& unit, StuffObject* item, int lift) {
    unit.ItemRemoved(item);
    if (isPlayer(unit)) {
        actionDispatcher.release_item(item);
        interfaceCalls.sendEvent(ACI_EVENT_REMOVE_ITEM, item, 0);
    }
    item->DropFromUnit(unit.x, unit.y, unit.z + lift * unit.radius, 0, -1, -1);
}

// In single play a kind-60 item repairs a unit below half armor.
void carriedStep(TovrelUnit& unit, bool repairs) {
    for (StuffObject* item : cargoItems(unit)) {
        // An item whose ownership is being settled goes to the unit its owner id names first.
        if (net_game_on && (item->Status & STATUS_OFF_MAP)) {
            item_update_owner(*item, 0);
            if (item->carrier != &unit) continue;
        }
        if (repairs && item->itemCode == ITEM_REPAIR) {
            if (unit.armor < unit.maxArmor / 2) {
                unit.armor += REPAIR_ARMOR;
                discard_item(unit, item);
            }
            continue;
        }
        item->CarriedQuant();
    }
}

}  // namespace

void leave_onto_map(TovrelUnit& unit, StuffObject* item, int lift) { leaveOntoMap(unit, item, lift); }

void discard_item(TovrelUnit& unit, StuffObject* item) {
    if (!item) return;
    release_object(item, 1);
    unit.ItemRemoved(item);
    if (isPlayer(unit)) {
        actionDispatcher.release_item(item);
        interfaceCalls.sendEvent(ACI_EVENT_REMOVE_ITEM, item, 0);
    }
    cargo_remove(unit, item);
    itemsDispatcher.remove_item(item);
}

void TovrelUnit::drop_item(StuffObject* item) {
    if (!item) return;
    const int32_t kind = item->itemCode;
    if (kind >= 1 && kind <= 6) {
        item->charges = chargesByLuck(item->charges);
    } else if (kind >= 9 && kind <= 13) {
        if (item->charges <= 1) {
            discard_item(*this, item);
            return;
        }
        if (net_game_on)
            item->charges = below(item->charges - 1) + 1;
        else
            item->charges = static_cast<int32_t>(int64_t(item->charges - 1) * below(LUCK) / 100 + 1);
    } else if (kind == 14 || kind == 16 || kind == 18) {
        item->charges = chargesByLuck(item->charges);
        item->recompute_kind();
    } else if (kind == 40) {
        if (isPlayer(*this)) return;
    } else if (kind == 45) {
        discard_item(*this, item);
        return;
    }
    leaveOntoMap(*this, item, 4);
}

void TovrelUnit::lose_item(StuffObject* item) {
    if (!item) return;
    const int32_t k = item->itemCode;
    if (k == 45) {
        discard_item(*this, item);
        return;
    }
    if (k == 40) {
        drop_item(item);
        return;
    }
    const bool unchanged = (k >= 23 && k <= 26) || (k >= 33 && k <= 39) || (k >= 41 && k <= 43) ||
                           (k >= 46 && k <= 55) || (k >= 61 && k <= 72);
    if (unchanged) {
        leaveOntoMap(*this, item, 4);
        return;
    }
    bool dropped;
    if (net_game_on)
        dropped = below(itemsDispatcher.totalItems) >= itemsDispatcher.count;
    else
        dropped = LUCK != 0 && below(LUCK) > 29;
    if (dropped)
        drop_item(item);
    else
        discard_item(*this, item);
}

void TovrelUnit::ItemsQuant() {
    if (exchangeState != 0) return;
    const bool remote = net_game_on && !(Status & STATUS_DRIVEN_HERE);
    if (remote) {
        weapon_slots_replay(*this);
        for (WeaponSlot& s : slots)
            if (s.bulletType) s.fire_step();
        if (armor < 1) destroy_quant();
        carriedStep(*this, false);
        return;
    }
    if (armor < 1) {
        for (StuffObject* item : cargoItems(*this)) lose_item(item);
        destroy_quant();
    } else {
        if (energy < maxEnergy) {
            energy += energyRegen;
            if (energy < maxEnergy) {
                if (dropTimer > 0) --dropTimer;
                if (dropTimer <= 0 && energy < energyLow) {
                    dropTimer = dropPeriod;
                    // The player sheds the item placed last in the hold (the interface's newest), others their
                    // first cargo item.
                    StuffObject* shed = isPlayer(*this) ? interfaceCalls.getLastItem() : cargo;
                    if (shed) drop_item(shed);
                }
            }
        }
        if (energy >= maxEnergy) energy = maxEnergy;
        for (WeaponSlot& s : slots)
            if (s.bulletType) s.fire_step();
    }
    carriedStep(*this, true);
}

int jump_charge_step(Object* vehicle) {
    auto* unit = dynamic_cast<TovrelUnit*>(vehicle);
    if (!unit) return 1;
    if (unit->energy <= unit->jumpReserve) return 1;
    const int32_t power = commonParameters.max_jump_power;
    if (power > 0) unit->energy -= (unit->maxEnergy - unit->jumpReserve) / power;
    ++unit->jump_charge;
    return unit->jump_charge > power ? 1 : 0;
}

// The dynamics charge a vehicle's jump by this step.
static const bool jumpChargeLinked = [] {
    dynamicsLinks.jumpChargeStep = jump_charge_step;
    return true;
}();

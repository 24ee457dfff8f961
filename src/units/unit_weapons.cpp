// A unit's weapons as a whole: the computer driver's arming from its cargo, the attack step, the mounted-kind
// and ammunition tests.
#include <cstdint>

#include "terrain/map_geometry.h"
#include "network/net_connect.h"
#include "units/tovrel_unit.h"
#include "units/unit_matrix.h"
#include "units/weapon_slot.h"
#include "world/bullet_control.h"
#include "world/items_dispatcher.h"

namespace {

// Whether an item of the size fits a slot of the size: 0 only into 0, a negative size nowhere.
bool fits(int32_t itemSize, int32_t slotSize) {
    if (itemSize < 0) return false;
    if (itemSize == 0) return slotSize == 0;
    return itemSize <= slotSize;
}

bool mounted(const StuffObject* item) { return item->slotIndex >= 0; }

}  // namespace

// Empties the layout's slots first, then fills them in layout order, each with the gun that suits
// it among those still unmounted. Slots filled earlier therefore get first pick. damageRate and
// shortestRange are worked out again along the way.
void tovrel_arm_weapons(TovrelUnit& unit) {
    unit.damageRate = 0;
    unit.shortestRange = 300;
    const UnitMatrix* m = unit.slotLayout;
    if (!m || !m->slotNumbers || !m->slotSizes) return;
    for (int i = 0; i < m->slotCount; ++i) {
        const int n = m->slotNumbers[i];
        if (n >= 0 && n < 8 && unit.slots[n].bulletType) unit.slots[n].unmount();
    }
    for (int i = 0; i < m->slotCount; ++i) {
        const int n = m->slotNumbers[i];
        if (n < 0 || n >= 8 || unit.slots[n].bulletType) continue;
        StuffObject* choice = nullptr;
        int32_t chosenSize = 0, chosenPower = 0;
        int guard = 0;
        // The guard ends the walk after 4096 items, even if the chain runs in a circle.
        for (StuffObject* p = unit.cargo; p && guard < 4096; p = p->cargoNext, ++guard) {
            const BulletControlType* shot = gun_bullet(p);
            if (p->deviceClass != DEVICE_GUN || mounted(p) || p->charges <= 0 || !shot) continue;
            // A later gun replaces the choice only if neither its size nor its power is lower, and
            // equal ones do replace it. After size 2 with power 50, a gun of size 3 and power 40
            // is passed over.
            if (p->size >= chosenSize && shot->power >= chosenPower && fits(p->size, m->slotSizes[i])) {
                choice = p;
                chosenSize = p->size;
                chosenPower = shot->power;
            }
        }
        if (!choice) continue;
        unit.slots[n].mount(choice);
        const BulletControlType& r = *gun_bullet(choice);
        const int64_t sum = int64_t(unit.damageRate) + weapon_damage_rate(r);
        unit.damageRate = static_cast<int32_t>(sum > INT32_MAX ? INT32_MAX : sum);
        const int64_t range = int64_t(r.speed) * r.lifeTime;
        // The range starts at 300 and only shrinks: speed 20 over a lifetime of 10 gives 200,
        // while a product of 400 changes nothing.
        if (range < unit.shortestRange) unit.shortestRange = static_cast<int32_t>(range);
    }
}

bool TovrelUnit::has_mounted_kind() const {
    const UnitMatrix* m = slotLayout;
    if (!m || !m->slotNumbers) return false;
    for (int i = 0; i < m->slotCount; ++i) {
        const int n = m->slotNumbers[i];
        if (n < 0 || n >= 8 || !slots[n].item) continue;
        const int32_t kind = slots[n].item->itemCode;
        if (kind == 3 || kind == 4) return true;
    }
    return false;
}

// Only raises the flag; ai_reset clears it. A unit with no items in its slots counts as out of
// ammunition, and a negative charge count does not.
void TovrelUnit::check_ammo() {
    for (const WeaponSlot& s : slots)
        if (s.item && s.item->charges != 0) return;
    outOfAmmo = 1;
}

void TovrelUnit::attack_event(AiEvent* event) {
    // The timer is tested before it is lowered, so a value of 2 marks the event done on the third
    // call. That call still goes on to attack.
    if ((event->flags & AI_EVENT_TIMED) && event->timer-- <= 0) event->flags |= AI_EVENT_DONE;
    TovrelUnit* enemy = static_cast<TovrelUnit*>(event->object);
    const UnitMatrix* m = slotLayout;
    if (!enemy || !m || !m->slotNumbers) return;
    const int dx = wrapDX(enemy->x - x), dy = wrapDY(enemy->y - y);
    if (dx >= attackRadius || -dx >= attackRadius || dy >= attackRadius || -dy >= attackRadius) return;
    const bool seen = Visibility == 1 || enemy->Visibility == 1;
    for (int i = 0; i < m->slotCount; ++i) {
        const int n = m->slotNumbers[i];
        if (n < 0 || n >= 8 || !slots[n].bulletType) continue;
        WeaponSlot& s = slots[n];
        // When neither unit has Visibility 1, no shot is fired: each armed slot deals its damage
        // rate directly, without testing readiness or aim.
        if (!seen)
            enemy->hit(weapon_damage_rate(*s.bulletType), this);
        else if (s.state == SLOT_READY && s.in_sight(enemy))
            s.fire();
    }
}

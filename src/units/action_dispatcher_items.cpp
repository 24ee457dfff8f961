// The player's active item positions: putting an item in (a gun is mounted into the player's slot of the same
// number), taking it out, and firing the player's slots by position.
#include "core/object_lists.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/weapon_slot.h"
#include "universe/ekt_tabu_tasks.h"
#include "universe/universe_state.h"
#include "world/items_dispatcher.h"

namespace {

// Splits the guns into two families by item code. firePosition and has_gun compare the result with
// the wanted family, so a gun answers either the ordinary or the special fire calls, never both.
bool specialKind(int32_t kind) { return kind == 9 || kind == 10 || (kind >= 73 && kind <= 75); }

// Fires the player's slot of the position when it holds a gun of the wanted family.
void firePosition(int position, bool special) {
    ActionDispatcher& d = actionDispatcher;
    if (position < 0 || position >= ACTIVE_ITEMS || !d.playerUnit) return;
    StuffObject* item = d.activeItems[position];
    // An empty position, an item that is not a gun (deviceClass other than 0) or a gun of the
    // other family is passed over silently, which lets the fire-all loops try every position.
    if (!item || item->deviceClass != 0 || specialKind(item->itemCode) != special) return;
    d.playerUnit->slots[position].fire();
}

}  // namespace

void ActionDispatcher::put_active_item(int position, StuffObject* item) {
    if (position < 0 || position >= ACTIVE_ITEMS) return;
    // The item is recorded before the gun test, so other devices occupy a position without
    // touching a weapon slot.
    activeItems[position] = item;
    if (!item || item->deviceClass != 0 || !playerUnit) return;
    playerUnit->slots[position].mount(item);
    if (Gamer && !gameObjectDispatcher.firstQuantFlag) ektCheckTabuTasks(EKT_TASK_EVENT_WEAPON_MOUNTED, 1, 0, 0);
}

void ActionDispatcher::unmount_item(StuffObject* item) {
    for (int i = 0; i < ACTIVE_ITEMS; ++i) {
        if (activeItems[i] != item || !item) continue;
        // Unmounted runs while the position and the weapon slot still hold the item; both are
        // cleared afterwards.
        item->Unmounted(playerUnit);
        activeItems[i] = nullptr;
        if (item->deviceClass == 0 && playerUnit) playerUnit->slots[i].unmount();
        item->slotIndex = -1;
        return;
    }
}

// Unlike unmount_item, this finds the slot through the item's own slotIndex and does not call
// Unmounted.
void ActionDispatcher::release_item(StuffObject* item) {
    if (!item) return;
    const int n = item->slotIndex;
    // Slot n is emptied only if it still holds this very item, so a gun mounted there since stays
    // in place.
    if (n >= 0 && n <= 2 && playerUnit && playerUnit->slots[n].item == item) playerUnit->slots[n].unmount();
    for (StuffObject*& active : activeItems) {
        if (active != item) continue;
        active = nullptr;
        break;
    }
    item->slotIndex = -1;
}

bool ActionDispatcher::has_gun(int position, bool special) const {
    for (int i = 0; i < ACTIVE_ITEMS; ++i) {
        // A negative position skips nothing and searches all eight; a position of 8 or more
        // matches none and gives false.
        if (position >= 0 && i != position) continue;
        const StuffObject* item = activeItems[i];
        if (item && item->deviceClass == 0 && specialKind(item->itemCode) == special) return true;
    }
    return false;
}

void ActionDispatcher::fire_position(int position) { firePosition(position, false); }
void ActionDispatcher::fire_special(int position) { firePosition(position, true); }

void ActionDispatcher::fire_all() {
    for (int i = 0; i < ACTIVE_ITEMS; ++i) firePosition(i, false);
}

void ActionDispatcher::fire_all_special() {
    for (int i = 0; i < ACTIVE_ITEMS; ++i) firePosition(i, true);
}

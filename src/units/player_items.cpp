// The interface's item commands for the player's vehicle: drop, use, deactivate and describe.
#include <string>

#include "core/language_flags.h"
#include "core/sin_tables.h"
#include "world/ai_message.h"
#include "core/sound_effects.h"
#include "world/interface_calls.h"
#include "units/action_dispatcher.h"
#include "units/release_object.h"
#include "units/tovrel_unit.h"
#include "units/unit_items.h"
#include "universe/diagen_model.h"
#include "universe/ekt_dolly.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_task.h"
#include "universe/ekt_values.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"
#include "world/items_dispatcher.h"
#include "world/local_map_process.h"

namespace {

// Carries out one interface command on an item of the player's vehicle. player_item_event chooses
// by command code: dropping and unmounting go through actionDispatcher, describing sends a text to
// the interface, and using branches again on the item's own code. The kinds that are spent by use
// end in useUp, while an item with no case of its own is put into an active slot.
// tabutask_description builds the text of a finished task letter from the world and task tables,
// and describe shows it.
constexpr int32_t REPAIR_ARMOR = 0xA0000;  // 10.0 in 16.16

// The two phrases of a completed tabutask's description, by the interface language.
const char* const taskDonePhrase[2] = {
    " tabutask complete\n",
    "\x82\xEB\xAF\xAE\xAB\xAD\xA5\xAD \xE2\xA0\xA1\xE3\xE2\xA0\xE1\xAA \xA8\xA7 \xED\xE1\xAA\xA5\xA9\xA2\xA0\n"};
const char* const sellPhrase[2] = {
    "sell it in the escave for ",
    "\n\x92\xA0\xAC \xA7\xA0 \xAD\xA5\xA3\xAE \xA4\xA0\xA4\xE3\xE2 "};

// The town whose task range holds the task number, or null.
const ektTown* taskTown(int task) {
    // Empty world slots and null towns are skipped, and the first match wins, escaves before spots
    // within a world. The range is half open: firstTask 10 with taskCount 5 covers tasks 10 to 14,
    // so 15 belongs to another town.
    for (int w = 0; w < 10; ++w) {
        const ektWorld* world = WorldTable[w];
        if (!world) continue;
        for (int i = 0; i < world->escaveCount; ++i) {
            const ektTown* t = world->escaves[i];
            if (t && task >= t->firstTask && task < t->firstTask + t->taskCount) return t;
        }
        for (int i = 0; i < world->spotCount; ++i) {
            const ektTown* t = world->spots[i];
            if (t && task >= t->firstTask && task < t->firstTask + t->taskCount) return t;
        }
    }
    return nullptr;
}

void describe(const StuffObject* item) {
    // A finished letter has its text built here; other items take theirs from diagenDispatcher. If
    // the item has no info, the dispatcher is null or the text comes back empty, nothing is shown.
    if (item->itemCode == ITEM_TASK_LETTER_DONE) {
        interfaceCalls.showMessage(tabutask_description(item).c_str());
        return;
    }
    int kind = 0, number = 0;
    const char* name = nullptr;
    const char* name2 = nullptr;
    if (!ektItemInfo(item->itemType, item->charges, kind, number, name, name2) || !diagenDispatcher) return;
    if (const dgText text = diagenDispatcher->getInventoryText(kind, number, name, name2))
        interfaceCalls.showMessage(text.get());
}

// The kinds whose use takes the item out of the vehicle: acid (four spots around the unit) and repair.
void useUp(TovrelUnit& unit, StuffObject* item) {
    if (item->itemCode == ITEM_ACID) {
        // Runs before discard_item because release_object picks the network id of the delete event
        // from the item's carrier. It also clears the touch events and unit targets that point at
        // the item.
        release_object(item, 1);
        static const int directions[3] = {0, 682, 1365};
        for (int a : directions) {
            // The table entries are 16.16, so the product is shifted back to whole units. The
            // shift rounds down: an entry of 56756 gives 34, but -56756 gives -35.
            const int dx = (40 * cosTable16[a]) >> 16, dy = (40 * sinTable16[a]) >> 16;
            localMapProcess.create_acid_spot(unit.x + dx, unit.y + dy, unit.z, 40, 60, 0, -16, 40);
        }
        localMapProcess.create_acid_spot(unit.x, unit.y, unit.z, 40, 60, 0, -16, 40);
        discard_item(unit, item);
        soundPlay(SOUND_ACID, 0, 0);
        return;
    }
    unit.armor += REPAIR_ARMOR;
    discard_item(unit, item);
}

}  // namespace

std::string tabutask_description(const StuffObject* item) {
    // The task number is the low 16 bits of charges, so it is never negative and the table lookup
    // below needs just an upper bound. Charges of 0x20005 mean task 5.
    const int task = item->charges & 0xFFFF;
    const ektTown* town = taskTown(task);
    const int lang = russianTexts ? 1 : 0;
    std::string text = town ? town->name : std::string();
    text += taskDonePhrase[lang];
    text += sellPhrase[lang];
    // A missing table, a number past its end or an empty entry gives a reward of 0, so the text
    // still ends in "0$".
    const int reward = TaskTable && task < TaskCount && TaskTable[task] ? TaskTable[task]->reward : 0;
    text += std::to_string(reward) + "$";
    return text;
}

void player_item_event(int code, StuffObject* item, int position) {
    TovrelUnit* unit = actionDispatcher.playerUnit;
    if (!unit || !item) return;
    switch (code) {
    case ACI_ITEM_DROP:
        // The unit and the dispatcher let go of the item before it is placed in the world. It
        // appears above the vehicle by three radii: with a radius of 20, 60 higher than unit->z.
        unit->ItemRemoved(item);
        actionDispatcher.release_item(item);
        item->DropFromUnit(unit->x, unit->y, unit->z + 3 * unit->radius, 1, -1, -1);
        break;
    case ACI_ITEM_UNMOUNT:
        // Clears the bit that the default use sets when it puts an item into an active slot.
        item->uiFlags &= ~4;
        actionDispatcher.unmount_item(item);
        break;
    case ACI_ITEM_DESCRIBE: describe(item); break;
    case ACI_ITEM_USE:
        switch (item->itemCode) {
        case ITEM_DOLLY_RADAR_READ:
            // The reading is wiped first, so that recompute_kind works on the emptied item and the
            // refresh shows the final state.
            item->param1 = 0;
            item->charges = 0;
            item->recompute_kind();
            interfaceCalls.refreshItem(item);
            break;
        case ITEM_DOLLY_RADAR:
            // The dolly radar reads only while the vehicle touches the terrain.
            if (unit->dynamicState & (DS_GROUND | DS_WHEEL | DS_STEER_WHEEL)) {
                int codes = 0, mask = 0;
                ektDollyRadar(unit->x, unit->y, codes, mask);
                item->take_dolly_reading(codes, mask);
                interfaceCalls.refreshItem(item);
            }
            break;
        case ITEM_AUTOPILOT:
            if (unit->Status & STATUS_COMPUTER_DRIVEN) {
                unit->Status &= ~STATUS_COMPUTER_DRIVEN;
                aiMessageQueue.post(AI_MSG_AUTOPILOT_OFF, 0, 255, 0);
            } else {
                unit->Status |= STATUS_COMPUTER_DRIVEN;
                aiMessageQueue.post(AI_MSG_AUTOPILOT_ON, 0, 255, 0);
            }
            break;
        case ITEM_ACID:
        case ITEM_REPAIR: useUp(*unit, item); break;
        default:
            // A position outside the active slots leaves before the flag is set, so an item is not
            // marked as mounted without a slot.
            if (position < 0 || position >= ACTIVE_ITEMS) return;
            item->uiFlags |= 4;
            actionDispatcher.put_active_item(position, item);
            break;
        }
        break;
    default: break;
    }
}

// The network side of weapons: the slot events of other players' units (class 2), the state record of a
// unit's second identifier (class 3), and the replay of announced shots by a remote unit's slots.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "world/game_lists.h"
#include "core/object_lists.h"
#include "core/sound_ids.h"
#include "lib/zurur/xreader.h"
#include "network/net_buffers.h"
#include "network/net_catalogue.h"
#include "network/net_connection.h"
#include "network/net_game_params.h"
#include "network/net_players.h"
#include "universe/player_cash.h"
#include "units/action_dispatcher.h"
#include "units/unit_net.h"
#include "units/tovrel_unit.h"
#include "units/car_exchange.h"
#include "units/leave_burst.h"
#include "units/unit_net.h"
#include "units/weapon_slot.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"
#include "world/items_dispatcher.h"

namespace {

// Applies the weapon and state events of other players and replays their shots on their units
// here. A slot event only records the item id and the announced shot count. weapon_slots_replay
// then mounts the matching gun from the unit's cargo and requests shots until the fired count
// catches up, and the normal fire step launches them. State records set energy and armour and
// trigger kills, exchanges, special shots and departures when their fields change.
constexpr int CREATE_CODE = 0x02;
constexpr int DELETE_CODE = 0x04;
constexpr int UPDATE_CODE = 0x08;
constexpr size_t SLOT_BODY_SIZE = 17;
// Four single bytes and four 32-bit times: 4 + 16 = 20.
constexpr size_t STATE_BODY_SIZE = 20;
// Rows of a network player entry kept for the slots of a unit not yet present.
enum { ROW_SLOT_ID = 0, ROW_ITEM_ID = 1, ROW_SHOTS = 2 };

// The unit of the active list whose identifier (or second identifier) is `id`, or null.
TovrelUnit* unitById(int32_t id, bool second) {
    // An id of 0 stands for none; without this check it would match a unit that has no identifier
    // yet.
    if (id == 0) return nullptr;
    for (BaseObject* p = actionDispatcher.tail; p; p = p->older) {
        TovrelUnit* u = static_cast<TovrelUnit*>(p);
        if ((second ? u->secondId : u->NetID) == id) return u;
    }
    return nullptr;
}

NetPlayer* playerOfClient(int client) {
    for (NetPlayer& p : net_player_list)
        if (p.clientId == client) return &p;
    return nullptr;
}

void putBodyCash() {
    // Same cash field as the one fire() writes for kind 7; the two must keep one layout.
    const uint32_t cash = static_cast<uint32_t>(aciCash);
    for (int i = 0; i < 4; ++i) net_own_body[4 + i] = static_cast<uint8_t>(cash >> (8 * i));
    net_send_player_body(&net_own_body);
}

}  // namespace

bool weapon_slot_receive(int code, int32_t id, XReader& body, int32_t age, int client) {
    if (code != UPDATE_CODE) return false;
    // The fields are read in the order send_update writes them, and all of them before the check,
    // so a short body changes nothing.
    const int32_t ownerId = body.s32();
    const uint8_t byte = body.u8();
    const int32_t itemId = body.s32();
    const int32_t shots = body.s32();
    const int32_t targetId = body.s32();
    // The byte becomes an array index below, so anything above 7 must be turned away here.
    if (body.failed() || byte > 7) return false;
    if (TovrelUnit* owner = unitById(ownerId, false)) {
        WeaponSlot& s = owner->slots[byte];
        s.netId = id;
        s.itemId = itemId;
        s.shotsAnnounced = shots;
        s.target = nullptr;
        // For a hidden or off-map unit, or an old event, the fired count jumps to the announced
        // one and nothing is replayed. Otherwise the gap stays: 3 fired and 5 announced leave two
        // shots to replay.
        if (owner->Visibility != 1 || (owner->Status & STATUS_OFF_MAP) || age >= NET_SHOT_REPLAY_AGE)
            s.shotsFired = shots;
        else
            s.target = unitById(targetId, false);
        return true;
    }
    NetPlayer* player = playerOfClient(client);
    if (!player) return false;
    // The unit is not in the list yet, so its slot data waits in the sender's player entry.
    player->rows[ROW_SLOT_ID][byte] = id;
    player->rows[ROW_ITEM_ID][byte] = itemId;
    player->rows[ROW_SHOTS][byte] = shots;
    return true;
}

void weapon_slot_net_event(const NetEventRecord& event) {
    XReader body = event.body();
    // The event's time is the peer's: the age is taken wide and held within int32 (a far one is simply old).
    const int64_t wide = int64_t(net_world_time) - event.time;
    // An event stamped ahead of the local time gets a negative age and so counts as fresh.
    const int32_t age = static_cast<int32_t>(std::clamp<int64_t>(wide, INT32_MIN, INT32_MAX));
    weapon_slot_receive(event.code, event.id, body, age, event.client);
}

bool tovrel_state_receive(int code, int32_t id, XReader& body) {
    TovrelUnit* unit = unitById(id, true);
    // A unit driven here is the authority on its own state, so a record from outside must not
    // overwrite it.
    if (!unit || (unit->Status & (STATUS_DRIVEN_HERE | STATUS_REMOVE))) return false;
    if (code == DELETE_CODE) {
        unit->Status |= STATUS_REMOVE;
        return true;
    }
    if (code != CREATE_CODE && code != UPDATE_CODE) return false;
    // Checked before anything is read or set, so a short record leaves the unit as it was.
    if (body.remaining() < STATE_BODY_SIZE) return false;
    const uint8_t device = body.u8();
    const uint8_t levels = body.u8();
    const uint8_t attacker = body.u8();
    const uint8_t partner = body.u8();
    int32_t times[4];
    for (int32_t& t : times) t = body.s32();
    if (body.failed()) return false;
    const int32_t now = net_world_time;

    unit->keptDeviceByte = device;
    // Each level is four bits, energy in the low half and armour in the high half. With a maximum
    // of 301 a step is 20, so level 7 gives 140 and level 15 gives 300. The division comes first,
    // so a maximum of 310 also ends at 300.
    unit->energy = (unit->maxEnergy - 1) / 15 * (levels & 0xF);
    unit->armor = (unit->maxArmor - 1) / 15 * (levels >> 4);

    // Only a change of attacker counts, so repeated records with the same one do not credit the
    // kill again.
    if (attacker != unit->killerClient) {
        unit->killerClient = attacker;
        if (attacker == net_client_id) {
            net_stat_event(NET_STAT_KILL);
            if (net_game_params.gameType == NET_GAME_KILLS) {
                // Without a car the type is -1, which the range check below rejects, so no price
                // is added.
                const int type = unit->tovrel && unit->tovrel->car ? unit->tovrel->car->type : -1;
                if (MechosTypeTable && type >= 0 && type < MechosTypeCount && MechosTypeTable[type])
                    aciCash += MechosTypeTable[type]->price;
            }
            putBodyCash();
        }
    }
    // As above, only a change acts. The partner byte naming this client starts the exchange here.
    if (partner != unit->exchangeByte) {
        unit->exchangeByte = partner;
        if (partner == net_client_id && actionDispatcher.playerUnit)
            tovrel_exchange_start(*unit);
        else if (partner == 0) {
            // The other side has finished or given up: the whole exchange ends here too.
            unit->exchangePartner = nullptr;
            unit->exchangeState = 0;
        }
    }
    // A special shot of the other player, fresh enough and not faster than the car allows: it is replayed here.
    const int64_t shotAge = int64_t(times[0]) - now;
    // The shot must lie within 5 seconds of the local time, either way. With a wait time of 100
    // the limit is 5100 / 256 = 19, so the counter must have reached 20.
    if (!(unit->Status & STATUS_OFF_MAP) && unit->Visibility == 1 && shotAge < 1280 && shotAge > -1280 &&
        unit->specialShotCounter > WeaponWaitTime * 51 / 256)
        unit->special_shot(SOUND_SHOT0);
    unit->stateTimes[0] = times[0];
    unit->stateTimes[1] = times[1];
    unit->stateTimes[2] = times[2];
    // The leave time is stored even when it is too old to show, so the same departure is not
    // handled twice. The window of 1535 units is just under 6 seconds.
    if (times[3] != unit->lastLeaveTime) {
        unit->lastLeaveTime = times[3];
        unit->stateTimes[3] = times[3];
        const int64_t d = int64_t(times[3]) - now;
        if (d <= 1535 && d >= -1535) {
            unit->collisionsOn = 0;
            unit->switch_analysis(1);
            tovrel_leave_burst(*unit);
        }
    }
    return true;
}

void tovrel_net_event(const NetEventRecord& event) {
    XReader body = event.body();
    tovrel_state_receive(event.code, event.id, body);
}

void weapon_slots_replay(TovrelUnit& unit) {
    for (WeaponSlot& s : unit.slots) {
        if (!s.owner) continue;
        // The announced item differs from the mounted one. unmount zeroes itemId, so the announced
        // id is saved and put back for the mounting step below.
        if (s.item && s.itemId != s.item->NetID) {
            const int32_t id = s.itemId;
            s.unmount();
            s.itemId = id;
        }
        if (!s.item && s.itemId) {
            // If the item is not in the cargo yet, itemId stays set and the search runs again on
            // the next call.
            if (StuffObject* carried = unit.find_item_by_id(s.itemId)) {
                const int32_t id = s.itemId, announced = s.shotsAnnounced;
                s.mount(carried);
                s.itemId = id;
                // mount zeroes the counters. Setting both to the announced value keeps later shots
                // in step and skips those announced before the gun was mounted.
                s.shotsAnnounced = s.shotsFired = announced;
            }
        }
        // Each replayed shot waits until the slot is ready again, so a backlog is worked off at
        // the gun's own reload rate.
        if (!s.bulletType || s.state != SLOT_READY || s.shotsFired >= s.shotsAnnounced) continue;
        // While the unit is disguised or without collisions its shots are held back, not dropped,
        // since shotsFired does not advance.
        if (unit.disguiseFlag || !unit.collisionsOn) continue;
        ++s.shotsFired;
        s.target = nullptr;
        // The request takes the same launch path as a local shot, but no charges are used here.
        s.state = SLOT_SHOT_REQUESTED;
        weapon_shot_sound(weapon_replay_sound(s.item ? s.item->itemCode : 0), unit);
    }
}

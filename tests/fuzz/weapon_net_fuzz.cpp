// Fuzz target of the weapons' network events: the first byte picks the receiver (even: a slot event, odd: a
// state record) and the event code, the next two bytes the event's age, the rest is the body. A slot event
// changes only the slot its byte names (0 to 7) of the one present unit, or the player entry of client 2; a
// short body changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/object_lists.h"
#include "lib/zurur/xreader.h"
#include "network/net_players.h"
#include "network/network_state.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/units_state.h"
#include "units/weapon_slot.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

constexpr int32_t OWNER_ID = 0x04090001;

void run(TovrelUnit& unit, const uint8_t* data, size_t size) {
    for (int i = 0; i < 8; ++i) unit.slots[i].init(i, &unit, static_cast<uint8_t>(i));
    unit.Status = 0;
    unit.Visibility = data[0] & 0x80 ? 1 : 0;
    const int code = (data[0] >> 1) & 0x0F;
    const int32_t age = data[1] | data[2] << 8;
    XReader body(data + 3, size - 3);
    if (data[0] & 1) {
        const bool applied = tovrel_state_receive(code, unit.secondId, body);
        if (applied && code != 4) {
            check(size - 3 >= 20);
            check(unit.energy >= 0 && unit.energy <= 1500 && unit.armor >= 0 && unit.armor <= 3000);
        }
        return;
    }
    const bool applied = weapon_slot_receive(code, 0x04020001, body, age, 2);
    if (!applied) {
        for (const WeaponSlot& s : unit.slots) check(s.netId == 0 && s.shotsAnnounced == 0 && s.target == nullptr);
        return;
    }
    check(size - 3 >= 17);
    check(data[3 + 4] <= 7);
    int changed = 0;
    for (const WeaponSlot& s : unit.slots) changed += s.netId != 0;
    check(changed <= 1);
    check(unit.slots[data[3 + 4]].target == nullptr || unit.slots[data[3 + 4]].target == &unit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > 256) return 0;
    // Every input starts from the state at program start (no unit, no player, empty network buffers), so that
    // nothing an earlier input left decides what this one does.
    unitsStateReset();
    networkStateReset();
    auto owned = std::make_unique<TovrelUnit>();
    TovrelUnit& unit = *owned;
    unit.NetID = OWNER_ID;
    unit.secondId = (OWNER_ID & ~NID_CLASS_MASK) | (NETCLASS_UNIT_SECOND << 16);
    unit.maxEnergy = 1501;
    unit.maxArmor = 3001;
    actionDispatcher.connect(&unit);
    NetPlayer p;
    p.clientId = 2;
    net_player_list = {p};
    run(unit, data, size);
    unitsStateReset();
    networkStateReset();
    return 0;
}


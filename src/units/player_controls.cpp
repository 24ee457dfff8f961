// The player's weapon and device keys, polled once a frame, and the special shot of the cars that have one.
#include <cstdio>
#include <cstdlib>

#include "core/language_flags.h"
#include "core/math3d.h"
#include "world/game_lists.h"
#include "world/ai_message.h"
#include "terrain/map_geometry.h"
#include "core/sound_effects.h"
#include "core/controls.h"
#include "world/interface_calls.h"
#include "network/net_clock.h"
#include "network/net_connect.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/unit_items.h"
#include "world/bullet_control.h"
#include "world/bullet_object.h"
#include "world/items_dispatcher.h"
#include "world/location_engine.h"

int32_t spyKeyLatch = 0;
int32_t fireKeyLatch = 0;

const char* no_gun_text(int position) {
    // English and Russian (code page 866): "No gun in slot N" and "No gun mounted".
    static char line[64];
    const bool russian = russianTexts != 0;
    if (position < 0) return russian ? "\x8D\xA5\xE2 \xAE\xE0\xE3\xA6\xA8\xEF" : "No gun mounted";
    std::snprintf(line, sizeof line, "%s%d",
                  russian ? "\x8D\xA5\xE2 \xAE\xE0\xE3\xA6\xA8\xEF \xA2 \xA3\xAD\xA5\xA7\xA4\xA5 " : "No gun in slot ",
                  position + 1);
    return line;
}

namespace {

constexpr int32_t REPAIR_ARMOR = 0xA0000;  // 10.0 in 16.16
constexpr int SPECIAL_SHOT_KIND = 9;       // the tenth record of the shot kinds
constexpr int SPECIAL_SHOT_REACH = 64;

bool held(int action) { return controls_action_pressed(action) != 0; }

// A fire key (bit 0 to 2: keys 1 to 3, bit 3: Ctrl) that goes down while it has no gun to fire shows the line of
// its position in the main info panel; the latch keeps a held key from showing it again.
void noGunLine(int bit, bool down, bool armed, int position) {
    const int32_t mask = 1 << bit;
    if (!down) {
        fireKeyLatch &= ~mask;
        return;
    }
    if (fireKeyLatch & mask) return;
    fireKeyLatch |= mask;
    if (!armed) interfaceCalls.showInfoLine(no_gun_text(position));
}

// Action 33, on the frame its key goes down: the spy item into the first active position, the item there back
// to the cargo display.
void spyKey(TovrelUnit& unit) {
    ActionDispatcher& d = actionDispatcher;
    StuffObject* first = nullptr;
    for (StuffObject* active : d.activeItems)
        if (active) {
            first = active;
            break;
        }
    StuffObject* spy = unit.find_item(ITEM_SPY);
    if (!first) {
        if (spy) interfaceCalls.sendEvent(ACI_EVENT_EQUIP_ITEM, spy, 0);
        return;
    }
    interfaceCalls.sendEvent(ACI_EVENT_REMOVE_ITEM, first, 0);
    if (first->itemCode != ITEM_SPY && spy) interfaceCalls.sendEvent(ACI_EVENT_EQUIP_ITEM, spy, 0);
    interfaceCalls.sendEvent(ACI_EVENT_PUT_ITEM, first, 0);
}

// Action 19: the spy marker moves to the next candidate.
void nextSpyTarget() {
    ActionDispatcher& d = actionDispatcher;
    if (d.spyCount <= 0) {
        d.spyTarget = nullptr;
        d.spyIndex = -1;
        return;
    }
    const int count = d.spyCount < SPY_CANDIDATES ? d.spyCount : SPY_CANDIDATES;
    d.spyIndex = d.spyIndex < 0 ? 0 : (d.spyIndex + 1) % count;
    d.spyTarget = d.spyCandidates[d.spyIndex];
}

}  // namespace

void TovrelUnit::player_controls() {
    ActionDispatcher& d = actionDispatcher;
    if (held(30)) {
        if (StuffObject* kit = find_item(ITEM_REPAIR)) {
            armor += REPAIR_ARMOR;
            discard_item(*this, kit);
        }
    }
    if (held(33)) {
        if (!spyKeyLatch) {
            spyKeyLatch = 1;
            spyKey(*this);
        }
    } else {
        spyKeyLatch = 0;
    }
    if (!held(13)) {
        d.spaceLatch = 1;
    } else if (d.spaceLatch && !threall_open) {
        actionRequest = 1;
        d.spaceLatch = 0;
    }
    if (held(17)) d.fire_all_special();
    if (held(14)) d.fire_position(0);
    if (held(15)) d.fire_position(1);
    if (held(16)) d.fire_position(2);
    for (int k = 0; k < 3; ++k) noGunLine(k, held(14 + k), d.has_gun(k, false), k);
    noGunLine(3, held(18), (carFlags & 0x1) || d.has_gun(-1, false), -1);
    if (held(18)) {
        if (carFlags & 0x1) {
            if (specialShotCounter > WeaponWaitTime * 51 / 256) special_shot(SOUND_SHOT);
        } else {
            d.fire_all();
        }
    }
    if (held(19)) nextSpyTarget();
    if ((Status & STATUS_DRIVEN_HERE) && (Status & STATUS_COMPUTER_DRIVEN)) {
        bool driving = held(13);
        for (int a = 1; a <= 10 && !driving; ++a) driving = held(a);
        if (driving) {
            Status &= ~STATUS_COMPUTER_DRIVEN;
            aiMessageQueue.post(AI_MSG_AUTOPILOT_OFF, 0, 255, 0);
        }
    }
}

void TovrelUnit::special_shot(int sound) {
    specialShotCounter = 0;
    const Int3 from(x, y, z);
    const Int3 to(static_cast<int>(x + A_l2g(0, 1) * SPECIAL_SHOT_REACH) & 2047,
                  static_cast<int>(y + A_l2g(1, 1) * SPECIAL_SHOT_REACH) & (MapRowMask ? MapRowMask : 0x7FFFFFFF),
                  static_cast<int>(z + A_l2g(2, 1) * SPECIAL_SHOT_REACH));
    if (bulletTypes && bulletTypeCount > SPECIAL_SHOT_KIND) {
        if (BulletObject* b = bulletList.create_bullet())
            b->launch(from, to, nullptr, bulletTypes[SPECIAL_SHOT_KIND], this, speed);
    }
    const TovrelUnit* player = actionDispatcher.playerUnit;
    soundPlay(static_cast<SoundID>(sound), 0, player ? wrapDX(player->x - x) : 0);
    if (net_game_on) {
        stateTimes[0] = net_time();
        sendRequest = 1;
    }
}

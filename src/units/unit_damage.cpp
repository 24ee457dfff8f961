// Damage of a vehicle: hits (energy first, then armor), collision damage (armor only), the credit for a kill and
// the blast of a destroyed vehicle on the units around it.
#include <cmath>

#include "core/math3d.h"
#include "terrain/map_geometry.h"
#include "core/sound_effects.h"
#include "core/sound_ids.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"
#include "universe/ekt_tabu_tasks.h"
#include "universe/universe_state.h"

namespace {

// The colour of a unit's universe car, -1 without one.
int car_colour(const TovrelUnit& unit) {
    return unit.tovrel && unit.tovrel->car ? unit.tovrel->car->colour : -1;
}

}  // namespace

int network_kill_credited(const TovrelUnit& victim, const TovrelUnit& attacker) {
    // Two units without a universe car both give -1 and so count as the same colour.
    const bool sameColour = car_colour(victim) == car_colour(attacker);
    switch (net_game_params.gameType) {
    case NET_GAME_CHECKPOINTS: return 1;
    // A same-colour kill loses its credit only while second is nonzero; with second at 0, colour
    // does not matter. The wares game applies the same rule through fifth.
    case NET_GAME_KILLS: return !(net_game_params.second != 0 && sameColour);
    case NET_GAME_WARES: return !(net_game_params.fifth != 0 && sameColour);
    default: return 0;
    }
}

// The network credit of a kill by a vehicle: the attacker's client number is kept as the killer.
static void credit_network_kill(TovrelUnit& victim, GeneralObject* attacker) {
    // Only vehicles earn credit, and the ID test is what makes the cast below valid. When the
    // credit is refused, killerClient keeps its former value.
    if (!net_game_on || !attacker || attacker->ID != ID_TOVREL) return;
    const auto& a = *static_cast<const TovrelUnit*>(attacker);
    if (network_kill_credited(victim, a)) victim.killerClient = (static_cast<uint32_t>(a.NetID) & NID_CLIENT_MASK) >> 26;
}

// A unit the player destroyed: the flag, the universe's kill count and the dominance.
static void player_kill(TovrelUnit& victim) {
    victim.killedByPlayer = 1;
    ++PlayerKills;
    ektTovrelKilled(victim.tovrel);
}

// In a network game each client changes the energy and armor of its own vehicle alone, so the code
// after the own branch runs only in a single game.
void TovrelUnit::hit(int32_t damage, GeneralObject* attacker) {
    const TovrelUnit* player = actionDispatcher.playerUnit;
    const bool own = (Status & STATUS_DRIVEN_HERE) != 0;
    if (player && inView) {
        if (attacker) {
            soundPlay(SOUND_HIT, 0, wrapDX(x - player->x));
        } else if (own) {
            soundPlay(SOUND_DAMAGE, 0, 0);
        } else if (net_game_on) {
            return;
        }
    }
    if (net_game_on && !own) return;

    // Equal sizes leave the damage as it is, which also keeps the divisor from being zero.
    const double s1 = scale_size_copy, s = scale_size;
    if (s != s1) damage = round_to_int(damage * 2.0 * s1 / (s1 - s));

    const int32_t armorBefore = armor;
    // Damage that the energy cannot absorb carries over to the armor: energy 30, armor 100 and
    // damage 50 give energy -20, then armor 80 and energy 0.
    energy -= damage;
    if (energy < 0) {
        armor += energy;
        energy = 0;
    }
    // True only for the hit that takes the armor from above zero to zero or below, so later hits
    // on the wreck earn no second kill.
    const bool destroyed = armorBefore > 0 && armor <= 0;
    if (destroyed && attacker) credit_network_kill(*this, attacker);

    if (own) {
        if (armor < 0) armor = 0;
        return;
    }
    // From here on only hits by the player's own vehicle count. A non-null attacker equal to
    // player also proves that player is not null.
    if (!attacker || attacker != player || !(player->Status & STATUS_DRIVEN_HERE)) return;

    // v gathers the facts to report for tasks, and each taskFlags bit lets its group be reported
    // once per vehicle. A first hit with raceState 2, car flag 1 and colour 1 starts v at 512 + 8
    // + 32 = 552.
    int32_t v = 0;
    if (!(taskFlags & 0x10)) {
        taskFlags |= 0x10;
        static const int32_t raceBits[5] = {0, 256, 512, 1024, 2048};
        if (raceState >= 1 && raceState <= 4) v = raceBits[raceState];
        if (carFlags & 0x1) v |= 8;
        static const int32_t colourBits[3] = {16, 32, 64};
        const int colour = car_colour(*this);
        if (colour >= 0 && colour <= 2) v |= colourBits[colour];
    }
    if ((copter_height != 0 || z > 300) && !(taskFlags & 8)) {
        v |= 2;
        taskFlags |= 8;
    }
    if (raceState != 0 && !(taskFlags & 4)) {
        v |= 4;
        taskFlags |= 4;
    }
    if (has_mounted_kind() && !(taskFlags & 2)) {
        v |= 1;
        taskFlags |= 2;
    }
    if (v != 0) ektCheckTabuTasks(EKT_TASK_EVENT_VEHICLE_HIT, v, 0, 0);
    if (destroyed) player_kill(*this);
}

// Collision damage bypasses the energy and, unlike hit, clamps the armor at zero for every unit it
// changes.
void TovrelUnit::Damage(int damage, GeneralObject* other) {
    const bool own = (Status & STATUS_DRIVEN_HERE) != 0;
    if (net_game_on && !own) return;
    if (own && !(taskFlags & 1)) {
        ektCheckTabuTasks(EKT_TASK_EVENT_DAMAGE, 1, 0, 0);
        taskFlags |= 1;
    }
    const int32_t armorBefore = armor;
    armor -= damage;
    if (armor < 0) armor = 0;
    // Credit needs the step from positive armor to zero and a known other party.
    if (!(armorBefore > 0 && armor == 0) || !other) return;
    credit_network_kill(*this, other);
    const TovrelUnit* player = actionDispatcher.playerUnit;
    if (other == player && (player->Status & STATUS_DRIVEN_HERE)) player_kill(*this);
}

void TovrelUnit::area_damage() {
    // Push and damage fall off linearly to nothing at five radii. With radius 30 and maxEnergy
    // 1000, R is 150 and perUnit is 6; a unit at distance 50 gets power 100 * 30 / 150 = 20 and a
    // hit of 600.
    const int32_t R = 5 * BaseObject::radius;
    if (R <= 0) return;  // a unit without size reaches nobody
    const int32_t perUnit = maxEnergy / R;
    for (BaseObject* p = actionDispatcher.tail; p; p = p->older) {
        if (p == this || p->ID != ID_TOVREL) continue;
        auto* other = static_cast<TovrelUnit*>(p);
        if (!other->inView) continue;
        const double dx = wrapDX(other->x - x), dy = wrapDY(other->y - y), dz = other->z - z;
        const int32_t D = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy + dz * dz));
        if (D >= R) continue;
        other->push(Real3(dx, dy, dz), (R - D) * 30 / R, 0);
        // The null attacker means that a vehicle destroyed by the blast counts as nobody's kill.
        other->hit((R - D) * perUnit, nullptr);
    }
}

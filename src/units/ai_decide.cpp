// The computer driver's decisions: the AI step of every frame, the decision step, the reaction to another unit
// with its four scores, the contacts and the release of targets on objects that go away.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/current_world.h"
#include "core/game_random.h"
#include "terrain/map_geometry.h"
#include "terrain/fixed_tables.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/ai_contact_index.h"
#include "units/tovrel_unit.h"
#include "units/unit_sight_grid.h"
#include "units/weapon_slot.h"
#include "units/unit_matrix.h"
#include "units/units_state.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_values.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"
#include "world/sky_farmer.h"
#include "world/items_dispatcher.h"
#include "world/sensor_data.h"
#include "world/vlc_tables.h"

namespace {

int64_t sq(int64_t v) { return v * v; }

// A score is its base inside the window, 0 outside (a negative bound is no bound; the bounds are inclusive).
float windowed(float base, int32_t t, int32_t up, int32_t down) {
    return ((t < down && down >= 0) || (t > up && up >= 0)) ? 0.0f : base;
}

// An angle difference brought to -2047..2048.
int32_t signedAngle(int32_t a) {
    a &= 4095;
    return a > 2048 ? a - 4096 : a;
}

// The unit contacts of one driver by the unit they are about, for its contact scan: an open-addressed table of
// the contact pointers, rebuilt per scan in storage kept from scan to scan. The keys are only compared, never
// followed, so a contact whose unit has gone meanwhile is harmless.
class UnitContactIndex {
public:
    void build(const AiContactList& list) {
        // Sized from the nodes themselves, not the list's count: the table always keeps free slots, so no probe
        // can run round it without end.
        size_t nodes = 0;
        for (const AiContact* c = list.head; c; c = c->next) ++nodes;
        size_t size = 16;
        while (size < 2 * nodes + 2) size *= 2;
        if (slots_.size() < size) slots_.resize(size);
        mask_ = size - 1;
        std::fill(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(size), nullptr);
        // From the head: the first contact of a unit is the one the list search finds.
        for (AiContact* c = list.head; c; c = c->next) {
            if (c->type != AI_CONTACT_UNIT || c->object) continue;
            size_t i = hash(c->other);
            while (slots_[i] && slots_[i]->other != c->other) i = (i + 1) & mask_;
            if (!slots_[i]) slots_[i] = c;
        }
    }
    AiContact* find(const GeneralObject* other) const {
        for (size_t i = hash(other); slots_[i]; i = (i + 1) & mask_)
            if (slots_[i]->other == other) return slots_[i];
        return nullptr;
    }

private:
    size_t hash(const GeneralObject* p) const {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask_;
    }
    std::vector<AiContact*> slots_;
    size_t mask_ = 0;
};

UnitContactIndex unitContactIndex;

}  // namespace

bool aiContactIndexOn = true;

int32_t duel_balance(const TovrelUnit& unit, const TovrelUnit& enemy) {
    const int64_t r1 = unit.damageRate, r2 = matrix_damage_rate(enemy);
    const int64_t armorDifference = int64_t(unit.armor) - enemy.armor;
    const bool enemySlots = enemy.slotLayout && enemy.slotLayout->slotCount > 0;
    auto clamp32 = [](int64_t v) { return static_cast<int32_t>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v); };
    if (!enemySlots) return r1 > 0 ? 1 : clamp32(armorDifference);
    const int64_t h1 = int64_t(unit.armor) + unit.energy, h2 = int64_t(enemy.armor) + enemy.energy;
    if (r1 > 0) return r2 == 0 ? 1 : clamp32(h1 / r2 - h2 / r1);
    return r2 > 0 ? clamp32(-h1 / r2) : clamp32(armorDifference);
}

void TovrelUnit::add_contact(int32_t type, GeneralObject* object, GeneralObject* other) {
    for (AiContact* c = contacts.head; c; c = c->next) {
        if (c->type == type && c->object == object && c->other == other) {
            c->active = 1;
            return;
        }
    }
    contacts.push(type, object, other);
    if (type == AI_CONTACT_ITEM) {
        AiEvent* e = moveTargets.add(AI_EVENT_ITEM, object, 0, nullptr, 0, 0);
        e->relocationCount = targetRelocationLimit;
    }
}

void TovrelUnit::raise_contact(GeneralObject* other, int32_t amount, int kind) {
    const int32_t caps[4] = {aiMaxFrontCollision, aiMaxBackCollision, aiMaxSideCollision, aiMaxAttack};
    if (kind < 0 || kind > 3) return;
    for (AiContact* c = contacts.head; c; c = c->next) {
        if (c->other != other) continue;
        if (c->threat < caps[kind]) c->threat += amount;
        return;
    }
}

void TovrelUnit::release_item_targets(GeneralObject* item) {
    for (AiEvent* e = moveTargets.head; e; e = e->next)
        if (e->object == item) e->flags |= AI_EVENT_DONE;
    for (AiContact* c = contacts.head; c; c = c->next)
        if (c->object == item) c->active = 0;
}

void TovrelUnit::release_unit_targets(GeneralObject* unit) {
    for (AiEventList* list : {&moveTargets, &attackTargets})
        for (AiEvent* e = list->head; e; e = e->next)
            if (e->object == unit) e->flags |= AI_EVENT_DONE;
    for (AiContact* c = contacts.head; c; c = c->next)
        if (c->object == unit || c->other == unit) c->active = 0;
}

void TovrelUnit::ai_step() {
    ai_quant();
    const bool requested = wayRequest != 0;
    if (wayRequest == 2)
        direct_drive_step();
    else
        request_step();
    if (requested) targetCheckMode = 2;
    for (AiEvent* e = moveTargets.head; e; e = e->next)
        if (!(e->flags & AI_EVENT_DONE)) target_quant(e);
    for (AiEvent* e = attackTargets.head; e; e = e->next)
        if (!(e->flags & AI_EVENT_DONE)) attack_event(e);
    auto dropped = [this](AiEvent* e) {
        if (e == townEvent) {
            townEvent = nullptr;
            aiTargetType = 0;
            aiTargetObject = nullptr;
        }
    };
    moveTargets.remove_done(dropped);
    attackTargets.remove_done(dropped);
}

void TovrelUnit::ai_quant() {
    unit_sight_moved(this);  // the sight grid's cell of the unit where it stands now
    ai_keep_memories();
    if (!outOfAmmo) check_ammo();
    ai_seek_repair();
    if (aiMode == 5) ai_collect();
    ai_scan_contacts();
    ai_check_position();
    ai_check_blocked();
    ai_weigh_contacts();
    ai_take_touches();
    ai_renew_target();
}

// The status word and the memories of the frame.
void TovrelUnit::ai_keep_memories() {
    aiStatus = 0x24;
    if (dynamicState & DS_WALL_IMPULSE)
        impactMemory = 10;
    else if (impactMemory > 0)
        --impactMemory;
    if (averageSpeed >= -9 && averageSpeed <= 9)
        slowMemory = 40;
    else if (slowMemory > 0)
        --slowMemory;
    if (alarmTimer > 0) --alarmTimer;
    if (attackStamp > 0) attackStamp = 0;
}

// Below the armour threshold the nearest repair station becomes a target, once.
void TovrelUnit::ai_seek_repair() {
    if (!repairFlag && armor < armorThreshold) {
        if (SensorDataType* station = find_nearest_sensor(y, 8)) {
            bool known = false;
            for (AiEvent* e = moveTargets.head; e && !known; e = e->next) known = e->object == station;
            if (!known) {
                AiEvent* e = moveTargets.add(AI_EVENT_SENSOR, station, 0, nullptr, 0, AI_EVENT_NEAR);
                e->relocationCount = targetRelocationLimit;
                repairFlag = 1;
            }
        }
    }
}

// The collector counts the race items of its cargo and starts over when it has enough.
void TovrelUnit::ai_collect() {
    const int32_t kind = CurrentCycle == 1 ? ITEM_RACE_1B : CurrentCycle == 2 ? ITEM_RACE_1A : -1;
    int64_t sum = 0;
    int guard = 0;
    for (StuffObject* item = cargo; item && guard < 4096; item = item->cargoNext, ++guard)
        if (item->itemCode == kind) sum += item->charges;
    if (skyFarmerList.count == 0) sum = cargoThreshold;
    cargoSum = static_cast<int32_t>(sum > INT32_MAX ? INT32_MAX : sum);
    if (cargoSum >= cargoThreshold && previousCargoSum < cargoThreshold) {
        for (AiEvent* e = moveTargets.head; e; e = e->next) e->flags |= AI_EVENT_DONE;
        if (tovrel) tovrel->retarget();
        choose_target();
    }
    previousCargoSum = cargoSum;
}

// The contact scan: the views grow, and now and then the units and wanted items in sight are listed.
void TovrelUnit::ai_scan_contacts() {
    bool scan = false;
    if (Visibility == 1) {
        scan = gameRandom(4) == 0;
        if (copterItem && alarmTimer == 0) aiStatus |= 8;
    } else if (Visibility == 0) {
        scan = gameRandom(8) == 0;
    }
    flight = (aiStatus & 8) ? 1 : 0;
    // Each contact on its own: the pool's slots in memory order, not a walk from node to node.
    const int32_t maxView = aiMaxView, addView = aiAddView;
    contacts.for_each_unordered([&](AiContact& c) {
        if (c.threat < maxView) c.threat += addView;
    });
    if (scan) {
        contacts.for_each_unordered([](AiContact& c) { c.active = 0; });
        // A unit seen again finds its contact through the index instead of a walk of the list: one walk of the
        // list per scan, not one per unit in sight. Each unit is in the dispatcher's list once, so the contacts
        // pushed during the walk are never looked up again.
        if (aiContactIndexOn) unitContactIndex.build(contacts);
        auto seen = [this](TovrelUnit* other) {
            if (!aiContactIndexOn)
                add_contact(AI_CONTACT_UNIT, nullptr, other);
            else if (AiContact* c = unitContactIndex.find(other))
                c->active = 1;
            else
                contacts.push(AI_CONTACT_UNIT, nullptr, other);
        };
        // The units in sight come from the dispatcher's sight grid (the same units in the list's order) when it
        // holds this list and the driver stands on the map; else from the walk of the list.
        if (aiContactGridOn && unitSightGrid.sync() && unitSightGrid.cell_of(x, y) >= 0) {
            for (int32_t entry : unitSightGrid.search(this, x, y, unitSight)) {
                TovrelUnit* other = unitSightGrid.units[static_cast<size_t>(entry)];
                if (other->collisionsOn && other->cloak == 1) seen(other);
            }
        } else {
            for (BaseObject* p = actionDispatcher.tail; p; p = p->older) {
                auto* other = static_cast<TovrelUnit*>(p);
                if (other == this || !other->collisionsOn || other->cloak != 1) continue;
                if (std::llabs(track_dx(int64_t(other->x) - x)) < unitSight &&
                    std::llabs(track_dy(int64_t(other->y) - y)) < unitSight)
                    seen(other);
            }
        }
        if (wantedKind[0] >= 0 || wantedKind[1] >= 0) {
            for (BaseObject* p = itemsDispatcher.tail; p; p = p->older) {
                if (p->ID != ID_ITEM) continue;
                auto* item = static_cast<StuffObject*>(p);
                if (item->itemCode != wantedKind[0] && item->itemCode != wantedKind[1]) continue;
                if (std::llabs(track_dx(int64_t(item->x) - x)) < itemSight &&
                    std::llabs(track_dy(int64_t(item->y) - y)) < itemSight)
                    add_contact(AI_CONTACT_ITEM, item, nullptr);
            }
        }
    }
}

// The stuck count and whether the target is near.
void TovrelUnit::ai_check_position() {
    // The stuck count.
    if (std::llabs(track_dx(int64_t(x) - stuckX)) > stuckDistance || std::llabs(track_dy(int64_t(y) - stuckY)) > stuckDistance) {
        stuckCounter = 0;
        stuckX = x;
        stuckY = y;
    } else {
        ++stuckCounter;
    }

    // Near the target.
    if (std::llabs(track_dx(int64_t(targetLink.x) - x)) < radius && std::llabs(track_dy(int64_t(targetLink.y) - y)) < radius)
        aiStatus |= 0x100;
}

// Three probes ahead; two stopping in terrain of type 7 mean blocked.
void TovrelUnit::ai_check_blocked() {
    if (Visibility == 1 && vMap) {
        int hits = 0;
        const Int3 from(x, y, z);
        for (int side : {0, 1, -1}) {
            const double lx = side * radius, ly = probeDistance;
            Int3 a = from;
            const Int3 b(x + static_cast<int>(std::lround(A_l2g(0, 0) * lx + A_l2g(0, 1) * ly)),
                         y + static_cast<int>(std::lround(A_l2g(1, 0) * lx + A_l2g(1, 1) * ly)),
                         z + static_cast<int>(std::lround(A_l2g(2, 0) * lx + A_l2g(2, 1) * ly)));
            uint8_t height = 0;
            if (trace_segment(a, b) && terrain_type_is(a.x, a.y, 0, height, 7)) ++hits;
        }
        if (hits >= 2) aiStatus |= 0x80;
    }
}

// The threats of the units in contact, and the reaction to each.
void TovrelUnit::ai_weigh_contacts() {
    contacts.remove_inactive();
    for (AiContact* c = contacts.head; c; c = c->next) {
        if (c->type != AI_CONTACT_UNIT || !c->other) continue;
        if (gameRandom(Visibility == 1 ? 4 : 8) != 0) continue;
        auto* other = static_cast<TovrelUnit*>(c->other);
        if (c->threat > aiMainLevel) c->threat += aiDeltaLevel;
        if (alarmTimer > 0) {
            if (c->threat < aiMaxAlarm) c->threat += aiAddAlarm;
        } else if (duel_balance(*this, *other) < 0) {
            alarmTimer = 50;
        }
        react_to_unit(other, c->threat);
    }
}

// The touches of the previous frame: items taken and contacts.
void TovrelUnit::ai_take_touches() {
    const ActionDispatcher& d = actionDispatcher;
    const int side = d.touchPrevSide;
    const int taken = std::min<int32_t>(d.touchCounts[side][TOUCH_ITEM_TAKEN], TOUCH_QUEUE_SIZE);
    for (int i = 0; i < taken; ++i) {
        const TouchEvent& t = d.touches[side][TOUCH_ITEM_TAKEN][i];
        if (!t.valid || t.source != this) continue;
        bool targeted = false;
        for (AiEvent* e = moveTargets.head; e && !targeted; e = e->next) targeted = e->object == t.target;
        if (targeted)
            for (AiEvent* e = moveTargets.head; e; e = e->next)
                if (e->object == t.target) e->flags |= AI_EVENT_DONE;
    }
    const int touched = std::min<int32_t>(d.touchCounts[side][TOUCH_CONTACT], TOUCH_QUEUE_SIZE);
    for (int i = 0; i < touched; ++i) {
        const TouchEvent& t = d.touches[side][TOUCH_CONTACT][i];
        if (!t.valid || t.source != this) continue;
        if (t.kind == 1) {
            raise_contact(t.target, aiAddAttack, 3);
        } else if (t.kind == 0x40 && stuckCounter > stuckLimit && t.target) {
            const int32_t toOther = fixed_atan2(static_cast<int>(track_dy(int64_t(t.target->y) - y)),
                                                static_cast<int>(track_dx(int64_t(t.target->x) - x)));
            const int32_t a = std::abs(signedAngle(toOther - heading));
            if (a <= 511)
                raise_contact(t.target, aiAddFrontCollision, 0);
            else if (a <= 1536)
                raise_contact(t.target, aiAddSideCollision, 2);
            else
                raise_contact(t.target, aiAddBackCollision, 1);
        }
    }
}

// A new target when there is none.
void TovrelUnit::ai_renew_target() {
    targetCheckMode = 0;
    townEvent = nullptr;
    aiTargetType = 0;
    aiTargetObject = nullptr;
    if (!moveTargets.head) {
        if (Status & STATUS_DRIVEN_HERE)
            choose_player_target();
        else
            choose_target();
    }
}

int TovrelUnit::react_to_unit(TovrelUnit* other, int32_t t) {
    // 1. The windows.
    float attack = windowed(aiFactorAttack, t, aiAttackUp, aiAttackDown);
    float run = windowed(aiFactorRun, t, aiRunUp, aiRunDown);
    float ignore = windowed(aiFactorIgnore, t, aiIgnoreUp, aiIgnoreDown);
    float noWay = windowed(aiFactorNoWay, t, aiNoWayUp, aiNoWayDown);
    // 2. The alarm.
    if (alarmTimer > 0) {
        run += aiAlarmRun;
        attack += aiAlarmAttack;
    }
    // 3. The relative position.
    bool front = true;
    if (trackLink.on_branch() && other->trackLink.on_branch() && trackLink.branch == other->trackLink.branch) {
        const bool further = direction == 1 ? other->trackLink.section > trackLink.section
                                            : other->trackLink.section < trackLink.section;
        front = !further;
    } else {
        const int64_t own = sq(track_dx(int64_t(x) - trackLink.x)) + sq(track_dy(int64_t(y) - trackLink.y));
        const int64_t theirs =
            sq(track_dx(int64_t(other->x) - trackLink.x)) + sq(track_dy(int64_t(other->y) - trackLink.y));
        front = own < theirs;
    }
    const int32_t h = (heading - other->heading) & 4095;
    const bool over = h > 1024 && h <= 2048;
    const float* group = front ? (over ? aiFrontOver : aiFrontUnder) : (over ? aiBackOver : aiBackUnder);
    attack += group[0];
    run += group[1];
    ignore += group[2];
    noWay += group[3];
    // 4. A forced direction.
    if (forcedDirection != -1) noWay = -100;
    // 5. Ammunition and repair.
    if (outOfAmmo) {
        run += aiAmmoRun;
        attack += aiAmmoAttack;
    }
    if (repairFlag) {
        run += aiArmorRun;
        attack += aiArmorAttack;
    }
    // 6. The list sizes.
    if (contacts.count > 0) attack += static_cast<float>(contacts.count - 1) * aiMultyAttack;
    if (attackTargets.count > 0) attack += static_cast<float>(attackTargets.count - 1) * aiTargetAttack;
    if (moveTargets.count > 0) attack += static_cast<float>(moveTargets.count - 1) * aiTargetFind;
    // 7. The dollies of the current world nearby.
    const int cycleDolly = tovrel ? tovrel->getCycleDolly() : -1;
    int guard = 0;
    for (ektDolly* dolly = DollyList; dolly && guard < 4096; dolly = ektNext(dolly), ++guard) {
        if (!dolly->world || dolly->world->index != CurrentWorld) continue;
        const int64_t d2 = sq(track_dx(int64_t(dolly->x) - x)) + sq(track_dy(int64_t(dolly->y) - y));
        if (d2 >= 10000) continue;
        if (dolly->id == cycleDolly)
            run += static_cast<float>(d2) * aiDollyRun / 10000.0f;
        else
            attack += static_cast<float>(d2) * aiDollyAttack / 10000.0f;
    }
    // 8. The racer.
    const bool otherIsPlayer = other == actionDispatcher.playerUnit;
    if (other->raceState && otherIsPlayer) attack += aiRacerAttack;
    // 9. Another computer driver, or the dominance.
    if (other->Status & STATUS_COMPUTER_DRIVEN) {
        if (gameRandom(300) < 250) {
            if (other->Visibility == 1) {
                if (attack > 0) attack /= 2;
            } else {
                if (run > 0) run /= 2;
                if (attack > 0) attack /= 4;
            }
            if (noWay > 0) noWay /= 2;
        }
    } else {
        attack += static_cast<float>(effectiveDominance) * aiDominanceAttack / 100.0f;
        run += static_cast<float>(effectiveDominance) * aiDominanceRun / 100.0f;
    }
    // 10. The fury against the player.
    if (this != actionDispatcher.playerUnit && otherIsPlayer) attack += static_cast<float>(furyLevel) * aiFuryLevel;
    scoreAttack = attack;
    scoreRun = run;
    scoreIgnore = ignore;
    scoreNoWay = noWay;

    // 11. The decision.
    const bool noWayDecision = noWay > ignore;
    const float m = noWayDecision ? noWay : ignore;
    if (attack > m && run <= attack) {
        if (attackStamp != 0) return attackStamp;
        const double product = static_cast<double>(t) * aiAttackTime;
        const double rounded = product < 0 ? std::ceil(product - 0.5) : std::floor(product + 0.5);
        const int32_t time = static_cast<int32_t>(std::fmax(-1e9, std::fmin(1e9, rounded)));
        if (t >= aiFindLevel) {
            AiEvent* e = moveTargets.add(AI_EVENT_UNIT, other, 0, nullptr, time + 10, AI_EVENT_TIMED);
            e->relocationCount = targetRelocationLimit;
        }
        AiEvent* e = attackTargets.add(AI_EVENT_UNIT, other, 0, nullptr, time + 10, AI_EVENT_TIMED);
        e->relocationCount = targetRelocationLimit;
        attackStamp = time;
        return time;
    }
    if (run > m) {
        if (wayRequest || (aiFlags & 2)) return 0;
        if (!repairFlag) {
            for (AiEvent* e = moveTargets.head; e; e = e->next) e->flags |= AI_EVENT_DONE;
            if (Status & STATUS_DRIVEN_HERE)
                choose_player_target();
            else
                choose_target();
        }
        return run_away();
    }
    if (noWayDecision) {
        if (!wayRequest && !(aiFlags & 2)) wayRequest = 1;
        return 0;
    }
    return -1;
}

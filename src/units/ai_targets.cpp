// The computer driver's movement targets: the choice of a new target, adding a target that the track
// following steers to, and the handling and completion of each target every frame.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/current_world.h"
#include "core/game_random.h"
#include "world/interface_calls.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/compas.h"
#include "units/tovrel_unit.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_dolly.h"
#include "universe/world_table.h"
#include "world/enter_center.h"
#include "world/entry_engine.h"
#include "world/items_dispatcher.h"
#include "world/sensor_data.h"

namespace {

// The enter center of a town while it belongs to the open world, else null.
EnterCenter* townCenter(const ektTarget* town) {
    // The location counts only if it points into the current table. This turns away a town whose
    // center belongs to another world, as well as a null town or an empty table.
    auto* center = town ? static_cast<EnterCenter*>(town->location) : nullptr;
    const EnterCenterTableType& table = EnterCenterTable;
    if (!center || !table.centers || center < table.centers || center >= table.centers + table.count) return nullptr;
    return center;
}

// Where a target event's object is this frame; false when it has no place.
bool eventPoint(const TovrelUnit& unit, const AiEvent& e, int32_t& px, int32_t& py, int32_t& pz) {
    switch (e.type) {
    case AI_EVENT_ITEM:
    case AI_EVENT_SENSOR:
    case AI_EVENT_UNIT: {
        const auto* o = static_cast<const GeneralObject*>(e.object);
        if (!o) return false;
        px = o->x, py = o->y, pz = o->z;
        return true;
    }
    case AI_EVENT_TOWN: {
        const auto* center = static_cast<const EnterCenter*>(e.object);
        // The sensor is chosen by the unit's position, so a town's point may change while the unit
        // moves.
        const SensorDataType* s = center ? center->choose(unit.x, unit.y) : nullptr;
        if (!s) return false;
        px = s->x, py = s->y, pz = s->z;
        return true;
    }
    case AI_EVENT_PASSAGE: {
        const auto* passage = static_cast<const ektPassage*>(e.object);
        const auto* engine = passage ? static_cast<const PassageEngine*>(passage->location) : nullptr;
        if (!engine) return false;
        px = engine->x, py = engine->y, pz = engine->action ? engine->action->z : 0;
        return true;
    }
    case AI_EVENT_DOLLY: {
        const auto* dolly = static_cast<const ektDolly*>(e.object);
        if (!dolly) return false;
        px = dolly->x, py = dolly->y, pz = 0;
        return true;
    }
    case AI_EVENT_POINT:
        // For a point the pointer itself carries the x coordinate, so it must never be followed.
        px = static_cast<int32_t>(reinterpret_cast<intptr_t>(e.object));
        py = e.value;
        pz = 0;
        return true;
    default: return false;
    }
}

// The test is a square, not a circle, and a distance of exactly r is outside.
bool within(int64_t dx, int64_t dy, int64_t r) { return std::llabs(track_dx(dx)) < r && std::llabs(track_dy(dy)) < r; }

}  // namespace

AiEvent* TovrelUnit::add_way_target(int32_t type, void* object, int32_t value, void* other, int32_t timer,
                                    int32_t flags) {
    // For items, sensors and units this may be an existing node moved to the head, and its own
    // type decides the place below.
    AiEvent* e = moveTargets.add(type, object, value, other, timer, flags);
    int32_t px = 0, py = 0, pz = 0;
    // When the event has no place the link keeps its former coordinates, and find_near() below
    // looks those up again.
    if (eventPoint(*this, *e, px, py, pz)) {
        targetLink.x = px & MAP_WIDTH_MASK;
        targetLink.y = wrapMapRow(py);
        targetLink.z = pz;
    }
    if (type == AI_EVENT_TOWN || type == AI_EVENT_PASSAGE) {
        townEvent = e;
        aiTargetType = type;
        aiTargetObject = object;
    }
    trackNetwork.find_near(targetLink);
    return e;
}

void TovrelUnit::choose_target() {
    AiEvent* e = nullptr;
    // In mode 5 a cargo sum below the threshold skips the tovrel's own target and sends the unit
    // to a random point.
    bool randomPoint = aiMode == 5 && cargoSum < cargoThreshold;
    if (!randomPoint) {
        ektTarget* target = nullptr;
        const int kind = tovrel ? tovrel->getTarget(target) : 0;
        switch (kind) {
        case EKT_TARGET_ESCAVE:
        case EKT_TARGET_SPOT:
            // A town without a center in the open world adds no event, which leads to the random
            // point below.
            if (EnterCenter* center = townCenter(target))
                e = add_way_target(AI_EVENT_TOWN, center, 0, target, 0, 0);
            break;
        case EKT_TARGET_PASSAGE:
        case EKT_TARGET_ITEM:
            if (target && target->location) e = add_way_target(AI_EVENT_PASSAGE, static_cast<ektPassage*>(target), 0, nullptr, 0, 0);
            break;
        case EKT_TARGET_DOLLY:
            if (target) e = add_way_target(AI_EVENT_DOLLY, static_cast<ektDolly*>(target), 0, nullptr, 0, 0);
            break;
        case EKT_TARGET_TOVREL:
            if (TovrelUnit* player = actionDispatcher.playerUnit) {
                // The player becomes both the movement target and an attack target; the two lists
                // hold separate nodes.
                e = add_way_target(AI_EVENT_UNIT, player, 0, nullptr, 0, 0);
                attackTargets.add(AI_EVENT_UNIT, player, 0, nullptr, 0, 0);
            }
            break;
        default: break;
        }
        // Any kind that produced no event falls back to a random point, so e is set by the end of
        // the method.
        randomPoint = e == nullptr;
    }
    if (randomPoint) {
        // 300 rows are kept free at both ends of the map. A mask of 2047 gives a span of 1447; a
        // mask of 600 or less gives none, and the row is then 300.
        const uint32_t span = MapRowMask > 600 ? static_cast<uint32_t>(MapRowMask - 600) : 0;
        const int32_t py = 300 + (span ? static_cast<int32_t>(gameRandom(span)) : 0);
        const int32_t px = static_cast<int32_t>(gameRandom(2047));
        e = add_way_target(AI_EVENT_POINT, reinterpret_cast<void*>(static_cast<intptr_t>(px)), py, nullptr, 0,
                           AI_EVENT_REACH);
    }
    // Starting the count at the limit makes the first increment in target_quant() exceed it, so
    // the way is built at the next chance instead of after a full interval.
    e->relocationCount = targetRelocationLimit;
}

void TovrelUnit::choose_player_target() {
    CompasTarget* t = compas.current;
    if (!t && compas.head) {
        // With nothing selected the first compass entry is taken, and the menu is told so that it
        // shows the same choice.
        compas.current = t = compas.head;
        interfaceCalls.updateTargetMenu();
    }
    if (!t) return;
    int32_t type = 0;
    switch (t->type) {
    case COMPAS_ESCAVE:
    case COMPAS_SPOT: type = AI_EVENT_TOWN; break;
    case COMPAS_PASSAGE: type = AI_EVENT_PASSAGE; break;
    case COMPAS_SENSOR: type = AI_EVENT_SENSOR; break;
    default: return;
    }
    if (!t->object) return;
    AiEvent* e = add_way_target(type, t->object, t->y, nullptr, 0, 0);
    // As in choose_target(), a full count brings the way up to date without waiting.
    e->relocationCount = targetRelocationLimit;
}

void TovrelUnit::complete_event(AiEvent* e) {
    // The event is only marked. It stays in the list until the done ones are removed, so
    // target_quant() can go on using it after this call.
    e->flags |= AI_EVENT_DONE;
    if (directAim) {
        directAim = 0;
        aiFlags |= 8;
    }
}

void TovrelUnit::target_quant(AiEvent* e) {
    // Mode 0 permits the full step. In the other modes the timer, target link and way are left
    // alone, and only the completion tests run.
    const bool current = targetCheckMode == 0;
    int32_t px = 0, py = 0, pz = 0;
    if (current && (e->flags & AI_EVENT_TIMED)) {
        // The timer is tested before it is lowered: a timer of 3 is counted down in three full
        // steps and completes the event in the fourth.
        if (e->timer <= 0)
            complete_event(e);
        else
            --e->timer;
    }
    const bool placed = eventPoint(*this, *e, px, py, pz);
    if (current && placed) {
        targetLink.x = px & MAP_WIDTH_MASK;
        targetLink.y = wrapMapRow(py);
        targetLink.z = pz;
        if (e->type == AI_EVENT_TOWN || e->type == AI_EVENT_PASSAGE) {
            townEvent = e;
            aiTargetType = e->type;
            aiTargetObject = e->object;
        }
    }

    // The completion tests.
    if (placed) {
        // These are plain differences; within() and the dolly test below wrap them across the
        // map's edge.
        const int64_t dx = int64_t(px) - x, dy = int64_t(py) - y;
        if ((e->flags & AI_EVENT_NEAR) && within(dx, dy, 4 * int64_t(radius))) complete_event(e);
        if ((e->flags & AI_EVENT_REACH) && within(dx, dy, attackRadius)) complete_event(e);
        if (e->type == AI_EVENT_ITEM) {
            auto* item = static_cast<StuffObject*>(e->object);
            const bool carried = (item->Status & STATUS_OFF_MAP) != 0;
            // The direct pickup is for an item on the map while both it and the unit have
            // Visibility 0. Touch() is then called on both sides.
            if (!carried && item->Visibility == 0 && Visibility == 0 && within(dx, dy, 4 * int64_t(radius))) {
                item->Touch(this);
                Touch(item);
                if (!current) complete_event(e);
            }
        } else if (e->type == AI_EVENT_DOLLY) {
            const double straight = std::sqrt(double(track_dx(dx) * track_dx(dx) + track_dy(dy) * track_dy(dy)));
            const uint32_t limit = radius > 0 ? static_cast<uint32_t>(5 * radius) : 0;
            // The limit is drawn anew in each call, up to five radii, so arrival grows likelier as
            // the unit closes in. With a radius of 20 and a distance of 50 about half the draws
            // succeed.
            if (straight < static_cast<double>(gameRandom(limit))) {
                complete_event(e);
                auto* dolly = static_cast<ektDolly*>(e->object);
                int guard = 0;
                // The guard bounds the walk through the cargo chain at 4096 items.
                for (StuffObject* item = cargo; item && guard < 4096; item = item->cargoNext, ++guard) {
                    if (item->itemCode != ITEM_DOLLY_RADAR) continue;
                    // The reading carries one bit per dolly, and an id outside the radar's width
                    // gives 0 rather than an invalid shift. The closeness is taken at the dolly's
                    // own place, not at the unit's.
                    const int bit = dolly->id >= 0 && dolly->id < ektDollyRadarWidth ? 1 << dolly->id : 0;
                    item->take_dolly_reading(ektDollyCloseness(dolly, dolly->x, dolly->y), bit);
                }
                if (tovrel) tovrel->goToCycleTown();
            }
        }
    }

    if (!current) return;
    // The target link is placed again and the way rebuilt every so many frames.
    if (!(aiFlags & 2) && ++e->relocationCount > targetRelocationLimit) {
        // The order matters: the way is seeded after the link has been found again for the
        // target's present place.
        trackNetwork.find_near(targetLink);
        seed_way();
        e->relocationCount = 0;
    }
    // Direct aim: entered when the target is reached more shortly off the track, left when it is not.
    const bool near = near_by_track();
    if (!directAim) {
        const TrackLinkType& own = trackLink;
        const TrackLinkType& t = targetLink;
        const bool sameNode = own.at_node() && t.at_node() && own.node == t.node;
        // The current and previous sections of both links are compared crosswise, so the unit and
        // target also match just after one of them has crossed into the next section.
        const bool samePiece = own.on_branch() && t.on_branch() && own.branch == t.branch &&
                               (own.section == t.section || own.section == t.previousSection ||
                                own.previousSection == t.section || own.previousSection == t.previousSection);
        // Both conditions are needed to start aiming directly, but only the loss of near ends it,
        // so a change of section alone does not switch it off.
        if (near && (sameNode || samePiece)) directAim = 1;
    } else if (!near) {
        directAim = 0;
        aiFlags |= 8;
    }
    // The full step is now used up. Later calls only test for completion until the mode is set
    // back to 0.
    targetCheckMode = 1;
}

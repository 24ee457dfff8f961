// Markers of the current world's map and the player-item query.
#include "units/map_markers.h"

#include "core/current_world.h"
#include "universe/ekt_values.h"
#include "core/world_object.h"
#include "world/item_kind_codes.h"
#include "network/net_connect.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "universe/ekt_actors.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"

BaseObject* markerNextUnit = nullptr;
ektDolly* markerNextDolly = nullptr;

namespace {

// The unit itself or the next older one that is on the map.
BaseObject* unitOnMap(BaseObject* unit) {
    while (unit && (unit->Status & STATUS_OFF_MAP))
        unit = unit->older;
    return unit;
}

// The dolly itself or the next one of the list that is in the current world and not caught.
ektDolly* dollyHere(ektDolly* dolly) {
    while (dolly && (!dolly->world || dolly->world->index != CurrentWorld || dolly->caught))
        dolly = ektNext(dolly);
    return dolly;
}

// The class of the unit's universe car type, -1 when it has none.
int carClassOf(const TovrelUnit& unit) {
    const ektMechos* car = unit.tovrel ? unit.tovrel->car : nullptr;
    if (!car || car->type < 0 || car->type >= MechosTypeCount || !MechosTypeTable[car->type])
        return -1;
    return MechosTypeTable[car->type]->mclass;
}

int carMarker(const TovrelUnit& unit) {
    if (unit.specialMarker)
        return MARKER_SPECIAL;
    const int carClass = carClassOf(unit);
    if (carClass >= 0 && carClass <= 2)
        return MARKER_CAR_CLASS0 + carClass;
    return MARKER_OTHER_CAR;
}

}  // namespace

void reset_map_markers() {
    markerNextUnit = nullptr;
    markerNextDolly = nullptr;
}

int next_map_marker(int* x, int* y) {
    if (BaseObject* unit = markerNextUnit) {
        *x = unit->x;
        *y = unit->y;
        if (unit->ID != ID_TOVREL)
            return MARKER_NONE;
        const int code = carMarker(*static_cast<TovrelUnit*>(unit));
        markerNextUnit = unitOnMap(unit->older);
        return code;
    }
    if (net_game_on || effectiveDominance < MARKER_DOLLY_DOMINANCE) {
        markerNextUnit = unitOnMap(actionDispatcher.tail);
        return MARKER_NONE;
    }
    if (ektDolly* dolly = markerNextDolly) {
        *x = dolly->x;
        *y = dolly->y;
        const int code = dolly->state >= 0 && dolly->state <= 2 ? MARKER_DOLLY0 + dolly->state : 0;
        markerNextDolly = dollyHere(ektNext(dolly));
        return code;
    }
    markerNextUnit = unitOnMap(actionDispatcher.tail);
    markerNextDolly = dollyHere(DollyList);
    return MARKER_NONE;
}

int player_has_item_38() {
    const TovrelUnit* player = actionDispatcher.playerUnit;
    return player && player->find_item(ITEM_VIVOVOZ) ? 1 : 0;
}

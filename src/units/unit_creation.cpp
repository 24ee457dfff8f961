// Unit creation: the four creators (spot, escave, passage, map point) and the ActionUnit part of a new unit.
#include "units/unit_creation.h"

#include "core/current_world.h"
#include "world/effects/effect_dispatcher.h"
#include "core/game_random.h"
#include "core/view_state.h"
#include "network/net_connect.h"
#include "terrain/fixed_tables.h"
#include "terrain/model_catalogue.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/unit_net.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"
#include "universe/world_table.h"
#include "world/enter_center.h"
#include "world/entry_engine.h"
#include "world/mobile_location.h"
#include "world/sensor_data.h"

int32_t vehicleChoice = -1;
int32_t playerModelIndex = 0;

namespace {

enum class Origin { Spot, Escave, Passage, Point };

// Where a new unit stands and faces, and the gate or passage engine it comes through.
struct Arrival {
    int32_t x = 0, y = 0, z = 128;
    int32_t heading = 0;
    EnterEngine* gate = nullptr;
    SensorDataType* gateSensor = nullptr;
    PassageEngine* passage = nullptr;
};

int32_t maskY(int32_t y) { return MapRows > 0 ? (y & (MapRows - 1)) : y; }

// A town's gate: the enter center's free gate starts its exit and gives the place (and, at an escave, the
// heading). A town without an enter center on this map is left at its own position, heading 0.
void takeGate(ektTarget& town, bool escave, Arrival& a) {
    a.x = town.x;
    a.y = town.y;
    auto* center = static_cast<EnterCenter*>(town.location);
    // Only a centre of the open world counts: a link left from a world read earlier is not followed.
    const EnterCenterTableType& table = EnterCenterTable;
    if (!center || !table.centers || center < table.centers || center >= table.centers + table.count) return;
    SensorDataType* sensor = center->get();
    EnterEngine* gate = center->just_taken();
    if (sensor) {
        // The gate's own height, as a passage's: the town's map point has none.
        a.x = sensor->x;
        a.y = sensor->y;
        a.z = sensor->z;
    }
    if (escave)
        a.heading = gate && gate->has_heading() ? gate->heading() : static_cast<int32_t>(gameRandom(4096));
    if (gate) gate->StartExit();
    a.gate = gate;
    a.gateSensor = sensor;
}

// The car type record of a vehicle, null when it has none (or an index the table does not hold).
ektMechosType* carTypeOf(const ektTovrel* v) {
    if (!v || !v->car || v->car->type < 0 || v->car->type >= MechosTypeCount || !MechosTypeTable) return nullptr;
    return MechosTypeTable[v->car->type];
}

// The player's arrival loads the terrain of the current world around the creation point first.
void reloadTerrain(int32_t x, int32_t y) {
    if (terrainLoadRequest && vMap && CurrentWorld >= 0) {
        terrainLoadRequest = 0;
        vMap->flush();
        ViewState::cameraX = x & (MAP_WIDTH - 1);
        ViewState::cameraY = maskY(y);
        vMap->changeWorld(CurrentWorld);
    }
    MobileLocation::check_all();
}

TovrelUnit* create(ektTovrel* vehicle, Origin origin, void* place, int px, int py, int isPlayer) {
    GeneralObject* taken = actionDispatcher.unitPool.pop();
    if (!taken) return nullptr;
    auto* unit = static_cast<TovrelUnit*>(taken);
    Arrival a;
    switch (origin) {
    case Origin::Spot:
    case Origin::Escave: {
        auto* town = static_cast<ektTown*>(place);
        a.x = town->x;
        a.y = town->y;
        if (isPlayer) reloadTerrain(a.x, a.y);
        takeGate(*town, origin == Origin::Escave, a);
        break;
    }
    case Origin::Passage: {
        auto* passage = static_cast<ektPassage*>(place);
        a.passage = static_cast<PassageEngine*>(passage->location);
        if (a.passage) {
            a.x = a.passage->x;
            a.y = a.passage->y;
            if (a.passage->action) a.z = a.passage->action->z;
        } else {
            a.x = passage->x;
            a.y = passage->y;
        }
        break;
    }
    case Origin::Point:
        a.x = px;
        a.y = py;
        if (isPlayer) reloadTerrain(a.x, a.y);
        break;
    }
    unit->set_from_vehicle(vehicle);
    int model = 0;
    if (const ektMechosType* type = carTypeOf(vehicle)) model = modelList.find(type->name.c_str());
    if (isPlayer) playerModelIndex = model;
    create_action_unit(*unit, model, isPlayer ? STATUS_DRIVEN_HERE : STATUS_COMPUTER_DRIVEN, a.x, a.y, a.z, a.heading,
                       1);
    // A unit from the pool keeps nothing of its former vehicle's wheel traces (a line from where that one last
    // drove, in this world or another).
    unit->forget_traces();
    if (isPlayer) actionDispatcher.set_player(unit);
    unit->place_on_track();
    unit->setup();
    const bool remoteCopy = net_game_on && !isPlayer;
    switch (origin) {
    case Origin::Spot:
        unit->doorState = 6;
        unit->leave_town(a.gate, a.gateSensor);
        break;
    case Origin::Escave:
        unit->doorState = 5;
        unit->leave_town(a.gate, a.gateSensor);
        break;
    case Origin::Passage:
        if (!remoteCopy) unit->arrive_by_passage(a.passage, a.x, a.y, a.z);
        break;
    case Origin::Point:
        if (!remoteCopy) unit->arrive_at_point();
        break;
    }
    if (remoteCopy) {
        unit->actionRequest = 0;
        unit->previousActionRequest = 0;
    }
    actionDispatcher.connect_global(unit);
    if (isPlayer && net_game_on)
        unit_net_create(*unit, origin == Origin::Passage ? static_cast<ektPassage*>(place) : nullptr,
                        origin == Origin::Escave ? static_cast<ektEscave*>(place) : nullptr,
                        origin == Origin::Spot ? static_cast<ektSpot*>(place) : nullptr);
    if (isPlayer) {
        if (origin == Origin::Spot) {
            actionDispatcher.lastExitKind = 0;
            ++actionDispatcher.spotExits;
        } else if (origin == Origin::Escave) {
            actionDispatcher.lastExitKind = 1;
            ++actionDispatcher.escaveExits;
        }
        actionDispatcher.lastExitY = unit->y;
        actionDispatcher.stuckFrames = 0;
    }
    return unit;
}

}  // namespace

TovrelUnit* create_tovrel_from_spot(ektTovrel* vehicle, ektSpot* spot, int isPlayer) {
    if (!spot) return nullptr;
    return create(vehicle, Origin::Spot, static_cast<ektTown*>(spot), 0, 0, isPlayer);
}

TovrelUnit* create_tovrel_from_escave(ektTovrel* vehicle, ektEscave* escave, int isPlayer) {
    if (!escave) return nullptr;
    return create(vehicle, Origin::Escave, static_cast<ektTown*>(escave), 0, 0, isPlayer);
}

TovrelUnit* create_tovrel_from_passage(ektTovrel* vehicle, ektPassage* passage, int isPlayer) {
    if (!passage) return nullptr;
    return create(vehicle, Origin::Passage, passage, 0, 0, isPlayer);
}

TovrelUnit* create_tovrel_at_point(ektTovrel* vehicle, int x, int y, int isPlayer) {
    return create(vehicle, Origin::Point, nullptr, x, y, isPlayer);
}

void create_action_unit(ActionUnit& unit, int m, int32_t s, int x, int y, int z, int h, int k) {
    unit.x = x & (MAP_WIDTH - 1);
    unit.y = maskY(y);
    unit.z = z;
    unit.heading = h & 4095;
    unit.Status = s;
    if (modelList.count > 0) unit.copy_state(modelList.get(m));
    unit.modelIndex = m;
    unit.previousInView = 0;
    unit.place(k, unit.x, unit.y, unit.z, 0, -h, 0);
    unit.ActionUnit::PreQuant();
    unit.set_active(s & STATUS_DRIVEN_HERE);
    const double c = fixed_cos(unit.heading), sn = fixed_sin(unit.heading);
    unit.headingMatrix = Matrix33(c, -sn, 0, sn, c, 0, 0, 0, 1);
    unit.groundMatrix = unit.headingMatrix;
    unit.speed = 0;
    const double len = unit.ymax_real;
    unit.frontPoint[0] = static_cast<int32_t>(len * c < 0 ? len * c - 0.5 : len * c + 0.5);
    unit.frontPoint[1] = static_cast<int32_t>(len * sn < 0 ? len * sn - 0.5 : len * sn + 0.5);
    unit.frontPoint[2] = 0;
    for (int i = 0; i < 3; ++i) {
        unit.backPoint[i] = -unit.frontPoint[i];
        unit.aimVector[i] = 0;
    }
    unit.borderLength = unit.borderAngle = unit.borderImpulses = 0;
    unit.gear = 1;
    unit.maxSpeed = 50;
    unit.speedTarget = 0;
    unit.wanderSpeed = 50;
    unit.baseAcceleration = 200;
    unit.deformSet = effectDispatcher.deformSetCount > 0 ? &effectDispatcher.deformSets[0] : nullptr;
    unit.deformFrame = 0;
}

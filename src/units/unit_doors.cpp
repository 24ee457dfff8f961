// The door and passage step of a vehicle: the sensor touch, the transition a new door sensor starts, and the
// door-ride records and outside calls the states use.
#include "units/unit_doors.h"

#include <algorithm>

#include "core/current_world.h"
#include "core/game_random.h"
#include "terrain/map_geometry.h"
#include "core/music_tracks.h"
#include "core/sound_effects.h"
#include "terrain/palette_transition.h"
#include "units/action_dispatcher.h"
#include "units/camera.h"
#include "units/tovrel_unit.h"
#include "units/unit_doors_internal.h"
#include "world/interface_calls.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_tabu_tasks.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"
#include "world/enter_center.h"
#include "world/entry_engine.h"
#include "world/sensor_data.h"

// Entries may be null, and the search skips them.
std::vector<DoorRide*> doorRides;
int32_t nextWorld = -1;

// Either end finds the ride, and the first match wins when several rides share a sensor. The flags
// that close a direction are left to door_quant.
DoorRide* find_door_ride(const SensorDataType* sensor) {
    if (!sensor) return nullptr;
    for (DoorRide* ride : doorRides)
        if (ride && (ride->ends[0] == sensor || ride->ends[1] == sensor)) return ride;
    return nullptr;
}

namespace {

// A unit without a universe driver raises no event.
void universe_event(ektTovrel* tovrel, ektTovrelEvent code) {
    if (tovrel) tovrel->onEvent(code);
}
// The door events are the interface's own overlay events.
static_assert(static_cast<int>(DOOR_EVENT_OPEN_OVERLAY) == ACI_EVENT_OPEN_INPUT_OVERLAY);
// Together the two asserts make the cast in interface_event valid: renumbering either enum alone
// stops the build.
static_assert(static_cast<int>(DOOR_EVENT_CLOSE_OVERLAY) == ACI_EVENT_CLOSE_INPUT_OVERLAY);
void interface_event(DoorInterfaceEvent code) {
    interfaceCalls.sendEvent(static_cast<aciEventCode>(code), nullptr, 0);
}

// A plain function around the member call, so that DoorCalls can hold its address.
int world_link_exist(int a, int b, int needFlag) { return interfaceCalls.worldLinkExist(a, b, needFlag); }

}  // namespace

DoorCalls door_calls_default() { return DoorCalls{universe_event, interface_event, world_link_exist}; }
// The door code reaches the interface and the universe through this table. Its entries can be
// replaced, and door_calls_default gives the usual ones back.
DoorCalls doorCalls = door_calls_default();

// The order of the tests matters: the teleport gives 5 whatever else is done, and both tasks must
// be tested before either alone. Sign and spot give 4, the sign alone 2, the spot alone 3, neither
// 5.
int final_exit_end_type(int finalTeleport, int signDone, int spot1Done) {
    if (finalTeleport) return 5;
    if (signDone && spot1Done) return 4;
    if (signDone) return 2;
    if (spot1Done) return 3;
    return 5;
}

namespace doors {

// A sensor without an engine gives time 0, the same timer as a transition out of view.
int32_t engine_time(const SensorDataType* sensor) {
    return sensor && sensor->engine ? sensor->engine->ActiveTime : 0;
}

EnterCenter* sensor_center(const SensorDataType* sensor) {
    // The type test must precede the cast, because other engine kinds have no center to read.
    if (!sensor || !sensor->engine || !is_entry_engine_type(sensor->engine->type)) return nullptr;
    return static_cast<EnterEngine*>(sensor->engine)->center;
}

ektPassage* sensor_passage(const SensorDataType* sensor) {
    if (!sensor || !sensor->engine || sensor->engine->type != ENGINE_PASSAGE) return nullptr;
    return static_cast<PassageEngine*>(sensor->engine)->passage;
}

// Finds the town by identity: its location must be the very center that the sensor's engine
// belongs to. The result is null when that center serves no town of the requested kind in the
// current world.
ektTown* sensor_town(const SensorDataType* sensor, int escave) {
    EnterCenter* center = sensor_center(sensor);
    if (!center || CurrentWorld < 0 || CurrentWorld >= 10 || !WorldTable[CurrentWorld]) return nullptr;
    const ektWorld* world = WorldTable[CurrentWorld];
    if (escave) {
        for (int i = 0; i < world->escaveCount; ++i)
            if (world->escaves[i] && world->escaves[i]->location == center) return world->escaves[i];
    } else {
        for (int i = 0; i < world->spotCount; ++i)
            if (world->spots[i] && world->spots[i]->location == center) return world->spots[i];
    }
    return nullptr;
}

Int3 sensor_point(const SensorDataType* sensor) {
    return sensor ? Int3(sensor->x, sensor->y, sensor->z) : Int3(0, 0, 0);
}

void passage_sound(const TovrelUnit& unit) {
    const TovrelUnit* player = actionDispatcher.playerUnit;
    if (!unit.inView || !player) return;
    soundPlay(SOUND_PASSAGE, 0, wrapDX(unit.x - player->x));
}

void palette_transition(int kind, int steps) {
    // Zero steps post nothing, so a unit that leaves out of view, with its timer at 0, starts no
    // fade.
    if (steps > 0) paletteTransitionQueue.post(kind, steps, nullptr);
}

}  // namespace doors

using namespace doors;

void TovrelUnit::touch_sensor(SensorDataType* sensor) {
    if (!sensor) return;
    const int kind = sensor->sensorType;
    if (!sensor->active) {
        // An inactive gate or passage is remembered as the one waited for, and each further touch
        // restarts the counter. It gets no Touch call and does not become the current sensor.
        if (kind == SENSOR_SPOT_GATE || kind == SENSOR_ESCAVE_GATE || kind == SENSOR_PASSAGE) {
            waitingSensor = sensor;
            waitingCounter = 0;
        }
        return;
    }
    sensor->Touch(this);
    if (kind == SENSOR_PUSH) {
        push(Real3(sensor->impulseX, sensor->impulseY, sensor->impulseZ), sensor->power, 0);
    } else if (kind >= SENSOR_SPOT_GATE && kind <= SENSOR_LIFT) {
        // The first sensor touched stays current, except that the one the unit came out at gives
        // way to a new one. Without that exception a unit standing at the end of a ride could not
        // take another door.
        if (!currentSensor || (currentSensor == doorEngine && sensor != currentSensor)) currentSensor = sensor;
    }
}

namespace {

// The push back from a passage the unit may not take: (32 - r1, 32 - r2, 64), power 30, no spin.
void bounce_from_passage(TovrelUnit& unit) {
    // The draws stand in separate statements because C++ does not fix the order in which arguments
    // are evaluated. Each sideways part runs from -31 to 32.
    const int r1 = static_cast<int>(gameRandom(64));
    const int r2 = static_cast<int>(gameRandom(64));
    unit.push(Real3(32 - r1, 32 - r2, 64), 30, 0);
}

// The push back from the final exit: (32 - r1, 32 - r2, r3), then a random power below 30 and spin below 10.
void bounce_from_exit(TovrelUnit& unit) {
    const int r1 = static_cast<int>(gameRandom(64));
    const int r2 = static_cast<int>(gameRandom(64));
    const int r3 = static_cast<int>(gameRandom(64));
    const int power = static_cast<int>(gameRandom(30));
    const int spin = static_cast<int>(gameRandom(10));
    unit.push(Real3(32 - r1, 32 - r2, r3), power, spin);
}

// The own unit's view flies to the sensor and the palette fades while the unit goes.
void leave_view(TovrelUnit& unit, const SensorDataType* sensor) {
    if (!(unit.Status & STATUS_DRIVEN_HERE)) return;
    // The flight lasts one step longer than the timer, so its length is at least 1 even when the
    // timer is 0.
    camera_fly_to(sensor->x, sensor->y, 128, 0, 0, unit.doorTimer + 1);
    palette_transition(3, unit.doorTimer);
}

// The unit starts to go out through the sensor: the state, its timer (0 out of view), the body dissolving into
// the sensor while in view, busy, the sensor as its door record, motion analysis off.
void start_going(TovrelUnit& unit, int state, SensorDataType* sensor, int32_t timer) {
    unit.doorState = state;
    unit.doorTimer = unit.inView ? timer : 0;
    if (unit.inView) unit.dissolve(sensor_point(sensor), sensor->radius);
    unit.doorBusy = 1;
    unit.doorEngine = sensor;
    unit.switch_analysis(1);
}

// A driver's unit leaving the map through the sensor: the view and the palette follow it, it leaves the
// collisions and the music stops.
void leave_map(TovrelUnit& unit, const SensorDataType* sensor) {
    leave_view(unit, sensor);
    unit.collisionsOn = 0;
    musicHalt();
}

}  // namespace

// A transition starts only while the unit is not busy and the current sensor differs from the
// previous one. The state step runs on every call, started or not.
void TovrelUnit::door_quant() {
    SensorDataType* sensor = currentSensor;
    if (!doorBusy && sensor && sensor != previousSensor) {
        const bool computer = (Status & STATUS_COMPUTER_DRIVEN) != 0;
        switch (sensor->sensorType) {
        case SENSOR_SPOT_GATE:
        case SENSOR_ESCAVE_GATE: {
            // A computer driver enters a gate only when that gate's center is its target;
            // otherwise it drives over the sensor without effect.
            if (computer && !(aiTargetType == 4 && aiTargetObject && aiTargetObject == sensor_center(sensor))) break;
            doorState = sensor->sensorType == SENSOR_SPOT_GATE ? DOOR_INTO_SPOT : DOOR_INTO_ESCAVE;
            doorBusy = 1;
            doorTimer = inView ? engine_time(sensor) : 0;
            doorEngine = sensor;
            switch_analysis(1);
            break;
        }
        case SENSOR_PASSAGE: {
            ektPassage* passage = sensor_passage(sensor);
            if (!computer) {
                // The passage must have both ends and an open link between their worlds; otherwise
                // the unit is thrown back and no crossing is spent.
                const bool linked = passage && passage->from && passage->to &&
                                    doorCalls.worldLinkExist(passage->from->index, passage->to->index, 1);
                if (!linked) {
                    bounce_from_passage(*this);
                    soundPlay(SOUND_FAILEDPASS, 0, 0);
                    break;
                }
                // During the cooldown the passage does nothing: no push, no sound and no crossing
                // spent.
                if (actionDispatcher.passageCooldown != 0) break;
                // The crossings left never go below 0 (a car without any still passes an open link).
                if (passageCount > 0) --passageCount;
                doorCalls.interfaceEvent(DOOR_EVENT_OPEN_OVERLAY);
                start_going(*this, DOOR_INTO_PASSAGE, sensor, engine_time(sensor));
                // Must follow start_going, which has just set the timer that the camera and the
                // fade use.
                leave_map(*this, sensor);
                sendRequest = 1;
                if (CurrentWorld == 9 && (carFlags & 0x1)) ektCheckTabuTasks(EKT_TASK_EVENT_WORLD9_PASSAGE, 0, 0, 0);
            } else if (passage && aiTargetType == 5 && aiTargetObject == passage) {
                start_going(*this, DOOR_INTO_PASSAGE, sensor, engine_time(sensor));
            }
            break;
        }
        case SENSOR_DOOR:
        case SENSOR_LIFT: {
            DoorRide* ride = find_door_ride(sensor);
            if (!ride) break;
            SensorDataType* target = nullptr;
            // Flag 2 closes the way from end 0 and flag 1 the way from end 1. With flags 2, a unit
            // at end 0 stays where it is while one at end 1 rides to end 0.
            if (sensor == ride->ends[0])
                target = (ride->flags & 0x2) ? nullptr : ride->ends[1];
            else
                target = (ride->flags & 0x1) ? nullptr : ride->ends[0];
            if (!target) break;
            doorState = DOOR_RIDE;
            // Unlike the gates and passages, a ride records the far sensor and not the one
            // touched. This lets touch_sensor release the arrival sensor later.
            doorEngine = target;
            doorBusy = 1;
            doorTimer = ride->rideTime;
            pushSteps = ride->smoothSteps;
            collisionsOn = 1;
            switch_analysis(1);
            break;
        }
        case SENSOR_FINAL_EXIT: {
            const TovrelUnit* shown = actionDispatcher.playerUnit ? actionDispatcher.playerUnit : this;
            // The exit needs word 41 set and at least one crossing left on the player's unit. The
            // crossing is only required, not spent here.
            if (!GamerResult.words[41] || shown->passageCount < 1) {
                bounce_from_exit(*this);
                break;
            }
            doorCalls.interfaceEvent(DOOR_EVENT_OPEN_OVERLAY);
            start_going(*this, DOOR_FINAL_EXIT, sensor, 120);
            leave_map(*this, sensor);
            break;
        }
        default: break;
        }
    }
    door_state_step();
    // A request lasts for one step: the states have had their chance to read it, and the next
    // frame starts without it.
    actionRequest = 0;
}

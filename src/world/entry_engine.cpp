// The entry engines: their keys, the door and passage links, and the steps that take a gate off its centre's
// free stack while its door is open and put it back once the door has closed.
#include "world/entry_engine.h"

#include <cstring>

#include "world/mobile_location.h"
#include "world/enter_center.h"
#include "world/location_engine_types.h"
#include "world/sensor_data.h"
#include "world/universe_calls.h"
#include "world/vlc_tables.h"

namespace {

bool isNone(const char* name) { return name && std::strcmp(name, "None") == 0; }

// The link back from sensor to engine is what lets a door or a gate be found through a sensor's
// name.
void linkSensor(SensorDataType* sensor, LocationEngine* engine, int active) {
    if (!sensor) return;
    sensor->engine = engine;
    sensor->active = static_cast<uint8_t>(active);
}

void setActive(SensorDataType* sensor, int active) {
    if (sensor) sensor->active = static_cast<uint8_t>(active);
}

}  // namespace

// ---- town and settlement gates ----

void EnterEngine::Open(LocationKeys& keys) {
    LocationEngine::Open(keys);
    action = keys.sensor("ActionName");
    // action is used without a null test below, so a failed lookup must stop here.
    if (!keys.ok()) return;
    linkSensor(action, this, 1);
    action->stationMark = 0;
}

// The type decides whether the downcast is valid. The impulse gates set types of their own and so
// give 0.
int32_t EnterEngine::heading() const {
    return type == ENGINE_ESCAVE ? static_cast<const EscaveEngine*>(this)->StartAngle : 0;
}

// Only the door's name is kept here; Link() turns it into an engine later. The name "None" is
// stored as empty and means a gate without a door.
void ElevatorEngine::Open(LocationKeys& keys) {
    EnterEngine::Open(keys);
    const char* name = keys.text("DoorName");
    if (!keys.ok()) return;
    doorName = isNone(name) ? std::string() : std::string(name);
    // Written after the base class has opened; a derived Open() then puts its own type over this
    // one.
    type = ENGINE_ELEVATOR;
    busy = touchedWhileBusy = 0;
}

void ElevatorEngine::Close() {
    doorName.clear();
    doorName.shrink_to_fit();
}

void ElevatorEngine::Link(LocationKeys& keys) {
    door = nullptr;
    if (doorName.empty()) return;
    SensorDataType* s = find_sensor(doorName.c_str());
    // The steps read the door's touches and motion: only a door engine can serve.
    if (!s || !s->engine || s->engine->type != ENGINE_DOOR) {
        keys.fail("Bad Door Object", doorName.c_str());
        return;
    }
    door = static_cast<DoorEngine*>(s->engine);
}

// A gate without a door reads as closed, still and unoccupied, so the steps below need no null
// tests.
int ElevatorEngine::door_state() const { return door ? door->state : ENGINE_DEACTIVE; }
int ElevatorEngine::door_moving() const { return door ? door->moving : 0; }
int ElevatorEngine::door_occupied() const { return door ? door->occupied : 0; }

void ElevatorEngine::open_door() {
    if (door) door->activate_for(0);
}

void ElevatorEngine::close_door() {
    if (door) door->deactivate_for(0);
}

// A gate that no centre has claimed skips the stack but still runs through its busy states.
void ElevatorEngine::take_gate() {
    if (center) center->take(this);
}

void ElevatorEngine::release_gate() {
    if (center) center->release(this);
}

// Touches count only while the gate is busy; Quant() uses them up.
void ElevatorEngine::SensorEvent(GeneralObject*, SensorDataType*) {
    if (busy) touchedWhileBusy = 1;
}

// An occupied door takes the gate off the stack, and an empty one puts it back. In between, a
// touch closes the door, but only once it is fully open and still. A gate whose location is
// missing or dormant is given back at once.
void ElevatorEngine::Quant() {
    if (location && !location->dormant) {
        if (!busy) {
            if (door_occupied()) {
                take_gate();
                // busy must change together with the stack: it is nonzero exactly while this
                // engine still owes a release_gate().
                busy = 1;
            }
        } else if (door_occupied()) {
            if (touchedWhileBusy && !door_moving() && door_state() == ENGINE_ACTIVE) close_door();
            touchedWhileBusy = 0;
        } else {
            release_gate();
            busy = touchedWhileBusy = 0;
        }
    } else if (busy) {
        release_gate();
        busy = touchedWhileBusy = 0;
    }
}

// Sets busy without take_gate(), so the gate must already be off the stack, as EnterCenter::get()
// leaves it. Otherwise the later release would put it there twice.
void ElevatorEngine::StartExit() {
    open_door();
    busy = 1;
}

void EscaveEngine::Open(LocationKeys& keys) {
    ElevatorEngine::Open(keys);
    StartAngle = keys.number("StartAngle");
    if (!keys.ok()) return;
    type = ENGINE_ESCAVE;
    exitPending = 0;
}

// Follows the door's state, not its occupancy: a door that is no longer closed takes the gate, and
// one fully closed and still returns it. The action sensor is switched off for the time between.
void EscaveEngine::Quant() {
    if (location && !location->dormant) {
        if (!busy) {
            if (door_state() != ENGINE_DEACTIVE) {
                take_gate();
                busy = 1;
                setActive(action, 0);
            }
        } else if (door_state() == ENGINE_DEACTIVE && !door_moving() && !exitPending) {
            release_gate();
            busy = 0;
            setActive(action, 1);
        }
    } else if (busy) {
        release_gate();
        busy = 0;
        setActive(action, 1);
    }
    // exitPending protects the gate for a single step after StartExit(), while the door may still
    // be closed. From the next step on, a closed and still door releases it.
    exitPending = 0;
}

// Does not open the door itself, unlike the other StartExit() methods here.
void EscaveEngine::StartExit() {
    busy = 1;
    setActive(action, 0);
    exitPending = 1;
}

void ImpulseEscave::Open(LocationKeys& keys) {
    ElevatorEngine::Open(keys);
    if (!keys.ok()) return;
    type = ENGINE_IMPULSE_ESCAVE;
    impulse = keys.sensor("ImpulseName", "Bad Find Impulse Sensor");
    if (!keys.ok()) return;
    // The impulse sensor stays off until StartExit() switches it on for a vehicle leaving.
    impulse->active = 0;
    impulse->stationMark = 1;
}

void ImpulseEscave::release_impulse_gate() {
    release_gate();
    busy = 0;
    setActive(impulse, 0);
    touchedWhileBusy = 0;
}

// busy is 0 for a free gate, 1 after the door opened without StartExit(), and 2 during an exit. A
// touch may close the door in state 1; in state 2 touches are dropped, so they cannot close it
// during an exit.
void ImpulseEscave::Quant() {
    if (location && !location->dormant) {
        // A door still in motion does not count as closed, so the gate is held until it has
        // stopped.
        const bool closed = door_state() == ENGINE_DEACTIVE && !door_moving();
        switch (busy) {
        case 0:
            if (door_state() != ENGINE_DEACTIVE) {
                take_gate();
                busy = 1;
            }
            break;
        case 1:
            if (closed) {
                release_impulse_gate();
            } else {
                if (touchedWhileBusy && door_state() == ENGINE_ACTIVE && !door_moving()) close_door();
                touchedWhileBusy = 0;
            }
            break;
        default:
            if (closed)
                release_impulse_gate();
            else
                touchedWhileBusy = 0;
            break;
        }
    } else if (busy) {
        release_impulse_gate();
    }
}

void ImpulseEscave::StartExit() {
    open_door();
    busy = 2;
    setActive(impulse, 1);
}

void ImpulseSpot::Open(LocationKeys& keys) {
    ImpulseEscave::Open(keys);
    if (!keys.ok()) return;
    type = ENGINE_IMPULSE_SPOT;
    setActive(action, 1);
}

// Uses the same three states, but keeps the action sensor off while busy and never closes the door
// itself. State 1 leaves the impulse sensor alone, because only StartExit() turns it on.
void ImpulseSpot::Quant() {
    if (location && !location->dormant) {
        const bool closed = door_state() == ENGINE_DEACTIVE && !door_moving();
        switch (busy) {
        case 0:
            if (door_state() != ENGINE_DEACTIVE) {
                take_gate();
                busy = 1;
                setActive(action, 0);
            }
            break;
        case 1:
            if (closed) {
                release_gate();
                busy = 0;
                setActive(action, 1);
            }
            break;
        default:
            if (closed) {
                release_gate();
                busy = 0;
                setActive(impulse, 0);
                setActive(action, 1);
            }
            break;
        }
    } else if (busy) {
        // The state is not known to be 1 or 2 here, so both sensors are put back to their idle
        // values.
        release_gate();
        busy = 0;
        setActive(impulse, 0);
        setActive(action, 1);
    }
}

// Swaps the two sensors for the exit: impulse on, action off. Quant() reverses this once the door
// has closed. As with the other exits, the gate must already be off the stack.
void ImpulseSpot::StartExit() {
    setActive(impulse, 1);
    busy = 2;
    setActive(action, 0);
    open_door();
}

// ---- passage gates ----

void PassageEngine::Open(LocationKeys& keys) {
    LocationEngine::Open(keys);
    action = keys.sensor("ActionName");
    if (!keys.ok()) return;
    linkSensor(action, this, 1);
    const char* name = keys.text("PassageName");
    // Assigning a null pointer to std::string is undefined, so a missing name is skipped.
    if (name) passageName = name;
    type = ENGINE_PASSAGE;
}

void PassageEngine::Close() {
    passageName.clear();
    passageName.shrink_to_fit();
}

// Resolves the name kept by Open() and passes this engine along; a null result is reported through
// keys as a failed load.
void PassageEngine::Link(LocationKeys& keys) {
    passage = worldLinkPassage(passageName.c_str(), this);
    if (!passage) {
        keys.fail("Bad ektPort", passageName.c_str());
        return;
    }
}

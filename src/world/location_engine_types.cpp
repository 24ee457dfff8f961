// The location engine kinds: their keys, the door, latch, cyclic and sign-play steps.
#include "world/location_engine_types.h"

#include <cstring>

#include "core/current_world.h"
#include "world/interface_calls.h"
#include "world/world_flags.h"
#include "network/net_connect.h"
#include "world/mobile_location.h"
#include "world/sensor_data.h"
#include "world/universe_calls.h"
#include "world/vlc_tables.h"

// Builds and steps engines that move a mobile location between its active and deactive phases.
// create_location_engine makes the object, Open reads its keys and links its sensors, SensorEvent
// takes touches, and Quant advances the piece. The door and the latch only count touches in
// SensorEvent and act on them in Quant once at rest, while a sign play starts from the touch
// itself. Cyclic pieces need no touch and run through four states on a counter. A dormant location
// resets the state of all four.
int location_flag_index(const MobileLocation* location) {
    if (!location || CurrentWorld < 0 || CurrentWorld > 1) return -1;
    if (std::strcmp(location->name, "YLI1") == 0) return CurrentWorld * 2;
    if (std::strcmp(location->name, "YLI2") == 0) return CurrentWorld * 2 + 1;
    return -1;
}

void link_sensor(SensorDataType* sensor, LocationEngine* engine, int active) {
    if (!sensor) return;
    sensor->engine = engine;
    sensor->active = static_cast<uint8_t>(active);
}

LocationEngine* create_location_engine(int type) {
    LocationEngine* e = nullptr;
    switch (type) {
    case ENGINE_DOOR: e = new DoorEngine; break;
    case ENGINE_ESCAVE: e = new EscaveEngine; break;
    case ENGINE_ELEVATOR: e = new ElevatorEngine; break;
    case ENGINE_IMPULSE_ESCAVE: e = new ImpulseEscave; break;
    case ENGINE_IMPULSE_SPOT: e = new ImpulseSpot; break;
    case ENGINE_PASSAGE: e = new PassageEngine; break;
    case ENGINE_CYCLIC: e = new CyclicEngine; break;
    case ENGINE_TRAIN: e = new TrainEngine; break;
    case ENGINE_TIRISTOR: e = new TiristorEngine; break;
    case ENGINE_CHECK_POINT: e = new CheckPointEngine; break;
    case ENGINE_LAND_SLIDE: e = new LandSlideEngine; break;
    case ENGINE_SIGN_PLAY: e = new SignPlayEngine; break;
    case ENGINE_ITEM_GENERATOR: e = new ItemGenerator; break;
    default: return nullptr;
    }
    // The base default of 0 equals ENGINE_DOOR, so without this line every kind would pass for a
    // door.
    e->type = type;
    return e;
}

void SensorLinks::read(LocationKeys& keys, LocationEngine* engine, const char* countKey, const char* nameKey,
                       int active) {
    release();
    // Every link names a sensor of the world: more links than sensors cannot be right.
    const int32_t n = keys.count(countKey, SensorTable.count);
    if (!keys.ok()) return;
    sensors = new SensorDataType*[n + 1]();
    for (int i = 0; i < n; ++i) {
        SensorDataType* s = keys.sensor(nameKey);
        if (!keys.ok()) return;
        // The count grows only after a name is resolved: a bad third name leaves it at 2, with
        // both entries valid.
        sensors[count++] = s;
        link_sensor(s, engine, active);
    }
}

// Frees the pointer array, not the sensors. Clearing both fields makes a second call harmless, as
// when Close is followed by the destructor.
void SensorLinks::release() {
    delete[] sensors;
    sensors = nullptr;
    count = 0;
}

bool TouchedEngine::open_touched(LocationKeys& keys) {
    LocationEngine::Open(keys);
    links.read(keys, this, "NumSensorLink", "SensorName", 1);
    LockFlag = keys.number("LockFlag");
    Luck = keys.number("Luck");
    if (!keys.ok()) return false;
    if (net_game_on) Luck = 0;
    state = ENGINE_DEACTIVE;
    touches = moving = 0;
    set_phase(DeactivePhase);
    return true;
}

void TouchedEngine::SensorEvent(GeneralObject*, SensorDataType*) {
    if (enabled && location && !location->dormant) ++touches;
}

// ---- door ----

void DoorEngine::Open(LocationKeys& keys) {
    if (!open_touched(keys)) return;
    timer = occupied = 0;
}

// The door of world 8 that leads into the dialogue room.
static bool threallDoor(const LocationEngine& e) {
    return CurrentWorld == 8 && e.location && std::strcmp(e.location->name, "MMMM") == 0;
}

void DoorEngine::Quant() {
    if (!location) return;
    if (location->dormant) {
        if (state != ENGINE_DEACTIVE) set_phase(DeactivePhase);
        state = ENGINE_DEACTIVE;
        timer = moving = occupied = 0;
        return;
    }
    occupied = touches;
    // Touches made while the door moves stay counted and are handled on the first resting frame.
    if (!at_rest()) return;
    moving = 0;
    // A received state is followed and ends the frame; a local change is sent, and the step goes
    // on.
    if (net_game_on && state != netState) {
        if (remoteChanged) {
            if (netState == ENGINE_ACTIVE)
                activate_for(0);
            else
                deactivate_for(0);
            remoteChanged = 0;
            return;
        }
        send_state();
    }
    // Counts resting frames only and discards their touches: a timer of 3 holds the state for
    // three such frames, and the fourth can change it.
    if (timer) {
        --timer;
        touches = 0;
        return;
    }
    if (touches) {
        if (state != ENGINE_ACTIVE && !(LockFlag & 1)) {
            if (threallDoor(*this)) {
                worldEnterThreall();
                threall_open = 1;
            }
            state = ENGINE_ACTIVE;
            set_phase(ActivePhase);
            moving = 1;
            play_sound();
        }
        // Cleared even when LockFlag stops the opening. An open door needs a new touch for each
        // resting frame, or it closes, unless bit 1 is set.
        touches = 0;
    } else if (state != ENGINE_DEACTIVE && !(LockFlag & 2)) {
        if (threallDoor(*this)) {
            interfaceCalls.sendEvent(ACI_EVENT_HIDE_TEXT_PANEL, nullptr, 0);
            worldLeaveThreall();
            threall_open = 0;
        }
        state = ENGINE_DEACTIVE;
        set_phase(DeactivePhase);
        moving = 1;
        play_sound();
    }
}

// ---- latch ----

void TiristorEngine::Open(LocationKeys& keys) {
    if (!open_touched(keys)) return;
    seen = 0;
    const int flag = location_flag_index(location);
    // For example, YLI2 in world 1 gives index 3, and a zero in worldFlags[3] disables the latch,
    // so SensorEvent ignores its touches.
    if (flag >= 0 && worldFlags[flag] == 0) enabled = 0;
}

// Unlike the door, this step has no closing branch for missing touches: an open latch stays open
// while its location is awake, unless a switching call closes it.
void TiristorEngine::Quant() {
    if (!location) return;
    if (location->dormant) {
        if (state != ENGINE_DEACTIVE) set_phase(DeactivePhase);
        state = ENGINE_DEACTIVE;
        moving = seen = 0;
        return;
    }
    seen = touches;
    if (!at_rest()) return;
    if (net_game_on && state != netState) {
        if (remoteChanged) {
            // Only opening is taken over from the network. After a received deactive state, the
            // next resting frame sends the latch's own state if the two still differ.
            if (netState == ENGINE_ACTIVE) activate_hold();
            remoteChanged = 0;
            return;
        }
        send_state();
    }
    moving = 0;
    if (touches) {
        if (state != ENGINE_ACTIVE && !(LockFlag & 1)) {
            state = ENGINE_ACTIVE;
            set_phase(ActivePhase);
            play_sound();
            moving = 1;
        }
        touches = 0;
    }
}

// ---- cyclic piece ----

void CyclicEngine::Open(LocationKeys& keys) {
    LocationEngine::Open(keys);
    ActionMode = keys.number("ActionMode");
    if (!keys.ok()) return;
    if (ActionMode >= 0) links.read(keys, this, "NumActionLink", "ActionName", 0);
    if (!keys.ok()) return;
    state = 3;
    counter = 0;
    set_phase(DeactivePhase);
}

// Runs through 0 (waiting deactive), 1 (moving to active), 2 (waiting active) and 3 (moving back).
// States advance only at rest and near the view, so the counter pauses while the piece is out of
// view.
void CyclicEngine::Quant() {
    if (!location) return;
    if (location->dormant) {
        state = 3;
        counter = 0;
        return;
    }
    if (!at_rest()) return;
    if (!frame_near_view()) return;
    switch (state) {
    case 0:
        if (++counter > DeactiveTime) {
            set_phase(ActivePhase);
            play_sound();
            counter = 0;
            state = 1;
        }
        break;
    case 1: state = 2; break;
    case 2:
        if (++counter > ActiveTime) {
            set_phase(DeactivePhase);
            play_sound();
            counter = 0;
            state = 3;
        }
        break;
    default: state = 0; break;
    }
    // Uses the state just reached. With ActionMode 2 the sensors are on while the piece waits in
    // its active phase; with 1 they stay on during the movement, since Quant returns before this
    // line until the piece rests.
    const uint8_t on = state == ActionMode ? 1 : 0;
    for (int i = 0; i < links.count; ++i)
        if (links.sensors[i]) links.sensors[i]->active = on;
}

// ---- sign play ----

void SignPlayEngine::Open(LocationKeys& keys) {
    LocationEngine::Open(keys);
    links.read(keys, this, "NumSensorLink", "SensorName", 1);
    NumReplay = keys.number("NumReplay");
    if (!keys.ok()) return;
    state = ENGINE_DEACTIVE;
    countdown = plays = 0;
    set_phase(DeactivePhase);
}

void SignPlayEngine::SensorEvent(GeneralObject*, SensorDataType*) {
    if (!enabled || !location || location->dormant || state == ENGINE_ACTIVE) return;
    state = ENGINE_ACTIVE;
    set_phase(ActivePhase);
    plays = 0;
    countdown = ActivePhase;
}

void SignPlayEngine::Quant() {
    if (!location) return;
    if (location->dormant) {
        if (state != ENGINE_DEACTIVE) set_phase(DeactivePhase);
        state = ENGINE_DEACTIVE;
        countdown = 0;
        return;
    }
    if (state != ENGINE_ACTIVE || !at_rest()) return;
    // Tested before the countdown, so the last swing has no wait after it. With NumReplay 2 the
    // piece goes active on the touch, then deactive, then active, and ends there; an odd number
    // ends it in the deactive phase.
    if (plays >= NumReplay) {
        state = ENGINE_DEACTIVE;
        return;
    }
    if (countdown > 0) {
        --countdown;
        return;
    }
    if (plays % 2 == 0) {
        set_phase(DeactivePhase);
        countdown = DeactiveTime;
    } else {
        set_phase(ActivePhase);
        countdown = ActiveTime;
    }
    play_sound();
    ++plays;
}

// The pre-step of a vehicle: the sensors it touches (found through the y-sorted arrays) and the world rules
// and reactions for them, the AI's decisions and its wish to fire; and the terrain marks a vehicle leaves.
#include <cstdint>
#include <cstring>

#include "core/current_world.h"
#include "world/game_lists.h"
#include "world/ai_message.h"
#include "terrain/map_geometry.h"
#include "core/sound_effects.h"
#include "network/net_connect.h"
#include "terrain/terrain_marks.h"
#include "units/action_dispatcher.h"
#include "units/camera.h"
#include "units/car_exchange.h"
#include "units/tovrel_unit.h"
#include "units/unit_matrix.h"
#include "units/weapon_slot.h"
#include "world/bullet_control.h"
#include "world/sensor_data.h"
#include "world/vlc_tables.h"

namespace {

constexpr int FULLY_DUG = 256;
constexpr int SEARCH_MARGIN = 200;

bool named(const SensorDataType* s, const char* name) { return s->name && std::strcmp(s->name, name) == 0; }

// Whether the sensor lies in the unit's search band around x (the shorter way round) with the z band when
// asked, and whether it is within the circle.
struct Reach {
    bool box = false;     // |dx| below the sum of the radii
    bool within = false;  // also in the z band and the circle
};
Reach reach(const TovrelUnit& u, const SensorDataType* s, bool zBand) {
    Reach r;
    const int64_t sum = int64_t(u.radius) + s->radius;
    const int dx = wrapDX(s->x - u.x);
    if ((dx < 0 ? -int64_t(dx) : int64_t(dx)) >= sum) return r;
    r.box = true;
    if (zBand && !(u.z > s->bottomZ - u.radius && u.z < s->topZ + u.radius)) return r;
    const int dy = wrapDY(s->y - u.y);
    r.within = int64_t(dx) * dx + int64_t(dy) * dy < sum * sum;
    return r;
}

// Calls f(sensor, reach) for every sensor of the y-sorted array whose y lies strictly inside the unit's band.
template <class F> void forBand(const TovrelUnit& u, SensorDataType* const* sorted, int count, bool zBand, F f) {
    if (!sorted || count <= 0) return;
    const int lower = u.y - u.radius - SEARCH_MARGIN, upper = u.y + u.radius + SEARCH_MARGIN;
    const int first = find_sorted_by_y(lower, upper, sorted, count);
    if (first < 0) return;
    for (int i = first; i < count && sorted[i]->y < upper; ++i) f(sorted[i], reach(u, sorted[i], zBand));
}

int sensorCount() { return SensorTable.count; }

// The sensor's own on-screen message (its number + 1 is kept in the record, 0 none).
void sensorMessage(const TovrelUnit& u, const SensorDataType* s) {
    if (s->lastWord > 0) aiMessageQueue.post_colored(u.speed, s->lastWord - 1);
}

void touchAndReact(TovrelUnit& u, SensorDataType* s) {
    s->Touch(&u);
    u.sensor_reaction(s);
}

// World 3: the two spot doors open only with the doors' device, and the view flies to them.
void world3Rules(TovrelUnit& u) {
    ActionDispatcher& d = actionDispatcher;
    d.world3DoorTouched = 0;
    forBand(u, VlcSorted.sensors, sensorCount(), true, [&](SensorDataType* s, Reach r) {
        if (named(s, "SpotDoor1") || named(s, "SpotDoor2")) {
            if (r.box) aiMessageQueue.post(AI_MSG_SPOT_DOOR, u.speed, 255, 0);
            if (d.world3DoorsOpen && r.within && s->active) {
                touchAndReact(u, s);
                d.world3DoorTouched = 1;
            }
            return;
        }
        if (!r.within) return;
        if (named(s, "Spot1")) {
            if (s->active && d.ringTimer == 0 && !d.spot1Done && d.world3DoorsOpen) touchAndReact(u, s);
            return;
        }
        sensorMessage(u, s);
        if (s->active) touchAndReact(u, s);
    });
    if (d.world3DoorTouched) {
        if (d.world3CameraCount == 0) {
            camera_fly_to(1650, 820, 256, 0, 0, 20);
            d.world3CameraCount = 20;
        } else if (d.world3CameraCount > 1) {
            --d.world3CameraCount;
        } else {
            camera_fly_to(1650, 820, 256, 0, 0, 1);
        }
    } else if (d.world3CameraCount != 0) {
        camera_fly_to(u.x, u.y, 256, 0, 0, 20);
        d.world3CameraCount = 0;
    }
}

// The world rules for a player-driven unit, then its reaction to each touched sensor.
void playerSensors(TovrelUnit& u) {
    ActionDispatcher& d = actionDispatcher;
    switch (CurrentWorld) {
    case 3: world3Rules(u); return;
    case 4:
        forBand(u, VlcSorted.sensors, sensorCount(), true, [&](SensorDataType* s, Reach r) {
            if (!r.within || !s->active) return;
            if (named(s, "UniDoor") && u.lightLevel <= 9) return;
            touchAndReact(u, s);
        });
        return;
    case 7:
        if (!d.world7Sensors) return;
        forBand(u, VlcSorted.sensors, sensorCount(), true, [&](SensorDataType* s, Reach r) {
            if (r.within && s->active) touchAndReact(u, s);
        });
        return;
    case 8:
        forBand(u, VlcSorted.sensors, sensorCount(), true, [&](SensorDataType* s, Reach r) {
            if (!r.within) return;
            if (named(s, "SIGN")) {
                if (s->active && !net_game_on && u.doorState == 1 && u.collisionsOn && !d.signDone)
                    touchAndReact(u, s);
                return;
            }
            sensorMessage(u, s);
            if (s->active) touchAndReact(u, s);
        });
        return;
    default:
        forBand(u, VlcSorted.sensors, sensorCount(), true, [&](SensorDataType* s, Reach r) {
            if (!r.within) return;
            sensorMessage(u, s);
            if (s->active) touchAndReact(u, s);
        });
        return;
    }
}

// The AI's door-sensor guard: a door sensor kept for one frame after it was last seen.
void doorSensorGuard(TovrelUnit& u) {
    if (u.waitingCounter)
        u.waitingSensor = nullptr;
    else
        u.waitingCounter = 1;
}

// The AI's wish to fire when it is blocked ahead: the special shot, or the weakest flying gun.
void aiFire(TovrelUnit& u) {
    if (u.carFlags & 0x1) {
        if (u.specialShotCounter > WeaponWaitTime * 51 / 256) u.special_shot(SOUND_SHOT);
        return;
    }
    const UnitMatrix* m = u.slotLayout;
    if (!m || !m->slotNumbers) return;
    WeaponSlot* best = nullptr;
    for (int i = 0; i < m->slotCount; ++i) {
        const int n = m->slotNumbers[i];
        if (n < 0 || n >= 8) continue;
        WeaponSlot& s = u.slots[n];
        if (!s.bulletType || !(s.bulletType->bulletMode & BULLET_FLY)) continue;
        if (!best || s.bulletType->power < best->bulletType->power) best = &s;
    }
    if (best) best->fire();
}

}  // namespace

void TovrelUnit::PreQuant() {
    if (Status & STATUS_OFF_MAP) return;
    previousActionRequest = actionRequest;
    ActionUnit::PreQuant();
    car_exchange_prestep(*this);
    const bool own = (Status & STATUS_DRIVEN_HERE) != 0;
    if (net_game_on && !own) {
        if (Visibility != 1) return;
        ++actionDispatcher.remoteUnitsSeen;
        forBand(*this, VlcSorted.sensors, sensorCount(), true, [&](SensorDataType* s, Reach r) {
            if (r.within && s->active) s->Touch(this);
        });
        return;
    }
    previousSensor = currentSensor;
    currentSensor = nullptr;
    if (Visibility != 1) {
        if (aiMode) ai_step();
        forBand(*this, VlcSorted.special, VlcSorted.specialCount, false, [&](SensorDataType* s, Reach r) {
            if (!r.within || !s->active) return;
            s->Touch(this);
            if (!currentSensor || currentSensor == previousSensor) currentSensor = s;
        });
        return;
    }
    if (Status & STATUS_COMPUTER_DRIVEN) {
        if (aiMode == 0) {
            forBand(*this, VlcSorted.sensors, sensorCount(), true, [&](SensorDataType* s, Reach r) {
                if (r.within) touch_sensor(s);
            });
            doorSensorGuard(*this);
            return;
        }
        ai_step();
        if (crot_rig_counter == 0 && surfacingTimer == 0)
            forBand(*this, VlcSorted.sensors, sensorCount(), true, [&](SensorDataType* s, Reach r) {
                if (r.within) ai_sensor_reaction(s);
            });
        doorSensorGuard(*this);
        if (aiStatus & 0x80) aiFire(*this);
        return;
    }
    if (crot_rig_counter == 0) playerSensors(*this);
}

void TovrelUnit::marks_quant() {
    if ((crot_rig_counter == FULLY_DUG && (dynamicState & 0x20)) || burrowFlag)
        if (signProcesses[1]) signProcesses[1]->quant_shrink();
    // The digging trail: a segment through the unit along its forward row, reaching its radius ahead and behind.
    if (crot_rig_moving && signProcesses[0]) {
        const int64_t dx = wrapDX(x - prevX), dy = wrapDY(y - prevY);
        if (dx * dx + dy * dy > 4) {
            const int ex = round_to_int(radius * A_l2g(0, 0)), ey = round_to_int(radius * A_l2g(0, 1)),
                      ez = round_to_int(radius * A_l2g(0, 2));
            signProcesses[0]->start_segment(x - ex, y - ey, z - ez, x + ex, y + ey, z + ez, 0, 0, 0);
            signProcesses[0]->quant_segment();
        }
    }
    if (previousDigDepth == FULLY_DUG && crot_rig_counter != FULLY_DUG) {
        const int counter = radius < 40 ? radius : 40;
        if (signProcesses[2])
            signProcesses[2]->start(x, y, z, 40, counter);
        else
            signProcesses[2] = new MoleProcess(x, y, z, 40, counter);
    }
    surfacing_step();
    if (signProcesses[2]) signProcesses[2]->quant_shrink();
}

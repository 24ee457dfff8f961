// The per-frame step of every door state of a vehicle: the door ride, coming out, going into towns and
// passages, the world jump, the change of vehicle, the player's death and respawn, and the final exit.
#include <cmath>

#include "core/current_world.h"
#include "game/effects/effect_dispatcher.h"
#include "core/game_random.h"
#include "game/flow/game_rto.h"
#include "game/objects/map_geometry.h"
#include "game/net/net_start.h"
#include "game/sound/sound_effects.h"
#include "core/view_state.h"
#include "network/net_connect.h"
#include "network/net_game_standin.h"
#include "terrain/fixed_tables.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/saved_words.h"
#include "units/tovrel_unit.h"
#include "units/unit_doors.h"
#include "units/unit_doors_internal.h"
#include "universe/ekt_actors.h"
#include "universe/tabu_task_standin.h"
#include "universe/world_table.h"
#include "world/sensor_data.h"

using namespace doors;

namespace {

constexpr int MAP_X_MASK = 2047;

// The screen deformation that ripples around a point while a unit goes through a passage or the exit.
void passage_ripple(const Int3& point) {
    const int r1 = static_cast<int>(gameRandom(64));
    const int r2 = static_cast<int>(gameRandom(64));
    effectDispatcher.createDeform(Int3(point.x + 32 - r1, point.y + 32 - r2, point.z + 83), 1, 1);
}

// The passage of the vehicle's target world that leads back to the world it came from, or null.
const ektPassage* passage_back(const ektPassage* passage) {
    if (!passage || !passage->to) return nullptr;
    const ektWorld* to = passage->to;
    for (int i = 0; i < to->passageCount; ++i)
        if (to->passages[i] && to->passages[i]->to == passage->from) return to->passages[i];
    return nullptr;
}

ektWorld* world_of_index(int index) { return index >= 0 && index < 10 ? WorldTable[index] : nullptr; }

}  // namespace

void TovrelUnit::keep_armor_for_next_unit() {
    savedArmor = armor;
    savedEnergy = energy;
}

void TovrelUnit::door_ride_step() {
    if (doorTimer > 0) {
        if (doorEngine) {
            const int dx = wrapDX(doorEngine->x - x), dy = doorEngine->y - y, dz = doorEngine->z - z;
            const int d = static_cast<int>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy +
                                                     static_cast<double>(dz) * dz));
            const int v = d / doorTimer;
            if (speed < 0) speed = 0;
            const int direction = round_to_int(std::atan2(dy, dx) * 4096.0 / (2.0 * M_PI)) & 4095;
            if (pushSteps < 1) {
                speed = v;
                heading = direction;
            } else {
                speed = (v - speed) / pushSteps + speed;
                heading = ((direction - heading) / pushSteps + heading) & 4095;
                --pushSteps;
            }
            if (d > 0) {
                x = (x + round_to_int(static_cast<double>(dx) * speed / d)) & MAP_X_MASK;
                y = (y + round_to_int(static_cast<double>(dy) * speed / d)) & MapRowMask;
                z += round_to_int(static_cast<double>(dz) * speed / d);
            }
            if (inView) place(1, x, y, z, 0, -heading, speed);
        }
        --doorTimer;
    }
    if (doorTimer > 0) return;
    doorState = DOOR_DRIVING;
    doorBusy = 0;
    collisionsOn = 1;
    switch_analysis(0);
    currentSensor = doorEngine;
    if (Status & STATUS_DRIVEN_HERE) {
        DoorRide* ride = find_door_ride(doorEngine);
        if (ride && !ride->ridden) {
            ride->ridden = 1;
            ektCheckTabuTasks(3, 1, 0, 0);
        }
    }
}

void TovrelUnit::door_state_step() {
    const bool own = (Status & STATUS_DRIVEN_HERE) != 0;
    switch (doorState) {
    case DOOR_RIDE: door_ride_step(); break;
    case DOOR_FROM_PASSAGE:
        --doorTimer;
        passage_sound(*this);
        if (doorTimer > 0) break;
        doorState = DOOR_DRIVING;
        doorBusy = 0;
        collisionsOn = 1;
        switch_analysis(0);
        currentSensor = doorEngine;
        if (own) doorCalls.interfaceEvent(11);
        break;
    case DOOR_FROM_ESCAVE:
    case DOOR_FROM_SPOT:
        if (--doorTimer > 0) break;
        doorState = DOOR_DRIVING;
        doorBusy = 0;
        switch_analysis(0);
        currentSensor = doorEngine;
        break;
    case DOOR_INTO_SPOT:
    case DOOR_INTO_ESCAVE: {
        if (--doorTimer > 0) break;
        const bool spot = doorState == DOOR_INTO_SPOT;
        doorState = DOOR_DRIVING;
        doorBusy = 0;
        ektTown* town = sensor_town(doorEngine, spot ? 0 : 1);
        if (tovrel && town) {
            if (spot) {
                tovrel->spot = static_cast<ektSpot*>(town);
                tovrel->escave = nullptr;
            } else {
                tovrel->escave = static_cast<ektEscave*>(town);
                tovrel->spot = nullptr;
            }
        }
        UnloadCargo();
        if (tovrel && town) doorCalls.universeEvent(tovrel, spot ? EKT_EVENT_ARRIVE_SPOT : EKT_EVENT_ARRIVE_ESCAVE);
        Status |= STATUS_REMOVE;
        if (own) keep_armor_for_next_unit();
        break;
    }
    case DOOR_INTO_PASSAGE: {
        --doorTimer;
        passage_sound(*this);
        if ((doorTimer & 3) && doorEngine) passage_ripple(sensor_point(doorEngine));
        if (doorTimer > 0) break;
        ektPassage* passage = sensor_passage(doorEngine);
        doorState = DOOR_DRIVING;
        doorBusy = 0;
        if (own) {
            if (tovrel && passage) tovrel->passage = passage;
            if (const ektPassage* back = passage_back(passage)) {
                arrivalX = back->x;
                arrivalY = back->y;
            }
            UnloadCargo();
            keep_armor_for_next_unit();
            if (tovrel && passage) doorCalls.universeEvent(tovrel, EKT_EVENT_ENTER_PASSAGE);
        } else {
            UnloadCargo();
            if (!net_game_on && tovrel && passage) {
                tovrel->passage = passage;
                doorCalls.universeEvent(tovrel, EKT_EVENT_ENTER_PASSAGE);
            }
        }
        Status |= STATUS_REMOVE;
        break;
    }
    case DOOR_WORLD_JUMP:
        --doorTimer;
        passage_sound(*this);
        if (doorTimer > 0) break;
        doorState = DOOR_DRIVING;
        doorBusy = 0;
        UnloadCargo();
        if (net_game_on && net_game_params.gameType == 2 && gloryPlaceIndex >= gloryPlaceCount) {
            gameEndType = 8;
            Status |= STATUS_REMOVE;
            pendingRTOID = RTO_LOADING3_ID;
        } else {
            if (tovrel) doorCalls.universeEvent(tovrel, EKT_EVENT_WORLD_JUMP);
            arrivalX = ViewState::cameraX;
            arrivalY = ViewState::cameraY;
            Status |= STATUS_REMOVE;
            keep_armor_for_next_unit();
        }
        break;
    case DOOR_VEHICLE_LEAVES:
        if (--doorTimer > 0) break;
        soundStop(SOUND_BOOT);
        UnloadCargo();
        Status |= STATUS_REMOVE;
        break;
    case DOOR_VEHICLE_ARRIVES:
        if (--doorTimer > 0) break;
        soundStop(SOUND_BOOT);
        doorState = DOOR_DRIVING;
        doorBusy = 0;
        collisionsOn = 1;
        switch_analysis(0);
        currentSensor = doorEngine;
        break;
    case DOOR_DEATH_FADE:
        if (--doorTimer > 0) break;
        doorTimer = 5;
        palette_transition(6, 5);
        doorState = DOOR_DEATH_BURST;
        for (int i = 0; i < 5; ++i) {
            const int a = static_cast<int>(gameRandom(4096));
            const double c = fixed_cos(a), s = fixed_sin(a);
            effectDispatcher.createGenerator(x, y, z, x + round_to_int(100 * c), y + round_to_int(100 * s), z,
                                             round_to_int(5 * c), round_to_int(5 * s), 0, 0);
        }
        actionRequest = 0;
        break;
    case DOOR_DEATH_BURST:
        if (--doorTimer > 0) break;
        doorTimer = 10;
        palette_transition(3, 10);
        doorState = DOOR_RESPAWN;
        break;
    case DOOR_RESPAWN: {
        if (--doorTimer > 0) break;
        doorState = DOOR_DRIVING;
        doorBusy = 0;
        if (tovrel) {
            ektWorld* target = world_of_index(nextWorld);
            if (nextWorld == -1 || nextWorld == CurrentWorld || !target) {
                ektWorld* world = tovrel->world ? tovrel->world : world_of_index(CurrentWorld);
                if (world && world->escaveCount > 0) {
                    tovrel->escave = world->escaves[0];
                    doorCalls.universeEvent(tovrel, EKT_EVENT_ARRIVE_ESCAVE);
                } else if (world && world->spotCount > 0) {
                    tovrel->spot = world->spots[0];
                    doorCalls.universeEvent(tovrel, EKT_EVENT_ARRIVE_SPOT);
                }
            } else {
                tovrel->world = target;
                tovrel->escave = target->escaveCount > 0 ? target->escaves[0] : nullptr;
                tovrel->spot = nullptr;
                doorCalls.universeEvent(tovrel, EKT_EVENT_FLEE);
            }
        }
        UnloadCargo();
        nextWorld = -1;
        Status |= STATUS_REMOVE;
        break;
    }
    case DOOR_FINAL_EXIT:
        passage_sound(*this);
        if (doorTimer & 3) passage_ripple(Int3(x, y, z));
        if (--doorTimer > 0) break;
        if (tovrel) {
            tovrel->escave = nullptr;
            tovrel->spot = nullptr;
            tovrel->passage = nullptr;
        }
        UnloadCargo();
        gameEndType = final_exit_end_type(actionDispatcher.finalTeleport, actionDispatcher.signDone,
                                          actionDispatcher.spot1Done);
        Status |= STATUS_REMOVE;
        pendingRTOID = RTO_LOADING3_ID;
        break;
    default: break;
    }
}

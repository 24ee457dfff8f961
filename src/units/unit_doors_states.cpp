// The per-frame step of every door state of a vehicle: the door ride, coming out, going into towns and
// passages, the world jump, the change of vehicle, the player's death and respawn, and the final exit.
#include <cmath>

#include "core/current_world.h"
#include "world/effects/effect_dispatcher.h"
#include "core/game_random.h"
#include "core/game_switch.h"
#include "terrain/map_geometry.h"
#include "world/glory_place.h"
#include "core/sound_effects.h"
#include "core/view_state.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "terrain/fixed_tables.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/unit_doors.h"
#include "units/unit_doors_internal.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_tabu_tasks.h"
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
            ektCheckTabuTasks(EKT_TASK_EVENT_CRYPT, 1, 0, 0);
        }
    }
}

namespace {

// The door is done: the unit drives again and the door may start another ride.
void back_to_driving(TovrelUnit& u) {
    u.doorState = DOOR_DRIVING;
    u.doorBusy = 0;
}

// Out of a passage: the passage sound until the countdown ends, then driving with collisions on; the own unit
// tells the interface.
void from_passage_step(TovrelUnit& u, bool own) {
    --u.doorTimer;
    passage_sound(u);
    if (u.doorTimer > 0) return;
    back_to_driving(u);
    u.collisionsOn = 1;
    u.switch_analysis(0);
    u.currentSensor = u.doorEngine;
    if (own) doorCalls.interfaceEvent(DOOR_EVENT_CLOSE_OVERLAY);
}

// Out of an escave or a spot: driving when the countdown ends.
void from_town_step(TovrelUnit& u) {
    if (--u.doorTimer > 0) return;
    back_to_driving(u);
    u.switch_analysis(0);
    u.currentSensor = u.doorEngine;
}

// Into a spot or an escave: when the countdown ends the driver is in that town, the cargo is unloaded, the
// universe hears of the arrival and the unit goes.
void into_town_step(TovrelUnit& u, bool own) {
    if (--u.doorTimer > 0) return;
    const bool spot = u.doorState == DOOR_INTO_SPOT;
    back_to_driving(u);
    ektTown* town = sensor_town(u.doorEngine, spot ? 0 : 1);
    if (u.tovrel && town) {
        if (spot) {
            u.tovrel->spot = static_cast<ektSpot*>(town);
            u.tovrel->escave = nullptr;
        } else {
            u.tovrel->escave = static_cast<ektEscave*>(town);
            u.tovrel->spot = nullptr;
        }
    }
    u.UnloadCargo();
    if (u.tovrel && town) doorCalls.universeEvent(u.tovrel, spot ? EKT_EVENT_ARRIVE_SPOT : EKT_EVENT_ARRIVE_ESCAVE);
    u.Status |= STATUS_REMOVE;
    if (own) u.keep_armor_for_next_unit();
}

// Into a passage: the sound and the ripple until the countdown ends; then the driver enters the passage (the own
// unit notes where it will come out and keeps its armour; another unit's driver only outside a network game).
void into_passage_step(TovrelUnit& u, bool own) {
    --u.doorTimer;
    passage_sound(u);
    if ((u.doorTimer & 3) && u.doorEngine) passage_ripple(sensor_point(u.doorEngine));
    if (u.doorTimer > 0) return;
    ektPassage* passage = sensor_passage(u.doorEngine);
    back_to_driving(u);
    if (own) {
        if (u.tovrel && passage) u.tovrel->passage = passage;
        if (const ektPassage* back = passage_back(passage)) {
            arrivalX = back->x;
            arrivalY = back->y;
        }
        u.UnloadCargo();
        u.keep_armor_for_next_unit();
        if (u.tovrel && passage) doorCalls.universeEvent(u.tovrel, EKT_EVENT_ENTER_PASSAGE);
    } else {
        u.UnloadCargo();
        if (!net_game_on && u.tovrel && passage) {
            u.tovrel->passage = passage;
            doorCalls.universeEvent(u.tovrel, EKT_EVENT_ENTER_PASSAGE);
        }
    }
    u.Status |= STATUS_REMOVE;
}

// The jump into another world: when the countdown ends, a finished network race of type 2 leaves the game;
// otherwise the driver is to reappear on the reloaded world where the view stands.
void world_jump_step(TovrelUnit& u) {
    --u.doorTimer;
    passage_sound(u);
    if (u.doorTimer > 0) return;
    back_to_driving(u);
    u.UnloadCargo();
    if (net_game_on && net_game_params.gameType == NET_GAME_CHECKPOINTS && gloryPlaceIndex >= gloryPlaceCount) {
        gameEndType = 8;
        u.Status |= STATUS_REMOVE;
        pendingRTOID = RTO_LOADING3_ID;
    } else {
        if (u.tovrel) doorCalls.universeEvent(u.tovrel, EKT_EVENT_WORLD_JUMP);
        arrivalX = ViewState::cameraX;
        arrivalY = ViewState::cameraY;
        u.Status |= STATUS_REMOVE;
        u.keep_armor_for_next_unit();
    }
}

// The old vehicle of a change of vehicle goes when the countdown ends.
void vehicle_leaves_step(TovrelUnit& u) {
    if (--u.doorTimer > 0) return;
    soundStop(SOUND_BOOT);
    u.UnloadCargo();
    u.Status |= STATUS_REMOVE;
}

// The new vehicle of a change of vehicle drives when the countdown ends.
void vehicle_arrives_step(TovrelUnit& u) {
    if (--u.doorTimer > 0) return;
    soundStop(SOUND_BOOT);
    back_to_driving(u);
    u.collisionsOn = 1;
    u.switch_analysis(0);
    u.currentSensor = u.doorEngine;
}

// The player's death, first stage: when the countdown ends the palette darkens and five generators burst out.
void death_fade_step(TovrelUnit& u) {
    if (--u.doorTimer > 0) return;
    u.doorTimer = 5;
    palette_transition(6, 5);
    u.doorState = DOOR_DEATH_BURST;
    for (int i = 0; i < 5; ++i) {
        const int a = static_cast<int>(gameRandom(4096));
        const double c = fixed_cos(a), s = fixed_sin(a);
        effectDispatcher.createGenerator(u.x, u.y, u.z, u.x + round_to_int(100 * c), u.y + round_to_int(100 * s),
                                         u.z, round_to_int(5 * c), round_to_int(5 * s), 0, 0);
    }
    u.actionRequest = 0;
}

// The player's death, second stage: the palette fades toward the respawn.
void death_burst_step(TovrelUnit& u) {
    if (--u.doorTimer > 0) return;
    u.doorTimer = 10;
    palette_transition(3, 10);
    u.doorState = DOOR_RESPAWN;
}

// The respawn: in the same world at its first escave (else its first spot), or sent to the next world's main
// escave.
void respawn_step(TovrelUnit& u) {
    if (--u.doorTimer > 0) return;
    back_to_driving(u);
    if (ektTovrel* tovrel = u.tovrel) {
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
    u.UnloadCargo();
    nextWorld = -1;
    u.Status |= STATUS_REMOVE;
}

// The final exit: the sound and the ripple until the countdown ends, then the game is left with the end type
// the exit earned.
void final_exit_step(TovrelUnit& u) {
    passage_sound(u);
    if (u.doorTimer & 3) passage_ripple(Int3(u.x, u.y, u.z));
    if (--u.doorTimer > 0) return;
    if (u.tovrel) {
        u.tovrel->escave = nullptr;
        u.tovrel->spot = nullptr;
        u.tovrel->passage = nullptr;
    }
    u.UnloadCargo();
    gameEndType = final_exit_end_type(actionDispatcher.finalTeleport, actionDispatcher.signDone,
                                      actionDispatcher.spot1Done);
    u.Status |= STATUS_REMOVE;
    pendingRTOID = RTO_LOADING3_ID;
}

}  // namespace

void TovrelUnit::door_state_step() {
    const bool own = (Status & STATUS_DRIVEN_HERE) != 0;
    switch (doorState) {
    case DOOR_RIDE: door_ride_step(); break;
    case DOOR_FROM_PASSAGE: from_passage_step(*this, own); break;
    case DOOR_FROM_ESCAVE:
    case DOOR_FROM_SPOT: from_town_step(*this); break;
    case DOOR_INTO_SPOT:
    case DOOR_INTO_ESCAVE: into_town_step(*this, own); break;
    case DOOR_INTO_PASSAGE: into_passage_step(*this, own); break;
    case DOOR_WORLD_JUMP: world_jump_step(*this); break;
    case DOOR_VEHICLE_LEAVES: vehicle_leaves_step(*this); break;
    case DOOR_VEHICLE_ARRIVES: vehicle_arrives_step(*this); break;
    case DOOR_DEATH_FADE: death_fade_step(*this); break;
    case DOOR_DEATH_BURST: death_burst_step(*this); break;
    case DOOR_RESPAWN: respawn_step(*this); break;
    case DOOR_FINAL_EXIT: final_exit_step(*this); break;
    default: break;
    }
}

// Doors, lifts, town gates, passages and the final exit of the vehicles: the door-ride records of a world,
// the calls the door states make into the universe and the interface, and the shared words they set.
#pragma once

#include <cstdint>
#include <vector>

class SensorDataType;
class ektTovrel;
// What a driver's vehicle tells its tovrel at doors and passages (universe/ekt_actors.h names the codes).
enum ektTovrelEvent : int;

// A door or lift that vehicles ride through from one end sensor (kind 6 or 7) to the other.
struct DoorRide {
    SensorDataType* ends[2] = {};  // the end of side 1, the end of side 2
    int32_t flags = 0;             // 0x1: the end of side 1 is closed, 0x2: the end of side 2 is closed
    int32_t rideTime = 0;          // frames of the ride
    int32_t smoothSteps = 0;       // frames over which speed and heading ease toward the wanted ones
    int32_t ridden = 0;            // the own unit has ridden it once (its task event was reported)
};

// The door rides of the current world (not owned; whoever builds them clears the list at world close).
extern std::vector<DoorRide*> doorRides;
// The ride one of whose ends is the sensor, or null.
DoorRide* find_door_ride(const SensorDataType* sensor);

// The door events of the interface: the passage and door sequences open the full-screen overlay and close it
// again (the interface's events 10 and 11, which its own names give to the event ring).
enum DoorInterfaceEvent : int {
    DOOR_EVENT_OPEN_OVERLAY = 10,
    DOOR_EVENT_CLOSE_OVERLAY = 11,
};

// Where the door states talk to the universe and the interface; tests put recorders here.
struct DoorCalls {
    void (*universeEvent)(ektTovrel* tovrel, ektTovrelEvent code);  // ektTovrel::onEvent
    void (*interfaceEvent)(DoorInterfaceEvent code);                // an interface event without an item
    int (*worldLinkExist)(int a, int b, int needFlag);    // aciWorldLinkExist
};
extern DoorCalls doorCalls;
// The calls as the game makes them.
DoorCalls door_calls_default();

// The world a respawn of the player goes to (-1: the current world).
extern int32_t nextWorld;

// Frames after a passage during which the player's unit cannot take another passage.
constexpr int32_t PASSAGE_COOLDOWN_FRAMES = 50;

// Door states of a unit.
enum DoorStateCode : int32_t {
    DOOR_DRIVING = 1,
    DOOR_RIDE = 3,
    DOOR_FROM_PASSAGE = 4,
    DOOR_FROM_ESCAVE = 5,
    DOOR_FROM_SPOT = 6,
    DOOR_INTO_SPOT = 7,
    DOOR_INTO_ESCAVE = 8,
    DOOR_INTO_PASSAGE = 9,
    DOOR_WORLD_JUMP = 10,
    DOOR_VEHICLE_LEAVES = 20,
    DOOR_VEHICLE_ARRIVES = 21,
    DOOR_DEATH_FADE = 22,
    DOOR_DEATH_BURST = 23,
    DOOR_RESPAWN = 69,
    DOOR_FINAL_EXIT = 83,
};

// Sensor kinds the door step reacts to.
enum DoorSensorKind : int32_t {
    SENSOR_PUSH = 2,
    SENSOR_SPOT_GATE = 3,
    SENSOR_ESCAVE_GATE = 4,
    SENSOR_PASSAGE = 5,
    SENSOR_DOOR = 6,
    SENSOR_LIFT = 7,
    SENSOR_FINAL_EXIT = 83,
};

// The game end type of the final exit from the story flags.
int final_exit_end_type(int finalTeleport, int signDone, int spot1Done);

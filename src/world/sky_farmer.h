// Sky farmers: the map form of the universe's fly farmers, flying their waypoints of "skyfarmer.vlc" and dropping
// crop items, and their list with the waypoint table.
#pragma once

#include <cstdint>

#include "core/object_lists.h"
#include "dynamics/moving_object.h"
#include "lib/zurur/xreader.h"
#include "terrain/object.h"

class SensorDataType;

// The waypoint file of the sky farmers and its two fatal texts.
constexpr const char* SKY_FARMER_WAYPOINT_FILE = "resource/crypts/skyfarmer.vlc";
constexpr const char* BAD_SKY_FARMER_FORMAT = "Bad SkyFarmer Way Point Format";
constexpr const char* BAD_SKY_FARMER_OBJECT = "Bad Sky Farmer Object";
// Fewest waypoints a patrol needs (keys 0 and count - 1 are its turning ends, 1 to count - 2 its start keys).
constexpr int32_t SKY_FARMER_MIN_WAYPOINTS = 3;

class SkyFarmerObject : public MovingObject {
public:
    int32_t stepX = 0, stepY = 0;     // the fly farmer's step, kept for the universe
    int32_t cropType = 0;             // a universe item type
    int32_t cropLeft = 0;             // kept for the universe
    int32_t steps = 0;                // frames flown
    int32_t dropsLeft = 0;            // 10 at start
    int32_t direction = 1;            // +1 or -1 along the waypoint keys
    int32_t dropCountdown = 0;
    SensorDataType* waypoint = nullptr;  // the waypoint flown to; none when its key has no record

    // ObjectID 0x20000, Status 2.
    void Init() override;
    // One frame: waypoints, drops, size, flight; sinks out of the list below minus its radius.
    void Quant() override;

    // The waypoint reached: the next key along the direction, turning at keys 0 and count - 1; drop countdown 1.
    void next_waypoint();
};

class SkyFarmerList : public UnitBaseListType {
public:
    int32_t waypointCount = 0;
    SensorDataType* waypoints = nullptr;      // as read, waypointCount records
    SensorDataType** waypointByKey = nullptr; // waypointCount entries: the first record of each key, or none

    // Reads the waypoint file ("VLS1", count, sensor records; a missing file, a bad signature or damaged records
    // are fatal), then a sky farmer for every fly farmer of the current world, whose list is emptied.
    void Open() override;
    // Every sky farmer becomes a fly farmer of the current world again; the waypoints are freed.
    void Close() override;

    // The checking core of the waypoint reading: the table is emptied first and left empty on failure (the
    // signature, a count the data cannot hold or a damaged record: BAD_SKY_FARMER_FORMAT; a key outside 0 to
    // count - 1: BAD_SKY_FARMER_OBJECT). y wraps with the row mask (0 keeps it).
    XLoadStatus read_waypoints(XReader& in, int32_t rowMask);
    void free_waypoints();
    // The record of a key, or none.
    SensorDataType* waypoint_of(int key) const;
};
extern SkyFarmerList skyFarmerList;

// A new sky farmer at a random start waypoint (the given x and y are not used), or none when the waypoints
// cannot carry a patrol (fewer than three).
SkyFarmerObject* create_sky_farmer(int x, int y, int stepX, int stepY, int cropType, int cropLeft, int steps);
// Every sky farmer starts leaving.
void sky_farmers_leave();

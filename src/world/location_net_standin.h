// Stand-in: the location engines, explosive barrels, crypt sensors and glory places as the game's network
// start and event routing reach them.
#pragma once

#include <cstdint>

#include "game/world_object.h"

// A location engine (door, elevator, train ...): network identifier, position, radius and state byte.
class LocationEngine {
public:
    int32_t NetID = 0;
    int32_t x = 0, y = 0, radius = 0;
    uint8_t state = 0;
    // Applies the state byte of an update event to the engine whose serial is the identifier's low 16 bits.
    static void net_event(int id);
};
struct LocationEngineTableType {
    int32_t count = 0;
    LocationEngine** engines = nullptr;
};
extern LocationEngineTableType LocationEngineTable;

// An explosive barrel; its serial (1-based index in the table) is its identifier's low 16 bits.
class TntCreature : public StaticObject {
public:
    int32_t radius = 0;
    // Applies the timer value of an update event to the barrel; reads the body.
    static void net_event(TntCreature* barrel);
};
struct TntTableType {
    int32_t count = 0;
    TntCreature** barrels = nullptr;
};
extern TntTableType TntTable;

// A crypt (treasure box) of a world.
class SensorDataType : public StaticObject {
public:
    int32_t cryptType = 0;
    int8_t state = 0;
    int32_t contents = 0;
};
struct CryptTable {
    int32_t count = 0;
    SensorDataType* records = nullptr;
};
extern CryptTable cryptTables[10];

// A glory place of network game type 2.
class GloryPlace : public GeneralObject {
public:
    int32_t index = -1;
    // Sets up glory place n (position, light point).
    static void init(GloryPlace* place, int n);
};

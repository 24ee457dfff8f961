// Stand-in: the mobile locations and the location engines of a world, as the world life cycle, the world quant,
// the game's network start and the event routing reach them.
#pragma once

#include <cstdint>

class Parser;

struct MobileLocation {
    static void free_all();
    static void reset_all();
    static void load_all();
    static void reload_all();
    static int quant_all() { return 0; }  // number of mobile locations that moved
};

// A location engine (door, elevator, train ...): network identifier, position, radius and state byte.
struct LocationEngine {
    int32_t NetID = 0;
    int32_t x = 0, y = 0, radius = 0;
    uint8_t state = 0;

    // Reads the world's engines from "level.lst" (before "TrackName").
    static void load_all(Parser& levelList);
    static void free_all();
    static void quant_all() {}  // barrels, engines, sensors; nothing yet
    // Applies the state byte of an update event to the engine whose serial is the identifier's low 16 bits.
    static void net_event(int id);
};
struct LocationEngineTableType {
    int32_t count = 0;
    LocationEngine** engines = nullptr;
};
extern LocationEngineTableType LocationEngineTable;

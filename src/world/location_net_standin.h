// Stand-in: the explosive barrels as the game's network start and event routing reach them.
#pragma once

#include <cstdint>

#include "game/crypts.h"
#include "game/world_object.h"
#include "world/glory_place_standin.h"
#include "world/mobile_location.h"
#include "world/sensor_data.h"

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


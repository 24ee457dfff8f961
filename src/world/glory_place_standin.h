// Stand-in: the glory place of network game type 2, as the world life cycle and the network start reach it.
#pragma once

#include <cstdint>

#include "game/objects/world_object.h"

class GloryPlace : public GeneralObject {
public:
    int32_t world = 0;  // the world where it lies
    int32_t index = -1;
    // Sets up glory place n (position, light point).
    static void init(GloryPlace* place, int n);
    // Releases every glory place's map links.
    static void free_all();
};

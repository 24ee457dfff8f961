// Stand-in: the universe's driver record and the task and car-type queries the world quant uses.
#pragma once

#include <cstdint>

// The driver kind that marks another network player in the first world quant's player menu.
constexpr int32_t EKT_KIND_NETWORK_PLAYER = 8;

class ektTovrel {
public:
    int32_t kind = 0;     // driver kind
    int32_t carType = 0;  // car type
};

// Model index of a car type; answers 0 until the universe exists.
int ektMechosModel(int carType);
// Tests the active tasks against a game event; does nothing yet.
void ektCheckTabuTasks(int event, int value1, int value2, int value3);

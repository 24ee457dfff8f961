// Stand-in: the universe's driver and dolly records and the dolly list, as the map markers read them.
#pragma once

#include <cstdint>

class ektTovrel {
public:
    int32_t kind = 0;      // 8 = network player
    int32_t carType = 0;
    int32_t carClass = 0;  // class of the car type, 0..2
};

class ektDolly {
public:
    int32_t x = 0, y = 0;
    int32_t state = 0;     // 0..2
    int32_t world = 0;
    int32_t caught = 0;
    ektDolly* next = nullptr;
};

// Every dolly of the universe, first to last.
extern ektDolly* DollyList;

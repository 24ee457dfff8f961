// Stand-in: the map-process dispatcher's game-data and world life cycle and its step in the world quant.
#pragma once

#include "game/object_lists.h"

class Parser;

class LocalMapProcess : public UnitList {
public:
    void init(Parser& gameList);
    void free();
    void open(Parser& levelList);
    void close();
    void quant() {}  // terrain hits, processes, dust and lights; nothing yet
    // A pooled terrain light at (x, y, z) (stand-in in local_map_light_standin.cpp); null when none is free.
    void* create_light_point(int x, int y, int z, int radius, int intensity, int fading);
};

extern LocalMapProcess localMapProcess;

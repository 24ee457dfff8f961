// Stand-in: the map-process dispatcher's game-data and world life cycle and its step in the world quant.
#pragma once

#include <vector>

#include "game/objects/object_lists.h"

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
    // Stand-ins (local_map_hazard_standin.cpp): a one-shot terrain edit of a kind at a point, a lava spot and
    // a land hole; they edit nothing yet.
    void add_map_point(int x, int y, int z, int kind, int parameter);
    void create_lava_spot(int x, int y, int z, int r0, int d0, int r1, int d1, int r2, int d2, int t1, int t2,
                          int setType, int wait, int roughness, int redraw, int typeFilter);
    void create_land_hole(int x, int y, int level, int maxRadius, int wait);
};

extern LocalMapProcess localMapProcess;

// The map points asked for, in order (at most the last 1024 are kept; the world's close forgets them): the
// terrain edits the map processes will make.
struct MapPointRequest {
    int x = 0, y = 0, z = 0, kind = 0;
};
extern std::vector<MapPointRequest> localMapPointsStandin;

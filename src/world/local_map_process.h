// LocalMapProcess: the one dispatcher of map processes. It queues the terrain edits, traces and dust points that
// objects ask for during a frame, keeps the pools of lava spots, light points, landslides, land holes and acid
// spots, and applies everything once per frame in its quant.
#pragma once

#include <cstdint>

#include "world/effects/particle_process.h"
#include "core/object_lists.h"
#include "core/object_pools.h"
#include "terrain/map_process_keys.h"

class Parser;
class LightPoint;
class MoleProcess;

// A queued one-shot terrain edit (x, y, z of the GeneralObject), or a queued dust point.
struct MapPointType : GeneralObject {
    int32_t kind = 0;
    int32_t parameter = 0;
};

// A queued line stamp: mode 1 stamps the upper level, 0 the lower one with a regeneration.
struct MapTraceType : GeneralObject {
    uint8_t mode = 0;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int32_t parameter1 = 0, parameter2 = 0;
};

// A last-in first-out buffer of preallocated records; a full queue drops what is added.
template <class T>
struct MapQueue {
    T* items = nullptr;
    int32_t capacity = 0;
    int32_t depth = 0;

    void alloc(int n) {
        release();
        capacity = n > 0 ? n : 0;
        items = new T[static_cast<size_t>(capacity) + 1];
        depth = 0;
    }
    void release() {
        delete[] items;
        items = nullptr;
        capacity = depth = 0;
    }
    // The record at the current depth, pushed; null when the queue is full.
    T* add() { return depth < capacity ? &items[depth++] : nullptr; }
    // The record added last, popped; null when empty.
    T* take() { return depth > 0 ? &items[--depth] : nullptr; }
};

// One dust type of the world: its particle process and its queue of dust points.
struct MapDustType {
    ParticleProcess particles;
    MapQueue<MapPointType> queue;
    int32_t firstColor = 0;
    int32_t opened = 0;
};

// Process kinds, the order of the pools of "NumMapProcess".
enum MapProcessKind { MAP_LAVA_SPOT = 0, MAP_LIGHT_POINT = 1, MAP_LAND_SLIDE = 2, MAP_LAND_HOLE = 3, MAP_ACID_SPOT = 4 };

class LocalMapProcess : public UnitList {
public:
    MapQueue<MapPointType> mapPoints;
    MapQueue<MapTraceType> traces;
    int32_t dustTypeCount = 0;
    MapDustType dust[DUST_TYPE_MAX];
    GeneralObject** live = nullptr;   // the live processes, oldest first; `count` of them
    int32_t appliedPoints = 0;        // map points applied since the game data were built
    MapPointType lastApplied;         // the map point applied last

    // Game-data life: the keys of "game.lst", then build().
    void init(Parser& gameList);
    // The ring tables, the two queues and the five pools of the given sizes.
    void build(const MapGameKeys& sizes);
    void free();
    // World life: the keys of "level.lst", then open_world().
    void open(Parser& levelList);
    // The dust types and the "DestroyTerrain" tables of the world, then every process object's Open.
    void open_world(const MapLevelKeys& keys);
    void close();
    // Once per frame: traces, the reshaping under the player, the crater process, map points, processes, dust.
    void quant();

    // Requests; the work happens in the next quant or in the process steps.
    void add_map_point(int x, int y, int z, int kind, int parameter);
    void add_deferred_hit(int x0, int y0, int x1, int y1, int parameter1, int parameter2, int mode);
    void add_dust(int x, int y, int z, int type);
    void create_lava_spot(int x, int y, int z, int r0, int d0, int r1, int d1, int r2, int d2, int t1, int t2,
                          int setType, int wait, int roughness, int redraw, int typeFilter);
    // A light point from the pool, set up and placed; null when the pool is empty.
    LightPoint* create_light_point(int x, int y, int z, int radius, int intensity, int value);
    void create_land_hole(int x, int y, int level, int maxRadius, int wait);
    void create_acid_spot(int x, int y, int z, int r0, int r1, int d0, int d1, int n);
    void create_land_slide(const int* xs, const int* ys);

    // One queued map point applied by its kind (0..13; other kinds do nothing).
    static void apply_map_point(const MapPointType& point);

private:
    GeneralObject* take(int kind);
    void step_processes();
};

extern LocalMapProcess localMapProcess;
// The global crater process that items start and the quant steps.
extern MoleProcess CraterProcess;

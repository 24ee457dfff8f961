// The map-process dispatcher: queues and pools from "game.lst", dust types and "DestroyTerrain" from "level.lst",
// the requests and the per-frame quant.
#include "world/local_map_process.h"

#include <algorithm>

#include "dynamics/moving_object.h"
#include "world/effects/light_point.h"
#include "terrain/map_geometry.h"
#include "lib/zurur/xerrh.h"
#include "terrain/object.h"
#include "terrain/parser.h"
#include "terrain/terrain_marks.h"
#include "terrain/vmap.h"
#include "terrain/destruction_option.h"
#include "world/map_processes.h"
#include "world/terrain_brush.h"
#include "world/unit_calls.h"

// Runs the terrain processes and queued terrain edits of a world. build allocates queues and pools
// for the game data, open_world prepares them for one world, and close and free undo these in
// reverse. During a frame objects only queue edits or take a process from a pool; quant then
// drains the queues, steps the live processes and feeds the dust. A process moves from its pool to
// the live array and back once it carries STATUS_REMOVE, while pooledObjects keeps ownership
// throughout.
LocalMapProcess localMapProcess;
MoleProcess CraterProcess(0, 0, 0, 40, 0);

namespace {

// Light points are built for lights up to this radius.
constexpr int LIGHT_POINT_SIZE = 64;
// Cells of each dust type's particle process.
constexpr int DUST_CELLS = 1500;

// The kind built here must match the pool index, since the create functions cast what they take
// from a pool without checking it.
GeneralObject* buildProcess(int kind) {
    switch (kind) {
    case MAP_LAVA_SPOT: return new MapLavaSpot;
    case MAP_LIGHT_POINT: {
        auto* l = new LightPoint;
        l->alloc(LIGHT_POINT_SIZE);
        return l;
    }
    case MAP_LAND_SLIDE: return new LandSlideType;
    case MAP_LAND_HOLE: return new MapLandHole;
    default: return new MapAcidSpot;
    }
}

}  // namespace

void LocalMapProcess::init(Parser& gameList) {
    MapGameKeys keys;
    xtAbortOnFailure(readMapGameKeys(gameList, keys));
    build(keys);
}

void LocalMapProcess::build(const MapGameKeys& sizes) {
    // Releasing first lets build be called again with other sizes.
    free();
    UnitList::init(nullptr);
    buildRingTables();
    buildLandSlideBlob();
    mapPoints.alloc(sizes.mapPoints);
    traces.alloc(sizes.traces);
    poolSizes = new int32_t[MAP_PROCESS_KINDS];
    pools = new ObjectStack[MAP_PROCESS_KINDS];
    totalPooled = 0;
    for (int k = 0; k < MAP_PROCESS_KINDS; ++k) {
        poolSizes[k] = std::clamp(sizes.pools[k], 0, MAP_POOL_MAX);
        totalPooled += poolSizes[k];
    }
    // The extra entry keeps the arrays non-empty even when all pools have size 0. live needs no
    // more than totalPooled places, because its objects come only from the pools.
    pooledObjects = new GeneralObject*[static_cast<size_t>(totalPooled) + 1]();
    live = new GeneralObject*[static_cast<size_t>(totalPooled) + 1]();
    int at = 0;
    for (int k = 0; k < MAP_PROCESS_KINDS; ++k) {
        pools[k].init(poolSizes[k]);
        for (int i = 0; i < poolSizes[k]; ++i) {
            GeneralObject* o = buildProcess(k);
            o->Init(&pools[k]);
            // Pooled objects rest with the remove flag set, so a start has to clear it, as
            // LandSlideType::start does; otherwise the next step_processes would put the object
            // straight back.
            o->Status = STATUS_REMOVE;
            pooledObjects[at++] = o;
            pools[k].push(o);
        }
    }
    appliedPoints = 0;
    lastApplied = MapPointType();
}

void LocalMapProcess::free() {
    // close must come first: it pushes live objects back into pools that are deleted further down.
    close();
    for (int i = 0; i < totalPooled && pooledObjects; ++i) {
        pooledObjects[i]->Free();
        delete pooledObjects[i];
    }
    if (pools)
        for (int k = 0; k < MAP_PROCESS_KINDS; ++k) pools[k].free();
    delete[] pooledObjects;
    delete[] poolSizes;
    delete[] pools;
    delete[] live;
    pooledObjects = nullptr;
    poolSizes = nullptr;
    pools = nullptr;
    live = nullptr;
    totalPooled = 0;
    count = 0;
    tail = nullptr;
    mapPoints.release();
    traces.release();
    freeRingTables();
}

void LocalMapProcess::open(Parser& levelList) {
    MapLevelKeys keys;
    xtAbortOnFailure(readMapLevelKeys(levelList, keys));
    open_world(keys);
}

void LocalMapProcess::open_world(const MapLevelKeys& keys) {
    close();
    UnitList::open(nullptr);
    // add_dust checks types against this clamped count, so it cannot reach a dust type that was
    // not opened.
    dustTypeCount = std::clamp(keys.dustTypes, 0, DUST_TYPE_MAX);
    for (int t = 0; t < dustTypeCount; ++t) {
        MapDustType& d = dust[t];
        d.firstColor = keys.dustFirstColor[t];
        d.particles.open(DUST_CELLS, d.firstColor);
        d.opened = 1;
        d.queue.alloc(std::clamp(keys.dustVolume[t], 0, DUST_VOLUME_MAX));
    }
    for (int t = 0; t < 8; ++t) {
        TerrainDestroyLevel[t] = keys.destroy[t][0];
        TerrainDestroySecond[t] = keys.destroy[t][1];
        TerrainTypeFlags[t] = keys.destroy[t][2];
    }
    // Every pooled object is opened, not just live ones, as any of them may be taken during the
    // world.
    for (int i = 0; i < totalPooled; ++i) pooledObjects[i]->Open();
}

// Can be called with nothing open: the opened flags and the counts make each part a no-op. Edits
// still queued are discarded, but mapPoints and traces keep their storage for the next world,
// whereas the dust queues are released.
void LocalMapProcess::close() {
    for (int i = 0; i < count; ++i) {
        live[i]->Status = STATUS_REMOVE;
        if (live[i]->owner) live[i]->owner->push(live[i]);
    }
    count = 0;
    for (int i = 0; i < totalPooled && pooledObjects; ++i) pooledObjects[i]->Close();
    for (MapDustType& d : dust) {
        if (d.opened) d.particles.close();
        d.opened = 0;
        d.queue.release();
    }
    dustTypeCount = 0;
    mapPoints.depth = 0;
    traces.depth = 0;
}

// Moves a process from its pool to the end of the live array. An empty pool gives null, and the
// create functions then drop the request.
GeneralObject* LocalMapProcess::take(int kind) {
    if (!pools || kind < 0 || kind >= MAP_PROCESS_KINDS) return nullptr;
    GeneralObject* o = pools[kind].pop();
    if (o) live[count++] = o;
    return o;
}

void LocalMapProcess::add_map_point(int x, int y, int z, int kind, int parameter) {
    MapPointType* p = mapPoints.add();
    // A full queue loses the new point silently; points already queued stay.
    if (!p) return;
    p->x = x;
    p->y = y;
    p->z = z;
    p->kind = kind;
    p->parameter = parameter;
}

void LocalMapProcess::add_deferred_hit(int x0, int y0, int x1, int y1, int parameter1, int parameter2, int mode) {
    MapTraceType* t = traces.add();
    if (!t) return;
    t->mode = static_cast<uint8_t>(mode);
    t->x0 = x0;
    t->y0 = y0;
    t->x1 = x1;
    t->y1 = y1;
    t->parameter1 = parameter1;
    t->parameter2 = parameter2;
}

void LocalMapProcess::add_dust(int x, int y, int z, int type) {
    if (type < 0 || type >= dustTypeCount) return;
    MapPointType* p = dust[type].queue.add();
    if (!p) return;
    p->x = x;
    p->y = y;
    p->z = z;
}

void LocalMapProcess::create_lava_spot(int x, int y, int z, int r0, int d0, int r1, int d1, int r2, int d2, int t1,
                                       int t2, int setType, int wait, int roughness, int redraw, int typeFilter) {
    if (auto* s = static_cast<MapLavaSpot*>(take(MAP_LAVA_SPOT)))
        s->start(x, y, z, r0, d0, r1, d1, r2, d2, t1, t2, setType, wait, roughness, redraw, typeFilter);
}

// The returned light stays owned by the pools, so a caller must not delete it.
LightPoint* LocalMapProcess::create_light_point(int x, int y, int z, int radius, int intensity, int value) {
    auto* l = static_cast<LightPoint*>(take(MAP_LIGHT_POINT));
    if (!l) return nullptr;
    l->setup(radius, intensity, value);
    l->setPosition(x, y, z);
    return l;
}

void LocalMapProcess::create_land_hole(int x, int y, int level, int maxRadius, int wait) {
    if (auto* h = static_cast<MapLandHole*>(take(MAP_LAND_HOLE))) h->start(x, y, level, maxRadius, wait);
}

void LocalMapProcess::create_acid_spot(int x, int y, int z, int r0, int r1, int d0, int d1, int n) {
    if (auto* a = static_cast<MapAcidSpot*>(take(MAP_ACID_SPOT))) a->start(x, y, z, r0, r1, d0, d1, n);
}

void LocalMapProcess::create_land_slide(const int* xs, const int* ys) {
    if (auto* s = static_cast<LandSlideType*>(take(MAP_LAND_SLIDE))) s->start(xs, ys);
}

void LocalMapProcess::step_processes() {
    // Newest first, as the other dispatchers step their lists; a step may start new processes, stepped next frame.
    const int n = count;
    for (int i = n - 1; i >= 0; --i) live[i]->Quant();
    // Survivors are packed towards the front in their old order. The loop runs to count rather
    // than n, so processes started during the stepping are kept too.
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        GeneralObject* o = live[i];
        if (o->Status & STATUS_REMOVE) {
            if (o->owner) o->owner->push(o);
        } else {
            live[kept++] = o;
        }
    }
    count = kept;
}

void LocalMapProcess::quant() {
    // take pops from the end, so the trace queued last is stamped first.
    while (const MapTraceType* t = traces.take()) {
        if (t->mode)
            stamp_map_line(t->x0, t->y0, t->x1, t->y1, 8, 3, -1, t->parameter1, t->parameter2, 3);
        else
            stamp_map_line_update(t->x0, t->y0, t->x1, t->y1, 8, 3, -1, t->parameter1, t->parameter2, 3);
    }
    if (MovingObject* player = worldPlayerBody(); terrainReshapeOn && player) player->move_terrain();
    CraterProcess.quant_crater();
    // Points queued while draining are handled in this same loop; those queued later by
    // step_processes wait for the next frame.
    while (const MapPointType* p = mapPoints.take()) {
        apply_map_point(*p);
        ++appliedPoints;
        lastApplied = *p;
    }
    step_processes();
    for (int t = 0; t < dustTypeCount; ++t) {
        MapDustType& d = dust[t];
        d.particles.update();
        // Dust is read in the order it was queued and without popping, hence the reset of depth
        // afterwards. Points added by this frame's process steps are included.
        for (int i = 0; i < d.queue.depth; ++i) {
            const MapPointType& p = d.queue.items[i];
            d.particles.addCell(p.x, p.y, 100, p.z);
        }
        d.queue.depth = 0;
        d.particles.quant();
    }
}

// Stand-in: the deferred terrain hits and dust points that vehicle wheels queue, kept in a list until the map
// processes take them.
#pragma once

#include <cstdint>
#include <vector>

struct MapTraceCall {
    int32_t kind;  // 0 deferred hit, 1 dust
    int32_t x0, y0, x1, y1, dx, dy, flag;
};

// Queues a terrain hit from (x0, y0) to (x1, y1) along the trace vector.
void local_map_add_deferred_hit(int x0, int y0, int x1, int y1, int dx, int dy, int flag);
// Adds a dust point of the type.
void local_map_add_dust(int x, int y, int level, int type);
// What was queued, in order (cleared by the tests).
extern std::vector<MapTraceCall> mapTraceCalls;

// Stand-in: the deferred terrain hits and dust points of vehicle wheels (only listed).
#include "world/map_traces_standin.h"

std::vector<MapTraceCall> mapTraceCalls;

void local_map_add_deferred_hit(int x0, int y0, int x1, int y1, int dx, int dy, int flag) {
    if (mapTraceCalls.size() < 4096) mapTraceCalls.push_back({0, x0, y0, x1, y1, dx, dy, flag});
}

void local_map_add_dust(int x, int y, int level, int type) {
    if (mapTraceCalls.size() < 4096) mapTraceCalls.push_back({1, x, y, 0, 0, level, type, 0});
}

// The menus' terrain brush: the mouse raises, lowers, levels or smooths the town screen's menu map in rings
// around the cursor, two-level pairs merging when their upper level comes down into the gap.
#pragma once

#include <cstdint>
#include <vector>

constexpr int BRUSH_RINGS = 49;  // rings 0..48

struct BrushOffset {
    int8_t dx, dy;
};

// Ring r: the offsets at truncated distance r, in order of dy and then dx.
extern std::vector<BrushOffset> brushRings[BRUSH_RINGS];
// Terrain types the brush may change (0, 5 and 10 at start); the animation layer reads it too.
extern uint8_t brushTerrainTable[16];
// -1, or the type brushed pixels receive.
extern int brushTerrain;
// The rotating start index of the ring selections.
extern int brushCounter;
// The radius of the last stroke.
extern int brushRadius;

// Builds the ring tables (game start-up).
void terrain_brush_init();
// One stroke at a town-screen mouse position; the mode comes from the universe and the current world.
void terrain_brush_apply(int x, int y);
// The brush proper: centre (x, y), radius r, amount c, pattern p (0 even, 1 random, 2 run), tolerance d.
void terrain_brush(int x, int y, int r, int c, int p, int d);
// Changes one map pixel's height by delta under the brush's rules.
void brush_put(int x, int line, int delta);

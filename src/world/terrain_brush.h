// Circular terrain brushes over the voxel map: clear, spot, smooth, bump, crater clusters, ring holes and the
// collapse of the upper level inside a polygon, with their shared distance rings, clamp table and type mask.
#pragma once

#include <cstdint>

// The "keep the terrain types" set type of the brushes (and the "every type" filter of the map processes).
constexpr int BRUSH_KEEP_TYPE = 'S';
// Largest brush radius the ring lists serve (rings 0 .. 63).
constexpr int BRUSH_MAX_RADIUS = 64;
// Largest roughness; the amplitude rule stops here.
constexpr int BRUSH_MAX_ROUGHNESS = 8;

// Distance table: entry [dy + 64][dx + 64] is the truncated distance of (dx, dy), dx and dy from -64 to 64.
extern int16_t BrushDistance[129][129];
// Ring k (0..63): offsets RingDx/RingDy[RingStart[k] .. RingStart[k + 1] - 1], dy from -64 up, then dx.
extern int32_t RingStart[BRUSH_MAX_RADIUS + 1];
extern int32_t* RingDx;
extern int32_t* RingDy;
// clampTable[h + d + 128] is h + d limited to 0..255.
extern uint8_t clampTable[512];
// A voxel is edited only when the byte of its terrain type is nonzero; set by the callers, kept between calls.
extern uint8_t terrainTypeMask[8];

// Builds (once) or frees the distance rings and the clamp table.
void buildRingTables();
void freeRingTables();

// Sets the type mask from eight values (types 0..7).
void setTerrainTypeMask(int t0, int t1, int t2, int t3, int t4, int t5, int t6, int t7);
// Every type allowed.
void setTerrainTypeMaskAll();

// Flattens the circle toward the level (h := level + ((h - level) >> 6)); the mask is set here: every type for
// BRUSH_KEEP_TYPE, else only `type`. Radius 64 and more: fatal "Bad Clear Radius".
void terrainClear(int x, int y, int r, int type, int level);
// Raises (step c > 0) or lowers a ragged disc by (r - k) * c >> 8 on ring k and writes the set type.
void terrainSpot(int x, int y, int r, int setType, int c, int roughness);
// The same without the loaded-rows check and the redraw; radius above 64: fatal "Bad Spot Radius".
void terrainSpotRaw(int x, int y, int r, int setType, int c, int roughness);
// Four-neighbour smoothing of the circle, outer rings first.
void terrainSmooth(int x, int y, int r);
// The same without the loaded-rows check and the redraw; radius 64 and more: fatal "Bad Smooth Radius".
void terrainSmoothRaw(int x, int y, int r);
// Adds or removes a sine bell of depth d at the centre (no redraw).
void terrainBumpAdd(int x, int y, int r, int setType, int d, int roughness);
void terrainBumpRemove(int x, int y, int r, int d, int roughness);
// Shadows (not in world 2) and colours of the brush's square, its rows marked as kept changes.
void terrainRedrawCircle(int x, int y, int r);
// n craters of radius r scattered within R on a circle of random start angle, then smoothing and redraw.
void terrainCraterCluster(int x, int y, int R, int r, int e, int d, int setType, int n, int roughness);
// Flattening of the inner two thirds toward the level, then n craters of the depth range alone.
void terrainFlattenCraters(int x, int y, int R, int r, int e, int setType, int n, int level, int roughness);
// Opens (open = 1) or closes the upper level of the two-level cells on ring k.
void terrainRingHole(int x, int y, int level, int k, int open, int type);
// Collapses the upper level below `level` inside the polygon of 2^n corners; returns the pairs collapsed.
int collapseUpperPolygon(const int* xs, const int* ys, int n, int level, int noise);

// The row pointer of map row y (masked), or null while it is not loaded.
uint8_t* brushRow(int y);
// 1 when every row from y - r to y + r (wrapped) is loaded.
int brushRowsLoaded(int y, int r);

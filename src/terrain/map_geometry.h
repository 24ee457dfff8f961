// Map geometry: solid tests, segment marches, ground under a point, line stamps, projections and 3-D lines.
#pragma once

#include <cstdint>

#include "core/math3d.h"

// Wrapped differences, taken the shorter way round: x on 2048, y on the map height.
int wrapDX(int d);
int wrapDY(int d);

// 1 when the point is inside the terrain or its row is not loaded.
int is_solid(int x, int y, int z);
// Marches from a towards b; at the first solid voxel a := that voxel and 1; else a := b (wrapped) and 0.
int trace_segment(Int3& a, const Int3& b);
// 1 on the upper level of a two-level cell or on single-level ground; 0 in or under the gap or unloaded.
int level_flag_at(const Int3& p);
// Height of the ground under the point into out: 1 for the upper (or only) level, 0 for the lower one.
int ground_height_below(int x, int y, int z, uint8_t& out);
// Whether the voxel's terrain type equals type; its height into out (0 and 0 for a row not loaded).
int terrain_type_is(int x, int y, int ignored, uint8_t& out, int type);
// 1 when the segment a-b passes within r of p; out := squared length of a-b.
int segment_closest_point(const Int3& a, const Int3& b, const Int3& p, int r, int32_t& out);

// Terrain strips along a wrapped line, each voxel raised by +-delta with pixSetShaded.
void stamp_map_line(int x0, int y0, int x1, int y1, int ignored, int count, int delta, int stepX, int stepY,
                    int period);
// The same with the lower-level writer, then the touched rectangle (plus margin) is regenerated.
void stamp_map_line_update(int x0, int y0, int x1, int y1, int margin, int count, int delta, int stepX, int stepY,
                           int period);

// Projections of map points to the screen in the turned, flat and perspective views.
void map_to_screen_rotated(int x, int y, int& sx, int& sy);
int map_to_screen_flat(int x, int y, int z, int& sx, int& sy);  // returns the size scale (256 = 1)
void map_to_screen_flat_unscaled(int x, int y, int ignored, int& sx, int& sy);
void map_to_screen_perspective(int x, int y, int ignored, int& sx, int& sy);
int map_to_screen_perspective_scaled(int x, int y, int ignored, int& sx, int& sy);  // returns the size scale
// Map point under a screen point in the current view.
void screen_to_map(int sx, int sy, int& x, int& y);

// A 3-D line into the frame (laser beams): each pixel is a lookup of the old one in the colour table, with
// row shade, or (shade 0) a row fading from 150 at a to 0 at b. a.x and b.x are masked to 2047.
void draw_line_3d(Int3& a, Int3& b, const uint8_t* table, int shade);

// 1 when the row is loaded and voxels x and x + 1 both stand below the height (the particles' terrain test).
int checkTerrainBelow(int x, int row, int height);

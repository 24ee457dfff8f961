// Terrain sampling of the motion code: mean heights, the shadow ray, the insect's ground plane, the fish probe,
// and the two-level cell rules they share.
#pragma once

#include "core/math3d.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

// The loaded map row of y (masked to the map), or null while it is not loaded or no map exists.
const uint8_t* motion_map_row(int y);

// The shorter way round a torus of the given period (x across 2048 columns, y across the map height); inline, as
// every pair test of the collisions takes two.
inline int shorter_way(int d, int period) {
    if (std::abs(d) > period - std::abs(d))
        d += d < 0 ? period : -period;
    return d;
}
inline double shorter_way_real(double d, double period) {
    if (std::fabs(d) > period - std::fabs(d))
        d += d < 0 ? period : -period;
    return d;
}

// Set to 1 by a scan that meets a row that is not loaded; the vehicle step clears it every sub-step.
extern int rowMissingFlag;
// Bits of the current sub-step: 1 strong upward motion, 2 destructible terrain hit, 4 non-destructible hit.
extern int impactWord;

// Estimated underside of the upper level of a two-level cell with lower ground L and top U.
inline int ceiling_height(int L, int U) { return U - L < 131 ? L + 48 : L + 110; }

// Mean height under the square of half-size h around (x, y): mode 4 the lower level, 8 the upper level, 16
// the level z belongs to (two-level cells only, as soon as one was seen); 255 when nothing was sampled.
int terrain_mean_height(int mode, int x, int y, int z, int h);

// Number of voxels (toward smaller x) until a ray from (x, y, z), sinking 1.5 height units per voxel, meets
// the upper level of the terrain (a row that is not loaded counts as height 255).
int terrain_shadow_offset(int x, int y, int z);

// Plane fitted to the ground under an insect at level z: the normal, the highest surface; returns the signed
// distance, or -1 when no cell was counted.
double terrain_plane_fit(int x, int y, double z, int h, Real3& normal, int& top);

// Probe of a fish at level z: depth below the surface mean and a vector of the column mean and the height
// spread; 1 when the fish is in (or above) the ground as the counts say, else 0.
int fish_terrain_probe(int x, int y, double z, int h, double& depth, Real3& v);

// Terrain sampling of the motion code: the distance a falling shadow ray travels before it meets the terrain.
#pragma once

// Number of voxels toward smaller x until a ray from (x, y, z), sinking 1.5 height units per voxel, meets the
// upper level of the terrain (a row that is not loaded counts as height 255).
int terrain_shadow_offset(int x, int y, int z);

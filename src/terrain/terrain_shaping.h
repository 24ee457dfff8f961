// Terrain shaping by a model: the body model drawn into the object buffer in map orientation, then the map cells
// under it collapsed (Object::dent_terrain) or pressed down (Object::move_terrain). Both are members of Object.
#pragma once

#include <cstdint>

class Object;

// Plays the sound of two-level cells collapsing under a hard landing; `pan` is the signed x distance from the
// listener. The sound effects set it as they start; while it is null the dent is silent.
extern void (*terrainDentSound)(int pan);

// Collapses the two-level cell whose even column is `even` in `row` (4096 bytes): the double-level bit is cleared
// in both columns and the upper level becomes the floor of the mean of this and the next pair's lower heights.
void terrain_collapse_cell(uint8_t* row, int even);

// The map processes' reshaping step: while the reshaping option is on, presses the terrain under the player's
// vehicle (none: nothing).
void terrain_reshape_step(Object* player);

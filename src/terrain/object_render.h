// Compositing of the object buffer over the terrain on the screen, and the shadows objects cast on the terrain.
// Object::render and Object::render_horde (declared with Object) are built on these.
#pragma once

#include <cstdint>

#include "terrain/terrain_render.h"

// Composite modes.
enum CompositeMode : int {
    COMPOSITE_SHADOW = 0,       // darkens the screen where the cell stands above the terrain
    COMPOSITE_DRAW = 1,         // draws the cell's colour where it stands above the terrain
    COMPOSITE_TRANSLUCENT = 2,  // mixes the cell's colour into the screen through the darkening table
};

// Every drawer below draws into the target frame it is given (the screen by default), clipped to the view
// window and the frame.

// Puts the buffer square of size cells (rows of 2^shift cells) whose top-left corner is at screen (x, y) onto
// the frame, clipped to the view window, with the flat or turned mapping of the view. Result bits go to
// objectResultBits; the height bases are objectBaseGround and objectBaseWater.
void composite_flat(int x, int y, int size, int shift, const uint8_t* buffer, int mode,
                    const TerrainTarget& target = terrainScreenTarget());
// The same with the perspective mapping; screen rows are taken rowOffset rows further down.
void composite_perspective(int x, int y, int size, int shift, const uint8_t* buffer, int mode, int rowOffset,
                           const TerrainTarget& target = terrainScreenTarget());

// Casts the buffer's shadow onto the terrain toward -x for the unturned view; z is the object's height base
// (z minus the height centre).
void shadow_flat(int x, int y, int z, int size, int shift, const uint8_t* buffer,
                 const TerrainTarget& target = terrainScreenTarget());
// The same on the turned screen, with the current object buffer and render state.
void shadow_turned(int x, int y, int z, const TerrainTarget& target = terrainScreenTarget());

// Significant bits of a buffer size (1 for 0): the row shift of the object buffer.
int object_buffer_shift_for(int size);

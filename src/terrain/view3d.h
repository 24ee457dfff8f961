// 3-D view set-up and the render state of the object being drawn: byte-matrix vertex projection, per-normal
// diffuse and specular lighting, and the drawing of a model or a sub-model into the object buffer.
#pragma once

#include <cstdint>

#include "terrain/c3d_model.h"
#include "core/math3d.h"

// Render state (one object drawn at a time). The object buffer, its row shift and the model's cell offsets are
// the rasteriser's (terrain/rasterizer.h).
extern int32_t objectSize;            // side of the active square in cells (rows in use)
extern uint8_t objectCentre;          // buffer coordinate of the object's centre on both axes
extern int8_t objectHeightCentre;     // buffer height of the object's centre
extern IntMatrix33 objectIntMatrix;   // draw matrix times 127, rounded; only the low byte of each entry counts
extern Matrix33 objectDrawMatrix;     // model to buffer: rows 0, 1 the screen axes, row 2 the height
extern Int3 objectLightVector;        // world light turned into the model's frame (length about 123)
extern Int3 objectEyeVector;          // the view's vertical turned into the model's frame
extern uint8_t objectResultBits;      // 0x10 under water, 0x20 above terrain or water (set by compositing)
extern int32_t objectBaseGround;      // z - height centre + the water-to-mask level difference
extern int32_t objectBaseWater;       // z - height centre - the water level

// Once per game start: scales the world light (ViewState::lightVector) to length 123, allocates the object
// buffer and builds the fixed tables (both once), sets the focus to 512 and the view clip to the screen.
void init_3d_view();

// Projects every vertex through the integer matrix (row, column, height bytes) and lights every normal.
void project_model(const Model& model);
// Light value 0..123 of one normal with the current light and eye vectors.
uint8_t light_normal(const ModelNormal& normal);

// Draws a sub-model of the current object at `position` (model units) with `placement` after the draw
// matrix and the light and eye vectors turned by `lightTurn`; the render state is restored afterwards.
void draw_submodel(const Model& model, const Int3& position, const Matrix33& placement, const Matrix33& lightTurn);

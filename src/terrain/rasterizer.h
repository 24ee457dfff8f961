// The triangle rasteriser: fills projected model triangles into the object buffer of (height, colour) cells.
#pragma once

#include <cstdint>

#include "terrain/c3d_model.h"

// The object buffer: cells of two bytes (height, colour), 2^objectBufferShift cells a row. Cell addresses wrap
// within the first OBJECT_BUFFER_WRAP bytes.
constexpr int OBJECT_BUFFER_SIZE = 0x20001;
constexpr int OBJECT_BUFFER_WRAP = 0x20000;

extern uint8_t* objectBuffer;       // null until object_buffer_alloc
extern int objectBufferShift;       // log2 of the cells per row, 1..8
extern int objectOffsetX;           // cell offset of the model being drawn (0 for the body)
extern int objectOffsetY;

// Allocates the zero-filled object buffer once; later calls keep it.
void object_buffer_alloc();

// Byte offset of the cell at column c and row r with the current shift and offsets.
inline int object_cell_offset(int c, int r) {
    uint32_t cell = ((static_cast<uint32_t>(r + objectOffsetY)) << objectBufferShift) +
                    static_cast<uint32_t>(c + objectOffsetX);
    return static_cast<int>((cell * 2) & (OBJECT_BUFFER_WRAP - 1));
}

// Fills one triangle of a projected model: per cell the highest surface wins, colour and height are
// interpolated from the corners (colour base + (light >> shift) of the triangle's colour id). Triangles whose
// corners run counter-clockwise on the screen (seen from behind) and triangles without area draw nothing.
void draw_triangle(const ModelTriangle& triangle);

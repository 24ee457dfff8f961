// C3D models: the in-memory Model (byte vertices, normals, triangles or bound polygons in one exact block)
// and the reader of one C3D record.
#pragma once

#include <cstdint>

#include "lib/zurur/xreader.h"
#include "core/math3d.h"

class XBuffer;

// A vertex: coordinates as read, then the projected row, column and height the renderer fills per frame.
struct ModelVertex {
    int8_t x, y, z;
    uint8_t sy, sx, h;
};

// A normal: direction (length about 127), the light value the renderer fills per frame (0..123), the power
// of its specular term (0: diffuse only).
struct ModelNormal {
    int8_t x, y, z;
    uint8_t light;
    uint8_t power;
};

static_assert(sizeof(ModelVertex) == 6 && sizeof(ModelNormal) == 5, "byte records");

// A drawn triangle.
struct ModelTriangle {
    ModelVertex* vertices[3];
    ModelNormal* normals[3];
    uint8_t color_id;
    int8_t middle_x, middle_y, middle_z;
};

// A bound polygon (contacts) of any vertex count.
struct ModelPolygon {
    int32_t num_vert;
    ModelVertex** vertices;
    ModelNormal** normals;
    uint8_t color_id;
    int8_t middle_x, middle_y, middle_z;
    int8_t flat_x, flat_y, flat_z;
    uint8_t flat_light;
    uint8_t flat_power;
};

// Result of a checking reader: the load status of the base library (message null when all went well).
using C3DStatus = XLoadStatus;

// Ends the program with the status's record when it holds an error.
void c3d_check(const C3DStatus& status);

// Accepted record version, and the old one that is refused with its own message.
constexpr int C3D_VERSION = 8;
constexpr int C3D_OLD_VERSION = 3;
// Sizes in the file.
constexpr int C3D_HEADER_SIZE = 176;
constexpr int C3D_VERTEX_SIZE = 19;
constexpr int C3D_NORMAL_SIZE = 8;
constexpr int C3D_POLYGON_SIZE = 23;     // plus 8 per vertex
constexpr int C3D_TRAILER_SIZE = 12;     // per polygon

struct Model {
    int32_t num_vert = 0;
    ModelVertex* vertices = nullptr;
    int32_t num_norm = 0;
    ModelNormal* normals = nullptr;
    int32_t num_poly = 0;
    ModelTriangle* triangles = nullptr;  // a triangle model
    ModelPolygon* polygons = nullptr;    // a bound (polygon) model
    // The ten header values: maxima, minima, the offset on the body, the radius.
    int32_t xmax = 0, ymax = 0, zmax = 0;
    int32_t xmin = 0, ymin = 0, zmin = 0;
    int32_t x_off = 0, y_off = 0, z_off = 0;
    int32_t rmax = 0;
    int32_t memory_own = 0;
    double volume = 0.0;
    Real3 rcm;                           // centre of mass
    Matrix33 J;                          // inertia tensor

    // The empty model (the volume stays as it is).
    void init();
    // Read one record at the buffer's read position (triangles / bound polygons); any error is fatal.
    void load(XBuffer& file);
    void load_bound(XBuffer& file);
    // The checking core of both: reads one record and moves the read position past its trailer, or reports the
    // first error and leaves the model empty and the load heap free.
    C3DStatus read(XBuffer& file, int bound);
    // Frees the model's block when it owns one and empties it.
    void free();
    // Projects and lights the model with the current render state and fills its triangles into the object
    // buffer; draw_points puts one cell per triangle (terrain/model_draw.cpp).
    void draw() const;
    void draw_points() const;

    // The block's size in the file format's own accounting (4-byte pointers), as the load heap checks it.
    static int64_t accounted_size(int64_t numVert, int64_t numNorm, int64_t numPoly, int64_t numRefs, int bound);
};

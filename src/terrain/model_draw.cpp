// Drawing of a model into the object buffer: whole triangles, one cell per triangle, and sub-models.
#include "terrain/color_id.h"
#include "terrain/rasterizer.h"
#include "terrain/view3d.h"

namespace {

// Draws a model into objectBuffer under a shared view state: offsets, height centre, integer
// matrix, light and eye vectors. Both Model methods do nothing without the buffer and project the
// model first, because the triangles are drawn from its projected vertices and lit normals.
// draw_submodel changes the shared state for one draw call and then puts it back, so the parent
// model can go on drawing.
inline Real3 toReal(const Int3& v) { return Real3(v.x, v.y, v.z); }

inline Int3 nearest(const Real3& v) { return Int3(round_to_int(v.x), round_to_int(v.y), round_to_int(v.z)); }

}  // namespace

void Model::draw() const {
    if (!objectBuffer)
        return;
    project_model(*this);
    if (!triangles)
        return;
    for (int i = 0; i < num_poly; ++i)
        draw_triangle(triangles[i]);
}

void Model::draw_points() const {
    if (!objectBuffer)
        return;
    project_model(*this);
    if (!triangles)
        return;
    for (int i = 0; i < num_poly; ++i) {
        const ModelTriangle& t = triangles[i];
        int col = 0, row = 0, h = 0, light = 0;
        for (int k = 0; k < 3; ++k) {
            col += t.vertices[k]->sx;
            row += t.vertices[k]->sy;
            h += t.vertices[k]->h;
            light += t.normals[k]->light;
        }
        h /= 3;
        // A colour id past the table falls back to entry 1.
        const ColorIdEntry& range = ColorIdTable[t.color_id < COLOR_ID_COUNT ? t.color_id : 1];
        uint8_t* cell = objectBuffer + object_cell_offset(col / 3, row / 3);
        // The cell's first byte is the height already drawn there: a higher triangle replaces it,
        // an equal one does not.
        if (cell[0] < h) {
            cell[0] = static_cast<uint8_t>(h);
            // The light is still the sum of three normals, so it is shifted first and averaged
            // after: a sum of 300 with shift 2 gives 75, then 25.
            cell[1] = static_cast<uint8_t>(range.base + (light >> range.shift) / 3);
        }
    }
}

void draw_submodel(const Model& model, const Int3& position, const Matrix33& placement, const Matrix33& lightTurn) {
    const int savedOffsetX = objectOffsetX, savedOffsetY = objectOffsetY;
    const int8_t savedHeightCentre = objectHeightCentre;
    const IntMatrix33 savedMatrix = objectIntMatrix;
    const Int3 savedLight = objectLightVector, savedEye = objectEyeVector;

    // The position is turned by the parent's draw matrix, which stays unchanged here; the results
    // are added to the parent's offsets.
    const Matrix33& D = objectDrawMatrix;
    const Real3 p = toReal(position);
    objectOffsetX += round_to_int(D(0, 0) * p.x + D(0, 1) * p.y + D(0, 2) * p.z);
    objectOffsetY += round_to_int(D(1, 0) * p.x + D(1, 1) * p.y + D(1, 2) * p.z);
    objectHeightCentre =
        static_cast<int8_t>(objectHeightCentre + round_to_int(D(2, 0) * p.x + D(2, 1) * p.y + D(2, 2) * p.z));
    // The placement acts on the sub-model first, the parent's matrix after it. The factor 127
    // turns an entry of 1.0 into 127 in the integer matrix.
    Matrix33 turned = D * placement;
    for (int i = 0; i < 9; ++i)
        turned[i] *= 127.0;
    turned.to_int(objectIntMatrix);
    // Light and eye are turned instead of the normals, so both must be restored below like the
    // matrix.
    objectLightVector = nearest(lightTurn * toReal(objectLightVector));
    objectEyeVector = nearest(lightTurn * toReal(objectEyeVector));

    model.draw();

    objectOffsetX = savedOffsetX;
    objectOffsetY = savedOffsetY;
    objectHeightCentre = savedHeightCentre;
    objectIntMatrix = savedMatrix;
    objectLightVector = savedLight;
    objectEyeVector = savedEye;
}

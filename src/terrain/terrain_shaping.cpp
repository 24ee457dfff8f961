// Terrain shaping by a model: dents two-level cells under a hard-landing vehicle and presses the ground under a
// working terrain-moving device.
#include "terrain/terrain_shaping.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "terrain/common_params.h"
#include "core/view_state.h"
#include "lib/zurur/xerrh.h"
#include "terrain/fixed_tables.h"
#include "terrain/object.h"
#include "terrain/object_render.h"
#include "terrain/rasterizer.h"
#include "terrain/terrain_edit.h"
#include "terrain/view3d.h"
#include "terrain/vmap.h"
#include "terrain/destruction_option.h"
#include "terrain/map_process_keys.h"

// Renders the vehicle's model into the shared object buffer with heights turned upside down, then
// reads it back as a footprint to decide which map cells give way. Both passes run in the same
// order: prepareShaping sets the shared render state and clears the buffer, the model is drawn,
// the cells are walked in even/odd column pairs, and the touched square is regenerated once if
// anything changed. Rows that are not loaded are skipped.
void (*terrainDentSound)(int pan) = nullptr;

namespace {

// The draw geometry of a shaping pass: half side, buffer size and row shift, height centre.
struct ShapingGeometry {
    int half = 0;
    int size = 0;
    int shift = 0;
    int heightCentre = 0;
};

inline int typeOf(uint8_t attr) { return (attr >> 3) & 7; }

inline uint8_t* loadedRow(int y) {
    if (!vMap || MapRows <= 0)
        return nullptr;
    // The mask wraps rows beyond either map edge, negative ones included, so callers pass raw y
    // values.
    const int r = y & MapRowMask;
    return r < static_cast<int>(vMap->rowData.size()) ? vMap->rowData[r] : nullptr;
}

// The render state of a shaping pass: buffer of side 2 (radius + 2) cleared, map orientation, heights growing
// downward from the object's centre. Returns the geometry; a side needing more than 8 bits is fatal.
ShapingGeometry prepareShaping(const Object& o) {
    const int64_t wideSize = 2 * (static_cast<int64_t>(o.radius) + 2);
    if (wideSize < 0 || object_buffer_shift_for(static_cast<int>(std::min<int64_t>(wideSize, 256))) > 8)
        xtErrorLog.abort("Incorrect draw shift", 1, -1);
    ShapingGeometry g;
    g.half = static_cast<int>(wideSize / 2);
    g.size = static_cast<int>(wideSize);
    g.shift = object_buffer_shift_for(g.size);
    objectSize = g.size;
    objectBufferShift = g.shift;
    objectCentre = static_cast<uint8_t>(g.half);
    // Each cell takes two bytes. Clearing matters because a zero height later means that the model
    // does not cover the cell.
    std::memset(objectBuffer, 0, (static_cast<size_t>(g.size) << g.shift) * 2);
    objectResultBits = 0;
    // The sum is narrowed to a signed byte before the floor of 30: radius 40 gives 42, radius 10
    // gives 30, and radius 126 wraps to -128 and so also gives 30.
    int heightCentre = static_cast<int8_t>((o.radius & 255) + 2);
    if (heightCentre < 30)
        heightCentre = 30;
    g.heightCentre = heightCentre;
    objectHeightCentre = static_cast<int8_t>(heightCentre);
    objectOffsetX = objectOffsetY = 0;

    Matrix33 D = o.A_l2g;
    for (int i = 0; i < 9; ++i)
        D[i] *= o.scale;
    // Negating the height row makes lower parts of the body produce larger buffer heights.
    for (int c = 0; c < 3; ++c)
        D(2, c) = -D(2, c);
    objectDrawMatrix = D;
    for (int i = 0; i < 9; ++i)
        objectIntMatrix[i] = round_to_int(static_cast<double>(static_cast<float>(D[i]) * 127.0f));
    return g;
}

// Height of buffer cell (c, r) of the body pass.
inline int cellHeight(const ShapingGeometry& g, int c, int r) {
    return objectBuffer[((static_cast<size_t>(r) << g.shift) + static_cast<size_t>(c)) * 2];
}

// Signed x distance from the view centre, the shorter way round the map.
inline int panOf(int x) { return ((x - ViewState::cameraX + MAP_WIDTH / 2) & MAP_WIDTH_MASK) - MAP_WIDTH / 2; }

}  // namespace

void terrain_collapse_cell(uint8_t* row, int even) {
    even &= MAP_WIDTH_MASK & ~1;
    // The neighbouring pair wraps at the map's edge: for even = 2046, next is 0.
    const int odd = even | 1, next = (even + 2) & MAP_WIDTH_MASK;
    row[MAP_WIDTH + even] &= static_cast<uint8_t>(~ATTR_DOUBLE_LEVEL);
    row[MAP_WIDTH + odd] &= static_cast<uint8_t>(~ATTR_DOUBLE_LEVEL);
    // The even column keeps its height; with 50 there and 61 in the next pair, the odd column
    // becomes 55.
    row[odd] = static_cast<uint8_t>((row[even] + row[next]) / 2);
}

void Object::dent_terrain() {
    if (!model || !objectBuffer)
        return;
    const ShapingGeometry g = prepareShaping(*this);
    model->draw();

    bool changed = false;
    for (int r = 0; r < g.size; ++r) {
        uint8_t* row = loadedRow(y - g.half + r);
        if (!row)
            continue;
        for (int c = 0; c + 1 < g.size; c += 2) {
            // Either covered column is enough here, while move_terrain tests the first one alone.
            if (!cellHeight(g, c, r) && !cellHeight(g, c + 1, r))
                continue;
            const int even = (x - g.half + c) & (MAP_WIDTH_MASK & ~1);
            if (!(row[MAP_WIDTH + even] & ATTR_DOUBLE_LEVEL))
                continue;
            terrain_collapse_cell(row, even);
            changed = true;
        }
    }
    if (changed) {
        if (terrainDentSound)
            terrainDentSound(panOf(x));
        terrainRegenerate(x - g.half, y - g.half, x + g.half, y + g.half, 1);
    }
}

void Object::move_terrain() {
    if (analysis_off || !(dynamicState & 7) || crot_rig_counter)
        return;
    if (!model || !objectBuffer)
        return;
    const ShapingGeometry g = prepareShaping(*this);
    model->draw();
    // Steered wheels are added to the same buffer, turned by the rudder angle, so they press the
    // ground too.
    if (wheels) {
        const double c = fixed_cos(rudder), s = fixed_sin(rudder);
        const Matrix33 R(c, -s, 0, s, c, 0, 0, 0, 1);
        const Matrix33 Rt = R.transposed();
        for (int i = 0; i < n_wheels; ++i) {
            const Wheel& w = wheels[i];
            if (w.steer)
                draw_submodel(w.model, Int3(w.model.x_off, w.model.y_off, w.model.z_off), R, Rt);
        }
    }

    // Undoes the inverted height: with z 100, height centre 30 and no offset, a buffer height of
    // 40 means ground level 90.
    const int base = z + g.heightCentre + commonParameters.ground_pressing_z_offset;
    bool changed = false;
    for (int r = 0; r < g.size; ++r) {
        uint8_t* row = loadedRow(y - g.half + r);
        if (!row)
            continue;
        for (int c = 0; c + 1 < g.size; c += 2) {
            const int hc = cellHeight(g, c, r);
            if (!hc)
                continue;
            const int even = (x - g.half + c) & (MAP_WIDTH_MASK & ~1), odd = even | 1;
            const uint8_t attr = row[MAP_WIDTH + even];
            if (TerrainDestroyLevel[typeOf(attr)] <= 10)
                continue;
            const int target = base - hc;
            // Stored heights are clamped to a byte, but the comparisons below use the unclamped
            // target.
            const uint8_t pressed = static_cast<uint8_t>(std::clamp(target, 0, 255));
            if (!(attr & ATTR_DOUBLE_LEVEL)) {
                // Ground is lowered, never raised.
                if (row[even] > target) {
                    row[even] = row[odd] = pressed;
                    changed = true;
                }
                continue;
            }
            const int lower = row[even], upper = row[odd];
            if (TerrainDestroyLevel[typeOf(row[MAP_WIDTH + odd])] <= 10 || target >= upper)
                continue;
            // Splits the gap into zones. With lower 50 and upper 120 the limit is 98: target 110
            // lowers the upper level to 110, 83 to 98 collapses the cell, 50 to 82 changes
            // nothing, and 40 sets both levels to 40.
            const int limit = upper - lower < 131 ? lower + 48 : lower + 110;
            if (limit < target) {
                row[odd] = pressed;
                changed = true;
            } else if (target >= limit - 15) {
                terrain_collapse_cell(row, even);
                changed = true;
            } else if (lower > target) {
                row[even] = row[odd] = pressed;
                changed = true;
            }
        }
    }
    if (changed)
        terrainRegenerate(x - g.half, y - g.half, x + g.half, y + g.half, 1);
}

void terrain_reshape_step(Object* player) {
    if (terrainReshapeOn && player)
        player->move_terrain();
}

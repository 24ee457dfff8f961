// Object drawing: the render state from the object's pose, body and sub-models into the object buffer, then its
// shadow and its composite over the terrain.
#include "terrain/object_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "terrain/common_params.h"
#include "terrain/terrain_sampling.h"
#include "terrain/light_tables.h"
#include "core/view_state.h"
#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xerrh.h"
#include "terrain/color_id.h"
#include "terrain/fixed_tables.h"
#include "terrain/object.h"
#include "terrain/rasterizer.h"
#include "terrain/require_initialised.h"
#include "terrain/view3d.h"
#include "terrain/view_mapping.h"
#include "terrain/vmap.h"
#include "terrain/object_draw_parts.h"
#include "terrain/world_palette.h"

namespace {

using object_draw::compositeFlat;
using object_draw::compositePerspective;
using object_draw::RowRanges;
using object_draw::shadowFlat;
using object_draw::shadowTurned;

// Significant bits of v (0 for 0).
int significantBits(unsigned v) { return v ? 32 - __builtin_clz(v) : 0; }

// round_to_int without a library call for the values a render state meets: below 2^30 in size the fraction
// v - trunc(v) is exact, so comparing it with one half rounds half away from zero as round_to_int does. Larger
// values and NaN take round_to_int itself.
inline int roundNear(double v) {
    if (!(std::fabs(v) < 1073741824.0))
        return round_to_int(v);
    const int t = static_cast<int>(v);
    const double f = v - t;
    return t + static_cast<int>(f >= 0.5) - static_cast<int>(f <= -0.5);
}

// The rotation about the model's y axis by a slot angle.
Matrix33 slotTurn(int angle) {
    const double c = fixed_cos(angle), s = fixed_sin(angle);
    return Matrix33(c, 0, s, 0, 1, 0, -s, 0, c);
}

inline Int3 nearest(const Real3& v) { return Int3(roundNear(v.x), roundNear(v.y), roundNear(v.z)); }

// The ranges of the object buffer's rows once the object is drawn.
RowRanges drawnRows;

// Composite of the object buffer (its rows' ranges in drawnRows) by the mapping of the current view.
void compositeView(int x, int y, int mode) {
    if (ViewState::perspective)
        compositePerspective(x, y, objectSize, objectBufferShift, objectBuffer, &drawnRows, mode, 0,
                             terrainScreenTarget());
    else
        compositeFlat(x, y, objectSize, objectBufferShift, objectBuffer, &drawnRows, mode, terrainScreenTarget());
}

// Render state of an object (steps shared by the body and the horde draws): colour id 1 from the body colour,
// the buffer geometry and cleared rows, the height centre and bases, light and eye vectors, the draw matrix.
// Returns the half side of the square.
int prepareRenderState(const Object& o) {
    ColorIdTable[1].base = static_cast<uint8_t>(o.body_color_offset);
    ColorIdTable[1].shift = static_cast<uint8_t>(o.body_color_shift);

    // Formed wide so that no radius overflows. A size needing more than 8 bits is fatal; so is a negative one
    // (as a 32-bit word it has 32 significant bits).
    const int64_t wideSize = 2 * (static_cast<int64_t>(o.radius_real) + 2);
    if (wideSize < 0 || object_buffer_shift_for(static_cast<int>(std::min<int64_t>(wideSize, 256))) > 8)
        xtErrorLog.abort("Incorrect draw shift", 1, -1);
    const int half = static_cast<int>(wideSize / 2);
    const int size = static_cast<int>(wideSize);
    const int shift = object_buffer_shift_for(size);
    objectSize = size;
    objectBufferShift = shift;
    objectCentre = static_cast<uint8_t>(half);
    std::memset(objectBuffer, 0, (static_cast<size_t>(size) << shift) * 2);
    objectResultBits = 0;

    int8_t heightCentre = static_cast<int8_t>((o.radius & 255) + 2);
    if (heightCentre < 30)
        heightCentre = 30;
    objectHeightCentre = heightCentre;
    const int waterLevel = SectionWaterLevel.empty() ? 0 : (SectionWaterLevel[0] & 255);
    objectBaseGround = o.z - heightCentre + commonParameters.dz_between_water_and_mask_levels;
    objectBaseWater = o.z - heightCentre - waterLevel;

    objectOffsetX = objectOffsetY = 0;
    const Real3 worldLight(ViewState::lightVector[0], ViewState::lightVector[1], ViewState::lightVector[2]);
    objectLightVector = nearest(o.A_g2l * worldLight);
    objectEyeVector = nearest(o.A_g2l * Real3(0, 0, ViewState::lightIntensity));
    Matrix33 D = o.draw_matrix;
    for (int c = 0; c < 3; ++c)
        D(2, c) = o.A_l2g(2, c) * o.scale;
    objectDrawMatrix = D;
    for (int i = 0; i < 9; ++i)
        objectIntMatrix[i] = roundNear(D[i] * 127.0);
    return half;
}

// Insect and horde shadows: the buffer composited in shadow mode, moved by d pixels along the view's x axis.
void compositeDropShadow(int cornerX, int cornerY, double d) {
    const Matrix33& V = ViewState::rotation;
    compositeView(cornerX - round_to_int(V(0, 0) * d), cornerY + round_to_int(V(0, 1) * d), COMPOSITE_SHADOW);
}

}  // namespace

int object_buffer_shift_for(int size) {
    int bits = significantBits(static_cast<unsigned>(size));
    return bits ? bits : 1;
}

void Object::render() {
    if (n_models > 1 && models) {
        // The phase runs on as an unsigned word: it wraps instead of overflowing.
        const uint32_t phase = static_cast<uint32_t>(frame_phase) + static_cast<uint32_t>(traction);
        frame_phase = static_cast<int32_t>(phase);
        model = &models[(phase >> 8) % static_cast<uint32_t>(n_models)];
    }
    if (!model)
        return;
    requireInitialised(objectBuffer != nullptr, "Object buffer", "Object::render");
    const int half = prepareRenderState(*this);
    model->draw();

    if (ID & ID_TOVREL) {
        for (int n = 0; n < 3; ++n) {
            const Object* mounted = slot_data[n];
            if (!mounted || !mounted->model)
                continue;
            const double k = scale_size_copy != 0.0 ? mounted->scale_size / scale_size_copy : 0.0;
            const int a = slot_angles[n];
            Matrix33 P, T;
            if (a) {
                P = slotTurn(a);
                T = P.transposed();
            }
            for (int i = 0; i < 9; ++i)
                P[i] *= k;
            const Model& m = *mounted->model;
            const Int3 offset = nearest(P * Real3(m.x_off, m.y_off, m.z_off));
            draw_submodel(m, slot_positions[n] - offset, P, T);
        }
        const double c = fixed_cos(rudder), s = fixed_sin(rudder);
        const Matrix33 R(c, -s, 0, s, c, 0, 0, 0, 1);
        const Matrix33 Rt = R.transposed();
        for (int i = 0; i < n_wheels && wheels; ++i) {
            const Wheel& w = wheels[i];
            if (w.steer)
                draw_submodel(w.model, Int3(w.model.x_off, w.model.y_off, w.model.z_off), R, Rt);
        }
    }

    drawnRows.find(objectBuffer, objectSize, objectBufferShift);
    const int cornerX = screen_x - half, cornerY = screen_y - half;
    if (draw_mode == COMPOSITE_DRAW) {
        if (ID == ID_INSECT) {
            int h = z - terrain_top - (zmax_real >> 2);
            if (h < 4)
                h = 4;
            if (h > zmax)
                h = terrain_shadow_offset(x, y, z);
            compositeDropShadow(cornerX, cornerY, h * ViewState::invScale);
        } else if (ViewState::turn == 0) {
            shadowFlat(cornerX, cornerY, z - objectHeightCentre, objectSize, objectBufferShift, objectBuffer,
                       &drawnRows, terrainScreenTarget());
        } else {
            shadowTurned(cornerX, cornerY, z - objectHeightCentre, &drawnRows, terrainScreenTarget());
        }
    }
    compositeView(cornerX, cornerY, draw_mode);
    dynamicState = (dynamicState & ~0x30) | (objectResultBits & 0x30);
}

void Object::render_horde() {
    if (!model)
        return;
    requireInitialised(objectBuffer != nullptr, "Object buffer", "Object::render_horde");
    const int half = prepareRenderState(*this);
    model->draw_points();
    drawnRows.find(objectBuffer, objectSize, objectBufferShift);
    const int cornerX = screen_x - half, cornerY = screen_y - half;
    compositeDropShadow(cornerX, cornerY, terrain_shadow_offset(x, y, z) * ViewState::invScale);
    compositeView(cornerX, cornerY, COMPOSITE_DRAW);
    dynamicState = (dynamicState & ~0x30) | (objectResultBits & 0x30);
}
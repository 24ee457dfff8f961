// 3-D view set-up, vertex projection and normal lighting in wrapping 8-bit arithmetic, model and sub-model draws.
#include "terrain/view3d.h"

#include <cmath>

#include "game/view_state.h"
#include "lib/dozuve/xgraph.h"
#include "terrain/fixed_tables.h"
#include "terrain/rasterizer.h"

int32_t objectSize = 0;
uint8_t objectCentre = 0;
int8_t objectHeightCentre = 30;
IntMatrix33 objectIntMatrix = [] {
    IntMatrix33 m;
    m(0, 0) = m(1, 1) = m(2, 2) = 127;
    return m;
}();
Matrix33 objectDrawMatrix;
Int3 objectLightVector(0, 0, 123);
Int3 objectEyeVector(0, 0, 123);
uint8_t objectResultBits = 0;
int32_t objectBaseGround = 0;
int32_t objectBaseWater = 0;

namespace {

// The product a*b/128 of two bytes through the multiply table, as a signed byte.
inline int8_t mul(int a, int b) { return MulTable[((a & 255) << 8) | (b & 255)]; }

// Specular term of power p for a reflection sum s (0..127): s^p/128^(p-1). The table holds the powers 2..16;
// a power of 1 is the sum itself, a power above 16 is taken as 16.
inline int specular(int p, int s) {
    if (p == 1)
        return s;
    if (p > 16)
        p = 16;
    return PowerTables[(p - 2) * 256 + (s & 255)];
}

}  // namespace

void init_3d_view() {
    int32_t* light = ViewState::lightVector;
    double x = light[0], y = light[1], z = light[2];
    double length = std::sqrt(x * x + y * y + z * z);
    if (length > 1e-15) {
        x = x * 123.0 / length;
        y = y * 123.0 / length;
        z = z * 123.0 / length;
    }
    light[0] = round_to_int(x);
    light[1] = round_to_int(y);
    light[2] = round_to_int(z);

    object_buffer_alloc();
    init_fixed_tables();
    ViewState::focus = 512;
    ViewState::focusReal = 512.0;
    ViewState::clipLeft = 0;
    ViewState::clipTop = 0;
    ViewState::clipRight = xgrScreen.xsize ? xgrScreen.xsize : 640;
    ViewState::clipBottom = xgrScreen.ysize ? xgrScreen.ysize : 480;
}

uint8_t light_normal(const ModelNormal& n) {
    const Int3& L = objectLightVector;
    const Int3& E = objectEyeVector;
    // Every sum wraps as a signed byte.
    int8_t d = mul(L.x, n.x);
    d = static_cast<int8_t>(d + mul(L.y, n.y));
    d = static_cast<int8_t>(d + mul(L.z, n.z));
    if (d < 0)
        return 0;
    if (n.power == 0)
        return static_cast<uint8_t>(d > 123 ? 123 : d);
    int8_t rx = static_cast<int8_t>(static_cast<int8_t>(L.x) + 2 * mul(d, n.x));
    int8_t ry = static_cast<int8_t>(static_cast<int8_t>(L.y) + 2 * mul(d, n.y));
    int8_t rz = static_cast<int8_t>(static_cast<int8_t>(L.z) + 2 * mul(d, n.z));
    int8_t s = mul(E.x, rx);
    s = static_cast<int8_t>(s + mul(E.y, ry));
    s = static_cast<int8_t>(s + mul(E.z, rz));
    if (s < 0)
        return 0;
    int value = (d >> 1) + 4 * specular(n.power, s);
    return static_cast<uint8_t>(value > 123 ? 123 : (value < 0 ? 0 : value));
}

void project_model(const Model& model) {
    const IntMatrix33& m = objectIntMatrix;
    const int8_t m0 = static_cast<int8_t>(m[0]), m1 = static_cast<int8_t>(m[1]), m2 = static_cast<int8_t>(m[2]);
    const int8_t m3 = static_cast<int8_t>(m[3]), m4 = static_cast<int8_t>(m[4]), m5 = static_cast<int8_t>(m[5]);
    const int8_t m6 = static_cast<int8_t>(m[6]), m7 = static_cast<int8_t>(m[7]), m8 = static_cast<int8_t>(m[8]);
    const uint8_t centre = objectCentre;
    const uint8_t heightCentre = static_cast<uint8_t>(objectHeightCentre);
    for (int i = 0; i < model.num_vert; ++i) {
        ModelVertex& v = model.vertices[i];
        uint8_t col = centre, row = centre, h = heightCentre;
        col = static_cast<uint8_t>(col + mul(v.x, m0));
        col = static_cast<uint8_t>(col + mul(v.y, m1));
        col = static_cast<uint8_t>(col + mul(v.z, m2));
        row = static_cast<uint8_t>(row + mul(v.x, m3));
        row = static_cast<uint8_t>(row + mul(v.y, m4));
        row = static_cast<uint8_t>(row + mul(v.z, m5));
        h = static_cast<uint8_t>(h + mul(v.x, m6));
        h = static_cast<uint8_t>(h + mul(v.y, m7));
        h = static_cast<uint8_t>(h + mul(v.z, m8));
        v.sx = col;
        v.sy = row;
        v.h = h;
    }
    for (int i = 0; i < model.num_norm; ++i)
        model.normals[i].light = light_normal(model.normals[i]);
}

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

// Sum of two signed bytes wrapping as a signed byte.
inline int8_t add8(int8_t a, int8_t b) { return static_cast<int8_t>(static_cast<uint8_t>(a) + static_cast<uint8_t>(b)); }
// Sum of two unsigned bytes wrapping as a byte.
inline uint8_t add8u(uint8_t a, int8_t b) { return static_cast<uint8_t>(a + static_cast<uint8_t>(b)); }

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
    // The vectors are used through the low bytes of their components; every sum wraps as a signed byte.
    const int8_t Lx = static_cast<int8_t>(objectLightVector.x), Ly = static_cast<int8_t>(objectLightVector.y),
                 Lz = static_cast<int8_t>(objectLightVector.z);
    const int8_t Ex = static_cast<int8_t>(objectEyeVector.x), Ey = static_cast<int8_t>(objectEyeVector.y),
                 Ez = static_cast<int8_t>(objectEyeVector.z);
    const int8_t d = add8(add8(mul(Lx, n.x), mul(Ly, n.y)), mul(Lz, n.z));
    if (d < 0)
        return 0;
    if (n.power == 0)
        return static_cast<uint8_t>(d > 123 ? 123 : d);
    // Reflection r = L + 2 Mul(d, n), component by component in bytes.
    const int8_t mx = mul(d, n.x), my = mul(d, n.y), mz = mul(d, n.z);
    const int8_t rx = add8(Lx, add8(mx, mx)), ry = add8(Ly, add8(my, my)), rz = add8(Lz, add8(mz, mz));
    const int8_t s = add8(add8(mul(Ex, rx), mul(Ey, ry)), mul(Ez, rz));
    if (s < 0)
        return 0;
    // The final sum is capped, not wrapped: a specular sum above 123 gives exactly 123.
    const int value = (d >> 1) + 4 * specular(n.power, s);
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
        const uint8_t col = add8u(add8u(add8u(centre, mul(v.x, m0)), mul(v.y, m1)), mul(v.z, m2));
        const uint8_t row = add8u(add8u(add8u(centre, mul(v.x, m3)), mul(v.y, m4)), mul(v.z, m5));
        const uint8_t h = add8u(add8u(add8u(heightCentre, mul(v.x, m6)), mul(v.y, m7)), mul(v.z, m8));
        v.sx = col;
        v.sy = row;
        v.h = h;
    }
    for (int i = 0; i < model.num_norm; ++i)
        model.normals[i].light = light_normal(model.normals[i]);
}

// 3-D view set-up, vertex projection and normal lighting in wrapping 8-bit arithmetic, model and sub-model draws.
#include "terrain/view3d.h"

#include <algorithm>
#include <cmath>

#include "core/view_state.h"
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

// Lighting of normals by the object's light and eye vectors, used through the low bytes of their components;
// every sum wraps as a signed byte.
struct NormalLighting {
    // mul(L, a) reads MulTable[(L << 8) | a]: the table row of each vector component, fixed per object.
    const int8_t* Lx = MulTable + ((objectLightVector.x & 255) << 8);
    const int8_t* Ly = MulTable + ((objectLightVector.y & 255) << 8);
    const int8_t* Lz = MulTable + ((objectLightVector.z & 255) << 8);
    const int8_t* Ex = MulTable + ((objectEyeVector.x & 255) << 8);
    const int8_t* Ey = MulTable + ((objectEyeVector.y & 255) << 8);
    const int8_t* Ez = MulTable + ((objectEyeVector.z & 255) << 8);
    int8_t lx = static_cast<int8_t>(objectLightVector.x), ly = static_cast<int8_t>(objectLightVector.y),
           lz = static_cast<int8_t>(objectLightVector.z);

    uint8_t light(const ModelNormal& n) const {
        const uint8_t nx = static_cast<uint8_t>(n.x), ny = static_cast<uint8_t>(n.y), nz = static_cast<uint8_t>(n.z);
        const int8_t d = add8(add8(Lx[nx], Ly[ny]), Lz[nz]);
        if (d < 0)
            return 0;
        if (n.power == 0)
            return static_cast<uint8_t>(d > 123 ? 123 : d);
        // Reflection r = L + 2 Mul(d, n), component by component in bytes.
        const int8_t mx = mul(d, n.x), my = mul(d, n.y), mz = mul(d, n.z);
        const int8_t rx = add8(lx, add8(mx, mx)), ry = add8(ly, add8(my, my)), rz = add8(lz, add8(mz, mz));
        const int8_t s = add8(add8(Ex[static_cast<uint8_t>(rx)], Ey[static_cast<uint8_t>(ry)]),
                              Ez[static_cast<uint8_t>(rz)]);
        if (s < 0)
            return 0;
        // Specular term of power p: s^p/128^(p-1) from the table of powers 2..16; a power of 1 is the sum itself,
        // a power above 16 is taken as 16.
        const int p = n.power;
        const int specular = p == 1 ? s : PowerTables[(std::min(p, 16) - 2) * 256 + s];
        // The final sum is capped, not wrapped: a specular sum above 123 gives exactly 123.
        const int value = (d >> 1) + 4 * specular;
        return static_cast<uint8_t>(value > 123 ? 123 : (value < 0 ? 0 : value));
    }
};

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

uint8_t light_normal(const ModelNormal& n) { return NormalLighting().light(n); }

void project_model(const Model& model) {
    const IntMatrix33& m = objectIntMatrix;
    // mul(a, b) = MulTable[(a << 8) | b] is symmetric in a and b (the table is built so, and its test checks
    // every entry): the row of each matrix entry is read at the vertex component, so that a model reads nine
    // rows of the table instead of cells scattered over all of it.
    const int8_t* const c0 = MulTable + ((m[0] & 255) << 8);
    const int8_t* const c1 = MulTable + ((m[1] & 255) << 8);
    const int8_t* const c2 = MulTable + ((m[2] & 255) << 8);
    const int8_t* const c3 = MulTable + ((m[3] & 255) << 8);
    const int8_t* const c4 = MulTable + ((m[4] & 255) << 8);
    const int8_t* const c5 = MulTable + ((m[5] & 255) << 8);
    const int8_t* const c6 = MulTable + ((m[6] & 255) << 8);
    const int8_t* const c7 = MulTable + ((m[7] & 255) << 8);
    const int8_t* const c8 = MulTable + ((m[8] & 255) << 8);
    const uint8_t centre = objectCentre;
    const uint8_t heightCentre = static_cast<uint8_t>(objectHeightCentre);
    ModelVertex* const vertices = model.vertices;
    for (int i = 0; i < model.num_vert; ++i) {
        ModelVertex& v = vertices[i];
        const uint8_t x = static_cast<uint8_t>(v.x), y = static_cast<uint8_t>(v.y), z = static_cast<uint8_t>(v.z);
        // Byte sums wrap whatever order they are added in.
        v.sx = static_cast<uint8_t>(centre + c0[x] + c1[y] + c2[z]);
        v.sy = static_cast<uint8_t>(centre + c3[x] + c4[y] + c5[z]);
        v.h = static_cast<uint8_t>(heightCentre + c6[x] + c7[y] + c8[z]);
    }
    const NormalLighting lighting;
    ModelNormal* const normals = model.normals;
    for (int i = 0; i < model.num_norm; ++i)
        normals[i].light = lighting.light(normals[i]);
}

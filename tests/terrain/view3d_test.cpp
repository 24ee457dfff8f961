// Tests of the 3-D view set-up, byte projection, normal lighting and sub-model draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/view_state.h"
#include "lib/dozuve/xgraph.h"
#include "terrain/color_id.h"
#include "terrain/fixed_tables.h"
#include "terrain/rasterizer.h"
#include "terrain/view3d.h"
#include "object_view_env.h"

namespace {

// a*b/128 rounded half away from zero, as the multiply table holds it.
int mulRef(int a, int b) {
    double v = a * b / 128.0;
    return static_cast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// A triangle model held in vectors.
struct MemModel {
    std::vector<ModelVertex> vertices;
    std::vector<ModelNormal> normals;
    std::vector<ModelTriangle> triangles;
    Model model;

    void addVertex(int x, int y, int z) { vertices.push_back({int8_t(x), int8_t(y), int8_t(z), 0, 0, 0}); }
    void addNormal(int x, int y, int z, int power = 0) {
        normals.push_back({int8_t(x), int8_t(y), int8_t(z), 0, uint8_t(power)});
    }
    void addTriangle(int a, int b, int c, int colorId, int na = 0, int nb = 0, int nc = 0) {
        triangles.push_back({});
        pending.push_back({a, b, c, na, nb, nc, colorId});
    }
    // Points the triangles at the (now stable) vertex and normal arrays.
    Model& finish() {
        for (size_t i = 0; i < triangles.size(); ++i) {
            const Pending& p = pending[i];
            triangles[i] = {{&vertices[p.v[0]], &vertices[p.v[1]], &vertices[p.v[2]]},
                            {&normals[p.v[3]], &normals[p.v[4]], &normals[p.v[5]]},
                            uint8_t(p.colorId), 0, 0, 0};
        }
        model.num_vert = int(vertices.size());
        model.vertices = vertices.data();
        model.num_norm = int(normals.size());
        model.normals = normals.data();
        model.num_poly = int(triangles.size());
        model.triangles = triangles.data();
        return model;
    }

private:
    struct Pending {
        int v[6];
        int colorId;
    };
    std::vector<Pending> pending;
};

// Starts every test from the same render state, colour-id table and view globals (the view guard sets them).
class View3DTest : public ::testing::Test {
protected:
    void SetUp() override { objectBufferShift = 6; }
    static void setMatrix(const Matrix33& d) {
        objectDrawMatrix = d;
        Matrix33 m = d;
        for (int i = 0; i < 9; ++i)
            m[i] *= 127.0;
        m.to_int(objectIntMatrix);
    }
    static std::vector<uint8_t> buffer() { return std::vector<uint8_t>(objectBuffer, objectBuffer + OBJECT_BUFFER_WRAP); }
    static int cellHeight(int c, int r) { return objectBuffer[((r << objectBufferShift) + c) * 2]; }
    static int cellColor(int c, int r) { return objectBuffer[((r << objectBufferShift) + c) * 2 + 1]; }

    object_test::ViewGuard guard;
};

TEST_F(View3DTest, InitScalesTheWorldLightOnceAndSetsTheView) {
    xgrScreen.xsize = 0;
    xgrScreen.ysize = 0;
    ViewState::lightVector[0] = 123;
    ViewState::lightVector[1] = 0;
    ViewState::lightVector[2] = 123;
    ViewState::focus = 7;
    ViewState::focusReal = 7.0;
    init_3d_view();
    // 123 * 123 / (123 * sqrt 2) = 86.97.
    EXPECT_EQ(ViewState::lightVector[0], 87);
    EXPECT_EQ(ViewState::lightVector[1], 0);
    EXPECT_EQ(ViewState::lightVector[2], 87);
    EXPECT_EQ(ViewState::focus, 512);
    EXPECT_EQ(ViewState::focusReal, 512.0);
    EXPECT_EQ(ViewState::clipLeft, 0);
    EXPECT_EQ(ViewState::clipTop, 0);
    EXPECT_EQ(ViewState::clipRight, 640);
    EXPECT_EQ(ViewState::clipBottom, 480);

    // A second call keeps the buffer (and what is in it) and only rescales the light.
    uint8_t* buf = objectBuffer;
    buf[100] = 77;
    xgrScreen.xsize = 800;
    xgrScreen.ysize = 600;
    ViewState::lightVector[0] = 30;
    ViewState::lightVector[1] = -40;
    ViewState::lightVector[2] = 0;
    init_3d_view();
    EXPECT_EQ(objectBuffer, buf);
    EXPECT_EQ(buf[100], 77);
    EXPECT_EQ(ViewState::lightVector[0], 74);   // 30 * 123 / 50 = 73.8
    EXPECT_EQ(ViewState::lightVector[1], -98);  // -40 * 123 / 50 = -98.4
    EXPECT_EQ(ViewState::lightVector[2], 0);
    EXPECT_EQ(ViewState::clipRight, 800);
    EXPECT_EQ(ViewState::clipBottom, 600);

    // A zero light is only rounded.
    ViewState::lightVector[0] = ViewState::lightVector[1] = ViewState::lightVector[2] = 0;
    init_3d_view();
    EXPECT_EQ(ViewState::lightVector[0], 0);
    EXPECT_EQ(ViewState::lightVector[2], 0);
}

struct LightCase {
    const char* name;
    Int3 light;
    Int3 eye;
    int nx, ny, nz, power;
    int expected;  // -1: worked out from the specular formula in the test
};

TEST_F(View3DTest, NormalLightingTable) {
    const LightCase cases[] = {
        // d = 123*104/128 = 99.9 -> 100, diffuse only.
        {"diffuse 100", {0, 0, 123}, {0, 0, 123}, 0, 0, 104, 0, 100},
        // d = 1 + 126 = 127 -> capped at 123.
        {"diffuse capped", {64, 0, 127}, {0, 0, 123}, 2, 0, 127, 0, 123},
        // Facing away: d < 0 gives 0 whatever the power.
        {"away, power 0", {0, 0, 123}, {0, 0, 123}, 0, 0, -100, 0, 0},
        {"away, power 5", {0, 0, 123}, {0, 0, 123}, 0, 0, -100, 5, 0},
        // 126 + 126 wraps to -4 as a signed byte: dark, not bright.
        {"sum wraps negative", {127, 127, 0}, {0, 0, 123}, 127, 127, 0, 0, 0},
        // The light vector is used through its low bytes: 123 + 256 acts as 123.
        {"light low byte", {0, 0, 123 + 256}, {0, 0, 123}, 0, 0, 104, 0, 100},
        // 200 is the byte -56: a normal facing down is lit, d = -56*-100/128 = 43.75 -> 44.
        {"light byte above 127 is negative", {0, 0, 200}, {0, 0, 123}, 0, 0, -100, 0, 44},
        // The same low byte through the eye vector: E = 123 - 256 acts as 123.
        {"eye low byte", {0, 0, 123}, {0, 0, 123 - 256}, 0, 30, 100, 2, -1},
        // Specular cases, expected from the formula below.
        {"specular 2", {0, 0, 123}, {0, 0, 123}, 0, 30, 100, 2, -1},
        {"specular 8", {40, 0, 110}, {0, 20, 120}, 20, -10, 120, 8, -1},
        {"specular 16", {87, 0, 87}, {0, 0, 123}, 0, 0, 127, 16, -1},
        // Reflection pointing away from the eye: s < 0 gives 0.
        {"specular away from eye", {0, 0, 40}, {0, 0, -123}, 0, 0, 40, 4, 0},
        // The reflection wraps: 123 + 2*60 = 243 is -13 as a byte, so an eye below still sees a highlight.
        {"reflection wraps", {0, 0, 123}, {0, 0, -123}, 0, 0, 90, 4, -1},
        // d wraps: 126 + 126 + 0 = 252 is -4, dark even with a power.
        {"d wraps with power", {127, 127, 0}, {0, 0, 123}, 127, 127, 0, 6, 0},
        // The view's light of the first world (factor 205: intensity 98.5, light (55, 0, 82)) on a top facing
        // it: d = 82*127/128 = 81.4 -> 81. With power 8 the reflection's z is 82 + 2*80 = 242, the byte -14, and
        // s = 98*-14/128 = -10.7 -> -11 < 0: the top is black. Matte (power 0) it gets d, 81.
        {"first world's light, top with a power", {55, 0, 82}, {0, 0, 98}, 0, 0, 127, 8, 0},
        {"first world's light, matte top", {55, 0, 82}, {0, 0, 98}, 0, 0, 127, 0, 81},
    };
    for (const LightCase& c : cases) {
        SCOPED_TRACE(c.name);
        objectLightVector = c.light;
        objectEyeVector = c.eye;
        ModelNormal n{int8_t(c.nx), int8_t(c.ny), int8_t(c.nz), 0, uint8_t(c.power)};
        int expected = c.expected;
        if (expected < 0) {
            int8_t L[3] = {int8_t(c.light.x), int8_t(c.light.y), int8_t(c.light.z)};
            int N[3] = {c.nx, c.ny, c.nz};
            int E[3] = {int8_t(c.eye.x), int8_t(c.eye.y), int8_t(c.eye.z)};
            int d = int8_t(mulRef(L[0], N[0]) + mulRef(L[1], N[1]) + mulRef(L[2], N[2]));
            ASSERT_GE(d, 0);
            int r[3];
            for (int k = 0; k < 3; ++k)
                r[k] = int8_t(L[k] + 2 * mulRef(d, N[k]));
            int s = int8_t(mulRef(E[0], r[0]) + mulRef(E[1], r[1]) + mulRef(E[2], r[2]));
            ASSERT_GE(s, 0);
            // s^p / 128^(p-1), each factor rounded like the multiply table.
            int pw = s;
            for (int k = 1; k < c.power; ++k)
                pw = mulRef(pw, s);
            expected = std::min(123, (d >> 1) + 4 * pw);
        }
        EXPECT_EQ(light_normal(n), expected);
    }
}

TEST_F(View3DTest, SpecularSumAbove123IsExactly123AndPowerOneOrHighStaysInTheTable) {
    objectLightVector = Int3(0, 0, 123);
    objectEyeVector = Int3(0, 0, 123);
    // d = 122, r = 123 + 2*117 wraps; choose a normal straight at the light: the reflection sum is large.
    ModelNormal n{0, 0, 127, 0, 2};
    EXPECT_EQ(light_normal(n), 123);
    // Powers the table does not hold: 1 uses the sum itself, above 16 the highest power.
    objectLightVector = Int3(0, 0, 60);
    objectEyeVector = Int3(0, 0, 20);
    ModelNormal p1{0, 30, 60, 0, 1};
    ModelNormal p16{0, 30, 60, 0, 16};
    ModelNormal p200{0, 30, 60, 0, 200};
    int d = int8_t(mulRef(60, 60));
    int s = int8_t(mulRef(20, int8_t(60 + 2 * mulRef(d, 60))));
    ASSERT_GE(s, 0);
    EXPECT_EQ(light_normal(p1), std::min(123, (d >> 1) + 4 * s));
    EXPECT_EQ(light_normal(p16), d >> 1);  // s^16 / 128^15 rounds to 0 for a small sum
    EXPECT_EQ(light_normal(p200), light_normal(p16));
}

TEST_F(View3DTest, ProjectionWrapsInEightBits) {
    MemModel mm;
    mm.addVertex(-50, 20, 100);
    mm.addVertex(127, 127, 127);
    mm.addNormal(0, 0, 127);
    Model& m = mm.finish();
    objectCentre = 10;
    objectHeightCentre = 30;
    setMatrix(Matrix33(1, 0, 0, 0, 1, 0, 0, 0, 1));
    project_model(m);
    // column = 10 + round(-50*127/128) = 10 - 50 = -40 -> 216 as a byte.
    EXPECT_EQ(m.vertices[0].sx, 216);
    EXPECT_EQ(m.vertices[0].sy, 10 + 20);
    EXPECT_EQ(m.vertices[0].h, 30 + 99);  // 100*127/128 = 99.2
    EXPECT_EQ(m.vertices[1].h, (30 + 126) & 255);

    // A rotated, scaled matrix: each term from the multiply table, the sum modulo 256.
    Matrix33 d(0.5, -0.7, 0.2, 0.7, 0.5, -0.1, 0.0, 0.3, 1.5);
    setMatrix(d);
    objectCentre = 200;
    objectHeightCentre = 100;
    project_model(m);
    for (int i = 0; i < 2; ++i) {
        const ModelVertex& v = m.vertices[i];
        int mm8[9];
        for (int k = 0; k < 9; ++k)
            mm8[k] = int8_t(static_cast<int>(std::round(d[k] * 127.0)));
        int col = (200 + mulRef(v.x, mm8[0]) + mulRef(v.y, mm8[1]) + mulRef(v.z, mm8[2])) & 255;
        int row = (200 + mulRef(v.x, mm8[3]) + mulRef(v.y, mm8[4]) + mulRef(v.z, mm8[5])) & 255;
        int h = (100 + mulRef(v.x, mm8[6]) + mulRef(v.y, mm8[7]) + mulRef(v.z, mm8[8])) & 255;
        EXPECT_EQ(v.sx, col) << i;
        EXPECT_EQ(v.sy, row) << i;
        EXPECT_EQ(v.h, h) << i;
    }
    // The height centre is a signed byte: -100 is the byte 156 the heights start from.
    setMatrix(Matrix33());
    objectCentre = 0;
    objectHeightCentre = -100;
    project_model(m);
    EXPECT_EQ(m.vertices[0].h, (156 + mulRef(100, 127)) & 255);  // 156 + 99 = 255
    EXPECT_EQ(m.vertices[1].h, (156 + 126) & 255);               // wraps to 26
    EXPECT_EQ(m.vertices[0].sx, (0 + mulRef(-50, 127)) & 255);   // 206
    // Lighting ran for the normal.
    objectLightVector = Int3(0, 0, 123);
    project_model(m);
    EXPECT_EQ(m.normals[0].light, 122);  // 123*127/128 = 122.04
}

TEST_F(View3DTest, PointsDrawOneCellPerTriangleAtTheCornersMean) {
    MemModel mm;
    mm.addVertex(-10, -10, 10);
    mm.addVertex(20, -10, 13);
    mm.addVertex(-10, 21, 7);
    mm.addNormal(0, 0, 127);
    mm.addNormal(0, 0, 90);
    mm.addNormal(0, 0, 60);
    mm.addTriangle(0, 1, 2, 8, 0, 1, 2);
    Model& m = mm.finish();
    objectCentre = 32;
    objectHeightCentre = 40;
    objectLightVector = Int3(0, 0, 123);
    objectOffsetX = 3;
    objectOffsetY = -2;
    setMatrix(Matrix33());
    m.draw_points();
    int cols = 0, rows = 0, hs = 0, lights = 0;
    const int vx[3] = {-10, 20, -10}, vy[3] = {-10, -10, 21}, vz[3] = {10, 13, 7}, nz[3] = {127, 90, 60};
    for (int k = 0; k < 3; ++k) {
        cols += 32 + mulRef(vx[k], 127);
        rows += 32 + mulRef(vy[k], 127);
        hs += 40 + mulRef(vz[k], 127);
        lights += mulRef(123, nz[k]);
    }
    const int c = cols / 3 + 3, r = rows / 3 - 2;
    EXPECT_EQ(cellHeight(c, r), hs / 3);
    EXPECT_EQ(cellColor(c, r), 144 + (lights >> 3) / 3);  // colour id 8: base 144, shift 3
    // Exactly one cell written.
    int written = 0;
    for (int i = 0; i < OBJECT_BUFFER_WRAP; i += 2)
        written += objectBuffer[i] != 0;
    EXPECT_EQ(written, 1);
    // A lower triangle at the same cell leaves it.
    objectHeightCentre = 20;
    std::vector<uint8_t> before = buffer();
    m.draw_points();
    EXPECT_EQ(buffer(), before);
}

// A small closed shape with outward triangles: a tetrahedron.
void tetrahedron(MemModel& mm) {
    mm.addVertex(0, 0, 40);
    mm.addVertex(40, -20, -10);
    mm.addVertex(-40, -20, -10);
    mm.addVertex(0, 40, -10);
    mm.addNormal(0, 0, 127);
    mm.addNormal(90, -60, 50);
    mm.addNormal(-90, -60, 50);
    mm.addNormal(0, 90, 60);
    const int faces[4][3] = {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}};
    for (auto& f : faces) {
        mm.addTriangle(f[0], f[1], f[2], 9, f[0], f[1], f[2]);
        mm.addTriangle(f[0], f[2], f[1], 9, f[0], f[2], f[1]);  // both windings: some face shows either way
    }
}

// The render state both sub-model tests start from: buffer centre 32, height centre 50, light (60, 10, 100),
// eye (0, 0, 123).
void submodelState() {
    objectCentre = 32;
    objectHeightCentre = 50;
    objectLightVector = Int3(60, 10, 100);
    objectEyeVector = Int3(0, 0, 123);
}

TEST_F(View3DTest, SubmodelAtTheOriginDrawsLikeTheBodyAndRestoresTheState) {
    MemModel mm;
    tetrahedron(mm);
    Model& m = mm.finish();
    submodelState();
    Matrix33 d(0.8, -0.3, 0.0, 0.3, 0.8, 0.0, 0.0, 0.0, 0.9);
    setMatrix(d);
    m.draw();
    std::vector<uint8_t> body = buffer();
    int nonEmpty = 0;
    for (size_t i = 0; i < body.size(); i += 2)
        nonEmpty += body[i] != 0;
    ASSERT_GT(nonEmpty, 100);

    std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
    const IntMatrix33 im = objectIntMatrix;
    draw_submodel(m, Int3(0, 0, 0), Matrix33(), Matrix33());
    EXPECT_EQ(buffer(), body);
    EXPECT_EQ(objectOffsetX, 0);
    EXPECT_EQ(objectOffsetY, 0);
    EXPECT_EQ(objectHeightCentre, 50);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(objectIntMatrix[i], im[i]);
    EXPECT_EQ(objectLightVector, Int3(60, 10, 100));
    EXPECT_EQ(objectEyeVector, Int3(0, 0, 123));
    EXPECT_EQ(objectDrawMatrix, d);
}

TEST_F(View3DTest, SubmodelOffsetsPlacementAndLightTurn) {
    MemModel mm;
    tetrahedron(mm);
    Model& m = mm.finish();
    submodelState();
    Matrix33 d(0.5, 0, 0, 0, 0.5, 0, 0, 0, 0.5);
    setMatrix(d);
    // Placement: a quarter turn about z; light turn: its transpose.
    Matrix33 place(0, -1, 0, 1, 0, 0, 0, 0, 1);
    draw_submodel(m, Int3(21, -9, 8), place, place.transposed());
    std::vector<uint8_t> sub = buffer();

    // The same by hand: offsets nearest(0.5*21) = 11, nearest(-4.5) = -5, height centre + 4; matrix D*P; the
    // light and eye turned by P transposed.
    std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
    objectOffsetX = 11;
    objectOffsetY = -5;
    objectHeightCentre = 54;
    setMatrix(d * place);
    objectDrawMatrix = d;
    objectLightVector = Int3(10, -60, 100);
    objectEyeVector = Int3(0, 0, 123);
    m.draw();
    EXPECT_EQ(buffer(), sub);
}

}  // namespace

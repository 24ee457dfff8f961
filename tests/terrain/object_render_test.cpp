// Tests of object drawing over the terrain: golden frames of a cube and a tetrahedron in flat and perspective
// views, hand-computed pixels, result bits, sub-models, animation frames and the buffer size limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/c3d_writer.h"
#include "fixtures/golden_frame.h"
#include "fixtures/child.h"
#include "fixtures/memory_frame.h"
#include "fixtures/model_files.h"
#include "fixtures/tempdir.h"
#include "fixtures/test_random.h"
#include "fixtures/world_builder.h"
#include "object_view_env.h"
#include "terrain/object.h"
#include "terrain/object_render.h"
#include "terrain/view_mapping.h"
#include "terrain/vmap.h"

using namespace fixtures;
using object_test::ViewGuard;

namespace {

constexpr int W = 80, H = 60;        // frame and view window
constexpr int CAM_X = 1000, CAM_Y = 32;

int mulRef(int a, int b) {
    double v = a * b / 128.0;
    return static_cast<int>(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// Background of the frame: a small pattern so that translucent and darkened pixels show where they came from.
uint8_t bg(int x, int /*y*/) { return static_cast<uint8_t>(4 + (x & 3)); }

// The cube's top face takes the body colour (id 1) and is lit diffusely; the rest as the fixture makes it.
C3DRecord litCube() {
    C3DRecord r = cubeModel(40);
    r.normals[4].power = 0;
    for (C3DPolygon& p : r.polygons)
        if (p.colorId == 6)
            p.colorId = 1;
    return r;
}

// Models in files, loaded like catalogue entries.
struct Models {
    ModelFiles files;
    Object cube, tetra, car, pair, gun;
    Models() {
        M3DFile c;
        c.body = litCube();
        c.bound = cubeBound(40);
        c.xmax = c.ymax = c.zmax = 40;
        c.rmax = 70;
        c.colorOffset = 160;
        c.colorShift = 3;
        files.load(cube, "cube.m3d", c, 256);
        M3DFile t = tetrahedronFile(50);
        t.xmax = t.ymax = t.zmax = 50;
        t.rmax = 87;
        t.colorOffset = 144;
        t.colorShift = 3;
        files.load(tetra, "tetra.m3d", t, 256);
        files.load(car, "car.m3d", cubeVehicle(), 256);
        files.load(pair, "pair.a3d", animatedPair(), 256);
        M3DFile g = tetrahedronFile(20);
        g.zmax = 20;
        files.load(gun, "gun.m3d", g, 256);
    }
    ~Models() {
        for (Object* o : {&cube, &tetra, &car, &pair, &gun})
            o->free_models();
    }
};

// The orientation the game gives an object placed with a heading (0..4095): a = heading * 2 pi / 4096 - pi / 2,
// A_l2g = A_g2l = [[c, -s, 0], [-s, -c, 0], [0, 0, 1]], the turn about z with its y row negated (a reflection).
// Heading 0 gives the rows (0, 1, 0), (1, 0, 0), (0, 0, 1).
Matrix33 placedOrientation(int heading) {
    const double a = heading * 2 * M_PI / 4096 - M_PI / 2, c = std::cos(a), s = std::sin(a);
    return Matrix33(c, -s, 0, -s, -c, 0, 0, 0, 1);
}

// A world object of a model, standing at the view centre: z 60, drawn at a quarter of its size (the cube's
// top face spans cells 6..25 of a 32-cell buffer, at buffer height 40), upright, item kind.
void place(Object& o, const Object& model) {
    o.copy_state(model);
    o.ID = ID_ITEM;
    o.x = CAM_X;
    o.y = CAM_Y;
    o.z = 60;
    o.radius = 14;
    o.radius_real = 14;
    o.screen_x = W / 2;
    o.screen_y = H / 2;
    o.scale = 0.25;
    o.A_l2g = o.A_g2l = placedOrientation(0);
    o.draw_matrix = o.A_l2g;
    for (int i = 0; i < 9; ++i)
        o.draw_matrix[i] *= 0.25;
    o.draw_mode = 1;
}

// Turns the object by 30 degrees about the vertical and tilts it by 25 degrees about its x axis.
void tilt(Object& o) {
    const double a = 30 * M_PI / 180, b = 25 * M_PI / 180;
    const Matrix33 rz(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1);
    const Matrix33 rx(1, 0, 0, 0, std::cos(b), -std::sin(b), 0, std::sin(b), std::cos(b));
    o.A_l2g = rz * rx * placedOrientation(0);
    o.A_g2l = o.A_l2g.transposed();
    o.draw_matrix = o.A_l2g;
    for (int i = 0; i < 9; ++i)
        o.draw_matrix[i] *= 0.25;
}

struct Pixel {
    int x, y, value;
};

struct Scene {
    WorldBuilder world{6};
    MemoryFrame frame{W, H};
    Scene() {
        world.fill(50, 1 << 3);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                frame.set(x, y, bg(x, y));
        ViewState::lightVector[0] = 87;
        ViewState::lightVector[1] = 0;
        ViewState::lightVector[2] = 87;
        ViewState::lightIntensity = 123;
        commonParameters.dz_between_water_and_mask_levels = 0;
        commonParameters.SHADOWDEEP_3D = 0;
        object_test::flatView(CAM_X, CAM_Y, W, H);
    }
    // Every row of the map gets these voxels.
    void column(int x, int height, int attr) {
        for (int y = 0; y < world.rows(); ++y)
            world.voxel(x, y, height, attr);
    }
};

// Colour of the cube's lit top face: body colour 160, shift 3, light 87*127/128.
const int TOP = 160 + (mulRef(87, 127) >> 3);

// The colours a golden frame is shown in: the golden palette that tells ranges apart, or a grey ramp (index i
// in grey level i) in which the darker shade of the tests (half the index) looks darker.
enum GoldenColours { RangeHues, GreyRamp };

struct GoldenCase {
    const char* name;
    std::function<void(Scene&, Object&, const Models&)> setup;
    std::function<std::vector<Pixel>()> pixels;  // hand-computed pixels
    int stateBits;                               // expected bits 0x30 of the dynamic-state word
    GoldenColours colours = RangeHues;
};

// Land of the frames that show the terrain's own shade: grey 120..123, halved in shadow.
uint8_t ground(int x) { return static_cast<uint8_t>(120 + (x & 3)); }
// A bridge deck as the frame shows it.
constexpr uint8_t DECK = 100;

Palette greyRamp() {
    Palette p(256);
    for (int i = 0; i < 256; ++i)
        p[i] = {static_cast<unsigned char>(i), static_cast<unsigned char>(i), static_cast<unsigned char>(i)};
    return p;
}

std::vector<Pixel> topFaceEdges() {
    return {{30, 20, TOP}, {49, 39, TOP}, {40, 30, TOP}, {50, 30, bg(50, 30)}, {40, 40, bg(40, 40)},
            {29, 30, bg(29, 30)}, {40, 19, bg(40, 19)}};
}

}  // namespace

// The golden frames: each drawn once, its hand-computed pixels checked, then compared with its picture under
// tests/terrain/golden/ (object_<name>.bmp).
std::vector<GoldenCase> goldenCases() {
    return {
        {"flat cube on land", [](Scene&, Object& o, const Models& m) { place(o, m.cube); }, topFaceEdges, 0x20},
        {"flat cube behind a higher column",
         [](Scene& s, Object& o, const Models& m) {
             place(o, m.cube);
             s.column(1001, 75, 1 << 3);  // the odd voxel of the pair under screen x 40 and 41
         },
         [] {
             return std::vector<Pixel>{{40, 30, bg(40, 30)}, {41, 30, bg(41, 30)}, {39, 30, TOP}, {42, 30, TOP}};
         },
         0x20},
        {"flat cube half sunk in water",
         [](Scene& s, Object& o, const Models& m) {
             place(o, m.cube);
             for (int x = 960; x < 1000; ++x)
                 s.column(x, 10, 0);  // water left of screen x 40
             s.world.waterLevel(80);  // base_water = 60 - 30 - 80: the top face (40) is under water
         },
         [] {
             return std::vector<Pixel>{{39, 30, TOP & 0x0F}, {30, 20, TOP & 0x0F}, {40, 30, TOP}, {49, 39, TOP}};
         },
         0x30},
        {"flat cube in raised shadow",
         [](Scene& s, Object& o, const Models& m) {
             place(o, m.cube);
             // The land left of map column 1000 (screen x 40) lies in the raised shadow of something higher
             // upwind; the frame shows that land in its darker shade, as the terrain's own colours would.
             for (int x = 960; x < 1000; ++x)
                 s.column(x, 50, (1 << 3) | 0x04);
             for (int y = 0; y < H; ++y)
                 for (int x = 0; x < W; ++x)
                     s.frame.set(x, y, x < 40 ? ground(x) / 2 : ground(x));
         },
         [] {
             return std::vector<Pixel>{{30, 20, TOP / 2}, {39, 30, TOP / 2}, {40, 30, TOP},       {49, 39, TOP},
                                       {29, 30, 60},      {50, 30, 122},     {20, 10, 120 / 2}};
         },
         0x20, GreyRamp},
        {"flat cube translucent",
         [](Scene&, Object& o, const Models& m) {
             place(o, m.cube);
             o.draw_mode = 2;
         },
         [] {
             return std::vector<Pixel>{{40, 30, bg(40, 30) + (TOP & 0x0F) * 16},
                                       {33, 25, bg(33, 25) + (TOP & 0x0F) * 16},
                                       {29, 30, bg(29, 30)}};
         },
         0x20},
        {"flat cube casting its shadow",
         [](Scene&, Object& o, const Models& m) {
             place(o, m.cube);
             commonParameters.SHADOWDEEP_3D = 256;  // one height unit per column
         },
         [] {
             // Ray top 70.5 at the face's left edge (x 30), sinking 1 per column: the flat ground at 50 lies in
             // the band for the 20 columns stepped to, screen x 29 down to 10.
             return std::vector<Pixel>{{29, 30, bg(29, 30) / 2}, {10, 20, bg(10, 20) / 2},
                                       {9, 30, bg(9, 30)},       {20, 19, bg(20, 19)},
                                       {20, 40, bg(20, 40)},     {40, 30, TOP}};
         },
         0x20},
        {"insect drop shadow",
         [](Scene&, Object& o, const Models& m) {
             place(o, m.cube);
             o.ID = ID_INSECT;
             o.terrain_top = 50;
             o.zmax_real = 0;  // h = 60 - 50 = 10 pixels to the left
         },
         [] {
             return std::vector<Pixel>{{20, 30, bg(20, 30) / 2}, {29, 39, bg(29, 39) / 2}, {19, 30, bg(19, 30)},
                                       {30, 30, TOP}};
         },
         0x20},
        {"flat cube under a bridge",
         [](Scene& s, Object& o, const Models& m) {
             place(o, m.cube);
             // A deck at height 90 over ground at 20, four cells (map columns 1000..1007, screen x 40..47)
             // wide, across every row; the frame shows the deck as the terrain renderer would, in colour 100.
             for (int y = 0; y < s.world.rows(); ++y)
                 for (int x = 1000; x < 1008; x += 2)
                     s.world.twoLevel(x, y, 20, 90, 5);
             for (int y = 0; y < H; ++y)
                 for (int x = 40; x < 48; ++x)
                     s.frame.set(x, y, DECK);
         },
         [] {
             return std::vector<Pixel>{{40, 30, DECK}, {47, 30, DECK}, {44, 20, DECK}, {39, 30, TOP},
                                       {48, 30, TOP},  {49, 39, TOP},  {30, 20, TOP}};
         },
         0x20},
        {"flat tetrahedron",
         [](Scene&, Object& o, const Models& m) {
             place(o, m.tetra);
             commonParameters.SHADOWDEEP_3D = 256;
         },
         [] { return std::vector<Pixel>{{0, 0, bg(0, 0)}, {79, 59, bg(79, 59)}}; }, 0x20},
        {"cube clipped at the window's left edge",
         [](Scene&, Object& o, const Models& m) {
             place(o, m.cube);
             o.screen_x = 2;  // face at screen x -8..11
         },
         [] { return std::vector<Pixel>{{0, 30, TOP}, {11, 30, TOP}, {12, 30, bg(12, 30)}}; }, 0x20},
        {"perspective cube behind a higher column",
         [](Scene& s, Object& o, const Models& m) {
             object_test::perspectiveView(CAM_X, CAM_Y, W, H, -300);
             place(o, m.cube);
             s.column(1001, 75, 1 << 3);
         },
         [] {
             // On the centre row the map x offset is the screen offset itself: x 40 lies over map column 1000.
             return std::vector<Pixel>{{40, 30, bg(40, 30)}, {33, 30, TOP}, {47, 30, TOP}};
         },
         0x20},
        {"tilted cube with shadow, partly behind a higher column",
         [](Scene& s, Object& o, const Models& m) {
             place(o, m.cube);
             tilt(o);
             commonParameters.SHADOWDEEP_3D = 256;
             s.column(1005, 80, 1 << 3);
         },
         [] { return std::vector<Pixel>{{79, 0, bg(79, 0)}, {44, 30, bg(44, 30)}, {45, 30, bg(45, 30)}}; }, 0x20},
        {"perspective tilted tetrahedron with shadow",
         [](Scene&, Object& o, const Models& m) {
             object_test::perspectiveView(CAM_X, CAM_Y, W, H, -300);
             place(o, m.tetra);
             tilt(o);
             commonParameters.SHADOWDEEP_3D = 256;
         },
         [] { return std::vector<Pixel>{{79, 0, bg(79, 0)}}; }, 0x20},
        {"turned view: the shadow runs along the map's -x on the screen",
         [](Scene&, Object& o, const Models& m) {
             object_test::turnedView(CAM_X, CAM_Y, W, H, 512);
             place(o, m.cube);
             commonParameters.SHADOWDEEP_3D = 256;
         },
         [] {
             // Map -x is up and to the left at 45 degrees: 7 columns from the face's left edge on row 30 is
             // about (25, 25); the band is 20 columns long, so (10, 10) stays lit.
             return std::vector<Pixel>{{25, 25, bg(25, 25) / 2}, {10, 10, bg(10, 10)}, {40, 30, TOP}};
         },
         0x20},
        {"perspective tetrahedron translucent",
         [](Scene&, Object& o, const Models& m) {
             object_test::perspectiveView(CAM_X, CAM_Y, W, H, -300);
             place(o, m.tetra);
             o.draw_mode = 2;
         },
         [] { return std::vector<Pixel>{{0, 0, bg(0, 0)}}; }, 0x20},
    };
}

namespace {
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

class ObjectRenderGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(ObjectRenderGolden, Frame) {
    const GoldenCase& c = GetParam();
    ViewGuard guard;
    Models models;
    Scene scene;
    Object o;
    c.setup(scene, o, models);
    o.dynamicState = 0x0F;
    o.render();
    for (const Pixel& p : c.pixels())
        EXPECT_EQ(scene.frame.at(p.x, p.y), p.value) << "pixel " << p.x << ", " << p.y;
    EXPECT_EQ(o.dynamicState, 0x0F | c.stateBits);
    expectGoldenFrame("terrain", "object_" + goldenCaseName(c.name), W, H, scene.frame.data(),
                      c.colours == GreyRamp ? greyRamp() : goldenPalette());
}

INSTANTIATE_TEST_SUITE_P(Cases, ObjectRenderGolden, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return goldenCaseName(info.param.name); });

// A cube placed as the game places it (a heading, and the reflection placement puts in A_l2g) shows its top face:
// seen straight down, every pixel it covers has the top face's colour. Through a plain rotation (no reflection)
// the same model file shows its bottom face (colour id 7: 128 + light 0).
TEST(ObjectRender, PlacedModelShowsItsTopFaces) {
    ViewGuard guard;
    Models models;
    for (int heading : {0, 700, 1024, 3000}) {
        SCOPED_TRACE(heading);
        Scene s;
        Object o;
        place(o, models.cube);
        o.A_l2g = o.A_g2l = placedOrientation(heading);
        o.A_g2l = o.A_l2g.transposed();
        o.draw_matrix = o.A_l2g;
        for (int i = 0; i < 9; ++i)
            o.draw_matrix[i] *= 0.25;
        o.render();
        int top = 0, other = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int p = s.frame.at(x, y);
                top += p == TOP;
                other += p != TOP && p != bg(x, y);
            }
        EXPECT_GE(top, 300);  // the face is 20 x 20 pixels, turned or not
        EXPECT_EQ(other, 0);
    }
    Scene s;
    Object o;
    place(o, models.cube);
    o.A_l2g = o.A_g2l = Matrix33();
    o.draw_matrix = Matrix33(0.25, 0, 0, 0, 0.25, 0, 0, 0, 0.25);
    o.render();
    // The bottom face lies under the ground here, so it is read from the object buffer: the centre cell.
    const int centre = ((16 << objectBufferShift) + 16) * 2;
    EXPECT_EQ(objectBuffer[centre + 1], 128);
}

TEST(ObjectRender, ResultBitsAtTheWaterAndUnderBridges) {
    ViewGuard guard;
    Models models;
    struct Case {
        const char* name;
        int waterLevel;
        bool bridge;
        int lowerType;
        int bits;
    } cases[] = {
        // Hidden under the upper level of a two-level cell: 0x20 (or 0x10 when the lower level is water and the
        // object is below the water surface).
        {"hidden under a bridge", 0, true, 1, 0x20},
        {"hidden under a bridge over water, below the surface", 80, true, 0, 0x10},
        {"hidden under a bridge over water, above the surface", 0, true, 0, 0x20},
        // Hidden by a plain higher column: no bit at all.
        {"hidden by a wall", 0, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.world.waterLevel(c.waterLevel);
        for (int x = 900; x < 1100; x += 2)
            for (int y = 0; y < s.world.rows(); ++y) {
                if (c.bridge) {
                    s.world.twoLevel(x, y, 10, 100, 5, c.lowerType, 1);
                } else {
                    s.world.voxel(x, y, 100, 1 << 3).voxel(x + 1, y, 100, 1 << 3);
                }
            }
        Object o;
        place(o, models.cube);
        o.dynamicState = 0x30;
        o.render();
        EXPECT_EQ(o.dynamicState & 0x30, c.bits);
        EXPECT_EQ(s.frame.at(40, 30), bg(40, 30));
    }
}

TEST(ObjectRender, AnimationFramesAndBodyColour) {
    ViewGuard guard;
    Models models;
    Scene s;
    Object o;
    place(o, models.pair);
    o.body_color_offset = 0x1A8;  // only the low byte counts
    o.body_color_shift = 2;
    o.traction = 256;
    o.render();
    EXPECT_EQ(o.frame_phase, 256);
    EXPECT_EQ(o.model, &o.models[1]);
    EXPECT_EQ(ColorIdTable[1].base, 0xA8);
    EXPECT_EQ(ColorIdTable[1].shift, 2);
    o.traction = 128;
    o.render();
    EXPECT_EQ(o.model, &o.models[1]);  // 384 >> 8 = 1
    o.render();
    EXPECT_EQ(o.model, &o.models[0]);  // 512 >> 8 = 2, mod 2
    // The phase is taken as unsigned: -256 is 0xFFFFFF00, frame 0xFFFFFF mod 2 = 1.
    o.frame_phase = 0;
    o.traction = -256;
    o.render();
    EXPECT_EQ(o.model, &o.models[1]);
    // Running past the largest int the phase wraps as an unsigned word: 0x7FFFFF80 + 0x180 = 0x80000100, frame
    // 0x800001 mod 2 = 1; another 0x100 gives frame 0x800002, mod 2 = 0.
    o.frame_phase = 0x7FFFFF80;
    o.traction = 0x180;
    o.render();
    EXPECT_EQ(static_cast<uint32_t>(o.frame_phase), 0x80000100u);
    EXPECT_EQ(o.model, &o.models[1]);
    o.traction = 0x100;
    o.render();
    EXPECT_EQ(o.model, &o.models[0]);
}

TEST(ObjectRender, DrawShiftLimit) {
    ViewGuard guard;
    Models models;
    {
        Scene s;
        Object o;
        place(o, models.cube);
        o.radius_real = 125;  // size 254: 8 bits
        o.render();
        EXPECT_EQ(objectBufferShift, 8);
        EXPECT_EQ(objectSize, 254);
        EXPECT_EQ(objectCentre, 127);
    }
    ChildResult r = runInChild([&models] {
        Scene s;
        Object o;
        place(o, models.cube);
        o.radius_real = 126;  // size 256: 9 bits
        o.render();
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: Incorrect draw shift code:1 val:-1\nSubj:");
    // A radius whose size is negative (as a word it has 32 significant bits) or does not fit an int is as wrong.
    for (int radius : {-3, INT32_MAX, INT32_MIN}) {
        ChildResult bad = runInChild([&models, radius] {
            Scene s;
            Object o;
            place(o, models.cube);
            o.radius_real = radius;
            o.render();
        });
        EXPECT_EQ(bad.exitCode, 1) << radius;
        EXPECT_EQ(bad.log, "Abbort: Incorrect draw shift code:1 val:-1\nSubj:") << radius;
    }
    // -2 gives size 0 and the smallest shift: nothing to draw, nothing fatal.
    {
        Scene s;
        Object o;
        place(o, models.cube);
        o.radius_real = -2;
        const uint32_t before = s.frame.checksum();
        o.render();
        EXPECT_EQ(objectSize, 0);
        EXPECT_EQ(objectBufferShift, 1);
        EXPECT_EQ(s.frame.checksum(), before);
    }
    EXPECT_EQ(object_buffer_shift_for(0), 1);
    EXPECT_EQ(object_buffer_shift_for(32), 6);
    EXPECT_EQ(object_buffer_shift_for(31), 5);
}

TEST(ObjectRender, VehicleSubModels) {
    ViewGuard guard;
    Models models;
    Scene s;
    auto buffer = [] { return std::vector<uint8_t>(objectBuffer, objectBuffer + (objectSize << objectBufferShift) * 2); };

    // Not a vehicle: the body alone.
    Object item;
    place(item, models.car);
    item.rudder = 512;
    item.render();
    const std::vector<uint8_t> body = buffer();

    // A vehicle with empty slots: the body and its steering wheel (the plain wheel has no model of its own).
    Object car;
    place(car, models.car);
    car.ID = ID_TOVREL;
    car.rudder = 512;
    car.render();
    const std::vector<uint8_t> withWheel = buffer();
    EXPECT_NE(withWheel, body);

    // The same by hand: the body, then the wheel turned by the rudder at its model's offset.
    std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
    objectCentre = 16;
    objectHeightCentre = 30;
    objectOffsetX = objectOffsetY = 0;
    // Placed at heading 0: x and y swapped; the world light (87, 0, 87) is (0, 87, 87) in body axes.
    objectDrawMatrix = placedOrientation(0);
    for (int i = 0; i < 9; ++i)
        objectDrawMatrix[i] *= 0.25;
    Matrix33 m = objectDrawMatrix;
    for (int i = 0; i < 9; ++i)
        m[i] *= 127;
    m.to_int(objectIntMatrix);
    objectLightVector = Int3(0, 87, 87);
    objectEyeVector = Int3(0, 0, 123);
    car.model->draw();
    const double c = CosTable[512], sn = CosTable[(512 - 1024) & 4095];
    const Matrix33 R(c, -sn, 0, sn, c, 0, 0, 0, 1);
    draw_submodel(car.wheels[0].model, Int3(30, -20, -35), R, R.transposed());
    EXPECT_EQ(buffer(), withWheel);

    // A mounted object on slot 2 (angle 1024) adds its body.
    car.set_slot_data(2, &models.gun);
    car.render();
    const std::vector<uint8_t> withGun = buffer();
    EXPECT_NE(withGun, withWheel);
    const Matrix33 Ry(CosTable[1024], 0, CosTable[0], 0, 1, 0, -CosTable[0], 0, CosTable[1024]);
    draw_submodel(models.gun.model[0], Int3(-10, 5, 40), Ry, Ry.transposed());
    EXPECT_EQ(buffer(), withGun);  // drawing it again by hand changes nothing
    car.slot_data[2] = nullptr;
}

TEST(ObjectRender, HordeNestDrawsPointsAndItsShadow) {
    ViewGuard guard;
    Models models;
    Scene s;
    Object nest;
    place(nest, models.cube);
    nest.z = 56;  // the shadow falls (56 - 50) / 1.5 -> 4 columns to the left, drawn in the flat view
    nest.render_horde();
    // Each triangle is one cell: the top face's two triangles give two cells of the top colour.
    int top = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            top += s.frame.at(x, y) == TOP;
    EXPECT_EQ(top, 2);
    // The top face's triangles (4, 5, 7) and (4, 7, 6) have their means at cells (19, 12) and (12, 19); the
    // shadow ray from z 56 meets the ground at 50 after 4 columns (56 - 1.5k <= 50).
    EXPECT_EQ(s.frame.at(24 + 19, 14 + 12), TOP);
    EXPECT_EQ(s.frame.at(24 + 12, 14 + 19), TOP);
    EXPECT_EQ(s.frame.at(24 + 19 - 4, 14 + 12), bg(39, 26) / 2);
    EXPECT_EQ(s.frame.at(24 + 12 - 4, 14 + 19), bg(32, 33) / 2);
    EXPECT_EQ(nest.dynamicState & 0x30, 0x20);
    expectGoldenFrame("terrain", "object_horde_nest", W, H, s.frame.data());
}

// A square that ends exactly at the window's right edge and is clipped on the left to an odd width: its right
// edge is not clipped, so the pair rule drops the last pixel and keeps the first one at the window's left edge.
TEST(Composite, LeftClipToAnOddWidthEndingAtTheRightEdge) {
    ViewGuard guard;
    Scene s;
    objectBufferShift = 4;
    std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
    for (int c = 0; c < 16; ++c) {
        objectBuffer[c * 2] = 60;
        objectBuffer[c * 2 + 1] = static_cast<uint8_t>(100 + c);  // the colour tells the cell
    }
    objectBaseGround = 0;
    objectBaseWater = 0;
    // Square 59..74 (16 cells), window 62..74: 13 pixels, made 12: screen 62..73 from cells 3..14.
    ViewState::clipLeft = 62;
    ViewState::clipRight = 75;
    composite_flat(59, 10, 16, 4, objectBuffer, COMPOSITE_DRAW);
    EXPECT_EQ(s.frame.at(61, 10), bg(61, 10));
    EXPECT_EQ(s.frame.at(62, 10), 103);
    EXPECT_EQ(s.frame.at(73, 10), 114);
    EXPECT_EQ(s.frame.at(74, 10), bg(74, 10));
}

TEST(Composite, OddClippedWidthAndEmptyRows) {
    ViewGuard guard;
    Scene s;
    // A hand-made buffer: row 0 full of height 60 colour 99, every other row empty.
    objectBufferShift = 4;
    std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
    for (int c = 0; c < 16; ++c) {
        objectBuffer[c * 2] = 60;
        objectBuffer[c * 2 + 1] = 99;
    }
    objectBaseGround = 0;
    objectBaseWater = 0;
    objectResultBits = 0;
    // Window right edge at 75: the square 60..75 is cut to 15 columns, made even by starting one later.
    ViewState::clipRight = 75;
    composite_flat(60, 10, 16, 4, objectBuffer, COMPOSITE_DRAW);
    EXPECT_EQ(s.frame.at(60, 10), bg(60, 10));
    EXPECT_EQ(s.frame.at(61, 10), 99);
    EXPECT_EQ(s.frame.at(74, 10), 99);
    EXPECT_EQ(s.frame.at(75, 10), bg(75, 10));
    EXPECT_EQ(s.frame.at(61, 11), bg(61, 11));
    EXPECT_EQ(objectResultBits, 0x20);
    // Cells lower than the terrain (60 + 0 - 50 >= 1 above; now base -20): hidden, no bits.
    objectBaseGround = -20;
    objectResultBits = 0;
    s.frame.set(62, 10, 1);
    composite_flat(60, 10, 16, 4, objectBuffer, COMPOSITE_DRAW);
    EXPECT_EQ(s.frame.at(62, 10), 1);
    EXPECT_EQ(objectResultBits, 0);
    // Shadow mode darkens where the terrain is below h + base.
    objectBaseGround = 0;
    composite_flat(60, 10, 16, 4, objectBuffer, COMPOSITE_SHADOW);
    EXPECT_EQ(s.frame.at(62, 10), 0);  // 1 / 2
    EXPECT_EQ(s.frame.at(61, 10), 99 / 2);
    // Translucent: row (99 & 15) = 3 of the darkening table; without a table the colour is drawn plainly.
    s.frame.set(64, 10, 5);
    composite_flat(60, 10, 16, 4, objectBuffer, COMPOSITE_TRANSLUCENT);
    EXPECT_EQ(s.frame.at(64, 10), 5 + 3 * 16);
    DarkeningTable = nullptr;
    composite_flat(60, 10, 16, 4, objectBuffer, COMPOSITE_TRANSLUCENT);
    EXPECT_EQ(s.frame.at(64, 10), 99);
}

TEST(Composite, PerspectiveOnTheHorizonDrawsNothing) {
    ViewGuard guard;
    Scene s;
    object_test::perspectiveView(CAM_X, CAM_Y, W, H, -300);
    ViewState::screenToMap[4] = 0;
    ViewState::screenToMap[6] = 0;  // every divisor is 0
    objectBufferShift = 4;
    std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
    for (int c = 0; c < 16 * 16; ++c) {
        objectBuffer[c * 2] = 200;
        objectBuffer[c * 2 + 1] = 99;
    }
    const uint32_t before = s.frame.checksum();
    composite_perspective(30, 20, 16, 4, objectBuffer, COMPOSITE_DRAW, 0);
    EXPECT_EQ(s.frame.checksum(), before);
}

TEST(ObjectRender, InsectDropShadowOffsets) {
    ViewGuard guard;
    Models models;
    // The cube's top face covers screen 30..49 x 20..39; its drop shadow is the same square moved left by
    // h = z - terrain_top - (zmax_real >> 2) pixels (scale 1, unturned), at least 4; an h above the model's zmax
    // (40) is replaced by the ray's travel to the ground: from z 100 over ground 50, 1.5 units per column, the
    // level drops to 50 or below after 33 columns (100 - 1.5 * 33 = 50.5, kept as 50 in 8.8).
    struct Case {
        int z, terrainTop, zmaxReal, shift;
    } cases[] = {
        {60, 50, 0, 10},   // plain height above the ground
        {60, 50, 16, 6},   // minus a quarter of the real height
        {60, 58, 0, 4},    // 2 is raised to 4
        {60, 20, 0, 40},   // 40 does not exceed zmax 40
        {100, 50, 0, 33},  // 50 exceeds zmax: the terrain function answers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z * 1000 + c.terrainTop * 10 + c.zmaxReal);
        Scene s;
        Object o;
        place(o, models.cube);
        o.ID = ID_INSECT;
        o.z = c.z;
        o.terrain_top = c.terrainTop;
        o.zmax_real = c.zmaxReal;
        o.render();
        int wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool face = x >= 30 && x <= 49 && y >= 20 && y <= 39;
                const bool shadow = x >= 30 - c.shift && x <= 49 - c.shift && y >= 20 && y <= 39;
                const int want = face ? TOP : shadow ? bg(x, y) / 2 : bg(x, y);
                if (s.frame.at(x, y) != want && ++wrong <= 5)
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << int(s.frame.at(x, y)) << " not " << want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(ObjectRender, NothingCarriesOverFromTheObjectDrawnBefore) {
    ViewGuard guard;
    Models models;
    // The cube alone.
    uint32_t alone;
    int aloneBits;
    {
        Scene s;
        Object cube;
        place(cube, models.cube);
        cube.render();
        alone = s.frame.checksum();
        aloneBits = cube.dynamicState;
    }
    // After a bigger, tilted, translucent vehicle with a turned wheel and a mounted gun, under water, drawn in a
    // wider buffer with another body colour: the cube's frame and bits are the same.
    Scene s;
    s.world.waterLevel(200);
    Object car;
    place(car, models.car);
    tilt(car);
    car.ID = ID_TOVREL;
    car.radius = 90;
    car.radius_real = 40;
    car.rudder = 700;
    car.draw_mode = 2;
    car.body_color_offset = 16;
    car.body_color_shift = 5;
    car.set_slot_data(2, &models.gun);
    car.render();
    EXPECT_EQ(objectBufferShift, 7);
    // Then a tetrahedron in a buffer of the cube's size, drawn larger so that it fills the rows the cube uses.
    Object tetra;
    place(tetra, models.tetra);
    tilt(tetra);
    for (int i = 0; i < 9; ++i)
        tetra.draw_matrix[i] *= 1.4;
    tetra.render();
    EXPECT_EQ(objectBufferShift, 6);
    s.world.waterLevel(0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            s.frame.set(x, y, bg(x, y));
    Object cube;
    place(cube, models.cube);
    cube.render();
    EXPECT_EQ(s.frame.checksum(), alone);
    EXPECT_EQ(cube.dynamicState, aloneBits);
    car.slot_data[2] = nullptr;
}

TEST(Composite, CellRulesTable) {
    ViewGuard guard;
    // One cell of colour 0x5B (low nibble 11, & 0x0C = 8, & 0x0E = 10) at screen (40, 30) over the map cell pair
    // 1000, 1001 in the flat view and on the perspective view's centre row; the screen pixel is 6 before. The
    // darker shade halves a pixel; the darkening table's row k adds 16k.
    constexpr int C = 0x5B, P = 6;
    constexpr int LAND = 1 << 3, WATER = 0, RAISED = 0x04, DOUBLE = 0x40;
    struct Case {
        const char* name;
        int mode;
        int T, A, Aleft;           // height and attribute of the odd voxel, attribute of the even one
        int h, baseGround, baseWater;
        int pixel, bits;
    } cases[] = {
        {"draw above land", COMPOSITE_DRAW, 50, LAND, LAND, 60, 0, 0, C, 0x20},
        {"draw d = 1", COMPOSITE_DRAW, 59, LAND, LAND, 60, 0, 0, C, 0x20},
        {"hidden d = 0", COMPOSITE_DRAW, 60, LAND, LAND, 60, 0, 0, P, 0},
        {"hidden under an upper level", COMPOSITE_DRAW, 80, LAND, DOUBLE | LAND, 60, 0, 0, P, 0x20},
        {"hidden under an upper level over water, below the surface", COMPOSITE_DRAW, 80, LAND, DOUBLE | WATER, 60,
         0, -60, P, 0x10},
        {"hidden under an upper level over water, above the surface", COMPOSITE_DRAW, 80, LAND, DOUBLE | WATER, 60,
         0, -59, P, 0x20},
        {"under the water surface", COMPOSITE_DRAW, 50, WATER, WATER, 60, 0, -60, C & 0x0F, 0x10},
        {"just above the water surface", COMPOSITE_DRAW, 50, WATER, WATER, 60, 0, -59, C, 0x20},
        {"raised shadow over water, 50 above the surface", COMPOSITE_DRAW, 50, WATER | RAISED, WATER, 60, 0, -10,
         C / 2, 0x20},
        {"raised shadow over water, 51 above the surface", COMPOSITE_DRAW, 50, WATER | RAISED, WATER, 60, 0, -9, C,
         0x20},
        {"raised shadow over land, d = 50", COMPOSITE_DRAW, 10, LAND | RAISED, LAND, 60, 0, 0, C / 2, 0x20},
        {"raised shadow over land, d = 51", COMPOSITE_DRAW, 9, LAND | RAISED, LAND, 60, 0, 0, C, 0x20},
        {"raised shadow on the even voxel only", COMPOSITE_DRAW, 10, LAND, LAND | RAISED, 60, 0, 0, C, 0x20},
        {"translucent above land", COMPOSITE_TRANSLUCENT, 50, LAND, LAND, 60, 0, 0, P + 16 * 11, 0x20},
        {"translucent in raised shadow", COMPOSITE_TRANSLUCENT, 10, LAND | RAISED, LAND, 60, 0, 0, P + 16 * 5, 0x20},
        {"translucent under water", COMPOSITE_TRANSLUCENT, 50, WATER, WATER, 60, 0, -60, P + 16 * 2, 0x10},
        {"translucent hidden", COMPOSITE_TRANSLUCENT, 70, LAND, LAND, 60, 0, 0, P, 0},
        {"shadow where the terrain is lower", COMPOSITE_SHADOW, 50, LAND, LAND, 60, -9, 0, P / 2, 0},
        {"no shadow where the terrain is as high", COMPOSITE_SHADOW, 50, LAND, LAND, 60, -10, 0, P, 0},
    };
    for (int perspective = 0; perspective < 2; ++perspective)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (perspective ? " (perspective)" : " (flat)"));
            Scene s;
            if (perspective)
                object_test::perspectiveView(CAM_X, CAM_Y, W, H, -300);
            s.column(1000, 200, c.Aleft);
            s.column(1001, c.T, c.A);
            s.frame.set(40, 30, P);
            objectBufferShift = 4;
            std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
            objectBuffer[0] = static_cast<uint8_t>(c.h);
            objectBuffer[1] = C;
            objectBaseGround = c.baseGround;
            objectBaseWater = c.baseWater;
            objectResultBits = 0;
            const uint32_t others = s.frame.checksum();
            if (perspective)
                composite_perspective(40, 30, 2, 4, objectBuffer, c.mode, 0);
            else
                composite_flat(40, 30, 2, 4, objectBuffer, c.mode);
            EXPECT_EQ(s.frame.at(40, 30), c.pixel);
            EXPECT_EQ(objectResultBits, c.bits);
            // Nothing else on the frame changed.
            s.frame.set(40, 30, P);
            EXPECT_EQ(s.frame.checksum(), others);
        }
}

namespace {

// A plain model of the composite, kept short and slow on purpose: every pixel of the clipped square on its own,
// mapped through view_mapping, with the cell rules written out. The composites must give the same frame and bits.
void modelComposite(bool perspective, int x, int y, int size, int shift, int mode, int rowOffset,
                    std::vector<uint8_t>& frame) {
    const int left = std::max(ViewState::clipLeft, 0), right = std::min(ViewState::clipRight, W);
    const int top = std::max(ViewState::clipTop, 0), bottom = std::min(ViewState::clipBottom, H);
    int x0 = std::max(x, left), x1 = std::min(x + size, right);
    if (left >= right || x0 >= x1 || top >= bottom)
        return;
    // An odd count loses its first pixel when the right edge is clipped, else its last.
    if ((x1 - x0) & 1) {
        if (x + size > right)
            ++x0;
        else
            --x1;
    }
    if (mode != COMPOSITE_SHADOW && mode != COMPOSITE_DRAW)
        mode = DarkeningTable ? COMPOSITE_TRANSLUCENT : COMPOSITE_DRAW;
    auto darker = [](int p) { return DarkerShadeTable ? DarkerShadeTable[p] : p; };
    for (int sy = std::max(y, top); sy < std::min(y + size, bottom) && x0 < x1; ++sy) {
        int64_t X, Y, dX = ViewState::cosStep, dY = -static_cast<int64_t>(ViewState::sinStep);
        if (perspective ? !view_mapping::perspectiveRow(sy, x0, x1, rowOffset, X, Y, dX, dY) : false)
            return;
        if (!perspective)
            view_mapping::flatPoint(x0, sy, X, Y);
        const uint8_t* cells = objectBuffer + (static_cast<size_t>(sy - y) << shift) * 2 + (x0 - x) * 2;
        int first = -1, last = -1;
        for (int i = 0; i < x1 - x0; ++i)
            if (cells[i * 2]) {
                if (first < 0)
                    first = i;
                last = i;
            }
        if (first < 0)
            continue;
        for (int i = first & ~1; i < (last & ~1) + 2; ++i) {
            const int h = cells[i * 2], c = cells[i * 2 + 1];
            const uint8_t* row = view_mapping::row(Y + dY * i);
            if (!h || !row)
                continue;
            const size_t column = (static_cast<uint64_t>(X + dX * i) >> 16) & 0x7fe;
            const int T = row[column + 1], A = row[MAP_WIDTH + column + 1], even = row[MAP_WIDTH + column];
            uint8_t& pixel = frame[static_cast<size_t>(sy) * W + x0 + i];
            const int p = pixel, d = objectBaseGround + h - T;
            const bool water = (A & ATTR_TERRAIN_MASK) == 0, wet = water && h + objectBaseWater < 1;
            const bool shaded = (A & ATTR_RAISED_SHADOW) && (water ? h + objectBaseWater < 51 : d <= 50);
            int v = p;
            if (mode == COMPOSITE_SHADOW) {
                v = T < h + objectBaseGround ? darker(p) : p;
            } else if (d < 1) {
                if (even & ATTR_DOUBLE_LEVEL)
                    objectResultBits |= ((even & ATTR_TERRAIN_MASK) == 0 && h + objectBaseWater < 1) ? 0x10 : 0x20;
            } else {
                objectResultBits |= wet ? 0x10 : 0x20;
                if (mode == COMPOSITE_DRAW)
                    v = wet ? c & 0x0F : shaded ? darker(c) : c;
                else
                    v = DarkeningTable[p + (wet ? (c & 0x0C) * 64 : shaded ? (c & 0x0E) * 128 : (c & 0x0F) * 256)];
            }
            pixel = static_cast<uint8_t>(v);
        }
    }
}

}  // namespace

TEST(Composite, MatchesAPlainPerPixelModel) {
    ViewGuard guard;
    Scene s;
    fixtures::TestRandom next{19u};
    // Land, water, raised shadows and two-level cells under the view, every attribute mix in some stretch.
    for (int y = 0; y < s.world.rows(); ++y)
        for (int x = 0; x < 2048; ++x) {
            // Stretches of 32 columns: plain land, land with two-level cells, land with raised shadows, all mixed.
            const int stretch = (x >> 5) & 3;
            const int type = stretch != 3 || next(4) ? 1 + next(7) : 0;
            const int raised = (stretch & 2) && next(5) == 0 ? ATTR_RAISED_SHADOW : 0;
            const int twoLevel = (stretch & 1) && next(7) == 0 ? ATTR_DOUBLE_LEVEL : 0;
            s.world.voxel(x, y, 40 + next(60), type << 3 | raised | twoLevel);
        }
    s.world.unload(7);
    std::vector<uint8_t> model(W * H);
    for (int k = 0; k < 600; ++k) {
        SCOPED_TRACE(k);
        const int view = k % 3;
        if (view == 0)
            object_test::flatView(CAM_X + next(600), CAM_Y, W, H);
        else if (view == 1)
            object_test::turnedView(CAM_X + next(600), CAM_Y, W, H, next(4096));
        else
            object_test::perspectiveView(CAM_X + next(600), CAM_Y, W, H, -100 - next(700));
        if (view == 2 && k % 4 == 0)
            ViewState::screenToMap[4] = -ViewState::screenToMap[6] * next(40);  // the horizon on a row
        ViewState::clipLeft = next(10);
        ViewState::clipRight = W - next(10);
        const int size = 1 + next(40), shift = 6, mode = k % 5 == 4 ? 9 : k % 3;
        const int x = next(W + size) - size, y = next(H + size) - size, rowOffset = next(3) * 17;
        std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
        for (int r = 0; r < size; ++r)
            for (int c = next(size), end = next(size + 1); c < end; ++c) {
                objectBuffer[((r << shift) + c) * 2] = static_cast<uint8_t>(next(4) ? 1 + next(120) : 0);
                objectBuffer[((r << shift) + c) * 2 + 1] = static_cast<uint8_t>(next(256));
            }
        objectBaseGround = next(120) - 60;
        objectBaseWater = objectBaseGround - next(80);
        DarkeningTable = k % 7 == 3 ? nullptr : guard.mix;
        for (int py = 0; py < H; ++py)
            for (int px = 0; px < W; ++px) {
                const uint8_t v = static_cast<uint8_t>(next(256));
                s.frame.set(px, py, v);
                model[py * W + px] = v;
            }
        objectResultBits = 0;
        modelComposite(view == 2, x, y, size, shift, mode, rowOffset, model);
        const uint8_t modelBits = objectResultBits;
        objectResultBits = 0;
        if (view == 2)
            composite_perspective(x, y, size, shift, objectBuffer, mode, rowOffset);
        else
            composite_flat(x, y, size, shift, objectBuffer, mode);
        EXPECT_EQ(objectResultBits, modelBits);
        ASSERT_EQ(s.frame.data(), model);
    }
}

// Turned views at small and large angles: a square of cells standing over the map, moved down a few rows at a
// time over the one map row that is not loaded, so that its first screen rows lie over loaded rows only and later
// ones reach the missing row (or the missing row lies under the middle of a screen row). The pixels over the
// missing row stay; the frame matches the plain model everywhere.
TEST(Composite, TurnedSquareReachingAnUnloadedRowMatchesThePlainModel) {
    ViewGuard guard;
    Scene s;
    fixtures::TestRandom next{23u};
    for (int y = 0; y < s.world.rows(); ++y)
        for (int x = 0; x < 2048; ++x)
            s.world.voxel(x, y, 40 + next(60), (1 + next(7)) << 3);
    s.world.unload(7);
    std::vector<uint8_t> model(W * H);
    const int size = 40, shift = 6;
    std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) {
            objectBuffer[((r << shift) + c) * 2] = static_cast<uint8_t>(1 + next(120));
            objectBuffer[((r << shift) + c) * 2 + 1] = static_cast<uint8_t>(next(256));
        }
    objectBaseGround = 20;
    objectBaseWater = -20;
    int pixelsOverTheMissingRow = 0;
    for (int turn : {40, 120, 700, 1500, 2100, 2900, 3500, 4060})
        for (int y = -30; y < H; y += 3) {
            SCOPED_TRACE(testing::Message() << "turn " << turn << " y " << y);
            object_test::turnedView(CAM_X, CAM_Y, W, H, turn);
            for (int py = 0; py < H; ++py)
                for (int px = 0; px < W; ++px) {
                    s.frame.set(px, py, 200);
                    model[py * W + px] = 200;
                }
            objectResultBits = 0;
            modelComposite(false, 20, y, size, shift, COMPOSITE_DRAW, 0, model);
            const uint8_t modelBits = objectResultBits;
            objectResultBits = 0;
            composite_flat(20, y, size, shift, objectBuffer, COMPOSITE_DRAW);
            EXPECT_EQ(objectResultBits, modelBits);
            ASSERT_EQ(s.frame.data(), model);
            // The square's pixels over the missing row, counted to see that the case was met.
            for (int sy = std::max(y, 0); sy < std::min(y + size, H); ++sy)
                for (int sx = 20; sx < 20 + size; ++sx) {
                    int64_t X, Y;
                    view_mapping::flatPoint(sx, sy, X, Y);
                    pixelsOverTheMissingRow += !view_mapping::row(Y) ? 1 : 0;
                }
        }
    EXPECT_GT(pixelsOverTheMissingRow, 0);
}

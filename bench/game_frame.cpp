// Benchmark of one whole game frame on an 800x600 view: the world quant, the terrain (perspective or turned),
// the far-to-near draw pass of 40 objects (10 vehicles of about 300 triangles with steering wheels, 30 smaller
// models) and the present of the frame; the frame's floor (its three stages that put pixels on the screen run back
// to back: the terrain, the draw pass of the listed objects, the present); the object draw pass alone of 30 mixed
// objects on the turned view; the object composites alone and the object shadows alone of the frame's objects.
// The frames and the shadows are also taken at a shadow depth of 384.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "terrain/common_params.h"
#include "fixtures/world_builder.h"
#include "game/view/game_view.h"
#include "terrain/map_geometry.h"
#include "core/object_lists.h"
#include "game/flow/game_start.h"
#include "core/sin_tables.h"
#include "core/view_state.h"
#include "lib/dozuve/xgraph.h"
#include "terrain/object.h"
#include "terrain/object_draw_parts.h"
#include "terrain/object_render.h"
#include "terrain/terrain_render.h"
#include "terrain/rasterizer.h"
#include "terrain/view3d.h"
#include "terrain/terrain_edit.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"
#include "world/debris.h"

namespace {

// An ellipsoid of `bands` latitude bands and `sectors` longitude sectors: 2 * bands * sectors triangles.
struct Mesh {
    std::vector<ModelVertex> vertices;
    std::vector<ModelNormal> normals;
    std::vector<ModelTriangle> triangles;
    Model model;

    Mesh(int bands, int sectors, int rx, int ry, int rz, uint8_t colour) {
        vertices.reserve((bands + 1) * sectors);
        normals.reserve((bands + 1) * sectors);
        for (int b = 0; b <= bands; ++b) {
            const double phi = M_PI * b / bands - M_PI / 2;
            for (int s = 0; s < sectors; ++s) {
                const double th = 2 * M_PI * s / sectors;
                const double cx = std::cos(phi) * std::cos(th), cy = std::cos(phi) * std::sin(th), cz = std::sin(phi);
                vertices.push_back({static_cast<int8_t>(std::lround(rx * cx)), static_cast<int8_t>(std::lround(ry * cy)),
                                    static_cast<int8_t>(std::lround(rz * cz)), 0, 0, 0});
                normals.push_back({static_cast<int8_t>(std::lround(120 * cx)), static_cast<int8_t>(std::lround(120 * cy)),
                                   static_cast<int8_t>(std::lround(120 * cz)), 0, static_cast<uint8_t>(s % 4 == 0 ? 4 : 0)});
            }
        }
        auto at = [&](int b, int s) { return b * sectors + (s % sectors); };
        for (int b = 0; b < bands; ++b)
            for (int s = 0; s < sectors; ++s) {
                const int a = at(b, s), c = at(b, s + 1), d = at(b + 1, s), e = at(b + 1, s + 1);
                triangles.push_back({{&vertices[a], &vertices[c], &vertices[e]}, {&normals[a], &normals[c], &normals[e]},
                                     colour, 0, 0, 0});
                triangles.push_back({{&vertices[a], &vertices[e], &vertices[d]}, {&normals[a], &normals[e], &normals[d]},
                                     colour, 0, 0, 0});
            }
        model.num_vert = static_cast<int>(vertices.size());
        model.vertices = vertices.data();
        model.num_norm = static_cast<int>(normals.size());
        model.normals = normals.data();
        model.num_poly = static_cast<int>(triangles.size());
        model.triangles = triangles.data();
    }
};

// A model object that puts itself on the screen in its step, as the vehicles and items do, and tests its
// visibility.
class BenchObject : public Object {
public:
    double size = 0.25;
    void Quant() override {
        using namespace ViewState;
        double k = invScale;
        if (perspective) {
            map_to_screen_perspective(x, y, z, screen_x, screen_y);
            const Matrix33& M = rotation;
            const double dx = wrapDX(x - cameraX), dy = wrapDY(y - cameraY);
            const double w = M(2, 0) * dx + M(2, 1) * dy + currentFocus;
            k = w > 1 ? focusReal / w : focusReal;
        } else {
            map_to_screen_rotated(x, y, screen_x, screen_y);
        }
        scale = size * k;
        draw_matrix = rotation * A_l2g;
        for (int i = 0; i < 9; ++i) draw_matrix[i] *= scale;
        // The drawn radius in pixels: the map radius at the view's scale.
        radius_real = static_cast<int>(std::lround(radius * k)) + 2;
        if (radius_real > 120) radius_real = 120;
        check_visible();
    }
};

struct FrameScene {
    std::unique_ptr<fixtures::WorldBuilder> world;
    Mesh body{12, 13, 100, 60, 40, 1};  // 312 triangles
    Mesh wheel{3, 6, 30, 12, 30, 9};    // 36 triangles
    Mesh item{4, 6, 70, 70, 70, 7};     // 48 triangles
    std::vector<Wheel> wheels;
    std::vector<std::unique_ptr<BenchObject>> objects;
    iGameMap view;
    std::vector<uint8_t> darker;

    // `shadowDeep` is "SHADOWDEEP_3D": 256 sinks the shadows by whole height units, the sample game's 384 does not.
    explicit FrameScene(int count = 40, int shadowDeep = 256) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        if (!(xgrScreen.flags & XGR_INIT)) xgrScreen.init(800, 600, 1);
        unsigned char pal[768];
        for (int i = 0; i < 768; ++i) pal[i] = static_cast<unsigned char>((i * 7) % 64);
        xgrScreen.setpal(pal, 0, 256);
        gameStartTables();
        gameViewTables();
        for (int t = 0; t < 8; ++t) {
            BeginColors[t] = static_cast<uint8_t>(16 * t);
            EndColors[t] = static_cast<uint8_t>(16 * t + 15);
        }
        world = std::make_unique<fixtures::WorldBuilder>(11);
        uint32_t seed = 99;
        auto next = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
        };
        for (int y = 0; y < MapRows; ++y)
            for (int x = 0; x < 2048; ++x) {
                const int h = 60 + ((x & 255) < 128 ? (x & 127) : 127 - (x & 127)) / 2 + (y & 63) / 2 + next(4);
                world->voxel(x, y, h, (1 + ((x >> 7) + (y >> 7)) % 7) << 3);
            }
        prepareTerrainShading();
        terrainRegenerate(0, 0, 2047, MapRows - 1, 0);
        for (int y = 0; y < MapRows; ++y) buildColorRow(y);

        darker.resize(256);
        for (int i = 0; i < 256; ++i) darker[i] = static_cast<uint8_t>(i / 2);
        DarkerShadeTable = darker.data();
        commonParameters.SHADOWDEEP_3D = shadowDeep;
        commonParameters.dz_between_water_and_mask_levels = 0;

        wheels.resize(4);
        const double wx[4] = {60, 60, -60, -60}, wy[4] = {40, -40, 40, -40};
        for (int i = 0; i < 4; ++i) {
            wheels[i].steer = i < 2;
            wheels[i].model = wheel.model;
            wheels[i].model.x_off = static_cast<int>(wx[i]);
            wheels[i].model.y_off = static_cast<int>(wy[i]);
            wheels[i].model.z_off = -30;
            wheels[i].r = Real3(wx[i], wy[i], -30);
        }

        ViewState::cameraX = 1024;
        ViewState::cameraY = 1024;
        iGameMapPtr = &view;
        view.init(400, 300, 400, 300);
        for (int i = 0; i < count; ++i) {
            auto o = std::make_unique<BenchObject>();
            const bool vehicle = i < 10;
            o->model = vehicle ? &body.model : &item.model;
            o->n_models = 1;
            o->ID = vehicle ? ID_TOVREL : ID_ITEM;
            if (vehicle) {
                o->n_wheels = 4;
                o->wheels = wheels.data();
                o->radius = 50;
                o->size = 0.4;
            } else {
                o->radius = 20;
                o->size = 0.25;
            }
            o->draw_mode = 1;
            o->x = 1024 - 330 + next(660);
            o->y = 1024 - 250 + next(420);
            o->z = 170;
            const double a = next(360) * M_PI / 180;
            o->A_l2g = Matrix33(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1);
            o->A_g2l = o->A_l2g.transposed();
            debrisList.Connect(o.get());
            objects.push_back(std::move(o));
        }
    }
    ~FrameScene() {
        for (auto& o : objects) {
            o->wheels = nullptr;
            o->n_wheels = 0;
            o->model = nullptr;
            debrisList.Disconnect(o.get());
        }
        for (Wheel& w : wheels) w.model = Model();
        iGameMapPtr = nullptr;
        DarkerShadeTable = nullptr;
    }
};

// The view turned by `turn`, sloped by `slope`, at zoom 800, its projection worked out.
void viewAt(int turn, int slope) {
    ViewState::turn = turn;
    ViewState::slope = slope;
    ViewState::zoom = 800;
    calcViewProjection();
}

void runFrames(benchmark::State& state, int turn, int slope, int shadowDeep = 256, int count = 40) {
    FrameScene scene(count, shadowDeep);
    viewAt(turn, slope);
    int visible = 0;
    for (auto _ : state) {
        drawGameFrame();
        xgrScreen.flush();
    }
    for (BaseObject* p = gameObjectDispatcher.drawHead; p; p = p->drawNext) ++visible;
    state.counters["visible"] = visible;
    if (visible == 0) state.SkipWithError("no object was drawn");
    // The frame's pixels summed up (FNV-1a, 24 bits): the same picture gives the same number.
    uint32_t hash = 2166136261u;
    for (int y = 0; y < xgrScreen.ysize; ++y)
        for (int x = 0; x < xgrScreen.xsize; ++x)
            hash = (hash ^ xgrScreen.ScreenBuf[y * xgrScreen.pitch + x]) * 16777619u;
    state.counters["frame"] = static_cast<double>(hash & 0xFFFFFF);
}

void BM_GameFramePerspective(benchmark::State& state) { runFrames(state, 300, -350); }
void BM_GameFrameTurned(benchmark::State& state) { runFrames(state, 700, 0); }
BENCHMARK(BM_GameFramePerspective)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameTurned)->Unit(benchmark::kMillisecond);
// The same frames with more objects: arguments the view (0 perspective, 1 turned) and the object count.
void BM_GameFrameObjects(benchmark::State& state) {
    const bool turned = state.range(0) != 0;
    runFrames(state, turned ? 700 : 300, turned ? 0 : -350, 256, static_cast<int>(state.range(1)));
}
BENCHMARK(BM_GameFrameObjects)->Args({0, 100})->Args({1, 100})->Args({0, 400})->Args({1, 400})
    ->Unit(benchmark::kMillisecond);

// The floor of the same frames: one whole frame places and lists the objects, then every iteration draws only the
// terrain of the view, the listed objects (each one's draw step: render, shadow, composite) and the present.
void runFloor(benchmark::State& state, int turn, int slope) {
    FrameScene scene(40);
    viewAt(turn, slope);
    drawGameFrame();
    const iGameMap& v = *iGameMapPtr;
    using namespace ViewState;
    for (auto _ : state) {
        if (perspective)
            drawPerspective(turn, slope, currentFocus, focus, cameraX, cameraY, v.xc, v.yc, v.xsize / 2, v.ysize / 2);
        else
            vMap->drawTurned(zoom, -turn, cameraX, cameraY, v.xc, v.yc, v.xside, v.yside);
        for (BaseObject* p = gameObjectDispatcher.drawHead; p; p = p->drawNext) p->DrawQuant();
        xgrScreen.flush();
    }
}
void BM_GameFrameFloorPerspective(benchmark::State& state) { runFloor(state, 300, -350); }
void BM_GameFrameFloorTurned(benchmark::State& state) { runFloor(state, 700, 0); }
BENCHMARK(BM_GameFrameFloorPerspective)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameFloorTurned)->Unit(benchmark::kMillisecond);

// The same frames with the sample game's shadow depth of 384.
void BM_GameFramePerspective384(benchmark::State& state) { runFrames(state, 300, -350, 384); }
void BM_GameFrameTurned384(benchmark::State& state) { runFrames(state, 700, 0, 384); }
BENCHMARK(BM_GameFramePerspective384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameTurned384)->Unit(benchmark::kMillisecond);

// The draw pass of 30 objects (10 vehicles with wheels, 20 items) over a turned view: one whole frame places
// them and draws the terrain, then each iteration draws every listed object again over that frame.
void BM_Objects30Turned(benchmark::State& state) {
    FrameScene scene(30);
    viewAt(700, 0);
    drawGameFrame();
    int visible = 0;
    for (BaseObject* p = gameObjectDispatcher.drawHead; p; p = p->drawNext) ++visible;
    for (auto _ : state) {
        for (BaseObject* p = gameObjectDispatcher.drawHead; p; p = p->drawNext) p->DrawQuant();
        benchmark::DoNotOptimize(xgrScreen.ScreenBuf);
    }
    state.counters["visible"] = visible;
}
BENCHMARK(BM_Objects30Turned)->Unit(benchmark::kMillisecond);

// An object the frame drew, rendered once more: its buffer kept with what its shadow and composite read.
struct KeptObject {
    std::vector<uint8_t> buffer;
    object_draw::RowRanges ranges;
    int x, y, z, size, shift, baseGround, baseWater;
};

// The scene's objects on the frame's draw list, each rendered once more and kept.
std::vector<KeptObject> keepDrawnObjects(const FrameScene& scene) {
    std::vector<KeptObject> kept;
    for (const auto& o : scene.objects) {
        bool drawn = false;
        for (BaseObject* p = gameObjectDispatcher.drawHead; p && !drawn; p = p->drawNext)
            drawn = p == o.get();
        if (!drawn)
            continue;
        o->render();
        KeptObject k;
        k.size = objectSize;
        k.shift = objectBufferShift;
        k.buffer.assign(objectBuffer, objectBuffer + (static_cast<size_t>(k.size) << k.shift) * 2);
        k.ranges.find(k.buffer.data(), k.size, k.shift);
        k.x = o->screen_x - (o->radius_real + 2);
        k.y = o->screen_y - (o->radius_real + 2);
        k.z = o->z - objectHeightCentre;
        k.baseGround = objectBaseGround;
        k.baseWater = objectBaseWater;
        kept.push_back(std::move(k));
    }
    return kept;
}

// Times `pass` over the kept objects; the counters are their number and the frame after one pass (FNV-1a).
template <class Pass>
void timeKeptPasses(benchmark::State& state, size_t objects, Pass pass) {
    pass();
    uint32_t hash = 2166136261u;
    for (int y = 0; y < xgrScreen.ysize; ++y)
        for (int x = 0; x < xgrScreen.xsize; ++x)
            hash = (hash ^ xgrScreen.ScreenBuf[y * xgrScreen.pitch + x]) * 16777619u;
    for (auto _ : state) {
        pass();
        benchmark::DoNotOptimize(xgrScreen.ScreenBuf);
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["frame"] = static_cast<double>(hash & 0xFFFFFF);
}

// The object shadows of a whole frame alone: the frame is drawn once, each drawn object is rendered once more and
// its buffer kept, then every pass casts the kept buffers' shadows over the frame, as the render does between
// the buffer and the composite.
void runShadows(benchmark::State& state, int turn, int slope, int shadowDeep = 256) {
    FrameScene scene(40, shadowDeep);
    viewAt(turn, slope);
    drawGameFrame();
    std::vector<KeptObject> kept = keepDrawnObjects(scene);
    uint8_t* const savedBuffer = objectBuffer;
    const TerrainTarget target = terrainScreenTarget();
    timeKeptPasses(state, kept.size(), [&kept, &target]() {
        for (KeptObject& k : kept) {
            objectBuffer = k.buffer.data();
            objectSize = k.size;
            objectBufferShift = k.shift;
            if (ViewState::turn == 0)
                object_draw::shadowFlat(k.x, k.y, k.z, k.size, k.shift, k.buffer.data(), &k.ranges, target);
            else
                object_draw::shadowTurned(k.x, k.y, k.z, &k.ranges, target);
        }
    });
    objectBuffer = savedBuffer;
}

// The composites alone of a whole frame's objects: the frame is drawn once, each drawn object is rendered once
// more and its buffer kept, then every pass draws the kept buffers over the frame (draw mode 1) through the map
// rows under them, as the render does after the shadow.
void runComposites(benchmark::State& state, int turn, int slope) {
    FrameScene scene(40);
    viewAt(turn, slope);
    drawGameFrame();
    const std::vector<KeptObject> kept = keepDrawnObjects(scene);
    const TerrainTarget target = terrainScreenTarget();
    timeKeptPasses(state, kept.size(), [&kept, &target]() {
        for (const KeptObject& k : kept) {
            objectBaseGround = k.baseGround;
            objectBaseWater = k.baseWater;
            if (ViewState::perspective)
                object_draw::compositePerspective(k.x, k.y, k.size, k.shift, k.buffer.data(), &k.ranges,
                                                  COMPOSITE_DRAW, 0, target);
            else
                object_draw::compositeFlat(k.x, k.y, k.size, k.shift, k.buffer.data(), &k.ranges, COMPOSITE_DRAW,
                                           target);
        }
    });
}

void BM_ObjectCompositesTurned(benchmark::State& state) { runComposites(state, 700, 0); }
void BM_ObjectCompositesPerspective(benchmark::State& state) { runComposites(state, 300, -350); }
BENCHMARK(BM_ObjectCompositesTurned)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectCompositesPerspective)->Unit(benchmark::kMicrosecond);

void BM_ObjectShadowsPerspective(benchmark::State& state) { runShadows(state, 300, -350); }
void BM_ObjectShadowsTurned(benchmark::State& state) { runShadows(state, 700, 0); }
BENCHMARK(BM_ObjectShadowsPerspective)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectShadowsTurned)->Unit(benchmark::kMicrosecond);
void BM_ObjectShadowsPerspective384(benchmark::State& state) { runShadows(state, 300, -350, 384); }
void BM_ObjectShadowsTurned384(benchmark::State& state) { runShadows(state, 700, 0, 384); }
BENCHMARK(BM_ObjectShadowsPerspective384)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectShadowsTurned384)->Unit(benchmark::kMicrosecond);

}  // namespace

// Benchmark of object drawing: 100 models of 50 triangles rendered over an 800x600 perspective frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "terrain/common_params.h"
#include "fixtures/memory_frame.h"
#include "fixtures/test_random.h"
#include "fixtures/view_setup.h"
#include "fixtures/world_builder.h"
#include "core/view_state.h"
#include "game/flow/game_start.h"
#include "terrain/object.h"
#include "terrain/object_draw_parts.h"
#include "terrain/object_render.h"
#include "terrain/rasterizer.h"
#include "terrain/view3d.h"
#include "terrain/world_palette.h"

namespace {

// A cone of 25 sides: 25 side triangles and 25 base triangles.
struct Cone {
    std::vector<ModelVertex> vertices;
    std::vector<ModelNormal> normals;
    std::vector<ModelTriangle> triangles;
    Model model;

    Cone() {
        const int sides = 25;
        vertices.push_back({0, 0, 60, 0, 0, 0});    // apex
        vertices.push_back({0, 0, -40, 0, 0, 0});   // base centre
        for (int i = 0; i < sides; ++i) {
            const double a = 2 * M_PI * i / sides;
            vertices.push_back({static_cast<int8_t>(std::lround(70 * std::cos(a))),
                                static_cast<int8_t>(std::lround(70 * std::sin(a))), -40, 0, 0, 0});
            normals.push_back({static_cast<int8_t>(std::lround(100 * std::cos(a))),
                               static_cast<int8_t>(std::lround(100 * std::sin(a))), 70, 0,
                               static_cast<uint8_t>(i % 3 == 0 ? 4 : 0)});
        }
        normals.push_back({0, 0, -127, 0, 0});
        for (int i = 0; i < sides; ++i) {
            ModelVertex* a = &vertices[2 + i];
            ModelVertex* b = &vertices[2 + (i + 1) % sides];
            ModelNormal* na = &normals[i];
            ModelNormal* nb = &normals[(i + 1) % sides];
            triangles.push_back({{&vertices[0], b, a}, {na, nb, na}, 1, 0, 0, 0});
            triangles.push_back({{&vertices[1], a, b}, {&normals[sides], &normals[sides], &normals[sides]}, 9, 0, 0, 0});
        }
        model.num_vert = static_cast<int>(vertices.size());
        model.vertices = vertices.data();
        model.num_norm = static_cast<int>(normals.size());
        model.normals = normals.data();
        model.num_poly = static_cast<int>(triangles.size());
        model.triangles = triangles.data();
    }
};

// The 800x600 perspective view of the frame, centred on (1024, 1024), lit from the side.
void perspectiveView(int slope) {
    fixtures::perspectiveView(1024, 1024, 800, 600, slope);
    ViewState::lightVector[0] = 87;
    ViewState::lightVector[1] = 0;
    ViewState::lightVector[2] = 87;
    ViewState::lightIntensity = 123;
}

// The scene of the 100-model case: rough dry land (heights 30..69, one column in eight under the raised shadow)
// round the view's centre, the perspective view, a darker-shade table, and 100 cones scattered over the frame
// at random headings.
struct Scene {
    fixtures::WorldBuilder world{11};
    fixtures::MemoryFrame frame{800, 600, 7};
    std::vector<uint8_t> darker = std::vector<uint8_t>(256);
    uint8_t* savedDarker = DarkerShadeTable;
    fixtures::TestRandom next{777u, 16};
    Cone cone;
    std::vector<std::unique_ptr<Object>> objects;

    Scene() {
        gameViewTables();
        world.fill(40, 1 << 3);
        for (int y = 700; y < 1400; ++y)
            for (int x = 600; x < 1450; x += 2)
                world.voxel(x, y, 30 + next(40), (1 << 3) | (next(8) == 0 ? 4 : 0))
                    .voxel(x + 1, y, 30 + next(40), 1 << 3);
        perspectiveView(-300);
        commonParameters.SHADOWDEEP_3D = 256;
        commonParameters.dz_between_water_and_mask_levels = 0;
        for (int i = 0; i < 256; ++i)
            darker[i] = static_cast<uint8_t>(i / 2);
        DarkerShadeTable = darker.data();
        for (int i = 0; i < 100; ++i) {
            auto o = std::make_unique<Object>();
            o->model = &cone.model;
            o->n_models = 1;
            o->ID = ID_ITEM;
            o->draw_mode = 1;
            o->radius = 20;
            o->radius_real = 20;
            o->screen_x = 40 + next(720);
            o->screen_y = 40 + next(520);
            o->x = 1024 + o->screen_x - 400;
            o->y = 1024 + o->screen_y - 300;
            o->z = 80;
            o->scale = 0.25;
            const double a = next(360) * M_PI / 180;
            o->A_l2g = Matrix33(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1);
            o->A_g2l = o->A_l2g.transposed();
            o->draw_matrix = o->A_l2g;
            for (int k = 0; k < 9; ++k)
                o->draw_matrix[k] *= 0.25;
            objects.push_back(std::move(o));
        }
    }
    ~Scene() { DarkerShadeTable = savedDarker; }
};

void BM_Render100Models(benchmark::State& state) {
    Scene scene;
    // The picture of one pass over the fill, so that a change that alters it shows.
    for (auto& o : scene.objects)
        o->render();
    state.counters["checksum"] = scene.frame.checksum();
    for (auto _ : state) {
        for (auto& o : scene.objects)
            o->render();
        benchmark::DoNotOptimize(scene.frame.data().data());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Render100Models)->Unit(benchmark::kMillisecond);

// The composite alone of BM_Render100Models: each cone is drawn once and its buffer kept, then every pass
// composites the 100 kept buffers over the same terrain in the same view (draw mode 1).
void BM_Composite100Models(benchmark::State& state) {
    Scene scene;
    struct Drawn {
        std::vector<uint8_t> buffer;
        object_draw::RowRanges ranges;
        int x, y, size, shift, baseGround, baseWater;
    };
    std::vector<Drawn> drawn(scene.objects.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        Object& o = *scene.objects[i];
        Drawn& d = drawn[i];
        o.render();
        d.size = objectSize;
        d.shift = objectBufferShift;
        d.buffer.assign(objectBuffer, objectBuffer + (static_cast<size_t>(d.size) << d.shift) * 2);
        d.ranges.find(d.buffer.data(), d.size, d.shift);
        d.x = o.screen_x - o.radius_real - 2;
        d.y = o.screen_y - o.radius_real - 2;
        d.baseGround = objectBaseGround;
        d.baseWater = objectBaseWater;
    }
    const TerrainTarget target = terrainScreenTarget();
    for (auto _ : state) {
        for (const Drawn& d : drawn) {
            objectBaseGround = d.baseGround;
            objectBaseWater = d.baseWater;
            object_draw::compositePerspective(d.x, d.y, d.size, d.shift, d.buffer.data(), &d.ranges, COMPOSITE_DRAW,
                                              0, target);
        }
        benchmark::DoNotOptimize(scene.frame.data().data());
    }
    state.counters["checksum"] = scene.frame.checksum();
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Composite100Models)->Unit(benchmark::kMicrosecond);

// The triangles of the 100-model case alone: each object's projected cone is taken once from a real render, then
// every pass clears the object's square and fills its 50 triangles, as the render does before its shadow and
// composite.
void BM_Fill100ModelsTriangles(benchmark::State& state) {
    Scene scene;
    struct Projected {
        std::vector<ModelVertex> vertices;
        std::vector<ModelNormal> normals;
        std::vector<ModelTriangle> triangles;
        int shift;
    };
    const Cone& cone = scene.cone;
    std::vector<Projected> projected(scene.objects.size());
    for (size_t i = 0; i < projected.size(); ++i) {
        Projected& p = projected[i];
        scene.objects[i]->render();
        p.vertices = cone.vertices;
        p.normals = cone.normals;
        p.triangles = cone.triangles;
        for (ModelTriangle& t : p.triangles)
            for (int k = 0; k < 3; ++k) {
                t.vertices[k] = p.vertices.data() + (t.vertices[k] - cone.vertices.data());
                t.normals[k] = p.normals.data() + (t.normals[k] - cone.normals.data());
            }
        p.shift = objectBufferShift;
    }
    const int size = 44;
    // One pass; with a sum, the cells of every square are added to it.
    auto pass = [&projected](uint64_t* sum) {
        for (const Projected& p : projected) {
            objectBufferShift = p.shift;
            objectOffsetX = objectOffsetY = 0;
            const int bytes = (size << p.shift) * 2;
            std::memset(objectBuffer, 0, static_cast<size_t>(bytes));
            for (const ModelTriangle& t : p.triangles)
                draw_triangle(t);
            if (sum)
                for (int i = 0; i < bytes; ++i)
                    *sum = *sum * 31 + objectBuffer[i];
        }
    };
    uint64_t sum = 0;
    pass(&sum);
    state.counters["checksum"] = static_cast<double>(sum % 1000000007u);
    for (auto _ : state) {
        pass(nullptr);
        benchmark::DoNotOptimize(objectBuffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Fill100ModelsTriangles)->Unit(benchmark::kMicrosecond);

}  // namespace

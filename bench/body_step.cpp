// One game frame of free bodies: 100 box bodies (debris and jump balls) tumbling over a 2048 x 2048 world of
// hills, water and two-level places (the body driver with its sub-steps and the position update of each).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "terrain/common_params.h"
#include "dynamics/moving_object.h"
#include "fixtures/box_vehicle.h"
#include "fixtures/view_setup.h"
#include "fixtures/world_builder.h"
#include "terrain/object.h"

namespace {

// Times the frame step of a scene that is built once per run. The constructor lays the terrain,
// sets the shared physics parameters, gives each body its own box, places it and runs untimed
// frames. The timed loop then continues from that state without a reset, so later iterations
// measure later frames of the same motion.
constexpr int kBodies = 100;

// Members are destroyed in reverse order: the bodies go before the boxes attached to them, and the
// terrain goes last.
struct World {
    fixtures::WorldBuilder world{11};
    std::vector<std::unique_ptr<fixtures::BoxVehicle>> boxes;
    std::vector<std::unique_ptr<MovingObject>> bodies;

    explicit World(int half) {
        world.rollingHills();
        fixtures::flatView(1024, 1024, 800, 600);
        fixtures::boxPhysics();
        CommonParameters& c = commonParameters;
        c.MIN_WALL_DELTA = 8;
        c.dt_debris = 0.5;
        c.num_calls_analysis_debris = 3;
        c.V_drag_stuff = 0.99;
        c.W_drag_free = 0.97;
        c.f_archimedean_debris = 0.02;
        c.k_elastic_spring_debris = 0.4;
        c.V_drag_spring_debris = 0.9;
        c.W_drag_spring_debris = 0.8;
        c.V_drag_spring_jumpball = 0.95;
        c.elastic_time_scale_factor = 0.01;
        c.rolling_scale = 0.3;
        c.V_abs_min = c.W_abs_min = 0.2;
        c.V_drag_coll = c.W_drag_coll = 0.9;
        c.V_drag_z = 0.99;
        for (int i = 0; i < kBodies; ++i) {
            boxes.push_back(std::make_unique<fixtures::BoxVehicle>(half));
            bodies.push_back(std::make_unique<MovingObject>());
            MovingObject& o = *bodies.back();
            boxes.back()->attach(o);
            o.ID = i % 4 == 0 ? ID_JUMP_BALL : ID_DEBRIS;
            o.buoyancy_level = 256;
            // A 10 x 10 grid with a pitch of 200, from 50 to 1850 both ways. Body 37 stands at x
            // 1450, y 650 with the angle 25900 & 4095 = 1324.
            o.place(1, 50 + (i % 10) * 200, 50 + (i / 10) * 200, 180, 0, (i * 700) & 4095, 0);
            o.V = Real3((i % 7) - 3, (i % 5) - 2, 0);
            o.W = Real3(0.01 * (i % 3), 0.02, 0.01 * (i % 4));
        }
        for (int frame = 0; frame < 40; ++frame)
            step();
    }
    void step() {
        for (auto& o : bodies)
            o->motion_quant();
    }
};

void BM_BodyFrame100(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        w.step();
        // Makes the compiler treat the bodies' memory as read here, so the step's stores cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    // Counts bodies, not frames: the time is per frame, the item rate per body.
    state.SetItemsProcessed(state.iterations() * kBodies);
}
// Half sides of 6 and 15 voxels.
BENCHMARK(BM_BodyFrame100)->Arg(6)->Arg(15)->Unit(benchmark::kMicrosecond);

}  // namespace

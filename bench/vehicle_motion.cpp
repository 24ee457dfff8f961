// One game frame of vehicle motion: 50 box vehicles with four wheels, driving over a 2048 x 2048 world of hills,
// water and two-level places (motion quant: driver, sub-steps and position update of every vehicle). Every iteration
// builds the scene afresh (the program's globals reset, the world, the vehicles, the scene's own clock from 0),
// lets it settle for 40 frames and times the next 10 frames, so that every run measures the same frames whatever
// its iteration count and the machine's speed; the figure is the time of one frame (thread time). The run fails
// when a vehicle stood still during the timed frames or the frames differed between two fresh scenes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "terrain/common_params.h"
#include "dynamics/moving_object.h"
#include "dynamics/vehicle_motion.h"
#include "fixtures/box_vehicle.h"
#include "fresh_scene.h"
#include "fixtures/view_setup.h"
#include "fixtures/world_builder.h"
#include "core/view_state.h"
#include "terrain/object.h"

namespace {

using bench::FreshStart;
using bench::sceneTicks;
using bench::threadSeconds;

constexpr int kVehicles = 50;
constexpr int kSettleFrames = 40;    // frames run before the timing, from the fresh scene
constexpr int kMeasuredFrames = 10;  // frames timed per iteration

struct World {
    FreshStart fresh;
    fixtures::WorldBuilder world{11};  // 2048 rows
    std::vector<std::unique_ptr<fixtures::BoxVehicle>> boxes;
    std::vector<std::unique_ptr<MovingObject>> vehicles;

    explicit World(int half) {
        world.rollingHills();
        fixtures::flatView(1024, 1024, 800, 600);
        fixtures::boxPhysics();
        CommonParameters& c = commonParameters;
        c.V_drag_free = 0.98;
        c.W_drag_free = 0.9;
        c.V_drag_speed = 0.999;
        c.W_drag_speed = 0.99;
        c.MIN_WALL_DELTA = 8;
        c.k_wheel = 0.3;
        c.traction_decrement = 4;
        for (int i = 0; i < kVehicles; ++i) {
            boxes.push_back(std::make_unique<fixtures::BoxVehicle>(half, 4));
            vehicles.push_back(std::make_unique<MovingObject>());
            MovingObject& o = *vehicles.back();
            boxes.back()->attach(o);
            o.place(16, 100 + (i % 10) * 190, 100 + (i / 10) * 390, 200, 0, (i * 700) & 4095, 0);
        }
        for (int frame = 0; frame < kSettleFrames; ++frame) step();
    }
    void step() {
        sceneTicks += 50;
        for (auto& o : vehicles) {
            o->command(CMD_FORWARD, 0);
            o->motion_quant();
        }
    }
};

void BM_VehicleFrame50(benchmark::State& state) {
    int moved = 0;
    bool first = true;
    uint32_t scene = 0;  // the vehicles' positions after the timed frames (FNV-1a): the same in every iteration
    for (auto _ : state) {
        World w(static_cast<int>(state.range(0)));
        std::vector<Real3> start;
        for (auto& o : w.vehicles) start.push_back(o->R);
        const double begin = threadSeconds();
        for (int frame = 0; frame < kMeasuredFrames; ++frame) w.step();
        benchmark::ClobberMemory();
        state.SetIterationTime((threadSeconds() - begin) / kMeasuredFrames);
        // Vehicles that no longer move measure a standing step: every one must have driven on.
        moved = 0;
        for (size_t i = 0; i < w.vehicles.size(); ++i) moved += !(w.vehicles[i]->R == start[i]);
        if (moved != kVehicles) {
            state.SkipWithError("a vehicle stood still during the run");
            break;
        }
        uint32_t hash = 2166136261u;
        for (auto& o : w.vehicles)
            for (int32_t v : {o->x, o->y, o->z}) hash = (hash ^ static_cast<uint32_t>(v)) * 16777619u;
        if (!first && hash != scene) {
            state.SkipWithError("the frames differed between two fresh scenes");
            break;
        }
        scene = hash;
        first = false;
    }
    state.counters["moved"] = moved;
    state.counters["scene"] = static_cast<double>(scene & 0xFFFFFF);
    state.SetItemsProcessed(state.iterations() * kVehicles);
}
// Half sides of 10 and 25 voxels: footprints of about 21 x 21 and 51 x 51 cells per face. A fixed count of fresh
// scenes: 300 timed frames a run.
BENCHMARK(BM_VehicleFrame50)->Arg(10)->Arg(25)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);

}  // namespace

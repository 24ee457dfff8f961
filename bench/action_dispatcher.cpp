// One frame of the dispatcher of the driving units: 50 live vehicles (one of them the player's, all with armour
// and energy) driving over a 2048 x 2048 world of hills, water and two-level places, each through its full vehicle
// step with the dynamics. Every iteration builds the scene afresh (the world, the units, the camera, the random
// state, the touch queues), lets it settle for 40 frames and times the next 10 frames, so that every run measures
// the same frames whatever its iteration count; the figure is the time of one frame (thread time). The run fails
// when a unit has left the dispatcher or was out of view (no dynamics) in the last frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "terrain/common_params.h"
#include "dynamics/vehicle_motion.h"
#include "fixtures/box_vehicle.h"
#include "fresh_scene.h"
#include "fixtures/view_setup.h"
#include "fixtures/world_builder.h"
#include "core/current_world.h"
#include "game/view/game_view.h"
#include "core/view_state.h"
#include "units/action_dispatcher.h"
#include "units/camera.h"
#include "units/tovrel_unit.h"

namespace {

using bench::FreshStart;
using bench::sceneTicks;
using bench::threadSeconds;

constexpr int kUnits = 50;
constexpr int kSettleFrames = 40;    // frames run before the timing, from the fresh scene
constexpr int kMeasuredFrames = 10;  // frames timed per iteration

struct World {
    FreshStart fresh;
    fixtures::WorldBuilder world{11};
    std::vector<std::unique_ptr<fixtures::BoxVehicle>> boxes;
    std::vector<std::unique_ptr<TovrelUnit>> units;
    iGameMap view;
    int32_t savedZoomTarget = cameraZoomTarget;

    World() {
        world.rollingHills();
        fixtures::flatView(1024, 1024, 800, 600);
        // The whole map in view, so that every unit runs the dynamics: a 2200 x 2200 view at zoom 2200, which the
        // camera keeps (its zoom target is the view's own) while it recomputes the projection every frame.
        view.xsize = view.ysize = 2200;
        iGameMapPtr = &view;
        ViewState::zoom = cameraZoomTarget = 2200;
        calcViewProjection();
        fixtures::boxPhysics();
        CommonParameters& c = commonParameters;
        c.V_drag_free = 0.98;
        c.W_drag_free = 0.9;
        c.V_drag_speed = 0.999;
        c.W_drag_speed = 0.99;
        c.MIN_WALL_DELTA = 8;
        c.k_wheel = 0.3;
        c.traction_decrement = 4;
        CurrentWorld = 5;
        actionDispatcher.unitPool.init(kUnits);
        for (int i = 0; i < kUnits; ++i) {
            boxes.push_back(std::make_unique<fixtures::BoxVehicle>(10, 4));
            units.push_back(std::make_unique<TovrelUnit>());
            TovrelUnit& u = *units.back();
            u.Init(&actionDispatcher.unitPool);
            boxes.back()->attach(u);
            u.Status = i == 0 ? STATUS_DRIVEN_HERE : STATUS_COMPUTER_DRIVEN;
            u.x = 100 + (i % 10) * 190;
            u.y = 100 + (i / 10) * 390;
            u.z = 200;
            u.heading = (i * 700) & 4095;
            u.radius = 20;
            // Whole and charged: a unit without armour is destroyed and leaves the dispatcher.
            u.maxArmor = u.armor = 100 << 16;
            u.maxEnergy = u.energy = 100 << 16;
            actionDispatcher.connect_global(&u);
        }
        actionDispatcher.playerUnit = units[0].get();
        for (int frame = 0; frame < kSettleFrames; ++frame) step();
    }
    // The units still in the dispatcher's list and not marked to leave it.
    int live() const {
        int n = 0;
        for (BaseObject* p = actionDispatcher.tail; p; p = p->older)
            if (!(p->Status & STATUS_REMOVE)) ++n;
        return n;
    }
    ~World() {
        for (auto& u : units) {
            gameObjectDispatcher.disconnect(u.get());
            actionDispatcher.disconnect(u.get());
        }
        actionDispatcher.playerUnit = nullptr;
        actionDispatcher.unitPool.free();
        iGameMapPtr = nullptr;
        cameraZoomTarget = savedZoomTarget;
    }
    void step() {
        sceneTicks += 50;
        for (auto& u : units) u->command(CMD_FORWARD, 0);
        actionDispatcher.quant();
    }
};

void BM_ActionDispatcherQuant50(benchmark::State& state) {
    int inView = 0, live = 0;
    bool first = true;
    uint32_t scene = 0;  // the units' positions after the timed frames (FNV-1a): the same in every iteration
    for (auto _ : state) {
        World w;
        if (w.live() != kUnits) {
            state.SkipWithError("units left the dispatcher while the scene was set up");
            break;
        }
        const double start = threadSeconds();
        for (int frame = 0; frame < kMeasuredFrames; ++frame) w.step();
        benchmark::ClobberMemory();
        state.SetIterationTime((threadSeconds() - start) / kMeasuredFrames);
        inView = 0;  // the units that ran the dynamics in the last frame
        for (auto& u : w.units) inView += u->inView ? 1 : 0;
        live = w.live();
        if (live != kUnits) {
            state.SkipWithError("units left the dispatcher during the run");
            break;
        }
        if (inView != kUnits) {
            state.SkipWithError("a unit out of view ran no dynamics");
            break;
        }
        uint32_t hash = 2166136261u;
        for (auto& u : w.units)
            for (int32_t v : {u->x, u->y, u->z}) hash = (hash ^ static_cast<uint32_t>(v)) * 16777619u;
        if (!first && hash != scene) {
            state.SkipWithError("the frames differed between two fresh scenes");
            break;
        }
        scene = hash;
        first = false;
    }
    state.SetItemsProcessed(state.iterations() * kUnits);
    state.counters["in_view"] = inView;
    state.counters["live"] = live;
    state.counters["scene"] = static_cast<double>(scene & 0xFFFFFF);
}
// A fixed count of fresh scenes (each takes some 70 ms to build and settle): 300 timed frames a run.
BENCHMARK(BM_ActionDispatcherQuant50)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);

}  // namespace

// One world quant of a full swarm of insects: 30 insects (half of them in view, taking the dynamics and the
// collision test against the player's vehicle, the rest stepping straight off screen) pushing each other away
// and pulled toward the player's vehicle, over a 2048 x 1024 world of hills.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "core/current_world.h"
#include "core/game_random.h"
#include "terrain/common_params.h"
#include "fixtures/box_vehicle.h"
#include "fixtures/view_setup.h"
#include "fixtures/world_builder.h"
#include "core/object_lists.h"
#include "terrain/fixed_tables.h"
#include "terrain/model_catalogue.h"
#include "units/action_dispatcher.h"
#include "units/device_effect.h"
#include "units/insect_unit.h"
#include "units/tovrel_unit.h"
#include "universe/world_table.h"
#include "world/local_map_process.h"

namespace {

constexpr int kCameraX = 1024, kCameraY = 512;

struct Swarm {
    fixtures::WorldBuilder world{10};
    fixtures::BoxVehicle bug{4};
    fixtures::BoxVehicle car{20, 4};
    TovrelUnit player;

    Swarm() {
        init_fixed_tables();
        world.rollingHills();
        fixtures::flatView(kCameraX, kCameraY, 800, 600);
        fixtures::boxPhysics();
        CommonParameters& c = commonParameters;
        c.k_elastic_insect = 0.3;
        c.k_traction_insect = 1.5;
        c.V_drag_insect = 0.7;
        c.W_drag_insect = 0.5;
        c.K_insect = 0.02;
        MapGameKeys sizes;
        sizes.mapPoints = 64;
        localMapProcess.build(sizes);
        modelList.count = 1;
        modelList.models = new Object[1];
        bug.attach(modelList.models[0]);
        modelList.names = new char*[1];
        modelList.names[0] = new char[4];
        std::strcpy(modelList.names[0], "Bug");
        actionDispatcher.unitPool.init(1);
        player.Init(&actionDispatcher.unitPool);
        car.attach(player);
        player.ID = ID_TOVREL;
        player.Status = STATUS_DRIVEN_HERE;
        player.place(16, kCameraX, kCameraY, 0, 0, 0, 0);
        player.Visibility = player.inView = 1;
        actionDispatcher.connect_global(&player);
        actionDispatcher.playerUnit = &player;
        insectAttractor.clear();
        CurrentWorld = 1;
        NoCycleLeft = 0;
        gameRandomState = 83;
        insectList.Open();
        // Half the swarm about the player's vehicle, in view; the rest where it was made.
        for (int i = 0; i < insectList.insectCount; i += 2) {
            InsectUnit& in = insectList.insects[i];
            in.place(16, kCameraX - 150 + (i * 37) % 300, kCameraY - 150 + (i * 53) % 300, 0, 0, 0, 0);
        }
        for (int frame = 0; frame < 20; ++frame) insectList.Quant();
    }
    ~Swarm() {
        insectList.Close();
        gameObjectDispatcher.disconnect(&player);
        actionDispatcher.disconnect(&player);
        actionDispatcher.playerUnit = nullptr;
        actionDispatcher.unitPool.free();
        // The bug's model belongs to the box: the catalogue lets go of it before it is freed.
        static_cast<ObjectModelFields&>(modelList.models[0]) = ObjectModelFields{};
        modelList.free();
        localMapProcess.free();
    }
};

void BM_InsectSwarmQuant(benchmark::State& state) {
    Swarm swarm;
    for (auto _ : state) {
        insectList.Quant();
        localMapProcess.mapPoints.depth = 0;
        benchmark::DoNotOptimize(insectList.insects[0].x);
    }
}
BENCHMARK(BM_InsectSwarmQuant);

}  // namespace

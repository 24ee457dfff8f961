// One world quant of the creatures of a populated world: the 50 hordes and 32 fish warriors of world 6 stepped
// once, with the view over the middle of the map so that some hordes are on screen and steer their points.
#include <benchmark/benchmark.h>

#include "core/current_world.h"
#include "core/view_state.h"
#include "fixtures/world_builder.h"
#include "network/net_connect.h"
#include "terrain/fixed_tables.h"
#include "terrain/model_catalogue.h"
#include "world/fish_warrior.h"
#include "world/horde.h"

namespace {

void BM_CreaturesOfWorld6(benchmark::State& state) {
    init_fixed_tables();
    fixtures::WorldBuilder world(10);
    world.fill(10);
    CurrentWorld = 6;
    net_game_on = 0;
    ViewState::perspective = 0;
    ViewState::turn = 0;
    ViewState::cameraX = 1024;
    ViewState::cameraY = 512;
    ViewState::halfZoomX = 400;
    ViewState::halfZoomY = 300;
    // A catalogue of the two creature models (empty shapes: the step, not the drawing, is measured).
    char horde[] = "Horde";
    char fish[] = "FishWarrior";
    char* names[2] = {horde, fish};
    Object models[2];
    modelList.names = names;
    modelList.models = models;
    modelList.count = 2;
    hordeList.Open();
    fishWarriorList.Open();
    // The fish warriors steer but their bodies stay (the body motion has benchmarks of its own).
    for (int i = 0; i < fishWarriorList.warriorCount; ++i) fishWarriorList.warriors[i].analysis_off = 1;
    for (auto _ : state) {
        hordeList.Quant();
        fishWarriorList.Quant();
        benchmark::DoNotOptimize(hordeList.tail->x);
    }
    hordeList.Close();
    fishWarriorList.Close();
    modelList.count = 0;
    modelList.names = nullptr;
    modelList.models = nullptr;
}
BENCHMARK(BM_CreaturesOfWorld6);

}  // namespace

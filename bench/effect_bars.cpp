// The device effects' drawing of one frame over an 800 x 600 view: the oxygen bar fading, the rig indicator from
// the active items, the start and command rings growing and the barrier ring around the view centre; and the
// device step of a frame with a running barrier and size effect.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/view_state.h"
#include "fixtures/memory_frame.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"

namespace {

void BM_DrawEffectBars(benchmark::State& state) {
    fixtures::MemoryFrame frame(800, 600, 83);
    ViewState::clipLeft = 0;
    ViewState::clipTop = 0;
    ViewState::clipRight = 799;
    ViewState::clipBottom = 599;
    ViewState::centerX = 400;
    ViewState::centerY = 300;
    ActionDispatcher& d = actionDispatcher;
    TovrelUnit unit;
    unit.screen_x = 380;
    unit.screen_y = 280;
    d.playerUnit = &unit;
    d.oxygenMaxShown = 100;
    d.barrierRing.running = 1;
    int frameNumber = 0;
    for (auto _ : state) {
        // Every 20 frames the oxygen rises and both rings start again, so each frame draws all of them.
        if (frameNumber++ % 20 == 0) {
            d.oxygenShown = 60;
            d.startRing.start(400, 300, 80, 300, 15);
            d.commandRing.start(380, 280, 20, 300, 15);
        }
        d.draw_effect_bars();
        benchmark::DoNotOptimize(frame.at(400, 300));
    }
    d.playerUnit = nullptr;
    d.startRing.stop();
    d.commandRing.stop();
    d.barrierRing.stop();
}
BENCHMARK(BM_DrawEffectBars);

void BM_DeviceQuant(benchmark::State& state) {
    ActionDispatcher& d = actionDispatcher;
    TovrelUnit unit;
    unit.scale_size = unit.scale_size_copy = 1.0;
    d.holderOfItem37 = &unit;
    d.start_effect(EFFECT_BARRIER, 100, 100, 0, EFFECT_UNTIL_ENDED_PROTRACTOR, 1);
    d.start_effect(EFFECT_SIZE, 100, 100, 0, EFFECT_UNTIL_ENDED_PROTRACTOR, 1);
    for (auto _ : state) {
        d.device_quant();
        benchmark::DoNotOptimize(d.effectZones);
    }
    d.free_effects();
    d.holderOfItem37 = nullptr;
}
BENCHMARK(BM_DeviceQuant);

}  // namespace

// Benchmark of the whole game frame on the sample world, reached through the real start-up and loading steps:
// the game frame object's step (world quant, terrain, objects, interface) and the present of the frame, in
// each of the three views (flat, turned, perspective). The frame pace of the main loop is 50 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "game/flow/game_rto.h"
#include "game/view/game_view.h"
#include "core/view_state.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xgame.h"
#include "lib/zurur/xrto.h"

namespace {

// Time passes only when the program waits: no real sleeps while the loading steps fade the palette.
int fakeNow = 1000;
int fakeTicks() { return fakeNow; }
void fakeDelay(int ms) { fakeNow += ms > 0 ? ms : 1; }

// Starts the game once in a fresh sample tree and runs the objects until the game frame object is current.
XRuntimeObject* gameFrameObject() {
    static XRuntimeObject* frame = nullptr;
    if (frame)
        return frame;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    static fixtures::TempDir tree;
    fixtures::writeSampleTree(tree.path());
    static fixtures::ScopedChdir here(tree.path());
    xtTicksFunction = fakeTicks;
    xtDelayFunction = fakeDelay;
    xtMessageBuffer = new XMessageBuffer;
    XRuntimeObject* current = rto_get(gameInit());
    int previous = 0;
    while (current && current->ID != RTO_GAME_QUANT_ID) {
        current->Init(previous);
        int next = 0;
        while ((next = current->Quant()) == 0)
            xt_event_pump();
        current->Finit();
        previous = current->ID;
        current = rto_get(next);
    }
    if (!current)
        std::abort();
    current->Init(previous);
    frame = current;
    return frame;
}

void runFrames(benchmark::State& state, int turn, int slope, int perspective) {
    XRuntimeObject* frame = gameFrameObject();
    ViewState::turn = turn;
    ViewState::slope = slope;
    ViewState::perspective = perspective;
    calcViewProjection();
    for (auto _ : state) {
        fakeNow += 50;
        frame->Quant();
        xt_event_pump();
        if (xtPresentFunction)
            xtPresentFunction();
    }
    state.counters["pace_ratio"] = benchmark::Counter(static_cast<double>(state.iterations()) * 0.05,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SampleFrameFlat(benchmark::State& state) { runFrames(state, 0, 0, 0); }
void BM_SampleFrameTurned(benchmark::State& state) { runFrames(state, 700, 0, 0); }
void BM_SampleFramePerspective(benchmark::State& state) { runFrames(state, 300, -350, 1); }
BENCHMARK(BM_SampleFrameFlat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SampleFrameTurned)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SampleFramePerspective)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Benchmark of the whole game frame on the sample world, reached through the real start-up, the main menu ("New
// game"), the loading steps and the first town (left by its exit): the game frame object's step (world quant,
// terrain, objects, the interface's driving panel with its radar) and the present of the frame, in each of the
// three views (flat, turned, perspective). The frame pace of the main loop is 50 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "fixtures/key_press.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "game/flow/game_rto.h"
#include "game/view/game_view.h"
#include "interface/fnc_menu.h"
#include "menus/iscreen_game.h"
#include "core/view_state.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xgame.h"
#include "lib/zurur/xrto.h"

namespace {

// Time passes only when the program waits: no real sleeps while the loading steps fade the palette.
int fakeNow = 1000;
int fakeTicks() { return fakeNow; }
void fakeDelay(int ms) { fakeNow += ms > 0 ? ms : 1; }

// Return every 30 passes while the main menu runs ("New game" is selected when it starts); the first town is left
// by its exit's key.
int menuPasses = 0;
void pressReturnInTheMenu() {
    if (!iscreen_running || iscreen_in_town || ++menuPasses % 30 != 0)
        return;
    fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
}

// The function menus' views of a frame, counted by kind (1 is the radar) on their way to the interface's own.
fncMenuViewFn interfaceMenuView = nullptr;
int radarViews = 0, menuViews = 0;
void countedMenuView(int function, int x, int y, int w, int h) {
    ++menuViews;
    if (function == 1)
        ++radarViews;
    interfaceMenuView(function, x, y, w, h);
}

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
    xt_add_quant_function(pressReturnInTheMenu, 29002);
    fixtures::leaveTownsByExit();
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
    // The driving panel's function menus draw through the view function: each call is counted.
    if (!fncMenuView)
        std::abort();
    interfaceMenuView = fncMenuView;
    fncMenuView = countedMenuView;
    return frame;
}

void runFrames(benchmark::State& state, int turn, int slope, int perspective) {
    XRuntimeObject* frame = gameFrameObject();
    ViewState::turn = turn;
    ViewState::slope = slope;
    ViewState::perspective = perspective;
    calcViewProjection();
    radarViews = menuViews = 0;
    for (auto _ : state) {
        fakeNow += 50;
        frame->Quant();
        xt_event_pump();
        if (xtPresentFunction)
            xtPresentFunction();
    }
    // Radar and function-menu draws per frame: the interface's part is in the measured frame.
    state.counters["radar"] = benchmark::Counter(radarViews, benchmark::Counter::kAvgIterations);
    state.counters["menu_views"] = benchmark::Counter(menuViews, benchmark::Counter::kAvgIterations);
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

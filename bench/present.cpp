// Benchmark of the present path: the 800x600 8-bit frame through the palette into the window.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"

namespace {

void openScreen() {
    if (xgrScreen.flags & XGR_INIT)
        return;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    xgrScreen.init(800, 600, 1);
    unsigned char pal[768];
    for (int i = 0; i < 768; ++i)
        pal[i] = static_cast<unsigned char>((i * 7) % 64);
    xgrScreen.setpal(pal, 0, 256);
    for (int y = 0; y < xgrScreen.ysize; ++y)
        for (int x = 0; x < xgrScreen.xsize; ++x)
            xgrScreen.line(y)[x] = static_cast<unsigned char>(x ^ y);
}

// The palette conversion alone (what the flush does into the locked texture).
void BM_ConvertFrame(benchmark::State& state) {
    openScreen();
    std::vector<Uint32> out(800 * 600);
    for (auto _ : state) {
        xgrScreen.convert_frame(out.data(), 800 * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_ConvertFrame)->Unit(benchmark::kMicrosecond);

// Lock, convert and unlock the streaming texture: the frame-dependent part of every flush.
void BM_TextureUpload(benchmark::State& state) {
    openScreen();
    for (auto _ : state) {
        void* pixels = nullptr;
        int pitch = 0;
        SDL_LockTexture(xgrScreen.sdlTexture, nullptr, &pixels, &pitch);
        xgrScreen.convert_frame(static_cast<Uint32*>(pixels), pitch);
        SDL_UnlockTexture(xgrScreen.sdlTexture);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TextureUpload)->Unit(benchmark::kMicrosecond);

// The whole flush with the cursor: save, draw, the frame through the palette into the window (software renderer,
// a window of the frame's size: written straight into the window's pixels), present, restore.
void BM_Flush(benchmark::State& state) {
    openScreen();
    xgrMouse.init(400, 300, 0, 0, 1, nullptr);
    for (auto _ : state)
        xgrScreen.flush();
}
BENCHMARK(BM_Flush)->Unit(benchmark::kMicrosecond);

// The same flush through the texture, as with a hardware renderer, the full screen or a window of another size:
// convert into the locked texture, clear the renderer, draw the texture, present.
void BM_FlushThroughTheTexture(benchmark::State& state) {
    openScreen();
    xgrMouse.init(400, 300, 0, 0, 1, nullptr);
    xgrWindowDirectOn = false;
    for (auto _ : state)
        xgrScreen.flush();
    xgrWindowDirectOn = true;
}
BENCHMARK(BM_FlushThroughTheTexture)->Unit(benchmark::kMicrosecond);

}  // namespace

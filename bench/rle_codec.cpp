// Benchmark of the byte RLE codec on terrain-like frames (the mobile pieces' frames, the menus' relief).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "terrain/rle.h"

namespace {

// A 256 x 256 height frame: flat stretches broken by rolling slopes, so runs and literals alternate.
std::vector<unsigned char> terrainFrame() {
    std::vector<unsigned char> frame(256 * 256);
    uint32_t s = 12345;
    for (int y = 0; y < 256; ++y) {
        int h = 80;
        for (int x = 0; x < 256; ++x) {
            // Unsigned arithmetic wraps, so the sequence is the same on every run; it advances on
            // flat tiles too.
            s = s * 1103515245u + 12345u;
            // Tiles of 32 by 32 alternate like a chessboard: at y = 10, x = 40 gives 1 + 0, a
            // slope with steps of -2 to 2, and x = 70 gives 2 + 0, which keeps the height.
            if (((x >> 5) + (y >> 5)) & 1)
                h += static_cast<int>((s >> 16) % 5) - 2;
            // Only the stored byte is clamped; h itself may run past 0 or 255 and has to come back
            // first.
            frame[y * 256 + x] = static_cast<unsigned char>(h < 0 ? 0 : h > 255 ? 255 : h);
        }
    }
    return frame;
}

void BM_RleEncodeFrame(benchmark::State& state) {
    std::vector<unsigned char> frame = terrainFrame();
    for (auto _ : state) {
        unsigned char* packed = nullptr;
        int n = rleEncode(frame.data(), static_cast<int>(frame.size()), &packed);
        benchmark::DoNotOptimize(n);
        // The encoder hands over a new buffer each time, so allocation and release are part of the
        // measured time.
        delete[] packed;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size()));
}
BENCHMARK(BM_RleEncodeFrame);

void BM_RleDecodeFrame(benchmark::State& state) {
    std::vector<unsigned char> frame = terrainFrame();
    unsigned char* packed = nullptr;
    // Packed once outside the loop, so only decoding is timed.
    int n = rleEncode(frame.data(), static_cast<int>(frame.size()), &packed);
    std::vector<unsigned char> out(frame.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(rleDecode(out.data(), static_cast<int>(out.size()), packed, n));
        benchmark::ClobberMemory();
    }
    delete[] packed;
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size()));
}
BENCHMARK(BM_RleDecodeFrame);

}  // namespace

// Benchmark of the radar's draw: a 176 x 96 window over a 256 x 128 map picture at the picture's seam, with
// twenty markers of every kind, into an 800 x 600 frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "fixtures/memory_frame.h"
#include "interface/aci_radar.h"

namespace {

struct Marker {
    int code, x, y;
};
std::vector<Marker> markers;
size_t markerIndex = 0;

int nextMarker(int* x, int* y) {
    if (markerIndex >= markers.size()) {
        markerIndex = 0;
        return 255;
    }
    const Marker& m = markers[markerIndex++];
    *x = m.x;
    *y = m.y;
    return m.code;
}

void BM_RadarDraw(benchmark::State& state) {
    constexpr int W = 256, H = 128;
    std::vector<uint8_t> pixels(W * H);
    for (int i = 0; i < W * H; ++i)
        pixels[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7 % 251);
    const aciRadarPicture picture{pixels.data(), W, H, 10};
    markers.clear();
    const int codes[] = {1, 3, 4, 5, 6, 7, 8, 9, 10, 0};
    for (int k = 0; k < 20; ++k)
        markers.push_back({codes[k % 10], (k * 97) % 2048, (k * 53) % 1024});
    fixtures::MemoryFrame frame{800, 600, 0};
    int cameraX = 0;
    for (auto _ : state) {
        cameraX = (cameraX + 8) & 2047;  // the window moves across the seam
        aciDrawRadar(picture, cameraX, 512, 612, 494, 176, 96, nextMarker);
        benchmark::DoNotOptimize(frame.at(700, 540));
    }
}
BENCHMARK(BM_RadarDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

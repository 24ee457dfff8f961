// Mixing cost: 32 looping, pitched sources rendered for one second of 44100 Hz stereo output.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "lib/xsound/mixer.h"

namespace {

std::vector<int16_t> tone(double hz, int rate, int frames, int channels) {
    std::vector<int16_t> v;
    for (int i = 0; i < frames; i++)
        for (int c = 0; c < channels; c++)
            v.push_back(int16_t(8000 * std::sin(6.283185307179586 * hz * i / rate)));
    return v;
}

void BM_Mix32PitchedLoopsOneSecond(benchmark::State& state) {
    constexpr int OutRate = 44100;
    std::vector<XSoundSample> samples(XMixer::MaxSources);
    XMixer mixer(OutRate);
    for (int i = 0; i < XMixer::MaxSources; i++) {
        XSoundSample& s = samples[i];
        char name[16];
        std::snprintf(name, sizeof name, "s%d", i);
        s.name = name;
        s.channels = i % 4 == 3 ? 2 : 1;                  // a few stereo recordings among mono ones
        s.rate = i % 2 ? 22050 : 44100;
        s.pcm = tone(200 + 37 * i, s.rate, 7919 + 13 * i, s.channels);   // short loops wrap often
        s.pitch = float(0.5 + 1.5 * i / XMixer::MaxSources);             // 0.5 .. 2
        s.gain = 0.1f;
        mixer.play(&s, float(i % 5) * 0.5f - 1.0f, 1.0f, true);
    }
    std::vector<int16_t> out(size_t(XMixer::Period) * 2);
    for (auto _ : state) {
        for (int done = 0; done < OutRate; done += XMixer::Period) {
            int n = OutRate - done < XMixer::Period ? OutRate - done : XMixer::Period;
            mixer.render(out.data(), n);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // One iteration is one second of sound: the real-time factor is 1 s over the time per iteration.
    state.counters["realtime_x"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix32PitchedLoopsOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

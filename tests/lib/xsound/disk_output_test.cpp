// End to end through SDL's disk audio driver: a played tone lands in the output file at its level and side.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/tempdir.h"
#include "fixtures/wav_writer.h"
#include "lib/xsound/xsound.h"

namespace {

constexpr int Rate = 44100;

// Follows the growing output file: finds the first frame with a nonzero sample and counts the whole frames
// written since, reading only what is new at each call.
class ToneWatch {
public:
    explicit ToneWatch(std::string path) : path(std::move(path)) {}
    long framesSinceTone() {
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fseek(f, scanned * 4, SEEK_SET);
            unsigned char block[4 * 4096];
            size_t got;
            while ((got = std::fread(block, 1, sizeof block, f)) >= 4) {
                size_t frames = got / 4;
                for (size_t i = 0; first < 0 && i < frames; ++i)
                    if (block[4 * i] | block[4 * i + 1] | block[4 * i + 2] | block[4 * i + 3])
                        first = scanned + long(i);
                scanned += long(frames);
                std::fseek(f, scanned * 4, SEEK_SET);
            }
            std::fclose(f);
        }
        return first < 0 ? 0 : scanned - first;
    }

private:
    std::string path;
    long scanned = 0;  // whole frames looked at
    long first = -1;   // the tone's first frame, -1 until found
};

struct SideCase {
    const char* what;
    int pan;           // XSoundSetPan value
    int gain;          // XSoundSetGain value (256 = as recorded)
    double left;       // expected level of each side relative to the tone
    double right;
};

class DiskOutput : public ::testing::TestWithParam<SideCase> {};

TEST_P(DiskOutput, ToneAppearsAtTheExpectedLevelAndSide) {
    const SideCase& c = GetParam();
    fixtures::TempDir dir;
    const std::string wav = dir.file("tone.wav"), out = dir.file("out.raw");
    const std::vector<int16_t> tone = fixtures::sineTone(441, 20000, Rate, Rate, 1);   // 100 whole periods
    fixtures::writeWav(wav, tone, Rate, 1, 16);

    fixtures::ChildResult r = fixtures::runInChild([&] {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        if (!XSoundInit(Rate)) {
            std::printf("no device: %s\n", SDL_GetError());
            std::exit(2);
        }
        XSoundSample* s = nullptr;
        XSoundLoad(wav.c_str(), &s);
        if (!s)
            std::exit(3);
        XSoundSetGain(s, c.gain);
        XSoundSetPan(3, c.pan);
        XSoundPlay(s, 3, 1, 0, XSoundFlagLoop);
        // The disk driver writes silence as fast as it can until the tone starts: wait until two seconds of
        // output follow the tone's first frame (or a generous limit on a very busy machine).
        ToneWatch watch(out);
        Uint32 start = SDL_GetTicks();
        while (watch.framesSinceTone() < 2L * Rate && SDL_GetTicks() - start < 120000)
            SDL_Delay(5);
        XSoundFinit();
        XSoundRelease(s);
    });
    ASSERT_EQ(r.exitCode, 0) << r.out;

    std::string raw = fixtures::readFile(out);
    const size_t frames = raw.size() / 4;
    auto at = [&](size_t frame, int side) {
        const auto* p = reinterpret_cast<const unsigned char*>(raw.data()) + frame * 4 + side * 2;
        return int16_t(p[0] | (p[1] << 8));
    };
    // The loudest side carries the tone from its first nonzero frame on, frame for frame; the start is
    // searched over the whole output, however much silence came before it.
    const int side = c.left >= c.right ? 0 : 1;
    const double level = side == 0 ? c.left : c.right, other = side == 0 ? c.right : c.left;
    size_t first = 0;
    while (first < frames && at(first, side) == 0)
        first++;
    ASSERT_LT(first + 3 * size_t(Rate) / 2, frames) << "the tone never started";
    // tone[0] is 0, so the first nonzero frame is tone[1].
    for (size_t i = 1; i < size_t(Rate) + 1000; i++) {
        double expected = tone[i % tone.size()] * (c.gain / 256.0);
        size_t f = first + i - 1;
        ASSERT_NEAR(at(f, side), expected * level, 1.0) << "frame " << i;
        ASSERT_NEAR(at(f, 1 - side), expected * other, 1.0) << "other side, frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DiskOutput,
                         ::testing::Values(SideCase{"left", -10000, 256, 1.0, 0.0},
                                           SideCase{"right at half gain", 10000, 128, 0.0, 1.0},
                                           SideCase{"centre", 0, 256, 1.0, 1.0},
                                           SideCase{"mostly right", 7500, 256, 0.25, 1.0}),
                         [](const ::testing::TestParamInfo<SideCase>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

}  // namespace

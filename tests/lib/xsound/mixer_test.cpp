// The mixer as a pure function: panning, gain, pitch, looping, cancelling, clipping and the music source.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "lib/xsound/mixer.h"

namespace {

// Drives an XMixer directly and compares the interleaved stereo frames it returns with values
// worked out by hand or by lerpAt. Effects are built by makeSample and enter through play(), music
// enters as a VectorStream through music().attach(), and the render() helper pulls both out as one
// mix. The mixer keeps its playing positions between render calls, so the order of play, cancel
// and render inside a test matters, and no mixer is shared between tests. Samples and streams are
// handed over by address, so they are declared before the mixer and outlive it.
constexpr int OutRate = 44100;

// Distinct values that are easy to tell apart: a zig-zag with no repeats inside 50 frames.
std::vector<int16_t> zigzag(int frames, int channels = 1) {
    // Values run from -15000 to 15000 in steps of 300: mono frames 0 to 3 are -15000, -3900, 7200
    // and -12000. One voice at full level therefore stays clear of the 16-bit limits, and channel
    // 1 differs from channel 0 in the same frame, so swapped sides would show.
    std::vector<int16_t> v;
    for (int i = 0; i < frames; i++)
        for (int c = 0; c < channels; c++)
            v.push_back(int16_t(((i * 37 + c * 11) % 101 - 50) * 300));
    return v;
}

// Pitch and gain keep the values a new XSoundSample starts with; tests that do not set them expect
// output at recorded speed and level. The name is the key that cancel() and sounding() look for,
// and several samples may share one.
XSoundSample makeSample(const std::string& name, std::vector<int16_t> pcm, int channels, int rate) {
    XSoundSample s;
    s.name = name;
    s.pcm = std::move(pcm);
    s.channels = channels;
    s.rate = rate;
    return s;
}

// The buffer holds two values per frame, left then right. It is filled with 12345 beforehand so
// that a frame the mixer fails to write is not mistaken for silence.
std::vector<int16_t> render(XMixer& m, int frames) {
    std::vector<int16_t> out(size_t(frames) * 2, 12345);
    m.render(out.data(), frames);
    return out;
}

// The recorded value at a fractional position, joined by a straight line to the next one.
double lerpAt(const std::vector<int16_t>& pcm, int channels, int c, double pos, bool loop) {
    size_t n = pcm.size() / channels;
    // Truncation picks the frame at or before pos. The caller must keep pos below n, because the
    // read of that frame is not bounds-checked.
    size_t i = size_t(pos);
    double f = pos - double(i);
    double a = pcm[i * channels + c];
    // After the last frame the line runs to the first frame of a loop, or to silence for a
    // one-shot: {0, 1000, -3000, 500} at 3.5 gives 500 + (0 - 500) * 0.5 = 250.
    double b = i + 1 < n ? pcm[(i + 1) * channels + c] : (loop ? pcm[c] : 0.0);
    return a + (b - a) * f;
}

// One row of the voice table. Pan leaves the side it points to at full level and lowers the other
// by its distance from the centre: 0.5 gives left 0.5 and right 1.0, -0.25 gives right 0.75, and
// -3.0 acts as -1.0.
struct VoiceCase {
    const char* what;
    int channels;
    int rate;
    float pitch;
    float sampleGain;
    float pan;
    // Sample gain is not part of these two levels, since the test multiplies it in separately;
    // that is why the "sample gain zero" row still says 1.0 on both sides.
    double expectLeft;    // level of the left output relative to the source
    double expectRight;
};

class MixerVoice : public ::testing::TestWithParam<VoiceCase> {};

TEST_P(MixerVoice, EveryFrameHasTheExpectedValue) {
    const VoiceCase& c = GetParam();
    // 400 recorded frames outlast the 100 rendered ones even at a ratio of 2, where the last
    // position is 198, so no row reaches the end of its recording.
    XSoundSample s = makeSample("tone", zigzag(400, c.channels), c.channels, c.rate);
    s.pitch = c.pitch;
    s.gain = c.sampleGain;
    XMixer m(OutRate);
    ASSERT_TRUE(m.play(&s, c.pan, 1.0f, false));
    const int frames = 100;
    std::vector<int16_t> out = render(m, frames);
    // Recorded frames passed per output frame. For 11025 Hz at pitch 1.5 this is 1.5 * 11025 /
    // 44100 = 0.375, so output frame 8 falls exactly on recorded frame 3.
    const double ratio = double(c.pitch) * c.rate / OutRate;
    for (int i = 0; i < frames; i++) {
        double pos = i * ratio;
        double l = lerpAt(s.pcm, c.channels, 0, pos, false) * c.sampleGain * c.expectLeft;
        // channels - 1 is the second channel of a stereo recording and the only channel of a mono
        // one, which thus feeds both sides.
        double r = lerpAt(s.pcm, c.channels, c.channels - 1, pos, false) * c.sampleGain * c.expectRight;
        ASSERT_NEAR(out[2 * i], l, 1.0) << c.what << " left frame " << i;
        ASSERT_NEAR(out[2 * i + 1], r, 1.0) << c.what << " right frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MixerVoice,
    ::testing::Values(VoiceCase{"centre", 1, 44100, 1.0f, 1.0f, 0.0f, 1.0, 1.0},
                      VoiceCase{"full left", 1, 44100, 1.0f, 1.0f, -1.0f, 1.0, 0.0},
                      VoiceCase{"full right", 1, 44100, 1.0f, 1.0f, 1.0f, 0.0, 1.0},
                      VoiceCase{"half right", 1, 44100, 1.0f, 1.0f, 0.5f, 0.5, 1.0},
                      VoiceCase{"quarter left", 1, 44100, 1.0f, 1.0f, -0.25f, 1.0, 0.75},
                      VoiceCase{"pan beyond range is full left", 1, 44100, 1.0f, 1.0f, -3.0f, 1.0, 0.0},
                      VoiceCase{"sample gain half", 1, 44100, 1.0f, 0.5f, 0.0f, 1.0, 1.0},
                      VoiceCase{"sample gain zero", 1, 44100, 1.0f, 0.0f, 0.0f, 1.0, 1.0},
                      VoiceCase{"pitch two skips every other frame", 1, 44100, 2.0f, 1.0f, 0.0f, 1.0, 1.0},
                      VoiceCase{"22050 Hz recording at pitch one", 1, 22050, 1.0f, 1.0f, 0.0f, 1.0, 1.0},
                      VoiceCase{"22050 Hz recording at pitch two", 1, 22050, 2.0f, 1.0f, 0.0f, 1.0, 1.0},
                      VoiceCase{"11025 Hz recording at pitch 1.5", 1, 11025, 1.5f, 1.0f, 0.0f, 1.0, 1.0},
                      VoiceCase{"stereo recording centre", 2, 44100, 1.0f, 1.0f, 0.0f, 1.0, 1.0},
                      VoiceCase{"stereo recording left", 2, 44100, 1.0f, 1.0f, -1.0f, 1.0, 0.0},
                      VoiceCase{"stereo at half speed", 2, 44100, 0.5f, 1.0f, 0.0f, 1.0, 1.0}));

TEST(Mixer, PitchTwoTakesEveryOtherRecordedFrame) {
    // Stated without interpolation: at pitch 2 output frame i is recorded frame 2i.
    XSoundSample s = makeSample("a", zigzag(200), 1, OutRate);
    s.pitch = 2.0f;
    XMixer m(OutRate);
    ASSERT_TRUE(m.play(&s, 0.0f, 1.0f, false));
    std::vector<int16_t> out = render(m, 50);
    for (int i = 0; i < 50; i++)
        EXPECT_EQ(out[2 * i], s.pcm[2 * i]) << i;
}

TEST(Mixer, HalfRateRecordingPlaysAtItsRecordedSpeed) {
    // A 22050 Hz recording on a 44100 Hz output: every recorded frame, then the midpoint to the next.
    XSoundSample s = makeSample("a", {0, 1000, -3000, 500}, 1, 22050);
    XMixer m(OutRate);
    ASSERT_TRUE(m.play(&s, 0.0f, 1.0f, false));
    std::vector<int16_t> out = render(m, 10);
    // The step is half a recorded frame. Output frame 3 is (1000 - 3000) / 2 = -1000, frame 7 at
    // position 3.5 is half of 500, and from position 4.0 on the source is over.
    const int expected[10] = {0, 500, 1000, -1000, -3000, -1250, 500, 250, 0, 0};
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(out[2 * i], expected[i]) << i;
    EXPECT_FALSE(m.sounding("a"));
}

TEST(Mixer, OneShotLastFrameAtAHalfPositionLeansTowardsSilenceWithGainOnTheLeft) {
    // A 22050 Hz one-shot on a 44100 Hz output moves half a recorded frame per output frame; at 3.5 the last
    // frame leans half-way towards silence: 800 / 2 = 400. Full left at gain 0.5 halves every value.
    XSoundSample s = makeSample("last", {1000, -2000, 4000, 800}, 1, 22050);
    XMixer m(OutRate);
    ASSERT_TRUE(m.play(&s, -1.0f, 0.5f, false));
    std::vector<int16_t> out = render(m, 10);
    // Each value is the interpolated one times 0.5: position 2.5 gives (4000 + 800) / 2 = 2400,
    // heard as 1200, and position 3.5 gives 400, heard as 200.
    const int left[10] = {500, -250, -1000, 500, 2000, 1200, 400, 200, 0, 0};
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(out[2 * i], left[i]) << "left frame " << i;
        EXPECT_EQ(out[2 * i + 1], 0) << "right frame " << i;
    }
    EXPECT_FALSE(m.sounding("last"));
    EXPECT_EQ(m.activeSources(), 0);
}

TEST(Mixer, LoopingSourceWrapsAndAOneShotEndsAndFreesItsSlot) {
    XSoundSample looped = makeSample("loop", zigzag(10), 1, OutRate);
    XSoundSample once = makeSample("once", zigzag(10), 1, OutRate);
    XMixer m(OutRate);
    // Opposite full pans keep the two sources apart, so one render shows each of them alone on its
    // own side.
    ASSERT_TRUE(m.play(&looped, -1.0f, 1.0f, true));   // left only
    ASSERT_TRUE(m.play(&once, 1.0f, 1.0f, false));     // right only
    std::vector<int16_t> out = render(m, 35);
    for (int i = 0; i < 35; i++) {
        EXPECT_EQ(out[2 * i], looped.pcm[i % 10]) << "looped frame " << i;
        EXPECT_EQ(out[2 * i + 1], i < 10 ? once.pcm[i] : 0) << "one-shot frame " << i;
    }
    EXPECT_TRUE(m.sounding("loop"));
    EXPECT_FALSE(m.sounding("once"));
    EXPECT_EQ(m.activeSources(), 1);
}

TEST(Mixer, LoopCarriesAcrossRenderCallsAndPeriods) {
    XSoundSample s = makeSample("loop", zigzag(37), 1, OutRate);
    XMixer m(OutRate);
    ASSERT_TRUE(m.play(&s, 0.0f, 1.0f, true));
    std::vector<int16_t> all;
    // A loop of 37 frames does not divide 512 (13 rounds leave 31 frames over), so a position
    // reset at a call or period border would show up as a wrong value. The four calls make 1225
    // frames, a little over 33 rounds.
    for (int frames : {1, 511, 700, 13}) {   // crosses the 512-frame period inside one call too
        std::vector<int16_t> part = render(m, frames);
        all.insert(all.end(), part.begin(), part.end());
    }
    for (size_t i = 0; i < all.size() / 2; i++)
        ASSERT_EQ(all[2 * i], s.pcm[i % 37]) << i;
}

// cancel() goes by the text of the name, so two separate samples called "same" both stop, while
// cancelSample() picks one by its address. The constant levels 1000, 2000 and 4000 make each sum
// tell which sources are still in it.
TEST(Mixer, CancelStopsEverySourceOfThatNameAtOnce) {
    XSoundSample a1 = makeSample("same", std::vector<int16_t>(100, 1000), 1, OutRate);
    XSoundSample a2 = makeSample("same", std::vector<int16_t>(100, 2000), 1, OutRate);
    XSoundSample b = makeSample("other", std::vector<int16_t>(100, 4000), 1, OutRate);
    XMixer m(OutRate);
    ASSERT_TRUE(m.play(&a1, 0.0f, 1.0f, true));
    ASSERT_TRUE(m.play(&a2, 0.0f, 1.0f, true));
    ASSERT_TRUE(m.play(&b, 0.0f, 1.0f, true));
    EXPECT_EQ(render(m, 4)[0], 7000);
    m.cancel("same");
    EXPECT_FALSE(m.sounding("same"));
    EXPECT_TRUE(m.sounding("other"));
    std::vector<int16_t> out = render(m, 4);
    EXPECT_EQ(out[0], 4000);   // no fade: the very next frame is without them
    m.cancelSample(&b);
    EXPECT_EQ(render(m, 4)[0], 0);
    EXPECT_EQ(m.activeSources(), 0);
}

// The same sample can be started repeatedly, and each start takes its own slot: 32 voices of 100
// add up to 3200. A further play() reports false and leaves the sum alone, and cancel() frees
// slots without a render in between.
TEST(Mixer, AtMostThirtyTwoSourcesSoundAtOnce) {
    XSoundSample s = makeSample("s", std::vector<int16_t>(64, 100), 1, OutRate);
    XMixer m(OutRate);
    for (int i = 0; i < XMixer::MaxSources; i++)
        ASSERT_TRUE(m.play(&s, 0.0f, 1.0f, true)) << i;
    EXPECT_FALSE(m.play(&s, 0.0f, 1.0f, true));
    EXPECT_EQ(render(m, 2)[0], 3200);
    m.cancel("s");
    EXPECT_TRUE(m.play(&s, 0.0f, 1.0f, true));
}

// A refused sample must not occupy a slot, hence the check of the source count as well as the
// return value.
TEST(Mixer, EmptyOrMissingSampleIsNotPlayed) {
    XSoundSample empty = makeSample("e", {}, 1, OutRate);
    XMixer m(OutRate);
    EXPECT_FALSE(m.play(&empty, 0.0f, 1.0f, true));
    EXPECT_FALSE(m.play(nullptr, 0.0f, 1.0f, true));
    EXPECT_EQ(m.activeSources(), 0);
}

TEST(Mixer, SumsClipToSixteenBits) {
    XSoundSample hi = makeSample("hi", std::vector<int16_t>(8, 30000), 1, OutRate);
    XSoundSample lo = makeSample("lo", std::vector<int16_t>(8, -30000), 1, OutRate);
    XMixer m(OutRate);
    ASSERT_TRUE(m.play(&hi, -1.0f, 1.0f, true));
    ASSERT_TRUE(m.play(&hi, -1.0f, 1.0f, true));
    ASSERT_TRUE(m.play(&lo, 1.0f, 1.0f, true));
    ASSERT_TRUE(m.play(&lo, 1.0f, 1.0f, true));
    std::vector<int16_t> out = render(m, 4);
    // Two voices of 30000 sum to 60000 and are held at 32767; the negative pair on the right is
    // held at -32768. A plain narrowing to 16 bits would wrap around instead.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32768);
    // The mixer reads the gain through the sample's address while it sounds, so the sample has to
    // stay alive until it ends or is cancelled. Here two voices at 15000 give 30000.
    hi.gain = 0.5f;   // the gain of a sounding sample takes effect on the next period
    m.cancel("lo");
    out = render(m, 4);
    EXPECT_EQ(out[0], 30000);
    EXPECT_EQ(out[1], 0);
}

TEST(Mixer, ClipRoundsToNearest) {
    // -0.6 and 1.5 separate rounding from truncation, which would give 0 and 1. The values beyond
    // 16 bits must be limited before conversion, as C++ leaves an out-of-range float to integer
    // conversion undefined.
    const float acc[6] = {0.4f, -0.6f, 1.5f, 40000.0f, -40000.0f, -32768.0f};
    int16_t out[6];
    xmixClip(acc, out, 6);
    const int16_t expected[6] = {0, -1, 2, 32767, -32768, -32768};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(out[i], expected[i]) << i;
}

TEST(Mixer, NonPositivePitchNeverRunsWild) {
    XSoundSample s = makeSample("p", zigzag(20), 1, OutRate);
    // NAN fails every ordered comparison, so a check written only as "pitch <= 0" would let it
    // through, and 1e30 would carry a position far past the 20 recorded frames.
    for (float pitch : {0.0f, -2.0f, NAN, 1e30f}) {
        s.pitch = pitch;
        XMixer m(OutRate);
        ASSERT_TRUE(m.play(&s, 0.0f, 1.0f, true));
        // 600 frames go past one 512-frame period. The limit below is zigzag's peak, 50 * 300:
        // interpolation cannot exceed it, so a larger value would have come from outside the
        // recording.
        std::vector<int16_t> out = render(m, 600);
        for (int16_t v : out)
            ASSERT_LE(std::abs(int(v)), 15000) << pitch;
    }
}

// A stream over a PCM vector that hands out `chunk` bytes per read.
class VectorStream : public XSoundStream {
public:
    // rate and channels belong to the base class and tell the mixer how to step through and split
    // the data. Chunk sizes in the tests are in bytes, so 6 means three mono frames.
    VectorStream(std::vector<int16_t> pcm, int r, int ch, size_t chunkBytes = 64)
        : data(std::move(pcm)), chunk(chunkBytes) {
        rate = r;
        channels = ch;
    }
    bool rewind() override {
        // Counted before the failure check, so refused attempts are visible to the tests too.
        rewinds++;
        if (failRewind)
            return false;
        pos = 0;
        return true;
    }
    bool read(std::vector<uint8_t>& buffer, unsigned hint) override {
        if (throwOnRead)
            throw std::runtime_error("broken");
        reads++;
        maxHint = hint > maxHint ? hint : maxHint;
        size_t bytes = data.size() * 2 - pos;
        // A read is limited by what is left, by the chunk and by the mixer's hint. Ten mono frames
        // with a chunk of 6 arrive as 6, 6, 6 and 2 bytes.
        size_t n = std::min<size_t>({bytes, chunk, hint});
        // The end of the data is an empty buffer together with false; the last bytes themselves
        // still come with true.
        if (n == 0) {
            buffer.clear();
            return false;
        }
        buffer.resize(n);
        const auto* raw = reinterpret_cast<const uint8_t*>(data.data());
        std::copy(raw + pos, raw + pos + n, buffer.begin());
        pos += n;
        return true;
    }

    std::vector<int16_t> data;
    size_t chunk;
    size_t pos = 0;
    int rewinds = 0;
    int reads = 0;
    unsigned maxHint = 0;
    bool failRewind = false;
    bool throwOnRead = false;
};

TEST(MixerMusic, SameRateStereoStreamPassesThroughAtItsVolume) {
    VectorStream st(zigzag(300, 2), OutRate, 2);
    XMixer m(OutRate);
    m.music().attach(&st, -1, false);
    m.music().volume = 0.5f;
    std::vector<int16_t> out = render(m, 300);
    for (int i = 0; i < 600; i++)
        ASSERT_NEAR(out[i], st.data[i] * 0.5, 0.5) << i;
    EXPECT_LE(st.maxHint, XMixMusic::ReadHint);
}

TEST(MixerMusic, MonoHalfRateStreamIsSpreadToBothSidesAndResampled) {
    // With one frame per read, each midpoint needs a frame from the following read, so the mixer
    // has to carry the current frame across reads.
    VectorStream st({0, 1000, -3000, 500, 800, 800}, 22050, 1, 2);   // one frame per read
    XMixer m(OutRate);
    m.music().attach(&st, -1, false);
    std::vector<int16_t> out = render(m, 14);
    // Each recorded frame, then the midpoint to the next; after the last one a step towards silence.
    const int expected[14] = {0, 500, 1000, -1000, -3000, -1250, 500, 650, 800, 800, 800, 400, 0, 0};
    for (int i = 0; i < 14; i++) {
        EXPECT_EQ(out[2 * i], expected[i]) << i;
        EXPECT_EQ(out[2 * i + 1], expected[i]) << i;
    }
    EXPECT_TRUE(m.music().ended);
}

TEST(MixerMusic, DoubleRateStreamTakesEveryOtherFrame) {
    // Chunks of three frames against a step of two make the position cross read borders at
    // changing offsets.
    VectorStream st(zigzag(100), 88200, 1, 6);
    XMixer m(OutRate);
    m.music().attach(&st, -1, false);
    std::vector<int16_t> out = render(m, 40);
    for (int i = 0; i < 40; i++)
        EXPECT_EQ(out[2 * i], st.data[2 * i]) << i;
}

TEST(MixerMusic, LoopingTrackRewindsAndGoesOnSeamlessly) {
    VectorStream st(zigzag(10), OutRate, 1, 6);
    XMixer m(OutRate);
    m.music().attach(&st, -1, true);
    std::vector<int16_t> out = render(m, 45);
    for (int i = 0; i < 45; i++)
        EXPECT_EQ(out[2 * i], st.data[i % 10]) << i;
    // 45 frames of a 10-frame track pass its end at 10, 20, 30 and 40, which makes four rewinds.
    EXPECT_EQ(st.rewinds, 4);
    EXPECT_FALSE(m.music().ended);
}

TEST(MixerMusic, TrackWithoutLoopEndsAfterItsLastFrame) {
    VectorStream st(zigzag(10), OutRate, 1);
    XMixer m(OutRate);
    m.music().attach(&st, -1, false);
    std::vector<int16_t> out = render(m, 20);
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(out[2 * i], i < 10 ? st.data[i] : 0) << i;
    EXPECT_TRUE(m.music().ended);
    EXPECT_EQ(st.rewinds, 0);
}

TEST(MixerMusic, FailedRewindEndsTheTrackQuietly) {
    VectorStream st(zigzag(10), OutRate, 1);
    st.failRewind = true;
    XMixer m(OutRate);
    m.music().attach(&st, -1, true);
    std::vector<int16_t> out = render(m, 20);
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(out[2 * i], i < 10 ? st.data[i] : 0) << i;
    EXPECT_TRUE(m.music().ended);
    // Exactly one attempt: the ten silent frames after the failure must not ask for a rewind
    // again.
    EXPECT_EQ(st.rewinds, 1);
}

// Rewinding succeeds here but still yields no data, so the mixer must give up when a rewind brings
// nothing; retrying until data came would never let render() return.
TEST(MixerMusic, EmptyLoopingTrackDoesNotSpin) {
    VectorStream st({}, OutRate, 2);
    XMixer m(OutRate);
    m.music().attach(&st, -1, true);
    std::vector<int16_t> out = render(m, 8);
    EXPECT_TRUE(m.music().ended);
    EXPECT_LE(st.rewinds, 1);
    for (int16_t v : out)
        EXPECT_EQ(v, 0);
}

TEST(MixerMusic, StreamThatThrowsEndsWithoutEscaping) {
    VectorStream st(zigzag(10), OutRate, 1);
    st.throwOnRead = true;
    XMixer m(OutRate);
    // Looping is on, so the track must end because of the exception and not be rewound and tried
    // again.
    m.music().attach(&st, -1, true);
    std::vector<int16_t> out;
    EXPECT_NO_THROW(out = render(m, 8));
    EXPECT_TRUE(m.music().ended);
}

TEST(MixerMusic, MusicAndEffectsAddUp) {
    VectorStream st(std::vector<int16_t>(200, 1000), OutRate, 1);
    XSoundSample s = makeSample("fx", std::vector<int16_t>(50, 300), 1, OutRate);
    XMixer m(OutRate);
    m.music().attach(&st, -1, false);
    ASSERT_TRUE(m.play(&s, -1.0f, 1.0f, true));
    std::vector<int16_t> out = render(m, 10);
    // The mono stream reaches both sides at 1000, while the effect, panned full left, adds its 300
    // only there.
    EXPECT_EQ(out[0], 1300);
    EXPECT_EQ(out[1], 1000);
}

TEST(MixerMusic, FourAndSixChannelStreamsTakeFrontLeftAndRight) {
    // 4 channels: FL FR RL RR; 6 channels: FL C FR RL RR LFE.
    VectorStream four({100, 200, 300, 400, 100, 200, 300, 400}, OutRate, 4);
    // The right side comes from the third value, 300, because the centre channel sits between the
    // front pair; taking the second value, as with four channels, would give 200.
    VectorStream six({100, 200, 300, 400, 500, 600, 100, 200, 300, 400, 500, 600}, OutRate, 6);
    for (auto [st, l, r] : {std::tuple{&four, 100, 200}, std::tuple{&six, 100, 300}}) {
        XMixer m(OutRate);
        m.music().attach(st, -1, false);
        std::vector<int16_t> out = render(m, 1);
        EXPECT_EQ(out[0], l);
        EXPECT_EQ(out[1], r);
    }
}

}  // namespace

// OggStream: format, reads with and without a size, end of stream, rewind, failures, and playing through the mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/ogg_writer.h"
#include "fixtures/tempdir.h"
#include "lib/xsound/oggstream.h"
#include "lib/xsound/xsound.h"

namespace {

// Encodes short sine tones to Ogg Vorbis files in a temporary directory, then checks what
// OggStream decodes from them. The plain tests call read and rewind on the stream directly and
// look at raw little-endian 16-bit bytes. The tests on the derived fixture hand the stream to the
// sound context and look at mixed stereo output instead. That fixture has to open the context
// first, and pauses its device so that the test's own render calls decide how far the track has
// moved.
class OggStreamTest : public ::testing::Test {
protected:
    // `frames` counts sample frames, not samples, so a stereo track holds twice as many values.
    // The tone is written at half of full scale, and the level checks below are computed from that
    // 0.5.
    std::string makeTrack(const std::string& name, int rate, int channels, int frames, double hz = 440) {
        std::string path = dir.file(name);
        fixtures::writeOggVorbis(path, fixtures::sineToneFloat(hz, 0.5, rate, frames, channels), rate, channels);
        return path;
    }
    // Every byte of the track, read with `hint`-sized reads.
    static std::vector<uint8_t> readAll(OggStream& s, unsigned hint, int* reads = nullptr) {
        std::vector<uint8_t> all, buf;
        int n = 0;
        // A false return marks the end of the stream, so the bytes of each successful read are
        // appended before the next call reuses `buf`.
        while (s.read(buf, hint)) {
            all.insert(all.end(), buf.begin(), buf.end());
            // The cap keeps a stream that never ends from hanging the test. Leaving through it
            // also fails the check below, because `buf` still holds the last read.
            if (++n > 100000)
                break;
        }
        EXPECT_TRUE(buf.empty());
        if (reads)
            *reads = n;
        return all;
    }

    // Google Test builds a new fixture for each test, so tracks of the same name in two tests do
    // not meet. Members are destroyed after TearDown, so the directory outlives the sound context.
    fixtures::TempDir dir;
};

TEST_F(OggStreamTest, FormatComesFromTheFile) {
    const struct { int rate; int channels; } cases[] = {{22050, 1}, {44100, 2}, {11025, 1}, {48000, 2}};
    for (const auto& c : cases) {
        std::string path = makeTrack("t.ogg", c.rate, c.channels, 2000);
        // The stream is destroyed at the end of each pass, before the next pass writes t.ogg
        // again.
        OggStream s(path);
        EXPECT_EQ(s.rate, c.rate);
        EXPECT_EQ(s.channels, c.channels);
        EXPECT_EQ(s.format, XSoundStream::SampleFormat::S16LE);
    }
}

TEST_F(OggStreamTest, ReadsAreBoundedByTheHintOr44100Bytes) {
    std::string path = makeTrack("t.ogg", 44100, 2, 44100);
    // A hint of 0 selects the default limit of 44100 bytes. The track decodes to 44100 * 4 =
    // 176400 bytes, so the 400000 case asks for more than there is.
    const struct { unsigned hint; size_t limit; } cases[] = {{0, 44100}, {100, 100}, {4096, 4096}, {400000, 400000}};
    for (const auto& c : cases) {
        OggStream s(path);
        std::vector<uint8_t> buf;
        bool any = false;
        for (int i = 0; i < 20 && s.read(buf, c.hint); i++) {
            any = true;
            EXPECT_GT(buf.size(), 0u);
            EXPECT_LE(buf.size(), c.limit) << c.hint;
            EXPECT_EQ(buf.size() % 4, 0u);   // whole stereo 16-bit frames
        }
        // Without this check a stream that gives nothing would pass, since the loop body and its
        // checks would not run.
        EXPECT_TRUE(any) << c.hint;
    }
}

TEST_F(OggStreamTest, WholeTrackDecodesToTheWrittenToneThenEnds) {
    const int frames = 11025;
    std::string path = makeTrack("t.ogg", 22050, 1, frames, 441);
    OggStream s(path);
    std::vector<uint8_t> all = readAll(s, 0);
    // Mono 16-bit means two bytes a frame: 11025 frames give 22050 bytes. The assertion stops the
    // test here on a mismatch, because the loop below reads bytes in pairs.
    ASSERT_EQ(all.size(), size_t(frames) * 2);
    // The level of a 0.5 sine: rms 0.5 / sqrt(2) of full scale, within the codec's loss.
    double sum = 0;
    for (size_t i = 0; i < all.size(); i += 2) {
        // The low byte comes first, and the cast restores the sign: bytes FF FF make 65535, which
        // becomes -1.
        double v = int16_t(all[i] | (all[i + 1] << 8));
        sum += v * v;
    }
    double rms = std::sqrt(sum / frames);
    // The expected level is about 11585, with 1638 allowed either way. At 441 Hz a cycle takes 50
    // samples, so the track holds 220.5 cycles and no partial half-cycle shifts the average.
    EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0) * 32768, 0.05 * 32768);
    // The buffer starts with three bytes in it, so finding it empty shows that the failed read
    // cleared it.
    std::vector<uint8_t> buf{1, 2, 3};
    EXPECT_FALSE(s.read(buf, 0));   // and stays at the end
    EXPECT_TRUE(buf.empty());
}

TEST_F(OggStreamTest, RewindGivesTheFirstSamplesAgain) {
    std::string path = makeTrack("t.ogg", 22050, 2, 5000);
    OggStream s(path);
    std::vector<uint8_t> first;
    ASSERT_TRUE(s.read(first, 2048));
    // Running to the end first means rewind is tried from the finished state, not just from the
    // middle of the track.
    readAll(s, 2048);
    ASSERT_TRUE(s.rewind());
    std::vector<uint8_t> again;
    ASSERT_TRUE(s.read(again, 2048));
    EXPECT_EQ(again, first);
}

TEST_F(OggStreamTest, MissingFileFailsWithItsTextAndTheReasonOnStderr) {
    // Capturing starts before the constructor, which prints the reason before its exception
    // reaches the handler.
    testing::internal::CaptureStderr();
    try {
        OggStream s(dir.file("none.ogg"));
        ADD_FAILURE() << "constructed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "cannot open file");
    }
    std::string err = testing::internal::GetCapturedStderr();
    // The reason names the file, so a user sees which track is missing.
    EXPECT_EQ(err, "fopen: " + dir.file("none.ogg") + ": No such file or directory\n");
}

TEST_F(OggStreamTest, NotAnOggFileFailsToOpenTheDecoder) {
    // The bodies are an empty file, one that begins like an Ogg page but is too short, and a
    // longer one with no Ogg marker. They must all give the same exception text and message.
    const std::string bodies[] = {"", "OggS but not really", std::string(5000, 'x')};
    for (const std::string& body : bodies) {
        fixtures::writeFile(dir.file("bad.ogg"), body);
        testing::internal::CaptureStderr();
        try {
            OggStream s(dir.file("bad.ogg"));
            ADD_FAILURE() << "constructed";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "ov_open_callbacks failed");
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Cannot decode music file " + dir.file("bad.ogg") + ": not an Ogg Vorbis stream\n");
    }
}

TEST_F(OggStreamTest, TruncatedTrackEndsEarlyWithoutHarm) {
    std::string path = makeTrack("t.ogg", 22050, 1, 22050);
    std::string bytes = fixtures::readFile(path);
    fixtures::writeFile(dir.file("cut.ogg"), bytes.substr(0, bytes.size() / 2));
    // The decoder either refuses a file whose end is missing or stops where the data stops.
    try {
        OggStream s(dir.file("cut.ogg"));
        std::vector<uint8_t> all = readAll(s, 0);
        // The full track would be 22050 frames of two bytes, 44100 in all, so half the file has to
        // give less than that.
        EXPECT_LT(all.size(), 22050u * 2);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ov_open_callbacks failed");
    }
}

// Through the context: the mixer pulls the stream on its own and the track loops or ends.
class OggThroughContext : public OggStreamTest {
protected:
    void SetUp() override {
        ASSERT_EQ(XSoundInit(44100), 1);
        ctx = XSoundGetContext();
        // With the device running, its thread would pull frames too, and the frame counts in these
        // tests would no longer hold.
        SDL_PauseAudioDevice(ctx->deviceId(), 1);
    }
    void TearDown() override { XSoundFinit(); }
    std::vector<int16_t> render(int frames) {
        // Output is interleaved stereo: frame i has its left value at 2 * i and its right value at
        // 2 * i + 1.
        std::vector<int16_t> out(size_t(frames) * 2);
        ctx->render(out.data(), frames);
        return out;
    }
    XSoundContext* ctx = nullptr;
};

TEST_F(OggThroughContext, MonoHalfRateTrackPlaysOnBothSidesAndEnds) {
    // 0.25 s at 22050 Hz is 0.25 s of output at 44100 Hz.
    std::string path = makeTrack("t.ogg", 22050, 1, 5512, 441);
    // The track plays under number -1, apart from effect channel 0, which must stay idle.
    ctx->play(-1, std::make_unique<OggStream>(path), false);
    ctx->set_volume(-1, 0.5f);
    EXPECT_TRUE(ctx->playing(-1));
    EXPECT_FALSE(ctx->playing(0));
    std::vector<int16_t> out = render(10000);
    double peak = 0;
    for (size_t i = 0; i < out.size(); i += 2) {
        EXPECT_EQ(out[i], out[i + 1]);
        peak = std::max(peak, std::abs(double(out[i])));
    }
    // A 0.5 tone at volume 0.5 peaks at 0.25 * 32768 = 8192. The 10000 frames rendered so far
    // leave 1024 of the track's 11024.
    EXPECT_NEAR(peak, 0.5 * 0.5 * 32768, 0.06 * 32768);
    EXPECT_TRUE(ctx->playing(-1));
    render(2000);   // 11024 frames of output are the whole track
    EXPECT_FALSE(ctx->playing(-1));
    EXPECT_EQ(render(10)[0], 0);
}

TEST_F(OggThroughContext, LoopingTrackKeepsPlayingAndStopsOnRequest) {
    std::string path = makeTrack("t.ogg", 44100, 2, 3000);
    ctx->play(-1, std::make_unique<OggStream>(path), true);
    // 20000 frames are more than six passes over the 3000-frame track, so it must have started
    // again several times.
    render(20000);
    EXPECT_TRUE(ctx->playing(-1));
    std::vector<int16_t> out = render(3000);
    double peak = 0;
    for (int16_t v : out)
        peak = std::max(peak, std::abs(double(v)));
    EXPECT_GT(peak, 0.4 * 32768);
    ctx->stop(-1);
    EXPECT_FALSE(ctx->playing(-1));
    EXPECT_EQ(render(10)[0], 0);
}

TEST_F(OggThroughContext, NewTrackReplacesThePlayingOne) {
    std::string a = makeTrack("a.ogg", 22050, 1, 20000);
    std::string b = makeTrack("b.ogg", 44100, 2, 20000);
    ctx->play(-1, std::make_unique<OggStream>(a), true);
    render(500);
    // The first track loops and could not have ended by itself. The second differs in rate and
    // channel count, so the replacement changes the source format too.
    ctx->play(-1, std::make_unique<OggStream>(b), false);
    EXPECT_TRUE(ctx->playing(-1));
    render(500);
    ctx->stop(5);   // another number: nothing happens
    EXPECT_TRUE(ctx->playing(-1));
}

TEST_F(OggThroughContext, StreamReadOnTheMainThreadTakesTheLockWithoutDeadlock) {
    SDL_PauseAudioDevice(ctx->deviceId(), 0);   // the audio thread runs while the main thread reads
    std::string path = makeTrack("t.ogg", 22050, 1, 20000);
    OggStream s(path);
    // 20000 mono frames make 40000 bytes. This stream is never handed to the context, so the audio
    // thread takes none of its data; a deadlock would show as a hang here.
    EXPECT_EQ(readAll(s, 0).size(), 40000u);
}

}  // namespace

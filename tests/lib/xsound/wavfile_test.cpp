// WAV decoding: every supported layout converts to the expected 16-bit frames; broken files are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixtures/wav_writer.h"
#include "lib/xsound/wavfile.h"

namespace {

// Builds WAV files in memory with the writer fixture, decodes them with xsoundDecodeWav and
// compares the samples, channel count and rate. Valid layouts run as one parametrised test. Most
// other tests take a valid image and change a few bytes at fixed offsets, so they depend on the
// writer's 44-byte header: the RIFF part up to 12, the fmt chunk up to 36, then the data chunk
// header.
struct Layout {
    int bits;
    int channels;
    int rate;
};

class WavLayouts : public ::testing::TestWithParam<Layout> {};

TEST_P(WavLayouts, DecodesToSixteenBitFramesAtTheFileRate) {
    const Layout& l = GetParam();
    // A stereo tone is put on one side, so swapped or merged channels would show in the
    // comparison. The odd count of 301 frames also gives 8-bit mono an odd number of data bytes.
    std::vector<int16_t> pcm = fixtures::sineTone(440, 25000, l.rate, 301, l.channels, l.channels == 2 ? 0 : -1);
    std::vector<unsigned char> bytes = fixtures::wavBytes(pcm, l.rate, l.channels, l.bits);
    XSoundPcm out;
    ASSERT_TRUE(xsoundDecodeWav(bytes.data(), bytes.size(), out));
    EXPECT_EQ(out.channels, l.channels);
    EXPECT_EQ(out.rate, l.rate);
    EXPECT_EQ(out.frames(), 301u);
    // `frames()` counts per channel while `pcm` holds every value, so 301 stereo frames are 602
    // entries. The assertion also keeps the loop's index inside `out.pcm`.
    ASSERT_EQ(out.pcm.size(), pcm.size());
    for (size_t i = 0; i < pcm.size(); i++)
        ASSERT_EQ(out.pcm[i], l.bits == 8 ? fixtures::through8Bit(pcm[i]) : pcm[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, WavLayouts,
                         ::testing::Values(Layout{16, 1, 22050}, Layout{16, 2, 44100}, Layout{8, 1, 11025},
                                           Layout{8, 2, 22050}, Layout{16, 1, 8000}, Layout{8, 1, 48000}));

TEST(WavDecode, EightBitExtremesMapToTheFullRange) {
    std::vector<unsigned char> bytes = fixtures::wavBytes({0, 0, 0}, 8000, 1, 8);
    unsigned char* data = bytes.data() + 44;
    // 8-bit WAV samples are unsigned with 128 as silence, so each becomes (v - 128) * 256. 0 gives
    // -32768 and 255 gives 32512, which is why the top value stays short of 32767.
    data[0] = 0;
    data[1] = 128;
    data[2] = 255;
    XSoundPcm out;
    ASSERT_TRUE(xsoundDecodeWav(bytes.data(), bytes.size(), out));
    EXPECT_EQ(out.pcm, (std::vector<int16_t>{-32768, 0, 127 * 256}));
}

// Byte offsets in the writer's 44-byte header.
constexpr size_t FormatTag = 20, Channels = 22, RateAt = 24, Bits = 34, DataSize = 40;

// Stores the low byte first, as WAV fields require: 0x1234 becomes 34 12. `at + 1` must lie inside
// the vector, since nothing checks it.
void put16(std::vector<unsigned char>& b, size_t at, unsigned v) {
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
// Writes the low half first, so 0x7FFFFFF0 is stored as F0 FF FF 7F.
void put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

TEST(WavDecode, RefusesWhatItCannotPlay) {
    const std::vector<unsigned char> good = fixtures::wavBytes({1, 2, 3, 4}, 22050, 1, 16);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    // Thirty bytes end inside the fmt chunk's body, which runs from 20 to 36.
    cases.push_back({"header cut short", std::vector<unsigned char>(good.begin(), good.begin() + 30)});
    // Each edit starts from a fresh copy of the valid file, so a refusal comes from that one
    // change.
    auto edit = [&](const char* what, auto fn) {
        std::vector<unsigned char> b = good;
        fn(b);
        cases.push_back({what, b});
    };
    edit("not RIFF", [](auto& b) { b[3] = 'X'; });
    edit("not WAVE", [](auto& b) { b[8] = 'X'; });
    edit("float samples", [](auto& b) { put16(b, FormatTag, 3); });
    edit("compressed", [](auto& b) { put16(b, FormatTag, 2); });
    edit("24 bits", [](auto& b) { put16(b, Bits, 24); });
    edit("no channels", [](auto& b) { put16(b, Channels, 0); });
    edit("six channels", [](auto& b) { put16(b, Channels, 6); });
    edit("rate zero", [](auto& b) { put32(b, RateAt, 0); });
    edit("absurd rate", [](auto& b) { put32(b, RateAt, 0xFFFFFFFF); });
    // The size field and the bytes are both removed, so neither suggests that there is sound to
    // play.
    edit("empty data", [](auto& b) {
        put32(b, DataSize, 0);
        b.resize(44);
    });
    // Offset 36 is the first letter of the data chunk's name and offset 12 that of the fmt
    // chunk's. Spoiling it turns the chunk into an unknown one.
    edit("no data chunk", [](auto& b) { b[36] = 'x'; });
    edit("no fmt chunk", [](auto& b) { b[12] = 'x'; });
    // One byte is less than a 16-bit mono frame, so no whole frame is left and the file is
    // refused.
    edit("half a frame", [](auto& b) {
        put32(b, DataSize, 1);
        b.resize(45);
    });
    for (const Case& c : cases) {
        XSoundPcm out;
        // The preset 9 shows that a failed decode resets the result rather than leaving it as it
        // was.
        out.channels = 9;
        EXPECT_FALSE(xsoundDecodeWav(c.bytes.data(), c.bytes.size(), out)) << c.what;
        EXPECT_TRUE(out.pcm.empty()) << c.what;
        EXPECT_EQ(out.channels, 0) << c.what;
    }
}

TEST(WavDecode, DataSizeBeyondTheFileKeepsOnlyWhatIsThere) {
    std::vector<unsigned char> b = fixtures::wavBytes({10, 20, 30, 40, 50}, 22050, 1, 16);
    put32(b, DataSize, 0x7FFFFFF0);
    // Five samples take 10 bytes and 9 remain, so four whole frames survive. The declared size is
    // far larger and must not be used as the read length.
    b.resize(b.size() - 1);   // and the last frame is cut in half
    XSoundPcm out;
    ASSERT_TRUE(xsoundDecodeWav(b.data(), b.size(), out));
    EXPECT_EQ(out.pcm, (std::vector<int16_t>{10, 20, 30, 40}));
}

TEST(WavDecode, SkipsOtherChunksIncludingOddSizedOnes) {
    std::vector<unsigned char> good = fixtures::wavBytes({-5, 7, -9}, 22050, 1, 16);
    // RIFF header, then an odd-sized "LIST" chunk (padded to even), then the writer's chunks.
    std::vector<unsigned char> b(good.begin(), good.begin() + 12);
    // The size field says 3, and the final zero is padding outside that count. A reader that moved
    // on by 3 instead of 4 would miss the start of the fmt chunk.
    const unsigned char list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    b.insert(b.end(), list, list + sizeof list);
    // The size in the RIFF header is copied unchanged, without the 12 added bytes, and the decode
    // must still succeed.
    b.insert(b.end(), good.begin() + 12, good.end());
    XSoundPcm out;
    ASSERT_TRUE(xsoundDecodeWav(b.data(), b.size(), out));
    EXPECT_EQ(out.pcm, (std::vector<int16_t>{-5, 7, -9}));
}

TEST(WavDecode, ExtensibleFormatWithPcmSubformat) {
    std::vector<unsigned char> good = fixtures::wavBytes({100, -100, 200, -200}, 44100, 2, 16);
    // Rebuild the fmt chunk as the 40-byte extensible form.
    std::vector<unsigned char> b(good.begin(), good.begin() + 12);
    std::vector<unsigned char> fmt(good.begin() + 12, good.begin() + 36);
    // The old body of 16 bytes plus the 24 added below make 40.
    put32(fmt, 4, 40);
    put16(fmt, 8, 0xFFFE);
    std::vector<unsigned char> ext(24, 0);
    ext[0] = 22;          // extra size
    ext[2] = 16;          // valid bits
    ext[8] = 1;           // sub-format PCM
    fmt.insert(fmt.end(), ext.begin(), ext.end());
    b.insert(b.end(), fmt.begin(), fmt.end());
    b.insert(b.end(), good.begin() + 36, good.end());
    XSoundPcm out;
    ASSERT_TRUE(xsoundDecodeWav(b.data(), b.size(), out));
    EXPECT_EQ(out.channels, 2);
    EXPECT_EQ(out.pcm, (std::vector<int16_t>{100, -100, 200, -200}));
    // 12 bytes of RIFF header, 8 of chunk header and 16 of old body come before the extension.
    // Index 44 is therefore the byte set as `ext[8]` above.
    b[12 + 8 + 24] = 3;   // sub-format float
    EXPECT_FALSE(xsoundDecodeWav(b.data(), b.size(), out));
}

TEST(WavDecode, MissingFileIsNotLoaded) {
    XSoundPcm out;
    // The message is fixed text and the path travels separately in `subject`, so both are checked.
    XLoadStatus status = xsoundLoadWav("/nonexistent/dir/none.wav", out);
    EXPECT_FALSE(status.ok());
    EXPECT_STREQ(status.message, "WAV file cannot be read");
    EXPECT_EQ(status.subject, "/nonexistent/dir/none.wav");
}

}  // namespace

// The packed file form: packing and unpacking files in place, reading packed streams, and damaged images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/le_bytes.h"
#include "fixtures/packed_file_writer.h"
#include "fixtures/tempdir.h"
#include "fixtures/test_random.h"
#include "media/aci_packed_file.h"

namespace {

using fixtures::TempDir;

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }
std::vector<uint8_t> fileBytes(const std::string& path) { return bytesOf(fixtures::readFile(path)); }

// Bytes without repeats leave deflate nothing to shorten, which suits both stored content and
// input that must fail to pack.
std::vector<uint8_t> noise(size_t n, uint32_t seed) {
    fixtures::TestRandom rnd{seed};
    std::vector<uint8_t> out(n);
    for (uint8_t& b : out)
        b = static_cast<uint8_t>(rnd(256));
    return out;
}

std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> out(n);
    // The text has 17 characters, so the modulus repeats it without its closing NUL. The short
    // period is what makes longer patterns pack well.
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>("packed file form "[i % 17]);
    return out;
}

// Standard output is captured around the call, since the unpacker reports some errors by printing;
// the text is dropped when the caller passes no string for it. The stream is closed before
// returning because callers go on to unpack or rewrite the same file.
XLoadStatus unpackStream(const std::string& path, std::vector<uint8_t>& out, std::string* printed = nullptr) {
    XStream in(path.c_str(), XSTREAM_READ);
    testing::internal::CaptureStdout();
    XLoadStatus s = aciUnPackStream(in, out);
    std::string text = testing::internal::GetCapturedStdout();
    if (printed)
        *printed = text;
    in.close();
    return s;
}

TEST(PackedFile, AStoredFileComesBackByteForByte) {
    TempDir dir;
    std::vector<uint8_t> content = noise(94, 3);
    std::vector<uint8_t> file = fixtures::packedForm(content, true);
    // Six header bytes, two for the method and four for the size, stand before the 94 content
    // bytes.
    ASSERT_EQ(file.size(), 100u);
    EXPECT_EQ(file[0], 0);
    EXPECT_EQ(file[2], 94);  // L = file size - 6
    std::string path = dir.file("stored.bin");
    fixtures::writeFile(path, file);
    std::vector<uint8_t> out;
    ASSERT_TRUE(unpackStream(path, out));
    EXPECT_EQ(out, content);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(aciUnPackFile(path.c_str()));
    // A stored file is unpacked in place silently; the line naming the file appears only when the
    // content is inflated.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(fileBytes(path), content);
}

TEST(PackedFile, PackingThenUnpackingGivesTheOriginalBytes) {
    TempDir dir;
    std::string path = dir.file("data.txt");
    std::vector<uint8_t> original = pattern(1000);
    fixtures::writeFile(path, original);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(aciPackFile(path.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    std::vector<uint8_t> packed = fileBytes(path);
    // This has to be an ASSERT: the comparison below takes the first seven bytes through
    // iterators, which would run past the end of a shorter result.
    ASSERT_GT(packed.size(), 8u);
    // The 17-byte period repeats nearly 59 times in 1000 bytes, so a result near the plain size
    // would mean that nothing was compressed.
    EXPECT_LT(packed.size(), 200u);
    // int16 8, int32 1000 (0x3E8), then a zlib stream (0x78 first).
    EXPECT_EQ(std::vector<uint8_t>(packed.begin(), packed.begin() + 7),
              (std::vector<uint8_t>{8, 0, 0xE8, 3, 0, 0, 0x78}));
    // The same image as zlib's one-call compress at its default level makes.
    EXPECT_EQ(packed, fixtures::packedForm(original));
    std::vector<uint8_t> out;
    ASSERT_TRUE(unpackStream(path, out));
    EXPECT_EQ(out, original);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(aciUnPackFile(path.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "aciUnPackFile DeCompress " + path + " file.\n");
    EXPECT_EQ(fileBytes(path), original);
}

// The room for zlib's output is the plain size plus 6: a 22-byte text packs to 28 bytes, all of that room, and a
// 27-byte one to 28 as well; both are packed and come back.
TEST(PackedFile, DataThatNeedsTheWholeRoomIsPacked) {
    TempDir dir;
    const struct {
        size_t plain, packed;
    } cases[] = {{22, 28}, {27, 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        std::string path = dir.file("tight.txt");
        const std::vector<uint8_t> original = pattern(c.plain);
        fixtures::writeFile(path, original);
        testing::internal::CaptureStdout();
        const XLoadStatus s = aciPackFile(path.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        ASSERT_TRUE(s);
        const std::vector<uint8_t> packed = fileBytes(path);
        // The six header bytes come on top of zlib's output, so the 22-byte text grows to 34 bytes
        // on disk. Packing depends only on whether the output fits its room, not on whether the
        // file gets smaller.
        EXPECT_EQ(packed.size(), 6 + c.packed);
        EXPECT_EQ(packed, fixtures::packedForm(original));
        std::vector<uint8_t> out;
        ASSERT_TRUE(unpackStream(path, out));
        EXPECT_EQ(out, original);
    }
}

TEST(PackedFile, DataThatDoesNotFitTheRoomIsLeftAsItWas) {
    TempDir dir;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // In each case zlib needs more than the plain size plus 6. The empty input makes an 8-byte
    // stream for a room of 6, one byte makes 9 for a room of 7, and 100 random bytes need their
    // own 100 plus more than 6 bytes of framing.
    const Case cases[] = {{"100 random bytes", noise(100, 11)}, {"an empty file", {}}, {"one byte", {42}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file("raw.bin");
        fixtures::writeFile(path, c.bytes);
        testing::internal::CaptureStdout();
        XLoadStatus s = aciPackFile(path.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "not enough room in the output buffer.\n");
        EXPECT_FALSE(s);
        // The failure has to come before the file is rewritten, so its bytes are compared as well
        // as the status.
        EXPECT_EQ(fileBytes(path), c.bytes);
    }
}

TEST(PackedFile, AnyNonzeroMethodInflates) {
    TempDir dir;
    std::vector<uint8_t> original = pattern(300);
    for (uint8_t method : {1, 8, 0xFF}) {
        SCOPED_TRACE(method);
        std::vector<uint8_t> file = fixtures::packedForm(original);
        file[0] = method;
        // The method is a little-endian int16. Setting both bytes to 0xFF makes it -1, so a
        // negative method is covered too.
        file[1] = method == 0xFF ? 0xFF : 0;
        std::string path = dir.file("m.bin");
        fixtures::writeFile(path, file);
        std::vector<uint8_t> out;
        ASSERT_TRUE(unpackStream(path, out));
        EXPECT_EQ(out, original);
    }
}

TEST(PackedFile, DamagedImagesFailAndUnpackNothing) {
    TempDir dir;
    std::vector<uint8_t> good = fixtures::packedForm(pattern(500));
    // Overwrites the four little-endian size bytes that follow the two method bytes. Going through
    // an unsigned type turns -1 into four 0xFF bytes.
    auto withSize = [](std::vector<uint8_t> f, int64_t size) {
        for (int i = 0; i < 4; ++i)
            f[2 + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint64_t>(size) >> (8 * i));
        return f;
    };
    std::vector<uint8_t> corrupt = good;
    // Byte 6 is the first one after the header, so this breaks the zlib header and leaves the
    // method and size intact.
    corrupt[6] ^= 0xFF;
    std::vector<uint8_t> flipped = good;
    flipped[good.size() - 1] ^= 1;  // the Adler-32
    // Ten bytes are more than the 4-byte check value, so the compressed data itself loses its end
    // too.
    std::vector<uint8_t> cut(good.begin(), good.end() - 10);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* printed;
    };
    // Images refused by their header alone print nothing, since inflating never starts. A declared
    // 499 runs out of room for the 500 bytes and prints that. A declared 501 inflates without an
    // error but yields one byte too few, so it fails silently.
    const Case cases[] = {
        {"empty", {}, ""},
        {"header cut short", {8, 0, 1, 0, 0}, ""},
        {"negative size", withSize(good, -1), ""},
        {"size above the ceiling", withSize(good, aciUnpackedSizeCeiling + 1), ""},
        {"size beyond inflate's ratio", withSize(good, static_cast<int64_t>(good.size() - 6) * 1032 + 1), ""},
        {"stored size beyond the bytes", withSize(fixtures::packedForm(pattern(20), true), 21), ""},
        {"declared size too small", withSize(good, 499), "DeCompress not enough room in the output buffer.\n"},
        {"declared size too large", withSize(good, 501), ""},
        {"corrupt zlib header", corrupt, "DeCompress error data.\n"},
        {"wrong check value", flipped, "DeCompress error data.\n"},
        {"stream cut short", cut, "DeCompress error data.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file("bad.bin");
        fixtures::writeFile(path, c.file);
        // Starting with content shows that a failure empties the caller's vector instead of
        // leaving old bytes in it.
        std::vector<uint8_t> out = {1, 2, 3};
        std::string printed;
        XLoadStatus s = unpackStream(path, out, &printed);
        ASSERT_FALSE(s);
        EXPECT_STREQ(s.message, "Bad packed file");
        EXPECT_EQ(s.subject, path);
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(printed, c.printed);
        // In place: the file stays as it was.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(aciUnPackFile(path.c_str()));
        // The text is dropped here because the in-place call adds its own line naming the file;
        // the next test checks the two lines together.
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(fileBytes(path), c.file);
    }
}

TEST(PackedFile, InPlaceUnpackOfADamagedFilePrintsItsLinesAndKeepsTheFile) {
    TempDir dir;
    std::vector<uint8_t> bad = fixtures::packedForm(pattern(64));
    bad[6] ^= 0xFF;
    std::string path = dir.file("bad.dat");
    fixtures::writeFile(path, bad);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(aciUnPackFile(path.c_str()));
    // The line naming the file is printed before inflating starts, so it appears even though the
    // unpacking then fails.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "aciUnPackFile DeCompress " + path + " file.\nDeCompress error data.\n");
    EXPECT_EQ(fileBytes(path), bad);
}

TEST(PackedFile, UnpackedSizesAreBoundedBeforeAllocation) {
    struct Case {
        int64_t size;
        size_t body;
        int method;
        bool fits;
    };
    // A stored body allows at most its own length. An inflated one allows 1032 times its length,
    // deflate's highest ratio, so 10 bytes allow 10320 and not 10321. The ceiling of 67108864
    // holds on top of that: 70000 bytes would allow 72240000 by ratio, yet 67108865 is refused.
    // With an empty body even a size of 1 is too much.
    const Case cases[] = {
        {0, 0, 0, true},           {20, 20, 0, true},          {21, 20, 0, false},
        {-1, 100, 8, false},       {10320, 10, 8, true},       {10321, 10, 8, false},
        {10321, 10, 1, false},     {67108864, 70000, 8, true}, {67108865, 70000, 8, false},
        {1, 0, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(aciUnpackedSizeFits(c.size, c.body, c.method), c.fits);
    }
}

TEST(PackedFile, MissingFilesFailWithTheStreamRecord) {
    TempDir dir;
    std::string path = dir.file("none.bin");
    // Both functions have the same signature, so one loop covers them.
    for (auto op : {aciPackFile, aciUnPackFile}) {
        XLoadStatus s = op(path.c_str());
        ASSERT_FALSE(s);
        EXPECT_STREQ(s.message, "CREATE/OPEN FAILURE");
        // The subject comes from opening the stream and carries a prefix, unlike the bare path
        // reported for a damaged image.
        EXPECT_EQ(s.subject, "File name:" + path);
    }
}

}  // namespace

// Tests of the byte run-length codec.
#include "terrain/rle.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// rleEncode hands back a block through its third argument that must be released with delete[], so
// the bytes are copied into the vector before it goes.
Bytes encode(const Bytes& in) {
    unsigned char* out = nullptr;
    int n = rleEncode(in.data(), static_cast<int>(in.size()), &out);
    Bytes packed(out, out + n);
    delete[] out;
    return packed;
}

// Decodes into a block of exactly `length` bytes from a block of exactly the packed size.
int decode(const Bytes& packed, int length, Bytes& out) {
    // Only an empty stream gets a spare byte; any other block ends right at the last packed byte,
    // so a read past it leaves the allocation.
    auto src = std::make_unique<unsigned char[]>(packed.size() + (packed.empty() ? 1 : 0));
    std::copy(packed.begin(), packed.end(), src.get());
    auto dst = std::make_unique<unsigned char[]>(length > 0 ? length : 1);
    // The filler shows which output bytes the decoder left unwritten; the malformed cases below
    // expect it in their tails.
    std::fill(dst.get(), dst.get() + length, 0xEE);
    int rc = rleDecode(dst.get(), length, src.get(), static_cast<int>(packed.size()));
    out.assign(dst.get(), dst.get() + length);
    return rc;
}

Bytes repeat(unsigned char b, int n) { return Bytes(static_cast<size_t>(n), b); }

TEST(Rle, EncoderCases) {
    const unsigned char A = 'A', B = 'B', C = 'C';
    Bytes distinct200;
    for (int i = 0; i < 200; ++i)
        distinct200.push_back(static_cast<unsigned char>(i));
    // A literal holds at most 127 bytes here, so 200 splits into 127 (0xFE = 127 + 127) and 73
    // (0xC8 = 127 + 73).
    Bytes packedDistinct = {0xFE};
    packedDistinct.insert(packedDistinct.end(), distinct200.begin(), distinct200.begin() + 127);
    packedDistinct.push_back(0xC8);
    packedDistinct.insert(packedDistinct.end(), distinct200.begin() + 127, distinct200.end());
    // A control byte c below 0x80 repeats the next byte c + 1 times; from 0x80 up, c - 127 bytes
    // follow as they are. So 300 equal bytes become runs of 128, 128 and 44 (0x2B + 1), and the
    // 129th equal byte, left alone, becomes a literal of one.
    struct {
        const char* name;
        Bytes in, packed;
    } cases[] = {
        {"AAAB", {A, A, A, B}, {0x02, A, 0x80, B}},
        {"300 equal", repeat(A, 300), {0x7F, A, 0x7F, A, 0x2B, A}},
        {"200 distinct", distinct200, packedDistinct},
        {"ABCC", {A, B, C, C}, {0x81, A, B, 0x01, C}},
        {"single", {A}, {0x80, A}},
        {"empty", {}, {}},
        {"129 equal", repeat(B, 129), {0x7F, B, 0x80, B}},
        {"AB", {A, B}, {0x81, A, B}},
        {"AABB", {A, A, B, B}, {0x01, A, 0x01, B}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encode(c.in), c.packed) << c.name;
}

TEST(Rle, RoundTripsOfManyShapes) {
    std::mt19937 rng(7);
    // Each length up to 300 is tried, which crosses the 127 and 128 limits; after that steps of 37
    // are enough.
    for (int len = 0; len < 700; len += (len < 300 ? 1 : 37)) {
        for (int alphabet : {1, 2, 3, 256}) {
            Bytes in(len);
            for (auto& b : in)
                b = static_cast<unsigned char>(rng() % alphabet);
            Bytes packed = encode(in);
            // Every code the encoder writes is a run of 2..128 or a literal of 1..127.
            for (size_t p = 0; p < packed.size();) {
                int c = packed[p];
                ASSERT_NE(c, 0x00);
                ASSERT_NE(c, 0xFF);
                // A run takes two bytes whatever its length; a literal takes its control byte plus
                // its data, so 0x83 advances by 5.
                p += c < 0x80 ? 2 : 1 + (c - 127);
                ASSERT_LE(p, packed.size());
            }
            Bytes out;
            ASSERT_EQ(decode(packed, len, out), RLE_OK) << len;
            ASSERT_EQ(out, in) << len << " " << alphabet;
        }
    }
}

TEST(Rle, DecoderAcceptsEveryControlValue) {
    // The two codes the encoder avoids: 0x00 is a run of one and 0xFF a literal of 128, 129 bytes
    // together.
    Bytes packed = {0x00, 'x', 0xFF};
    for (int i = 0; i < 128; ++i)
        packed.push_back(static_cast<unsigned char>(i));
    Bytes out;
    ASSERT_EQ(decode(packed, 129, out), RLE_OK);
    EXPECT_EQ(out[0], 'x');
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(out[1 + i], i);
}

TEST(Rle, MalformedStreamsAreReportedWithoutLeavingTheBuffers) {
    // Whatever fits is written before the error is returned. With five literal bytes announced for
    // an output of two, the result depends on which end comes first: one byte present gives
    // RLE_SHORT_INPUT, two fill the output and give RLE_OVERRUN. Once the output is full at the
    // end of a code, the rest of the input is ignored.
    struct {
        const char* name;
        Bytes packed;
        int length;
        int rc;
        Bytes out;
    } cases[] = {
        {"empty input", {}, 3, RLE_SHORT_INPUT, {0xEE, 0xEE, 0xEE}},
        {"run without its byte", {0x05}, 3, RLE_SHORT_INPUT, {0xEE, 0xEE, 0xEE}},
        {"literal cut short", {0x83, 1, 2}, 4, RLE_SHORT_INPUT, {1, 2, 0xEE, 0xEE}},
        {"codes end before the output", {0x01, 9}, 3, RLE_SHORT_INPUT, {9, 9, 0xEE}},
        {"run past the output", {0x04, 7}, 3, RLE_OVERRUN, {7, 7, 7}},
        {"literal past the output", {0x84, 1, 2, 3, 4, 5}, 2, RLE_OVERRUN, {1, 2}},
        {"literal past both", {0x84, 1}, 2, RLE_SHORT_INPUT, {1, 0xEE}},
        {"literal past the output, input short", {0x84, 1, 2}, 2, RLE_OVERRUN, {1, 2}},
        {"exact with trailing bytes", {0x01, 4, 0x00}, 2, RLE_OK, {4, 4}},
        {"zero length", {0x7F}, 0, RLE_OK, {}},
    };
    for (const auto& c : cases) {
        Bytes out;
        EXPECT_EQ(decode(c.packed, c.length, out), c.rc) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
    }
}

}  // namespace

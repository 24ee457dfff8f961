// Tests of the bounded reader: little-endian values, the sticky failure, counts and fixed strings.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/child.h"
#include "lib/zurur/xreader.h"

// The 13 bytes split as 1 + 2 + 4 + 2 + 4. The last four, 00 00 80 3F, form 0x3F800000, which is
// 1.0f. Reading exactly to the end is not a failure, so ok() and atEnd() hold together.
TEST(XReader, ReadsLittleEndianValuesInOrder) {
    const uint8_t data[] = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F};
    XReader r(data, sizeof data);
    EXPECT_EQ(r.u8(), 0x01);
    EXPECT_EQ(r.u16(), 0x1234);
    EXPECT_EQ(r.u32(), 0x12345678u);
    EXPECT_EQ(r.s16(), -1);
    EXPECT_EQ(r.f32(), 1.0f);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.atEnd());
}

// A value that does not fit yields 0 as a whole, not the part built from the three bytes present.
// The u8 that follows fails too, although one byte would have fitted before the failure.
TEST(XReader, ReadPastTheEndIsStickyAndYieldsZero) {
    const uint8_t data[] = {0xAA, 0xBB, 0xCC};
    XReader r(data, sizeof data);
    EXPECT_EQ(r.u32(), 0u);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.u8(), 0);  // the failure has moved the reader to the end
    EXPECT_TRUE(r.failed());
}

// Unlike the number reads, bytes() hands over what is left. The 9s show that the rest of the
// target is overwritten with zeros.
TEST(XReader, BytesPastTheEndCopyWhatIsThereAndZeroFill) {
    const uint8_t data[] = {1, 2};
    XReader r(data, sizeof data);
    uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_FALSE(r.bytes(out, 4));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{1, 2, 0, 0}));
    EXPECT_TRUE(r.failed());
}

// count32 reads a four-byte count, then requires it to be at most max and count * elem to fit in
// the bytes after it. A refused count comes back as 0 and fails the reader, so ok() tells it from
// a real zero. In the fourth case the limit lets the count through and the single remaining byte
// stops it.
TEST(XReader, CountsAreCheckedAgainstLimitAndWhatRemains) {
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t max;
        size_t elem;
        uint32_t expect;
        bool ok;
    };
    const Case cases[] = {
        {{2, 0, 0, 0, 1, 2, 3, 4}, 10, 2, 2, true},          // two 2-byte elements follow
        {{3, 0, 0, 0, 1, 2, 3, 4}, 10, 2, 0, false},         // three do not fit in four bytes
        {{5, 0, 0, 0}, 4, 0, 0, false},                      // above the limit
        {{0xFF, 0xFF, 0xFF, 0xFF, 1}, 0xFFFFFFFFu, 1, 0, false},  // a huge count never sizes anything
        {{0, 0, 0, 0}, 0, 8, 0, true},                       // zero is a count
    };
    for (const Case& c : cases) {
        XReader r(c.bytes);
        EXPECT_EQ(r.count32(c.max, c.elem), c.expect);
        EXPECT_EQ(r.ok(), c.ok);
    }
    XReader r(nullptr, 0);
    // A negative count never fits, not even in an empty span.
    EXPECT_FALSE(r.fits(-1, 1));
}

// The whole field is consumed whatever its text length: "ab" ends at the zero, yet the next read
// starts at 'c', past the 'z'. The second field also moves on by four, though its target holds two
// characters and a terminator.
TEST(XReader, FixedStringsStopAtNulAndNeverOverrun) {
    const uint8_t data[] = {'a', 'b', 0, 'z', 'c', 'd', 'e', 'f'};
    XReader r(data, sizeof data);
    EXPECT_EQ(r.fixedString(4), "ab");
    char small[3];
    EXPECT_TRUE(r.fixedString(small, sizeof small, 4));  // a field without a NUL, cut to the target
    EXPECT_STREQ(small, "cd");
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(r.fixedString(1), "");
    EXPECT_TRUE(r.failed());
}

// The position just past the last byte is a valid place to stand, so seek(3) succeeds and seek(4)
// fails.
TEST(XReader, SeekAndSkipStayWithinTheSpan) {
    const uint8_t data[] = {1, 2, 3};
    XReader r(data, sizeof data);
    EXPECT_TRUE(r.seek(3));
    EXPECT_TRUE(r.ok());
    EXPECT_FALSE(r.seek(4));
    EXPECT_TRUE(r.failed());
    XReader s(data, sizeof data);
    EXPECT_TRUE(s.skip(2));
    EXPECT_EQ(s.u8(), 3);
    EXPECT_FALSE(s.skip(1));
}

// Every read one byte short of a reader's span fails and yields nothing, though the bytes after the span could be
// read (a reader over the middle of a larger buffer).
TEST(XReader, EveryReadStopsAtTheEndOfItsSpan) {
    // A nonzero fill makes an overrun visible: a read that went past its span would return
    // something other than 0.
    const std::vector<uint8_t> data(16, 0xEE);
    struct Case {
        const char* read;
        size_t needs;
        // Each read is reduced to a number that is 0 when nothing was delivered. For bytes() that
        // is the third byte, the one outside the span.
        uint64_t (*run)(XReader&);
    };
    const Case cases[] = {
        {"u8", 1, [](XReader& r) -> uint64_t { return r.u8(); }},
        {"u16", 2, [](XReader& r) -> uint64_t { return r.u16(); }},
        {"u32", 4, [](XReader& r) -> uint64_t { return r.u32(); }},
        {"u64", 8, [](XReader& r) -> uint64_t { return r.u64(); }},
        {"f32", 4, [](XReader& r) -> uint64_t { return r.f32() != 0.0f; }},
        {"f64", 8, [](XReader& r) -> uint64_t { return r.f64() != 0.0; }},
        {"bytes", 3,
         [](XReader& r) -> uint64_t {
             uint8_t out[3] = {};
             r.bytes(out, 3);
             return out[2];
         }},
        {"span", 3, [](XReader& r) -> uint64_t { return r.span(3) != nullptr; }},
        {"fixedString", 3, [](XReader& r) -> uint64_t { return r.fixedString(3).size(); }},
        {"skip", 3, [](XReader& r) -> uint64_t { return r.skip(3); }},
        {"seek", 3, [](XReader& r) -> uint64_t { return r.seek(3); }},
        {"count32", 4, [](XReader& r) -> uint64_t { return r.count32(0xFFFFFFFFu, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        // The span starts at 4 and is one byte too short, so even the widest read, 8 bytes, would
        // end at 12, within the 16 that exist.
        XReader r(data.data() + 4, c.needs - 1);
        EXPECT_EQ(c.run(r), 0u);
        EXPECT_TRUE(r.failed());
        EXPECT_TRUE(r.atEnd());
        EXPECT_EQ(r.remaining(), 0u);
    }
}

TEST(XLoadStatus, CarriesTheFatalRecordFields) {
    XLoadStatus ok;
    EXPECT_TRUE(ok.ok());
    XLoadStatus bad = XLoadStatus::failure("Bad Thing", "file.dat", 1, 7);
    EXPECT_FALSE(bad.ok());
    EXPECT_STREQ(bad.message, "Bad Thing");
    EXPECT_EQ(bad.subject, "file.dat");
    EXPECT_EQ(bad.value, 7);
}

// Success returns without writing anything, so the log holds the one record of the failure, which
// then ends the child with its code.
TEST(XLoadStatus, AbortOnFailureWritesTheRecordOnce) {
    auto r = fixtures::runInChild([] {
        xtAbortOnFailure(XLoadStatus::success());
        xtAbortOnFailure(XLoadStatus::failure("Bad Save Signature", "objects", 1, -1));
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: Bad Save Signature code:1 val:-1\nSubj:objects\n");
}

// XBuffer: the one-byte-free rule, growth, binary widths, text print and scan, search, int_to_text.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "fixtures/child.h"
#include "lib/zurur/xbuffer.h"

using fixtures::runInChild;

// Both halves run in a child process because the fatal path ends the process; the parent then
// checks exit code, output and log. Room is tested as offset + length < size: 0 + 9 < 10 passes,
// while the tenth byte gives 9 + 1 = 10 and is refused.
TEST(XBuffer, TenBytesHoldNineAndTheTenthIsFatal) {
    auto ok = runInChild([] {
        XBuffer b(10);
        b.write("123456789", 9);
        std::printf("%d", b.offset);
    });
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_EQ(ok.out, "9");
    auto full = runInChild([] {
        XBuffer b(10);
        b.write("123456789", 9);
        b.put('x');
    });
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.log, "Abbort: Out of XBuffer code:1 val:-1\nSubj:");
}

// The printed "7 " shows that the first three puts went through and that the last one ended the
// child.
TEST(XBuffer, BinaryPutOfAWideValueNeedsRoomForItAndOneByte) {
    auto r = runInChild([] {
        XBuffer b(8);
        b.put(int(1));
        b.put(short(2));  // 4 + 2 = 6 < 8
        b.put('a');       // 7 < 8
        std::printf("%d ", b.offset);
        b.put(char(0));   // 8 is not < 8: fatal
    });
    EXPECT_EQ(r.out, "7 ");
    EXPECT_EQ(r.exitCode, 1);
}

TEST(XBuffer, AutomaticGrowthDoublesAndKeepsContents) {
    XBuffer b(4);
    EXPECT_EQ(b.automaticRealloc, 0);
    b.automaticRealloc = 1;
    // Six characters do not fit in 4 bytes, and one doubling is enough because 6 < 8. The
    // terminator is not counted in the offset, so the double starts at 6: 6 + 8 = 14 is not below
    // 8, and the size doubles again to 16.
    b.put("abcdef");
    EXPECT_EQ(b.size, 8);
    EXPECT_STREQ(b.buf, "abcdef");
    b.put(double(1.5));
    EXPECT_EQ(b.size, 16);
    EXPECT_EQ(b.offset, 14);
}

// Putting text leaves the offset on the terminator, so the next print overwrites it and the two
// texts join. Comparing six bytes includes the new terminator after "abc12".
TEST(XBuffer, PutTextThenPrintNumberContinuesTheText) {
    XBuffer b(32);
    b.put("abc");
    b.print(12);
    EXPECT_EQ(b.offset, 5);
    EXPECT_EQ(std::memcmp(b.buf, "abc12\0", 6), 0);
}

TEST(XBuffer, BinaryRoundTripInLittleEndianWidths) {
    XBuffer b(64);
    // A long takes four bytes in the buffer whatever its width on the host, which gives 23 bytes
    // in all. The int starts at 1 + 2 = 3, so p[3] holds its lowest byte and p[6] its highest.
    b.put(static_cast<unsigned char>(0xAB)).put(static_cast<short>(-2)).put(0x01020304).put(long(-7)).put(2.5f).put(-0.25);
    EXPECT_EQ(b.offset, 1 + 2 + 4 + 4 + 4 + 8);
    const unsigned char* p = reinterpret_cast<unsigned char*>(b.buf);
    EXPECT_EQ(p[0], 0xAB);
    EXPECT_EQ(p[1], 0xFE);
    EXPECT_EQ(p[2], 0xFF);
    EXPECT_EQ(p[3], 0x04);
    EXPECT_EQ(p[6], 0x01);
    // Reads and writes share one offset, so it must go back to 0 before the values are read in the
    // order they were put.
    b.set(0);
    unsigned char c;
    short s;
    int i;
    long l;
    float f;
    double d;
    b.get(c).get(s).get(i).get(l).get(f).get(d);
    EXPECT_EQ(c, 0xAB);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(i, 0x01020304);
    EXPECT_EQ(l, -7);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(d, -0.25);
}

TEST(XBuffer, ReadsPastTheEndStayInsideAndYieldZero) {
    unsigned char mem[6] = {1, 2, 3, 4, 5, 6};
    XBuffer b(mem, sizeof mem);
    b.set(4);
    // Starting from -1 shows that the missing high bytes are cleared and not left over: the two
    // bytes 5 and 6 give 0x0605, and the offset stops at the size, 6.
    int v = -1;
    b.get(v);
    EXPECT_EQ(v, 0x0605);
    EXPECT_EQ(b.offset, 6);
    b.get(v);
    EXPECT_EQ(v, 0);
    char text[16];
    b.set(2);
    b.get(text);  // no terminator inside the memory
    EXPECT_EQ(std::string(text), "\x03\x04\x05\x06");
}

// The first read moves over three letters and the zero, 3 + 1 = 4, which is where "two" begins.
TEST(XBuffer, GetStringAdvancesPastTheTerminator) {
    XBuffer b(32);
    b.write("one\0two", 7);
    b.set(0);
    char out[8];
    b.get(out);
    EXPECT_STREQ(out, "one");
    EXPECT_EQ(b.offset, 4);
    b.get(out);
    EXPECT_STREQ(out, "two");
}

// Mode 0 counts from the start, 1 from the current offset and 2 back from the size, so set(4, 2)
// gives 20 - 4 = 16. The unknown mode 7 leaves the offset alone.
TEST(XBuffer, SetModes) {
    XBuffer b(20);
    b.set(5, 0);
    EXPECT_EQ(b.offset, 5);
    b.set(3, 1);
    EXPECT_EQ(b.offset, 8);
    b.set(0, 2);
    EXPECT_EQ(b.offset, 20);
    b.set(4, 2);
    EXPECT_EQ(b.offset, 16);
    b.set(1, 7);
    EXPECT_EQ(b.offset, 16);
}

// The matches lie at 0, 9 (upper case) and 18, and the text ends at 27. The second argument picks
// the direction: 0 forward from the offset, 1 backward starting at offset - n, 2 from the start of
// the text. A third argument of 1 ignores case. A hit moves the offset to the match, a miss keeps
// it.
TEST(XBuffer, SearchForwardBackwardAndCase) {
    XBuffer b(64);
    b.put("key one, KEY two, key three");
    b.set(0);
    ASSERT_EQ(b.search("key", 0, 0), 1);
    EXPECT_EQ(b.offset, 0);
    ASSERT_EQ(b.search("key", 0, 0), 1);  // the same occurrence again
    EXPECT_EQ(b.offset, 0);
    // A match at the offset itself counts, so a caller must step past it to reach the next one.
    b.set(1);
    ASSERT_EQ(b.search("key", 0, 0), 1);
    EXPECT_EQ(b.offset, 18);
    b.set(1);
    ASSERT_EQ(b.search("key", 0, 1), 1);
    EXPECT_EQ(b.offset, 9);
    ASSERT_EQ(b.search("one", 2, 0), 1);
    EXPECT_EQ(b.offset, 4);
    // Going backward from 27 with three letters, the first place tried is 24, and the match is
    // found at 18.
    b.set(27);
    ASSERT_EQ(b.search("key", 1, 0), 1);
    EXPECT_EQ(b.offset, 18);
    b.set(2);
    EXPECT_EQ(b.search("key", 1, 0), 0);  // offset - n is negative
    EXPECT_EQ(b.offset, 2);
    b.set(0);
    EXPECT_EQ(b.search("four", 0, 0), 0);
    EXPECT_EQ(b.offset, 0);
}

// The word is inside the written bytes, at 4, but the search ends at the zero byte at 3.
TEST(XBuffer, SearchStopsAtTheTextEnd) {
    XBuffer b(32);
    b.write("abc\0needle", 10, 1);
    b.set(0);
    EXPECT_EQ(b.search("needle", 0, 0), 0);
}

struct RadixCase {
    int value;
    int radix;
    const char* text;
};

// The minus sign appears in radix 10; in radix 16 and 8 the magnitude alone is written, so -255
// gives "ff" and -8 gives "10". Radix 1 and 17 give an empty text. INT_MIN is here because its
// magnitude does not fit in an int.
TEST(IntToText, RadixTable) {
    const RadixCase cases[] = {
        {-255, 16, "ff"}, {-255, 10, "-255"}, {0, 10, "0"}, {5, 17, ""}, {5, 1, ""},
        {255, 2, "11111111"}, {-8, 8, "10"}, {INT_MIN, 10, "-2147483648"}, {INT_MAX, 16, "7fffffff"},
        {123456, 10, "123456"},
    };
    for (const auto& c : cases) {
        char out[64];
        EXPECT_STREQ(int_to_text(c.value, out, c.radix), c.text) << c.value << " radix " << c.radix;
    }
    char out[64];
    EXPECT_STREQ(ulong_to_text(0xFFFFFFFFul, out, 10), "4294967295");
    EXPECT_STREQ(ulong_to_text(255, out, 16), "ff");
    char up[] = "aBc1z";
    EXPECT_STREQ(str_upper(up), "ABC1Z");
    EXPECT_EQ(str_upper(nullptr), nullptr);
}

// Floating values are printed with a number of significant digits, eight unless digits is changed,
// so 1/3 gives eight threes and 3.14159 with digits = 3 gives 3.14. An unsigned char prints as a
// number, not as a character.
TEST(XBuffer, PrintTable) {
    struct Case {
        std::function<void(XBuffer&)> print;
        const char* text;
    } cases[] = {
        {[](XBuffer& b) { b.print(0.1); }, "0.1"},
        {[](XBuffer& b) { b.print(1.0 / 3.0); }, "0.33333333"},
        {[](XBuffer& b) { b.print(-5); }, "-5"},
        {[](XBuffer& b) { b.print(0xFFFFFFFFu); }, "4294967295"},
        {[](XBuffer& b) { b.print(static_cast<unsigned char>(200)); }, "200"},
        {[](XBuffer& b) { b.print(static_cast<short>(-300)); }, "-300"},
        {[](XBuffer& b) { b.print(1e20); }, "1e+20"},
        {[](XBuffer& b) { b.radix = 16; b.print(-255); }, "ff"},
        {[](XBuffer& b) { b.digits = 3; b.print(3.14159); }, "3.14"},
    };
    for (auto& c : cases) {
        XBuffer b(64);
        c.print(b);
        EXPECT_STREQ(b.buf, c.text);
        EXPECT_EQ(b.offset, static_cast<int>(std::strlen(c.text)));
    }
}

// The prefix picks the base, so "0x1F" is 31 and "010" is octal 8. The offset ends on the
// character right after the number, with leading blanks counted: "  -7," stops at 4. Starting v at
// 99 shows that a text without a number stores 0.
TEST(XBuffer, ScanTable) {
    struct Case {
        const char* text;
        long expected;
        int offset;
    } cases[] = {
        {"42 17", 42, 2}, {"  -7,", -7, 4}, {"0x1F", 31, 4}, {"010", 8, 3}, {"abc", 0, 0}, {"", 0, 0},
        {"+5x", 5, 2},
    };
    for (auto& c : cases) {
        XBuffer b(32);
        b.put(c.text);
        b.set(0);
        int v = 99;
        b.scan(v);
        EXPECT_EQ(v, c.expected) << c.text;
        EXPECT_EQ(b.offset, c.offset) << c.text;
    }
    XBuffer b(32);
    b.put("2.5e1 x");
    b.set(0);
    double d = 0;
    b.scan(d);
    EXPECT_EQ(d, 25.0);
    EXPECT_EQ(b.offset, 5);
    unsigned u = 0;
    XBuffer h(32);
    // This value is above INT_MAX, so it checks that an unsigned scan keeps the full 32-bit range.
    h.put("4294967295");
    h.set(0);
    h.scan(u);
    EXPECT_EQ(u, 4294967295u);
}

// The digits fill the memory with no terminator, so the size has to end the number.
TEST(XBuffer, ScanOfUnterminatedMemoryStaysInside) {
    char mem[4] = {'1', '2', '3', '4'};
    XBuffer b(mem, sizeof mem);
    int v = 0;
    b.scan(v);
    EXPECT_EQ(v, 1234);
    EXPECT_EQ(b.offset, 4);
}

// A check of the upper end alone would let these through, since -1 + 2 = 1 is below 32; the
// negative start has to be refused on its own.
TEST(XBuffer, WritesAtANegativeOffsetAreFatalNotOutOfBounds) {
    struct Case {
        const char* name;
        std::function<void(XBuffer&)> write;
    } cases[] = {
        {"put int", [](XBuffer& b) { b.put(7); }},
        {"put char", [](XBuffer& b) { b.put('c'); }},
        {"write", [](XBuffer& b) { b.write("ab", 2); }},
        {"print", [](XBuffer& b) { b.print(12); }},
    };
    for (auto& c : cases) {
        auto r = runInChild([&c] {
            XBuffer b(32);
            b.automaticRealloc = 1;  // growth cannot help a negative offset
            b.set(-1);
            c.write(b);
            std::printf("not reached");
        });
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.log, "Abbort: Out of XBuffer code:1 val:-1\nSubj:") << c.name;
    }
}

TEST(XBuffer, OverCallerMemoryIsNeitherClearedNorFreedAndGrowthCopiesIt) {
    char* mem = new char[8];
    // Eight bytes take the terminator along; set(7) below then points at it, so "hi" continues the
    // text.
    std::memcpy(mem, "abcdefg", 8);
    {
        XBuffer b(mem, 8);
        EXPECT_EQ(b.buf, mem);
        EXPECT_EQ(b.offset, 0);
        EXPECT_EQ(b.makeFree, 0);
        EXPECT_STREQ(b.buf, "abcdefg");
        b.automaticRealloc = 1;
        b.set(7);
        b.put("hi");  // 7 + 2 is not < 8: doubles into memory of its own
        EXPECT_EQ(b.size, 16);
        EXPECT_NE(b.buf, mem);
        EXPECT_STREQ(b.buf, "abcdefghi");
    }
    // makeFree stayed 0 and growth moved the buffer to another block, so the caller's array
    // outlives the XBuffer and must be deleted here.
    EXPECT_STREQ(mem, "abcdefg");  // still the caller's, untouched
    delete[] mem;
}

// With a 64-bit unsigned long this is the longest integer text: 64 digits plus a terminator, 65
// characters.
TEST(XBuffer, PrintOfA64DigitBinaryTextFitsTheConversionArea) {
    XBuffer b(128);
    b.radix = 2;
    b.print(~0ul);
    EXPECT_EQ(std::string(b.buf), std::string(64, '1'));
    EXPECT_EQ(b.offset, 64);
}

TEST(XBuffer, ScanSkipsAnyNumberOfBlanksBeforeTheNumber) {
    XBuffer b(512);
    b.put((std::string(300, ' ') + "\t\n-12 x").c_str());
    b.set(0);
    int v = 0;
    b.scan(v);
    EXPECT_EQ(v, -12);
    // 300 spaces, a tab and a newline, then the three characters of "-12".
    EXPECT_EQ(b.offset, 300 + 2 + 3);
    b.scan(v);  // "x" is no number: 0 and the offset stays
    EXPECT_EQ(v, 0);
    EXPECT_EQ(b.offset, 305);
    float f = 1;
    XBuffer big(16);
    big.put("1e999");
    big.set(0);
    big.scan(f);
    // A number too large for a float becomes infinity.
    EXPECT_TRUE(std::isinf(f));
}

TEST(XBuffer, SearchForNothingFindsNothingAndAnEmptyWriteIsSafe) {
    XBuffer b(16);
    b.put("abc");
    b.set(1);
    EXPECT_EQ(b.search(nullptr, 0, 0), 0);
    EXPECT_EQ(b.search("", 2, 0), 0);
    EXPECT_EQ(b.offset, 1);
    // Writing nothing from nowhere only terminates the text at the offset.
    XBuffer w(8);
    w.put("ab");
    w.write(nullptr, 0);
    EXPECT_EQ(w.offset, 2);
    EXPECT_STREQ(w.buf, "ab");
}

// A string longer than its destination is cut to fit and terminated; the read position still moves past the
// whole string, so the next read starts at the next string.
TEST(XBuffer, GetStringIsCutToTheDestination) {
    XBuffer b(32);
    b.write("longword\0ab\0", 12);
    b.set(0);
    char small[5] = {'#', '#', '#', '#', '#'};
    b.get(small);
    EXPECT_STREQ(small, "long");
    // The whole string counts, not the part that fitted: 8 letters and the zero make 9. The second
    // read adds "ab" and its zero, 9 + 3 = 12.
    EXPECT_EQ(b.offset, 9);
    b.get(small, 2);
    EXPECT_STREQ(small, "a");
    EXPECT_EQ(b.offset, 12);
}

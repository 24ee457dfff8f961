// XStream: open failures, binary widths, text print and scan rules, seek and eof, failed writes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>

#include "fixtures/child.h"
#include "fixtures/tempdir.h"
#include "lib/zurur/xstream.h"

using fixtures::readFile;
using fixtures::runInChild;
using fixtures::TempDir;
using fixtures::writeFile;

// The constructor argument 1 turns checking on, which makes a failed open end the process, hence
// the child.
TEST(XStream, MissingFileWithCheckingIsFatal) {
    auto r = runInChild([] {
        XStream s(1);
        s.open("no_such_file.dat", XSTREAM_READ);
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:no_such_file.dat\n");
}

// Without checking, the caller has to look at the result of open. Later reads and writes report 0
// bytes, and the name that was tried is kept even though nothing was opened.
TEST(XStream, MissingFileWithoutCheckingReturnsZeroAndDoesNothing) {
    XStream s(0);
    EXPECT_EQ(s.open("/nonexistent/dir/file", XSTREAM_READ), 0);
    char c = 'x';
    EXPECT_EQ(s.read(&c, 1), 0u);
    EXPECT_EQ(s.write("ab", 2), 0u);
    EXPECT_EQ(s.eof, 1);
    EXPECT_EQ(s.lastOpenAttempt, "/nonexistent/dir/file");
}

// In the file a long takes 4 bytes and a long double 12, whatever the host uses, so the values
// take 35 bytes. The text follows without a terminator, which makes 38.
TEST(XStream, BinaryWidthsRoundTrip) {
    TempDir dir;
    std::string path = dir.file("bin.dat");
    {
        // The inner scope destroys the writing stream first, so its data is in the file before it
        // is read back.
        XStream s(1);
        ASSERT_EQ(s.open(path.c_str(), XSTREAM_WRITE), 1);
        s.put('a').put(static_cast<short>(-2)).put(7).put(long(9)).put(1.5f).put(0.125).put(static_cast<long double>(3.0L));
        s.put("xyz");
        EXPECT_EQ(s.pos, 1 + 2 + 4 + 4 + 4 + 8 + 12 + 3);
    }
    std::string raw = readFile(path);
    ASSERT_EQ(raw.size(), 38u);
    EXPECT_EQ(static_cast<unsigned char>(raw[1]), 0xFE);
    EXPECT_EQ(raw.substr(35), "xyz");
    XStream s(1);
    s.open(path.c_str(), XSTREAM_READ);
    char c;
    short sh;
    int i;
    long l;
    float f;
    double d;
    long double ld;
    s.get(c).get(sh).get(i).get(l).get(f).get(d).get(ld);
    EXPECT_EQ(c, 'a');
    EXPECT_EQ(sh, -2);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(l, 9);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, 0.125);
    EXPECT_EQ(ld, 3.0L);
    // The text now in the destination sets how much is read: three dots, so three characters. The
    // file holds no terminator that could end the string.
    char text[4] = "...";
    s.get(text);
    EXPECT_STREQ(text, "xyz");
    EXPECT_EQ(s.pos, 38);
    EXPECT_EQ(s.size(), 38);
    EXPECT_EQ(s.eof, 0);  // reading to the end does not set eof
}

TEST(XStream, PrintTable) {
    struct Case {
        std::function<void(XStream&)> print;
        const char* text;
    } cases[] = {
        {[](XStream& s) { s.print(0.1); }, "0.1"},
        {[](XStream& s) { s.print(1.0 / 3.0); }, "0.33333333"},
        {[](XStream& s) { s.print(-5); }, "-5"},
        {[](XStream& s) { s.print(0xFFFFFFFFu); }, "4294967295"},
        {[](XStream& s) { s.radix = 2; s.print(5); }, "101"},
        {[](XStream& s) { s.radix = 16; s.print(-255); }, "ff"},
    };
    TempDir dir;
    for (auto& c : cases) {
        // The cases share one file; each open with XSTREAM_WRITE empties it, so a longer earlier
        // text cannot remain behind a shorter one.
        std::string path = dir.file("p.txt");
        {
            XStream s(1);
            s.open(path.c_str(), XSTREAM_WRITE);
            c.print(s);
        }
        EXPECT_EQ(readFile(path), c.text);
    }
}

// Unlike XBuffer's scan, which stops on the separator, this one steps over it: "42" ends at 2 and
// the position becomes 3. The same step is taken after the last number, where 5 becomes 6 although
// the file has five bytes.
TEST(XStream, ScanConsumesTheSeparator) {
    TempDir dir;
    std::string path = dir.file("s.txt");
    writeFile(path, "42 17");
    XStream s(1);
    s.open(path.c_str(), XSTREAM_READ);
    int a = 0, b = 0;
    s.scan(a);
    EXPECT_EQ(a, 42);
    EXPECT_EQ(s.pos, 3);
    char next = 0;
    s.read(&next, 1);
    EXPECT_EQ(next, '1');
    // The one-byte read moved the position to 4, so it goes back to the start of "17".
    s.seek(3, XS_BEG);
    s.scan(b);
    EXPECT_EQ(b, 17);
    EXPECT_EQ(s.pos, 6);  // one past the end
}

// A text that is no number stores 0 and still moves on by one character. At the end of the file
// nothing is stored, so a caller can't tell from the variable alone that the scan read nothing.
TEST(XStream, ScanAtTheEndAndOfNonNumbers) {
    TempDir dir;
    std::string path = dir.file("s.txt");
    writeFile(path, "abc");
    XStream s(1);
    s.open(path.c_str(), XSTREAM_READ);
    int v = 9;
    s.scan(v);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(s.pos, 1);
    s.seek(0, XS_END);
    v = 9;
    s.scan(v);  // nothing to read: unchanged, position stays
    EXPECT_EQ(v, 9);
    EXPECT_EQ(s.pos, 3);
    s.close();
    writeFile(path, "0x10 3.5e2 -017");
    s.open(path.c_str(), XSTREAM_READ);
    unsigned u = 0;
    double d = 0;
    short sh = 0;
    s.scan(u).scan(d).scan(sh);
    EXPECT_EQ(u, 16u);
    EXPECT_EQ(d, 350.0);
    // The leading zero makes -017 octal, -(8 + 7) = -15.
    EXPECT_EQ(sh, -15);
}

// eof is set when a seek lands on the last byte, 9 of ten, and cleared by a seek to an earlier
// one. With XS_END the offset is signed, so -1 gives 10 - 1 = 9, whereas XBuffer's mode 2 takes
// the distance as a positive number.
TEST(XStream, SeekToTheLastByteSetsEof) {
    TempDir dir;
    std::string path = dir.file("e.dat");
    writeFile(path, "0123456789");
    XStream s(1);
    s.open(path.c_str(), XSTREAM_READ);
    EXPECT_EQ(s.seek(8, XS_BEG), 8);
    EXPECT_EQ(s.eof, 0);
    EXPECT_EQ(s.seek(9, XS_BEG), 9);
    EXPECT_EQ(s.eof, 1);
    EXPECT_EQ(s.seek(-5, XS_CUR), 4);
    EXPECT_EQ(s.eof, 0);
    EXPECT_EQ(s.seek(-1, XS_END), 9);
    EXPECT_EQ(s.pos, 9);
}

// The failed seek returns -1 and leaves the position at 2 and eof at 0, so the stream can be used
// further. Even with checking on, it is a warning in the output and not a fatal error.
TEST(XStream, BadSeekWarnsAndKeepsThePosition) {
    TempDir dir;
    std::string path = dir.file("e.dat");
    writeFile(path, "0123");
    auto r = runInChild([path] {
        XStream s(1);
        s.open(path.c_str(), XSTREAM_READ);
        s.seek(2, XS_BEG);
        int got = s.seek(-10, XS_BEG);
        std::printf("[%d %d %d]", got, s.pos, s.eof);
    });
    EXPECT_NE(r.out.find("Warning: XStream::seek applies when the end of the file reached. " + path + "\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("[-1 2 0]"), std::string::npos);
}

// One stream object can be opened again after close, which puts pos back to 0 and eof to 1.
// Opening for both reading and writing does not empty the file: "X" replaces the first byte and
// "bcd" stays.
TEST(XStream, CloseResetsAndAppendKeepsContents) {
    TempDir dir;
    std::string path = dir.file("a.txt");
    writeFile(path, "ab");
    XStream s(1);
    s.open(path.c_str(), XSTREAM_APPEND);
    s.put("cd");
    s.close();
    EXPECT_EQ(s.pos, 0);
    EXPECT_EQ(s.eof, 1);
    EXPECT_EQ(readFile(path), "abcd");
    s.open(path.c_str(), XSTREAM_READ | XSTREAM_WRITE);
    s.put("X");
    s.close();
    EXPECT_EQ(readFile(path), "Xbcd");
}

// /dev/full opens normally but refuses data for lack of space, so the error shows up at the write
// and not at open. writeFailed is still set after close.
TEST(XStream, FailedWriteIsReportedNotCountedAsSuccess) {
    XStream s(1);
    ASSERT_EQ(s.open("/dev/full", XSTREAM_WRITE), 1);
    std::string big(1 << 16, 'x');  // larger than the stream's buffer, so the write reaches the device
    unsigned written = s.write(big.data(), static_cast<unsigned>(big.size()));
    s.close();
    EXPECT_LT(written, big.size());
    EXPECT_EQ(s.writeFailed, 1);
}

TEST(XStream, ScanReadsAtMostItsTypesCharacterCount) {
    // A scan reads 4 characters for char types, 6 for short types, 16 for int and long types and 63 for
    // floating types, parses them and stands one character after the number.
    TempDir dir;
    std::string path = dir.file("n.txt");
    struct Case {
        const char* text;
        // long double can hold the value of every scanned type, so one table serves them all.
        std::function<long double(XStream&)> scan;
        long double expected;
        int pos;
    } cases[] = {
        {"300 7", [](XStream& s) { unsigned char v = 1; s.scan(v); return v; }, static_cast<unsigned char>(300), 4},
        {"1234567", [](XStream& s) { short v = 1; s.scan(v); return v; }, static_cast<short>(123456), 7},
        {"12345678901234567890", [](XStream& s) { int v = 1; s.scan(v); return v; },
         static_cast<int>(1234567890123456LL), 17},
        {"-0x7fffffff", [](XStream& s) { long v = 1; s.scan(v); return v; }, -0x7fffffffL, 12},
        {"017 ", [](XStream& s) { unsigned short v = 1; s.scan(v); return v; }, 15, 4},
        {"2.5e1,", [](XStream& s) { float v = 1; s.scan(v); return v; }, 25.0L, 6},
        {"1e999", [](XStream& s) { float v = 1; s.scan(v); return v; }, HUGE_VALL, 6},
    };
    for (auto& c : cases) {
        writeFile(path, c.text);
        XStream s(1);
        s.open(path.c_str(), XSTREAM_READ);
        EXPECT_EQ(c.scan(s), c.expected) << c.text;
        EXPECT_EQ(s.pos, c.pos) << c.text;
    }
}

// The position follows the same rule as for short texts: 63 characters read, plus one.
TEST(XStream, ScanOfALongFloatingTextStopsAt63Characters) {
    TempDir dir;
    std::string path = dir.file("f.txt");
    writeFile(path, "1" + std::string(69, '0'));  // 1e69 written out; a scan reads 1 and 62 zeros
    XStream s(1);
    s.open(path.c_str(), XSTREAM_READ);
    double d = 0;
    s.scan(d);
    EXPECT_EQ(d, 1e62);
    EXPECT_EQ(s.pos, 64);
}

TEST(XStream, PrintOfWideUnsignedAndLongDoubleValues) {
    TempDir dir;
    std::string path = dir.file("w.txt");
    {
        XStream s(1);
        s.open(path.c_str(), XSTREAM_WRITE);
        s.radix = 2;
        s.print(~0ul);
        // radix is a field that keeps its value between prints, so it is set back before the next
        // number.
        s.radix = 10;
        s.print(' ');
        s.print(static_cast<long double>(2.0L / 3.0L));
    }
    EXPECT_EQ(readFile(path), std::string(64, '1') + "320.66666667");  // ' ' prints as its code, 32
}

// The stream was never opened; with checking off, size and seek answer -1 instead of ending the
// process.
TEST(XStream, SizeOfAClosedStreamWithoutChecking) {
    XStream s(0);
    EXPECT_EQ(s.size(), -1);
    EXPECT_EQ(s.seek(0, XS_BEG), -1);
    EXPECT_EQ(s.eof, 1);
}

// Adding XSTREAM_WRITE to XSTREAM_READ does not create the file, so a missing one fails like a
// plain read.
TEST(XStream, ReadWriteOpenNeedsAnExistingFile) {
    auto r = runInChild([] {
        XStream s(1);
        s.open("missing.dat", XSTREAM_READ | XSTREAM_WRITE);
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:missing.dat\n");
}

// A string read takes the destination's size: a destination with no terminator inside it reads at most
// its size less one byte and is terminated.
TEST(XStream, GetStringNeverReadsPastTheDestination) {
    TempDir dir;
    const std::string path = dir.file("s.bin");
    writeFile(path, std::string("abcdefgh"));
    XStream s(1);
    ASSERT_EQ(s.open(path.c_str(), XSTREAM_READ), 1);
    // With no terminator in the array, its size of 4 is the bound: three characters are read and
    // the fourth place takes the terminator.
    char full[4] = {'x', 'x', 'x', 'x'};
    s.get(full);
    EXPECT_STREQ(full, "abc");
    EXPECT_EQ(s.pos, 3);
    // Here the two dots set the length, not the eight bytes of room, so the position moves from 3
    // to 5.
    char two[8] = "..";
    s.get(two);
    EXPECT_STREQ(two, "de");
    EXPECT_EQ(s.pos, 5);
}

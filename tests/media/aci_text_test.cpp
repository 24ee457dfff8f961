// The interface's text drawing: sfont texts on the screen and in buffers with their digit colours, cfont texts with
// their three transparency rules, line ends, cutting at the edges, and the word wrap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/aci_picture_writer.h"
#include "fixtures/guarded_frame.h"
#include "fixtures/memory_frame.h"
#include "media/aci_font.h"
#include "media/aci_text.h"
#include "interface/interface_test_helpers.h"

namespace {

using fixtures::AciFontArt;
using fixtures::GuardedFrame;
using fixtures::MemoryFrame;
using interface_test::bufferOf;
using interface_test::FontSlot;
using interface_test::fontOf;

// A mask font 4 wide and 2 high: 'a', '1' and '$' are "#+.." over ".#.." (left 0, right 2: advance 2 + spacing),
// 'b' is "..#." twice (left 2, right 1: advance 1 + spacing).
AciFontArt maskArt() {
    AciFontArt a;
    a.width = 4;
    a.height = 2;
    a.count = 128;
    a.glyphs.resize(128);
    for (int g : {'a', '1', '$'})
        a.glyphs[static_cast<size_t>(g)] = {"#+..", ".#.."};
    a.glyphs['b'] = {"..#.", "..#."};
    return a;
}

// A colour font 3 wide and 1 high: 'a' and '7' are the intensities 1, 2, 3 (no blanks: advance 3 + spacing).
AciFontArt colourArt() {
    AciFontArt a;
    a.width = 3;
    a.height = 1;
    a.count = 128;
    a.glyphs.resize(128);
    a.glyphs['a'] = {"123"};
    a.glyphs['7'] = {"123"};
    return a;
}

class TextDrawing : public testing::Test {
protected:
    aciFont mask = fontOf(maskArt(), 0);
    aciFont colour = fontOf(colourArt(), ACI_FONT_COLOUR);
    FontSlot s{false, 0, mask};
    FontSlot c{true, 0, colour};
};

TEST_F(TextDrawing, SfontOnTheScreenDrawsTheSecondInkOnlyWhenItHasAColour) {
    MemoryFrame frame(8, 2, 9);
    aciOutTextS(0, 0, 0, 0x0005, "ab", 1);
    // 'a' at 0; the pen moves by 3; 'b' drawn at 3 - 2.
    const std::vector<uint8_t> one = {5, 9, 9, 5, 9, 9, 9, 9,  //
                                      9, 5, 9, 5, 9, 9, 9, 9};
    EXPECT_EQ(frame.data(), one);
    aciOutTextS(4, 0, 0, 0x0605, "a", 1);
    EXPECT_EQ(frame.at(4, 0), 5);
    EXPECT_EQ(frame.at(5, 0), 6);
    EXPECT_EQ(frame.at(5, 1), 5);
    // Digits take no digit colours on the screen.
    aciOutTextS(0, 0, 0, 0x04030201, "1", 0);
    EXPECT_EQ(frame.at(0, 0), 1);
    EXPECT_EQ(frame.at(1, 0), 2);
}

TEST_F(TextDrawing, DigitColoursInABufferOnlyWhenTheirByteIsSet) {
    struct Case {
        const char* what;
        int colour;
        const char* text;
        uint8_t code1, code2;  // what (0, 0) and (1, 0) hold afterwards; 9 is the untouched buffer
    };
    const Case cases[] = {
        {"letter, two colours", 0x04030201, "a", 1, 2},
        {"digit, two digit colours", 0x04030201, "1", 3, 4},
        {"dollar, two digit colours", 0x04030201, "$", 3, 4},
        {"digit, no digit colours", 0x00000201, "1", 1, 2},
        {"digit, second digit colour only", 0x04000201, "1", 0, 4},
        {"letter, one colour", 0x00030001, "a", 1, 9},
        {"digit, one colour with a digit colour", 0x00030001, "1", 3, 9},
        {"digit, one colour", 0x00000001, "1", 1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> pixels(8, 9);
        aciOutTextBufS(0, 0, 0, c.colour, c.text, aciBuffer{pixels.data(), 4, 2}, 0);
        EXPECT_EQ(pixels[0], c.code1);
        EXPECT_EQ(pixels[1], c.code2);
        EXPECT_EQ(pixels[5], c.code1);
    }
}

TEST_F(TextDrawing, NumbersAndSingleGlyphsInABuffer) {
    std::vector<uint8_t> pixels(16, 0);
    const aciBuffer buf{pixels.data(), 8, 2};
    aciOutNumberBufS(0, 0, 0, 0x00070001, 11, buf, 1);  // "11": the second "1" three columns on
    EXPECT_EQ(pixels, (std::vector<uint8_t>{7, 0, 0, 7, 0, 0, 0, 0, 0, 7, 0, 0, 7, 0, 0, 0}));
    std::vector<uint8_t> glyph(8, 0);
    aciOutGlyphBufS(0, 0, 0, 0x0201, '1', aciBuffer{glyph.data(), 4, 2});  // no digit colours for one glyph
    EXPECT_EQ(glyph, (std::vector<uint8_t>{1, 2, 0, 0, 0, 1, 0, 0}));
    aciOutGlyphBufS(0, 0, 0, 0x0003, 'a', aciBuffer{glyph.data(), 4, 2});
    EXPECT_EQ(glyph, (std::vector<uint8_t>{3, 2, 0, 0, 0, 3, 0, 0}));
}

TEST_F(TextDrawing, ShiftOneMakesIntensityOneTransparentExceptInABuffer) {
    const int shift1 = (1 << 16) | 100;
    {
        MemoryFrame frame(3, 1, 9);
        aciOutTextBuf(0, 0, shift1, "a", 0, 0, 0);
        EXPECT_EQ(frame.data(), (std::vector<uint8_t>{9, 101, 101}));
    }
    {
        MemoryFrame frame(3, 1, 9);
        aciOutText(0, 0, shift1, "a", 0, 0, 0);
        EXPECT_EQ(frame.data(), (std::vector<uint8_t>{9, 101, 101}));
    }
    std::vector<uint8_t> pixels(3, 9);
    aciOutText2(0, 0, 0, 100, 1, "a", aciBuffer{pixels.data(), 3, 1}, 0);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{100, 101, 101}));
    aciOutText2(0, 0, 0, 100, 0, "a", aciBuffer{pixels.data(), 3, 1}, 0);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{101, 102, 103}));
    // Shift 0 in the frame: every nonzero intensity shows.
    MemoryFrame frame(3, 1, 9);
    aciOutTextBuf(0, 0, 100, "a", 0, 0, 0);
    EXPECT_EQ(frame.data(), (std::vector<uint8_t>{101, 102, 103}));
}

TEST_F(TextDrawing, CfontDigitsInABufferTakeTheThirdBytes) {
    std::vector<uint8_t> pixels(7, 0);
    const aciBuffer buf{pixels.data(), 7, 1};
    aciOutText2(0, 0, 0, (50 << 16) | 100, (1 << 16) | 0, "a7", buf, 1);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{101, 102, 103, 0, 50, 51, 51}));
    aciOutText2(0, 0, 0, 100, (1 << 16) | 0, "7", buf, 0);  // no digit colour: the first bytes
    EXPECT_EQ(pixels[0], 101);
    aciOutChar2(4, 0, 0, 10, 0, 'a', buf);
    EXPECT_EQ(pixels[6], 13);
}

TEST_F(TextDrawing, LineEndsAndCarriageReturns) {
    MemoryFrame frame(7, 4, 0);
    aciOutTextBuf(1, 0, 100, "a\r\na7", 0, 1, 2);  // the next line is 1 + 2 rows down
    const std::vector<uint8_t> expected = {0, 101, 102, 103, 0,   0,   0,  //
                                           0, 0,   0,   0,   0,   0,   0,  //
                                           0, 0,   0,   0,   0,   0,   0,  //
                                           0, 101, 102, 103, 0, 101, 102};
    EXPECT_EQ(frame.data(), expected);
    MemoryFrame again(7, 4, 0);
    aciOutText(1, 0, 100, "a\r\na7", 0, 1, 2);
    EXPECT_EQ(again.data(), expected);
    // One-line routines draw "\n" as a glyph (empty here): the text goes on along the line.
    // "\n" has no ink, so blanks 3 and 3: it moves the pen by 3 - 6.
    std::vector<uint8_t> pixels(6, 0);
    aciOutText2(4, 0, 0, 100, 0, "\na", aciBuffer{pixels.data(), 6, 1}, 0);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{0, 101, 102, 103, 0, 0}));
}

TEST_F(TextDrawing, EveryRoutineStaysInsideItsFrameOrBuffer) {
    GuardedFrame f(5, 3, 0);
    {
        interface_test::GuardedScreen screen(f);
        aciOutTextBuf(3, 2, 100, "aaa\naaa", 0, 0, 0);
        aciOutTextBuf(-2, -1, 100, "a\na", 0, 0, 0);
        aciOutText(3, 2, 100, "aaa", 0, 0, 0);
        aciOutTextS(4, 2, 0, 0x0201, "a1b$", 0);
        aciOutTextS(-3, -1, 0, 0x0201, "a1b$", 0);
    }
    EXPECT_EQ(f.at(3, 2), 101);
    EXPECT_EQ(f.at(4, 2), 1);    // the sfont's 'a' over the cfont's
    // The text left of and above the frame: its '1' (pen -1) over the cfont's second line, its 'b' at 1.
    EXPECT_EQ(f.at(0, 0), 1);
    EXPECT_EQ(f.at(1, 0), 1);
    EXPECT_EQ(f.at(2, 0), 0);
    const aciBuffer buf = bufferOf(f);
    aciOutTextBufS(3, 2, 0, 0x04030201, "a1b$", buf, 0);
    aciOutTextBufS(-1, -1, 0, 0x04030201, "a1", buf, 0);
    aciOutNumberBufS(4, 1, 0, 7, 12345, buf, 0);
    aciOutGlyphBufS(4, 2, 0, 0x0201, 'a', buf);
    aciOutText2(3, 2, 0, 100, 0, "a7a", buf, 0);
    aciOutText2(-2, -1, 0, 100, 0, "a7", buf, 0);
    EXPECT_TRUE(f.guardIntact());
}

TEST(WrapText, Cases) {
    struct Case {
        const char* what;
        std::string text;
        int w;
        std::string wrapped;
        size_t size;  // 0: the whole text with its NUL
    };
    const Case cases[] = {
        {"sixteen letters, a blank and three letters", "aaaaaaaaaaaaaaaa bbb", 12, "aaaaaaaaaaaaaaaa bbb", 0},
        {"breaks after ab", "ab cd", 3, "ab\ncd", 0},
        {"a blank just at the limit", "abc def", 3, "abc\ndef", 0},
        {"a tab", "ab\tcd", 3, "ab\ncd", 0},
        {"short enough", "ab cd", 5, "ab cd", 0},
        {"the last blank within reach", "hello world foo", 10, "hello\nworld foo", 0},
        {"lines after a break count from the break", "aa bb cc dd", 3, "aa\nbb\ncc\ndd", 0},
        {"an existing line end", "ab\ncdef gh", 4, "ab\ncdef gh", 0},
        {"an existing line end then a break", "ab\ncd ef", 4, "ab\ncd\nef", 0},
        {"only the buffer's bytes", "abcde fgh", 3, "abcde fgh", 5},
        {"empty", "", 3, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> buffer(c.text.begin(), c.text.end());
        buffer.push_back(0);
        aciWrapText(buffer.data(), c.size ? c.size : buffer.size(), c.w);
        EXPECT_EQ(std::string(buffer.data(), c.text.size()), c.wrapped);
    }
}

}  // namespace

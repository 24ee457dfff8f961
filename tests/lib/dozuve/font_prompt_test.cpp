// Tests of the built-in fonts (margins, measuring, drawing) and of the cursor prompts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/dozuve/screen_env.h"
#include "lib/dozuve/xfont.h"

using dozuve_test::frameCopy;
using dozuve_test::openScreen;

namespace {

// The margin rule written out independently: smallest leftmost / rightmost set column over the rows, at most 3.
std::pair<int, int> margins(int font, int glyph) {
    // Font 1 has 8 rows per glyph and font 0 has 16, one byte per row, so a glyph's rows start at
    // byte glyph * h.
    const int h = font == 1 ? 8 : 16;
    const unsigned char* rows = xgrFontBitmap(font) + glyph * h;
    int left = 3, right = 3;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < 8; ++c)
            if (rows[r] & (0x80 >> c)) {
                // The highest bit of a row is column 0. A glyph whose set columns run from 1 to 5
                // gives left 1 and right 2.
                left = std::min(left, c);
                right = std::min(right, 7 - c);
            }
    // The space has no set bits and would keep 3 and 3, a width of 2; the fixed 2 and 2 make it 4
    // pixels wide.
    if (glyph == ' ')
        left = right = 2;
    return {left, right};
}

// The glyph is an unsigned char so that codes above 127 do not become negative offsets into the
// bitmap. Spacing is part of each advance: a space with spacing 1 moves the pen by 1 + 8 - 2 - 2 =
// 5.
int advanceOf(int font, unsigned char glyph, int spacing) {
    auto [l, r] = margins(font, glyph);
    return spacing + 8 - l - r;
}

TEST(Fonts, RecordsAndBitmapLayout) {
    XGR_InitFonts();
    EXPECT_EQ(xgrFonts[0].sx, 8);
    EXPECT_EQ(xgrFonts[0].sy, 16);
    EXPECT_EQ(xgrFonts[1].sx, 8);
    EXPECT_EQ(xgrFonts[1].sy, 8);
    // Printable ASCII and the Cyrillic letters have glyphs; the space is empty.
    for (int font = 0; font < 2; ++font) {
        const int h = font == 1 ? 8 : 16;
        auto blank = [&](int g) {
            for (int r = 0; r < h; ++r)
                if (xgrFontBitmap(font)[g * h + r])
                    return false;
            return true;
        };
        EXPECT_TRUE(blank(' '));
        for (int g = 33; g <= 126; ++g)
            EXPECT_FALSE(blank(g)) << font << " " << g;
        for (int g = 128; g <= 241; ++g)
            EXPECT_FALSE(blank(g)) << font << " " << g;
    }
}

TEST(Fonts, MarginsFollowTheRuleForEveryGlyph) {
    XGR_InitFonts();
    for (int font = 0; font < 2; ++font)
        for (int g = 0; g < 256; ++g) {
            auto [l, r] = margins(font, g);
            ASSERT_EQ(xgrFonts[font].leftOffs[g], l) << font << " " << g;
            ASSERT_EQ(xgrFonts[font].rightOffs[g], r) << font << " " << g;
            // Each margin is capped at 3, so even a blank glyph keeps a width of 8 - 3 - 3 = 2 and
            // the pen still moves forward.
            ASSERT_GE(8 - l - r, 2);
        }
    // Space 8 - 2 - 2; the horizontal box line touches both edges of its cell.
    EXPECT_EQ(XGR_TextLineWidth(" ", 0, 0), 4);
    EXPECT_EQ(XGR_TextLineWidth("\xC4", 0, 0), 8);
    EXPECT_EQ(XGR_TextLineWidth("\xC4", 1, 0), 8);
}

TEST(Fonts, WidthsAndHeights) {
    const char* text = "Hi\r\nWorld\tX";
    // The carriage return adds no width, so the first line counts its two letters alone. Spacing
    // is added after the last letter of a line too.
    const int lineOne = advanceOf(1, 'H', 1) + advanceOf(1, 'i', 1);
    // The tab measures as eight spaces, each with its own spacing: 8 * 5 = 40 pixels here.
    const int lineTwo = advanceOf(1, 'W', 1) + advanceOf(1, 'o', 1) + advanceOf(1, 'r', 1) +
                        advanceOf(1, 'l', 1) + advanceOf(1, 'd', 1) + 8 * advanceOf(1, ' ', 1) + advanceOf(1, 'X', 1);
    EXPECT_EQ(XGR_TextWidth(text, 1, 1), std::max(lineOne, lineTwo));
    EXPECT_EQ(XGR_TextWidth("", 0, 0), 0);
    EXPECT_EQ(XGR_TextLineWidth("ab", 0, 3), advanceOf(0, 'a', 3) + advanceOf(0, 'b', 3));
    // Three rows of 8 and two gaps of 2 make 28. A single line has no gap, so its spacing of 5
    // does not count, and an empty text has no line at all.
    EXPECT_EQ(XGR_TextHeight("a\nb\nc", 1, 2), 8 + 2 * (2 + 8));
    EXPECT_EQ(XGR_TextHeight("abc", 0, 5), 16);
    EXPECT_EQ(XGR_TextHeight("", 0, 5), 0);
    // Characters are unsigned bytes: a Cyrillic letter measures like any glyph.
    EXPECT_EQ(XGR_TextLineWidth("\x8F", 0, 0), advanceOf(0, 0x8F, 0));
}

// expectGlyph compares unset bits with colour 0, so it needs a cleared screen: a test that draws a
// second text calls fill(0) first.
class TextOut : public ::testing::Test {
protected:
    void SetUp() override { openScreen(); }
    // Checks that glyph g of the font is drawn at (x, y) in colour c and nothing else in its cell.
    static void expectGlyph(int font, unsigned char g, int x, int y, int c, bool wholeCell = true) {
        const int h = font == 1 ? 8 : 16;
        const unsigned char* rows = xgrFontBitmap(font) + g * h;
        for (int r = 0; r < h; ++r)
            for (int col = 0; col < 8; ++col) {
                const bool on = rows[r] & (0x80 >> col);
                // With wholeCell false the unset bits are skipped, since a neighbouring glyph may
                // have painted there.
                if (!on && !wholeCell)
                    continue;
                ASSERT_EQ(xgrScreen.getpixel(x + col, y + r), on ? c : 0) << int(g) << " " << col << "," << r;
            }
    }
};

TEST_F(TextOut, MonospacedAndProportionalPens) {
    // The fixed pen moves by 8 plus the spacing of 2, which puts the second cell at 110.
    XGR_OutText(100, 50, 9, "AB", 0, 2, 0, 0);
    expectGlyph(0, 'A', 100, 50, 9);
    expectGlyph(0, 'B', 110, 50, 9);
    xgrScreen.fill(0);
    XGR_OutText(100, 50, 9, "il", 1, 1, 0, 1);
    auto [li, ri] = margins(1, 'i');
    auto [ll, rl] = margins(1, 'l');
    // Neighbouring proportional cells overlap: check the set bits of each glyph.
    expectGlyph(1, 'i', 100 - li, 50, 9, false);
    // The pen starts at 100 and each cell is shifted left by its glyph's left margin. After the
    // first glyph the pen is at 100 + 1 + 8 - li - ri, and the second cell starts ll before that.
    expectGlyph(1, 'l', 100 - li + 8 + 1 - ri - ll, 50, 9, false);
    EXPECT_EQ(xgrScreen.getpixel(100 - li - 1, 52), 0);
    (void)rl;
}

TEST_F(TextOut, LineFeedReturnsToTheStartingXAndTabIsEightSpaces) {
    XGR_OutText(200, 100, 5, "M\r\nM", 1, 0, 3, 0);
    expectGlyph(1, 'M', 200, 100, 5);
    // The next row is one glyph height plus the line spacing lower: 100 + 8 + 3 = 111.
    expectGlyph(1, 'M', 200, 100 + 8 + 3, 5);
    xgrScreen.fill(0);
    XGR_OutText(200, 100, 5, "\tM", 0, 1, 0, 0);
    // Eight spaces of 8 + 1 pixels put the letter at 200 + 72 = 272.
    expectGlyph(0, 'M', 200 + 8 * 9, 100, 5);
    // The one-line form draws the line feed's own glyph and keeps going on the same row.
    xgrScreen.fill(0);
    XGR_OutTextLine(200, 100, 5, "M\nM", 1, 0, 0);
    // The first letter takes 200 to 207 and the line feed's glyph 208 to 215, so the second letter
    // starts at 216.
    expectGlyph(1, 'M', 216, 100, 5);
}

TEST_F(TextOut, TextLeavesUnsetBitsAndTheOutsideAlone) {
    // A background other than 0 shows whether unset bits are left alone or painted with 0.
    xgrScreen.fill(3);
    XGR_OutText(10, 10, 4, " ", 0, 0, 0, 0);
    EXPECT_EQ(xgrScreen.getpixel(12, 12), 3);
    const auto before = frameCopy();
    XGR_OutText(-100, -100, 4, "outside", 0, 0, 0, 0);
    XGR_OutText(900, 700, 4, "outside", 0, 0, 0, 0);
    EXPECT_EQ(frameCopy(), before);
    XGR_OutText(796, 596, 4, "\xDB", 0, 0, 0, 0);  // full block, cut at the frame's corner
    for (int y = 596; y < 600; ++y)
        for (int x = 796; x < 800; ++x)
            ASSERT_EQ(xgrScreen.getpixel(x, y), 4);
}

// Length, font and spacing land in different decimal digits, so one result shows that all three
// were passed: "abc" in font 1 with spacing 1 gives 311.
int fakeWidth(const char* t, int font, int spacing) { return static_cast<int>(std::strlen(t)) * 100 + font * 10 + spacing; }
int fakeHeight(const char*, int font, int spacing) { return 7 + font * 10 + spacing; }

TEST(Prompts, MeasureWithTheInstalledFunctions) {
    XGR_Prompt p;
    p.init(1, 2, 3, 4, 1);
    EXPECT_EQ(p.id, 0);
    EXPECT_EQ(p.text, nullptr);
    char text[] = "Line\nSecond";
    p.set_text(text);
    // set_text keeps the caller's pointer, so the array must outlive its use by the prompt.
    // set_text_copy below makes the prompt own its text.
    EXPECT_EQ(p.text, text);
    EXPECT_EQ(p.textWidth, XGR_TextWidth(text, 1, 1));
    EXPECT_EQ(p.textHeight, XGR_TextHeight(text, 1, 1));
    XGR_SetPromptTextWidth(fakeWidth);
    XGR_SetPromptTextHeight(fakeHeight);
    p.set_text_copy("abc");
    EXPECT_NE(p.text, static_cast<char*>(nullptr));
    EXPECT_STREQ(p.text, "abc");
    EXPECT_TRUE(p.flags & XGR_PROMPT_OWN_TEXT);
    EXPECT_EQ(p.textWidth, 311);
    EXPECT_EQ(p.textHeight, 18);
    // The measuring functions are shared by all prompts, so the built-in ones are put back for the
    // tests that follow.
    XGR_SetPromptTextWidth(XGR_TextWidth);
    XGR_SetPromptTextHeight(XGR_TextHeight);
    p.clear();
    EXPECT_EQ(p.text, nullptr);
    EXPECT_EQ(p.x + p.y + p.w + p.h + p.font + p.flags + p.textWidth + p.textHeight, 0);
}

TEST(Prompts, ListFindsByIdAndByPointAndFreesEverything) {
    XGR_PromptList list;
    EXPECT_EQ(list.delay, 5);
    EXPECT_EQ(list.delayCounter, 0);
    // The prompts are made with new and not deleted here: once appended, they are left for
    // list.clear() to release.
    auto* a = new XGR_Prompt;
    a->init(10, 10, 20, 5, 0);
    a->id = 7;
    a->set_text_copy("first");
    auto* b = new XGR_Prompt;
    b->init(15, 12, 30, 30, 0);
    b->id = 7;
    auto* c = new XGR_Prompt;
    c->init(100, 100, 1, 1, 0);
    c->id = 9;
    list.append(a);
    list.append(b);
    list.append(c);
    // Two prompts share id 7; the one appended first is found.
    EXPECT_EQ(list.find(7), a);
    EXPECT_EQ(list.find(9), c);
    EXPECT_EQ(list.find(8), nullptr);
    struct Case { int x, y; XGR_Prompt* expected; };
    // A prompt covers x to x + w - 1 and y to y + h - 1: the first spans 10 to 29 by 10 to 14, the
    // second 15 to 44 by 12 to 41. Where they overlap, as at (16, 14), the first appended wins.
    const Case cases[] = {{10, 10, a}, {29, 14, a}, {30, 14, b}, {16, 14, a}, {16, 15, b}, {16, 41, b},
                          {16, 42, nullptr}, {9, 10, nullptr}, {100, 100, c}, {101, 100, nullptr}};
    for (const Case& k : cases)
        EXPECT_EQ(list.find(k.x, k.y), k.expected) << k.x << "," << k.y;
    list.clear();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.find(7), nullptr);
}

TEST(Prompts, DefaultOutputIsTheBuiltInText) {
    EXPECT_EQ(xgrPromptOutput, &XGR_OutText);
    auto mine = [](int, int, int, const char*, int, int, int, int) {};
    XGR_SetPromptOutput(mine);
    EXPECT_NE(xgrPromptOutput, &XGR_OutText);
    XGR_SetPromptOutput(XGR_OutText);
}

}  // namespace

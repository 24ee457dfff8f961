// The interface fonts: reading, blank columns, the metrics, the font tables, the sample fonts and the missing
// font record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/aci_picture_writer.h"
#include "fixtures/child.h"
#include "fixtures/memory_frame.h"
#include "fixtures/sample_areas.h"
#include "fixtures/tempdir.h"
#include "media/aci_font.h"
#include "media/aci_text.h"
#include "interface/interface_test_helpers.h"
#include "lib/dozuve/xfont.h"
#include "lib/dozuve/xmouse.h"

namespace {

using fixtures::AciFontArt;
using interface_test::FontSlot;
using interface_test::fontOf;

AciFontArt art(int width, int height, int count, std::vector<std::pair<int, std::vector<std::string>>> glyphs) {
    AciFontArt a;
    a.width = width;
    a.height = height;
    a.count = count;
    // Glyphs that are not listed keep an empty row list, which the tests rely on for glyphs
    // without ink. A listed code has to be below count, because it is used as an index without a
    // check.
    a.glyphs.resize(static_cast<size_t>(count));
    for (auto& [g, rows] : glyphs)
        a.glyphs[static_cast<size_t>(g)] = rows;
    return a;
}

TEST(AciFont, BlankColumns) {
    struct Case {
        const char* what;
        int width;
        int32_t flags;
        std::vector<std::string> rows;
        int left, right;
    };
    // The left blank is the smallest start of ink over the rows and the right blank the smallest
    // gap after it, each cut to 3. In the first case ink starts at column 1 and ends at column 3
    // of 6, so the blanks are 1 and 6 - 1 - 3 = 2. In the last one ink starts at column 6, which
    // is cut to 3, and ends at column 7 of 10, which leaves 2.
    const Case cases[] = {
        {"ink at column 1 in one row, 3 in the others", 6, 0, {".#....", "...#..", "...#.."}, 1, 2},
        {"no ink", 6, 0, {"......", "......", "......"}, 3, 3},
        {"code 2 is no ink in a mask font", 6, 0, {"+....+", "......", "..#..."}, 2, 3},
        {"any nonzero pixel is ink in a colour font", 6, ACI_FONT_COLOUR, {"+....5", "......", "..#..."}, 0, 0},
        {"the last column is not scanned", 6, 0, {".....#", "......", "......"}, 3, 0},
        {"the first column is not scanned from the right", 6, 0, {"#.....", "......", "......"}, 0, 3},
        {"never more than 3", 10, 0, {".......#..", "......#...", "......#..."}, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A count of 66 makes code 65 the last glyph of the font, so the measuring has to reach
        // the final entry.
        const aciFont f = fontOf(art(c.width, 3, 66, {{65, c.rows}}), c.flags);
        EXPECT_EQ(f.LeftOffs[65], c.left);
        EXPECT_EQ(f.RightOffs[65], c.right);
    }
}

TEST(AciFont, TheSpaceIsNotMeasured) {
    // Full ink would measure as blanks 0 and 0, so the 3 and 1 below can only come from the rule
    // for the space, which depends on the font's width: 3 a side at width 8, 1 a side at width 7.
    const std::vector<std::string> inked = {"########", "########"};
    const aciFont wide = fontOf(art(8, 2, 33, {{32, inked}}), 0);
    EXPECT_EQ(wide.LeftOffs[32], 3);
    EXPECT_EQ(wide.RightOffs[32], 3);
    const aciFont narrow = fontOf(art(7, 2, 33, {{32, inked}}), 0);
    EXPECT_EQ(narrow.LeftOffs[32], 1);
    EXPECT_EQ(narrow.RightOffs[32], 1);
}

TEST(AciFont, ReadingDamagedFonts) {
    aciFont f;
    std::vector<uint8_t> file = fixtures::encodeAciFont(art(4, 2, 3, {}));
    // Six header bytes, then three glyphs of 4 * 2 = 8 bytes each.
    ASSERT_EQ(file.size(), 6u + 24u);
    ASSERT_TRUE(f.read(file.data(), file.size(), "f.bml"));
    EXPECT_EQ(f.Size, 3);
    EXPECT_EQ(f.glyph(2) - f.glyph(0), 16);
    // The count is 3, so 2 is the last valid index and 3 is already outside.
    EXPECT_EQ(f.glyph(3), nullptr);
    // A single missing pixel byte is enough to have the whole font refused.
    file.pop_back();
    const XLoadStatus s = f.read(file.data(), file.size(), "f.bml");
    EXPECT_STREQ(s.message, "Bad font file");
    EXPECT_EQ(s.subject, "f.bml");
    // A file that cannot be opened reports the stream's message, not the one for a bad format.
    const XLoadStatus missing = f.load("no/such/font.bml");
    EXPECT_STREQ(missing.message, "CREATE/OPEN FAILURE");
}

class FontMetrics : public testing::Test {
protected:
    // Width 10, height 8: 'A' inked over every column, 'B' over columns 2 to 5, other glyphs empty.
    aciFont font = fontOf(art(10, 8, 128,
                              {{'A', std::vector<std::string>(8, "##########")},
                               {'B', std::vector<std::string>(8, "..####....")},
                               {' ', std::vector<std::string>(8, "##########")}}),
                          0);
    // Members are initialised in the order they are declared, so font has to stay above the two
    // slots that take it. The tests reach the same font as sfont 2 and as cfont 1.
    FontSlot s{false, 2, font};
    FontSlot c{true, 1, font};
};

TEST_F(FontMetrics, Widths) {
    EXPECT_EQ(aciTextWidthS("", 2, 1), 0);
    EXPECT_EQ(aciTextWidthS(" ", 2, 1), 10 + 1 - 6);
    EXPECT_EQ(aciTextWidthS(" ", 2, 4), 10 + 4 - 6);
    // A glyph advances by width + spacing - left blank - right blank. 'A' has no blanks and gives
    // 10 + 1 = 11; 'B' has 2 on the left and 4 on the right, cut to 3, and gives 10 + 1 - 5 = 6.
    EXPECT_EQ(aciTextWidthS("AB", 2, 1), 11 + 6);
    // Neither simple width treats line ends specially: "\n" and "\r" are empty glyphs (10 + 1 - 6 each).
    EXPECT_EQ(aciTextWidthC("A\nAB\r", 1, 1), 11 + 5 + 11 + 6 + 5);
    // The widest line, carriage returns ignored.
    EXPECT_EQ(aciTextWidth("A\nAB\r", 1, 1), 17);
    EXPECT_EQ(aciTextWidth("AB\r\nA", 1, 1), 17);
    EXPECT_EQ(aciTextWidth("", 1, 1), 0);
    // Glyphs past the font's count measure nothing.
    EXPECT_EQ(aciTextWidthS("A\xC8", 2, 1), 11);
}

TEST_F(FontMetrics, Heights) {
    // An empty text still counts as one line, and the spacing is added to every line, the last
    // included.
    EXPECT_EQ(aciTextHeight("", 1, 2), 8 + 2);
    // The line end at the close of the text opens a third, empty line: 3 * (8 + 2) = 30.
    EXPECT_EQ(aciTextHeight("A\nB\n", 1, 2), 30);
    EXPECT_EQ(aciFontHeightC(1), 8);
}

TEST(AciFont, AnEmptySlotIsFatal) {
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so each call has to carry
        // its arguments as literals.
        void (*call)();
    };
    // These cover an unfilled slot inside each table, the first index past the sfont table, and a
    // negative index.
    const Case cases[] = {
        {"sfont width", [] { aciTextWidthS("a", 5, 0); }},
        {"sfont out of the table", [] { aciTextWidthS("a", 8, 0); }},
        {"cfont text", [] { aciOutText(0, 0, 1, "a", 3, 0, 0); }},
        {"cfont height", [] { aciTextHeight("a", -1, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The missing font ends the process, so each call runs in a child, and its exit code and
        // log are what can be checked.
        const fixtures::ChildResult r = fixtures::runInChild(c.call);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.log.find("Abbort: MISSING FONT... code:1 val:-1"), std::string::npos) << r.log;
    }
}

TEST(AciFont, LoadingTheSampleFontsAndThePromptFunctions) {
    fixtures::TempDir dir;
    // The fonts are opened by a path relative to the current directory, so the test has to stand
    // in the sample tree before it loads them.
    fixtures::ScopedChdir here(dir.path());
    fixtures::SampleTree tree{dir.path(), {}, {}};
    fixtures::writeSampleInterfaceArea(tree);
    // The prompt output starts as the screen library's own, whatever an earlier test left.
    XGR_SetPromptOutput(XGR_OutText);
    // Saved after the reset above, so the end of the test puts back the library's own output
    // function. The two measuring functions are put back as they were found.
    const XGR_PromptOutputFn output = xgrPromptOutput;
    const XGR_PromptMeasureFn width = xgrPromptTextWidth, height = xgrPromptTextHeight;
    aciLoadFontsS();
    aciInitFontsC();
    const int sizes[8] = {8, 6, 12, 8, 6, 12, 8, 12};
    for (int n = 0; n < ACI_SFONT_COUNT; ++n) {
        ASSERT_NE(aciFntTableS[n], nullptr);
        EXPECT_EQ(aciFntTableS[n]->flags, 0);
        EXPECT_EQ(aciFntTableS[n]->SizeY, sizes[n]);
        EXPECT_EQ(aciFntTableS[n]->Size, 256);
    }
    for (int n = 0; n < ACI_CFONT_COUNT; ++n) {
        ASSERT_NE(aciFntTableC[n], nullptr);
        EXPECT_EQ(aciFntTableC[n]->flags, ACI_FONT_COLOUR);
    }
    // A letter is narrower than its cell, the space keeps its fixed blanks.
    EXPECT_LT(aciTextWidthS("i", 0, 0), 8);
    EXPECT_EQ(aciTextWidthS(" ", 0, 0), 2);
    // 4 is what a 6-wide cell leaves with the narrow font's blanks of 1 and 1; the 2 above is 8 -
    // 3 - 3.
    EXPECT_EQ(aciTextWidthS(" ", 1, 0), 4);
    EXPECT_EQ(xgrPromptTextWidth, &aciTextWidth);
    EXPECT_EQ(xgrPromptTextHeight, &aciTextHeight);
    EXPECT_NE(xgrPromptOutput, output);
    // Two lines of the 8-high cfont 0, each with spacing 1: 2 * (8 + 1) = 18.
    EXPECT_EQ(xgrPromptTextHeight("a\nb", 0, 1), 18);
    {
        // The prompt output writes the cfont text straight into the frame.
        fixtures::MemoryFrame frame(16, 16, 0);
        // Ink is written as the base colour plus its intensity, so pixels above 0x40 in a frame
        // cleared to 0 are the letter's ink.
        xgrPromptOutput(0, 0, 0x40, "W", 0, 1, 0, 1);
        int inked = 0;
        for (uint8_t p : frame.data())
            inked += p > 0x40;
        EXPECT_GT(inked, 4);
    }
    // A second start reads the fonts again.
    aciInitFontsC();
    EXPECT_EQ(aciFntTableC[2]->SizeY, 12);
    // The font tables and the prompt functions are global and outlive the test, so both are put
    // back for the tests that follow.
    interface_test::deleteFonts(aciFntTableS);
    interface_test::deleteFonts(aciFntTableC);
    XGR_SetPromptOutput(output);
    XGR_SetPromptTextWidth(width);
    XGR_SetPromptTextHeight(height);
}

TEST(AciFont, AMissingFontFileIsFatal) {
    // No sample tree is set up here, so the first font of the table already fails, and the log
    // names that file.
    const fixtures::ChildResult r = fixtures::runInChild([] { aciLoadFontsS(); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("CREATE/OPEN FAILURE"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("Subj:File name:resource/actint/fonts/sfont00.bml"), std::string::npos) << r.log;
}

}  // namespace

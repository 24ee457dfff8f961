// The race line's drawing: the label and a blank in the label colour, the text after it in its own colour, from
// the given point in sfont 7; nothing while the line is not shown.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/aci_picture_writer.h"
#include "fixtures/memory_frame.h"
#include "interface/aci_font.h"
#include "interface/aci_race_line.h"
#include "interface/interface_test_helpers.h"

namespace {

using fixtures::AciFontArt;
using fixtures::MemoryFrame;
using interface_test::FontSlot;
using interface_test::fontOf;

// A mask font 4 wide and 2 high: 'E' is "#+.." over ".#.." (left 0, right 2: advance 2 + spacing), '3' is ".#.."
// twice (left 1, right 2: advance 1 + spacing); the blank of a font this narrow advances 2 + spacing.
AciFontArt raceArt() {
    AciFontArt a;
    a.width = 4;
    a.height = 2;
    a.count = 128;
    a.glyphs.resize(128);
    a.glyphs['E'] = {"#+..", ".#.."};
    a.glyphs['3'] = {".#..", ".#.."};
    return a;
}

TEST(RaceLineDrawing, LabelAndTextInTheirColoursAfterEachOther) {
    aciFont font = fontOf(raceArt(), 0);
    FontSlot slot(false, 7, font);
    MemoryFrame frame(12, 3, 0);
    aciRaceLineReset();
    aciSetRaceLabel("E");
    aciSetRaceText("3");
    aciDrawRaceLine(1, 1);
    EXPECT_EQ(frame.checksum(), MemoryFrame(12, 3, 0).checksum());  // not shown: nothing drawn
    aciRaceShown = 1;
    aciDrawRaceLine(1, 1);
    std::vector<uint8_t> want(12 * 3, 0);
    auto put = [&want](int x, int y, uint8_t v) { want[static_cast<size_t>(y) * 12 + x] = v; };
    put(1, 1, 103);  // the second ink of the label colour is 0: not drawn
    put(2, 2, 103);
    // "E " advances 3 + 3 with spacing 1: the text's pen is at 7, where the ink of its '3' lies.
    put(7, 1, 111);
    put(7, 2, 111);
    EXPECT_EQ(frame.data(), want);
    aciRaceLineReset();
}

}  // namespace

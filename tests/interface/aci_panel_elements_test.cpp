// Buttons, counters, indicators and info panels: the button's press and release steps and its keys, the counter's
// size, digits and value sources, the indicator's dial composition, sources and placement, and the info panel's
// line layout, colours, order and reuse.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "fixtures/aci_panel_builder.h"
#include "fixtures/aci_picture_writer.h"
#include "fixtures/child.h"
#include "fixtures/picture_writer.h"
#include "fixtures/tempdir.h"
#include "core/controls.h"
#include "interface/aci_button.h"
#include "interface/aci_trade.h"
#include "interface/aci_counter.h"
#include "interface/aci_indicator.h"
#include "interface/aci_scheme.h"
#include "interface/info_panel.h"
#include "interface/interface_state.h"
#include "interface/inv_matrix.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "interface_test_helpers.h"

namespace {

using namespace fixtures;

std::string record(const char* message) { return std::string("Abbort: ") + message + " code:1 val:-1\nSubj:"; }

// Every glyph a solid w x h block in ink 1.
AciFontArt blockFont(int w, int h) {
    AciFontArt art;
    art.width = w;
    art.height = h;
    art.glyphs.assign(256, std::vector<std::string>(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '#')));
    return art;
}

class PanelElements : public ::testing::Test {
protected:
    void SetUp() override {
        aciFntTableS[0] = &font;
        aciFntTableS[1] = &tall;
        aciColorSchemes.assign(1, std::vector<uint8_t>(56));
        for (int i = 0; i < 56; ++i)
            aciColorSchemes[0][static_cast<size_t>(i)] = static_cast<uint8_t>(100 + i);
    }
    void TearDown() override {
        aciFreeIndicatorPictures();
    }
    void writePicture(const std::string& name, const std::vector<uint8_t>& bytes) {
        if (name.find('/') != std::string::npos)
            makeDirs(dir.path() + "/" + name.substr(0, name.rfind('/')));
        writeBytes(dir.path() + "/" + name, bytes);
    }

    aciFont font = interface_test::fontOf(blockFont(7, 9), 0);
    aciFont tall = interface_test::fontOf(blockFont(6, 10), 0);
    TempDir dir;
    ScopedChdir cwd{dir.path()};
};

// ---- buttons

TEST_F(PanelElements, ButtonStepsThroughItsFramesAndBack) {
    struct Case {
        bool unpress;
        std::vector<int> frames;      // the frame after each step
        std::vector<bool> running;    // flag 8 after each step
    } cases[] = {
        {true, {1, 2, 2, 1, 0}, {true, true, true, true, false}},
        // Without unpress it stops pressed on its last frame; its next step turns it back.
        {false, {1, 2, 2, 1, 0}, {true, true, false, true, false}},
    };
    for (const Case& k : cases) {
        aciButton b;
        b.numFrames = 3;
        b.flags = k.unpress ? B_UNPRESS : 0;
        b.flushCount = 7;
        for (size_t i = 0; i < k.frames.size(); ++i) {
            b.step();
            EXPECT_EQ(b.curFrame, k.frames[i]) << k.unpress << " step " << i;
            EXPECT_EQ((b.flags & B_PRESSED) != 0, k.running[i]) << k.unpress << " step " << i;
            EXPECT_TRUE(b.flags & B_REDRAW);
            if (i == 0 || (!k.unpress && i == 3)) {
                EXPECT_EQ(b.flushCount, 0);  // a step that starts a run restarts the count
            }
            b.flushCount = 7;
        }
        EXPECT_FALSE(b.flags & B_BACKWARD) << k.unpress;
    }
}

TEST_F(PanelElements, ButtonFramesAndControlKeys) {
    std::vector<uint8_t> px(4 * 3 * 2, 0);
    px[0] = 9;             // frame 0, top-left
    px[12 + 5] = 11;       // frame 1, (1, 1)
    writePicture("b.bml", encodeBml(4, 3, 2, px, false));
    controls_create();
    const int keep0 = controls_binding(5, 0), keep1 = controls_binding(5, 1);
    controls_set_binding(5, SDL_SCANCODE_W, 0);
    controls_clear_binding(5, 1);
    aciButton b;
    b.set_frames_name("b.bml");
    b.controlID = 5;
    b.keys.add(77);
    ASSERT_TRUE(b.prepare());
    EXPECT_EQ(b.sizeX, 4);
    EXPECT_EQ(b.sizeY, 3);
    EXPECT_EQ(b.numFrames, 2);
    EXPECT_TRUE(b.flags & B_LOADED);
    EXPECT_EQ(b.keys.contains(SDL_SCANCODE_W), 1);
    EXPECT_EQ(b.keys.contains(77), 0);  // the old keys went
    EXPECT_EQ(b.keys.list.count, 1);    // binding 1 is empty
    for (const auto& [slot, code] : {std::pair{0, keep0}, std::pair{1, keep1}}) {
        if (code)
            controls_set_binding(5, code, slot);
        else
            controls_clear_binding(5, slot);
    }

    GuardedFrame frame(10, 8, 3);
    interface_test::GuardedScreen screen(frame);
    b.x = 2;
    b.y = 1;
    b.curFrame = 1;
    b.draw();
    EXPECT_EQ(frame.at(3, 2), 11);
    EXPECT_EQ(frame.at(2, 1), 3);  // transparent
    b.free_frames();
    EXPECT_FALSE(b.flags & B_LOADED);
}

// ---- counters

TEST_F(PanelElements, FiveDigitCounterOfCell16) {
    aciCellSize = 16;
    aciCash = 320;
    aciCounter c;
    c.maxDigits = 5;
    c.sizeX = c.sizeY = 1;  // replaced
    ASSERT_TRUE(c.prepare());
    EXPECT_EQ(c.sizeX, 85);
    EXPECT_EQ(c.sizeY, 17);
    GuardedFrame frame(85, 17, 7);
    interface_test::GuardedScreen screen(frame);
    c.redraw();
    EXPECT_EQ(c.lastValue, 320);
    EXPECT_EQ(c.text, "320");
    // "3" starts at 2 x 17 + (17 - 7) / 2 = 39, "2" 16 further; the glyphs are 9 high from y (17 - 9) / 2 = 4.
    EXPECT_EQ(frame.at(39, 4), 128);     // scheme byte 28
    EXPECT_EQ(frame.at(38, 4), 100);     // the cell, recoloured to scheme byte 0
    EXPECT_EQ(frame.at(39, 13), 100);
    EXPECT_EQ(frame.at(55, 12), 128);
    EXPECT_EQ(frame.at(62, 12), 100);    // between "2" (55..61) and "0" (71..77)
    EXPECT_EQ(frame.at(71, 8), 128);
    EXPECT_EQ(frame.at(8, 8), 100);      // the empty first cell
    EXPECT_EQ(frame.at(0, 0), 7);        // outside the hexagons: the screen shows through
    EXPECT_EQ(c.flags & (CN_REDRAW | CN_FLUSH), CN_FLUSH);
}

TEST_F(PanelElements, CounterShowsTheLowestDigitsAndOtherIdsShowZero) {
    aciCellSize = 16;
    struct Case {
        int id, cash;
        const char* text;
        int firstX;  // the first glyph's left column
    } cases[] = {{1, 1234567, "34567", 5}, {1, 99999, "99999", 5}, {2, 500, "0", 73}, {9, 500, "0", 73}};
    for (const Case& k : cases) {
        aciCash = k.cash;
        aciCounter c;
        c.id = k.id;
        c.maxDigits = 5;
        ASSERT_TRUE(c.prepare());
        GuardedFrame frame(85, 17, 7);
        interface_test::GuardedScreen screen(frame);
        c.redraw();
        EXPECT_EQ(c.text, k.text) << k.id << " " << k.cash;
        EXPECT_EQ(frame.at(k.firstX, 4), 128) << k.id;
        EXPECT_NE(frame.at(k.firstX - 1, 4), 128) << k.id;
    }
}

TEST_F(PanelElements, CounterInTownDrawsOnlyIntoAReadyObject) {
    aciCellSize = 16;
    aciCash = 7;
    aciCounter c;
    c.maxDigits = 2;
    ASSERT_TRUE(c.prepare());
    int changed = 0;
    aciTownTarget notReady{aciBuffer{}, &changed};
    c.town = &notReady;
    c.redraw();
    EXPECT_EQ(changed, 0);
    std::vector<uint8_t> pixels(34 * 17, 5);
    aciTownTarget ready{aciBuffer{pixels.data(), 34, 17, 34}, &changed};
    c.town = &ready;
    GuardedFrame frame(40, 20, 9);
    interface_test::GuardedScreen screen(frame);
    c.redraw();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(pixels[0], 0);                 // cleared
    EXPECT_EQ(pixels[4 * 34 + 22], 128);     // "7" at 1 x 17 + 5
    EXPECT_EQ(frame.at(22, 4), 9);           // nothing on the screen
}

// ---- indicators

class Indicators : public PanelElements {
protected:
    void SetUp() override {
        PanelElements::SetUp();
        // Arrow 12 x 5, 4 frames: frame k a pixel of value 2 at (k, 4). Scale 9 x 1, 9 frames: frame k a pixel of
        // value 8 at (k, 0), so at (1 + k, 2) of the dial. The disabled look: 2 x 1 of value 4.
        std::vector<uint8_t> arrow(12 * 5 * 4, 0), data(9 * 9, 0);
        for (int k = 0; k < 4; ++k)
            arrow[static_cast<size_t>(k * 60 + 4 * 12 + k)] = 2;
        for (int k = 0; k < 9; ++k)
            data[static_cast<size_t>(k * 9 + k)] = 8;
        writePicture(aciIndArrowName, encodeBml(12, 5, 4, arrow, false));
        writePicture(aciIndDataName, encodeBml(9, 1, 9, data, false));
        writePicture(aciIndBackName, encodeRawBmp(2, 1, {4, 4}));
        ASSERT_TRUE(aciLoadIndicatorPictures());
    }
    // The dial's pixels that are set, as "x,y=v".
    static std::set<std::string> inked(const aIndData& d) {
        std::set<std::string> out;
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x)
                if (const int v = d.buffer[static_cast<size_t>(y * d.width + x)])
                    out.insert(std::to_string(x) + "," + std::to_string(y) + "=" + std::to_string(v));
        return out;
    }
};

TEST_F(Indicators, TwoConditionValuesShareTheDial) {
    aIndData d;
    d.id = 2;
    ASSERT_TRUE(d.init());
    EXPECT_EQ(d.numValues, 2);
    EXPECT_EQ(d.width, 12);
    EXPECT_EQ(d.height, 5);
    aciIndicators.energy = 63;  // of 64: the top of the first quarter
    aciIndicators.armor = 32;
    d.render();
    // Armor (drawn first): scale to frame 8, filled to 2 + 6 x 32 / 63 = 5 in 128 + 8 / 2; its arrow frame 8 does not
    // exist. Energy: scale to frame 8 x 64 / 256 = 2, filled to 2 in 224 + 4 over it, arrow frame 2; then arrow 0.
    EXPECT_EQ(inked(d), (std::set<std::string>{"9,2=75", "6,2=132", "3,2=228", "2,4=73", "0,4=73"}));
    EXPECT_EQ(d.lastValue, (std::vector<int32_t>{63, 32}));
    // A value not below its maximum is shown as the maximum - 1.
    aciIndicators.energy = 500;
    d.render();
    EXPECT_EQ(d.lastValue[0], 63);
    // Nothing changed: the dial is left as it is.
    d.buffer.assign(d.buffer.size(), 0);
    d.render();
    EXPECT_TRUE(inked(d).empty());
}

TEST_F(Indicators, SourcesById) {
    struct Case {
        int id;
        int32_t* value;
        int32_t* max;
        int colour, shift, marks;
    } cases[] = {
        {0, &aciQuantTick, &aciQuantTickMax, 105, 0, 0},
        {3, &aciOccupiedCells, &aciMatrixCapacity, 224, 1, 0},
        {4, &jumpIndicatorValue, &jumpIndicatorMax, 160, 1, 0},
        {5, &aciIndicators.unused, &aciIndicators.unusedMax, 145, 0, 0},
        {6, &aciIndicators.rigCharge, &aciIndicators.rigMax, 160, 1, 0},
        {7, &aciIndicators.passageCount, &aciIndicators.passageMax, 195, 3, IND_UNIT_MARKS},
    };
    for (const Case& k : cases) {
        aIndData d;
        d.id = k.id;
        ASSERT_TRUE(d.init());
        ASSERT_EQ(d.numValues, 1) << k.id;
        EXPECT_EQ(d.valueSource[0], k.value) << k.id;
        EXPECT_EQ(d.maxSource[0], k.max) << k.id;
        EXPECT_EQ(d.colours[0], k.colour | k.shift << 16) << k.id;
        EXPECT_EQ(d.flags & IND_UNIT_MARKS, k.marks) << k.id;
    }
    EXPECT_EQ(aciQuantTickMax, 64);
    EXPECT_EQ(jumpIndicatorMax, 1);
    EXPECT_EQ(aciIndicators.passageMax, 5);
}

// The jump gauge shows the charge and the full value the player's vehicle keeps; with no vehicle it keeps what it
// showed last.
TEST_F(Indicators, TheJumpGaugeIsReadFromThePlayersVehicle) {
    aciReadJumpGauge();
    EXPECT_EQ(jumpIndicatorValue, 0);
    EXPECT_EQ(jumpIndicatorMax, 1);
    TovrelUnit player;
    player.jump_gauge = 7;
    player.jump_gauge_max = 30;
    actionDispatcher.playerUnit = &player;
    aciReadJumpGauge();
    EXPECT_EQ(jumpIndicatorValue, 7);
    EXPECT_EQ(jumpIndicatorMax, 30);
    actionDispatcher.playerUnit = nullptr;  // the vehicle is gone
    player.jump_gauge = 2;
    aciReadJumpGauge();
    EXPECT_EQ(jumpIndicatorValue, 7);
    EXPECT_EQ(jumpIndicatorMax, 30);
}

TEST_F(Indicators, UnitMarksAndTheDisabledLook) {
    aIndData d;
    d.id = 7;
    ASSERT_TRUE(d.init());
    d.render();
    // Value 0 of 5: scale frame 8, filled frame 0 in 195 + (8 >> 3); a mark per unit: arrow frames k x 4 / 4 limited
    // to 3.
    EXPECT_EQ(inked(d), (std::set<std::string>{"9,2=75", "1,2=196", "0,4=73", "1,4=73", "2,4=73", "3,4=73"}));

    aIndData rig;
    rig.id = 6;
    ASSERT_TRUE(rig.init());
    std::unique_ptr<invMatrix> hold(buildMatrix(MatrixSpec{.name = "", .matrix = {"11"}, .slotNums = {}, .slotTypes = {{0, 2}}}));
    rig.check_slots(hold.get());
    EXPECT_TRUE(rig.flags & IND_DISABLED);
    rig.render(1);
    EXPECT_EQ(inked(rig), (std::set<std::string>{"5,2=74", "6,2=74"}));  // the back picture, 72 + (4 >> 1)
    std::unique_ptr<invMatrix> rigged(buildMatrix(MatrixSpec{.name = "", .matrix = {"11"}, .slotNums = {}, .slotTypes = {{0, 3}}}));
    rig.check_slots(rigged.get());
    EXPECT_FALSE(rig.flags & IND_DISABLED);
}

TEST_F(Indicators, PlacedAtTheCornersOfThePanelPicture) {
    ibsObject panel;
    panel.PosX = 100;
    panel.PosY = 50;
    panel.SizeX = 200;
    panel.SizeY = 80;
    const int8_t mx[4] = {5, 6, 7, 8}, my[4] = {1, 2, 3, 4};
    for (int k = 0; k < 4; ++k) {
        panel.indPosX[k] = mx[k];
        panel.indPosY[k] = my[k];
    }
    aciElementList list;
    aIndData d[4];
    for (int k = 0; k < 4; ++k) {
        d[k].corner = k + 1;
        ASSERT_TRUE(d[k].init());
        list.link(&d[k]);
    }
    aciPlaceIndicators(panel, list);
    const int expected[4][2] = {{105, 51}, {282, 52}, {107, 122}, {280, 121}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(d[k].x, expected[k][0]) << k;
        EXPECT_EQ(d[k].y, expected[k][1]) << k;
    }
    // An own picture is centred with each half truncated: 12 / 2 + 105 - 7 / 2 = 108, 5 / 2 + 51 - 4 / 2 = 51.
    d[0].picture = new bmlObject;
    d[0].picture->SizeX = 7;
    d[0].picture->SizeY = 4;
    aciPlaceIndicators(panel, list);
    EXPECT_EQ(d[0].width, 12);
    EXPECT_EQ(d[0].height, 5);
    EXPECT_EQ(d[0].picture->OffsX, 108);
    EXPECT_EQ(d[0].picture->OffsY, 51);
    list.clear();
    // Drawn at its own place transparently, or from its corner of the screen.
    GuardedFrame frame(400, 200, 1);
    interface_test::GuardedScreen screen(frame);
    d[3].draw();
    EXPECT_EQ(frame.at(280, 125), 73);  // arrow frame 0 at (0, 4)
    EXPECT_EQ(frame.at(281, 125), 1);
    d[3].draw(10, 20);                   // corner 4: 400 - 10 - 12, 200 - 20 - 5
    EXPECT_EQ(frame.at(378, 179), 73);
    EXPECT_TRUE(d[3].flags & IND_FLUSH);
}

// ---- info panels

TEST_F(PanelElements, InfoPanelAddsSeveralLinesInOrderWithOneFontAndColour) {
    InfoPanel p;
    const char* const texts[] = {"one", "two", "three"};
    p.add_lines(3, texts, 2, 7);
    ASSERT_EQ(p.lines.count, 3);
    // Linked in order: the oldest (tail) is the first text, the newest (head) the last.
    const std::vector<std::string> expected = {"three", "two", "one"};
    std::vector<std::string> got;
    for (aciElement* e = p.lines.head; e; e = e->next) {
        const auto* l = static_cast<const InfoPanelLine*>(e);
        got.push_back(l->text);
        EXPECT_EQ(l->font, 2);
        EXPECT_EQ(l->colour, 7);
    }
    EXPECT_EQ(got, expected);
    p.add_lines(2, nullptr, 1, 1);  // no texts: nothing
    p.add_lines(0, texts, 1, 1);
    EXPECT_EQ(p.lines.count, 3);
}

TEST_F(PanelElements, InfoPanelCentresItsLinesInTheOrderAdded) {
    InfoPanel p;
    p.sizeX = 40;
    p.sizeY = 50;
    p.font = 1;  // 6 x 10
    p.vSpace = 4;
    p.add_line("A");
    p.add_line("BB");
    GuardedFrame frame(40, 50, 0);
    interface_test::GuardedScreen screen(frame);
    p.redraw();
    // First line at y 0 + (50 - 2 x 14) / 2 = 11. A width counts the advances (6 + 2 each): "A" 8 at x 16, "BB" 16
    // at x 12, y 25.
    EXPECT_EQ(frame.at(16, 11), 101);  // scheme byte 1
    EXPECT_EQ(frame.at(16, 10), 100);  // the background, scheme byte 0
    EXPECT_EQ(frame.at(15, 11), 100);
    EXPECT_EQ(frame.at(21, 20), 101);
    EXPECT_EQ(frame.at(22, 20), 100);
    EXPECT_EQ(frame.at(12, 25), 101);
    EXPECT_EQ(frame.at(12, 24), 100);
    EXPECT_EQ(frame.at(11, 25), 100);
    EXPECT_EQ(frame.at(12, 11), 100);

    // After clear the line records are reused.
    std::set<aciElement*> before{p.lines.head, p.lines.tail};
    p.clear();
    EXPECT_EQ(p.lines.count, 0);
    p.add_line("C", -1, 5);
    p.add_line("D", -1, 5);
    EXPECT_EQ((std::set<aciElement*>{p.lines.head, p.lines.tail}), before);
    p.flags |= IP_NO_ALIGN;
    p.offsX = 3;
    p.redraw();
    EXPECT_EQ(frame.at(3, 11), 102);  // a coloured line: scheme byte 2
    EXPECT_EQ(frame.at(8, 11), 102);
    EXPECT_EQ(frame.at(9, 11), 100);  // "C" is 6 wide from x 3
    EXPECT_EQ(frame.at(3, 25), 102);
}

TEST_F(PanelElements, InfoPanelColourWords) {
    AciFontArt ramp = blockFont(4, 4);
    ramp.glyphs['1'] = std::vector<std::string>(4, "8888");
    ramp.glyphs['x'] = std::vector<std::string>(4, "8888");
    aciFont c = interface_test::fontOf(ramp, ACI_FONT_COLOUR);
    interface_test::FontSlot slot(true, 0, c);
    InfoPanel p;
    p.sizeX = 20;
    p.sizeY = 20;
    p.flags = IP_RANGE_FONT | IP_NO_ALIGN;
    p.vSpace = 0;
    p.hSpace = 0;
    p.add_line("x1");                  // the panel's colours: text in scheme bytes 50 and 52, digits 51 and 53
    p.add_line("x1", -1, 7);           // one colour for all: scheme bytes 51 and 53
    p.add_line("x1", -1, 0x01020A14);  // its own: text 20 + (8 >> 2), digits 10 + (8 >> 1)
    aciColorSchemes[0][52] = 1;
    aciColorSchemes[0][53] = 2;
    GuardedFrame frame(20, 20, 0);
    interface_test::GuardedScreen screen(frame);
    p.redraw();
    // Lines at y (20 - 12) / 2 = 4, 8, 12; "x" at x 0, "1" at x 4.
    EXPECT_EQ(frame.at(0, 4), 150 + 4);
    EXPECT_EQ(frame.at(4, 4), 151 + 2);
    EXPECT_EQ(frame.at(0, 8), 151 + 2);
    EXPECT_EQ(frame.at(4, 8), 151 + 2);
    EXPECT_EQ(frame.at(0, 12), 20 + 2);
    EXPECT_EQ(frame.at(4, 12), 10 + 4);
}

TEST_F(PanelElements, InfoPanelLinesThatDoNotFitStopTheProgram) {
    const ChildResult r = runInChild([] {
        InfoPanel p;
        p.sizeX = 40;
        p.sizeY = 50;
        p.font = 1;
        p.vSpace = 4;
        for (const char* t : {"A", "B", "C", "D"})
            p.add_line(t);
        p.redraw();
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, record("InfoPanel overflow..."));
}

}  // namespace

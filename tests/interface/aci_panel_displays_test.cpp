// The driving panel's displays: the luck readout's highlight from 100 on, the clock's time line and its panel in
// both modes, the race line's two texts (cut to their buffers, placed by the background or the overlay), and the
// closed menus' views by function.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/aci_picture_writer.h"
#include "fixtures/golden_frame.h"
#include "fixtures/guarded_frame.h"
#include "fixtures/sample_areas.h"
#include "fixtures/tempdir.h"
#include "interface/aci_bitmap_menu.h"
#include "interface/aci_dispatcher.h"
#include "media/aci_font.h"
#include "interface/aci_panel_displays.h"
#include "interface/aci_scheme.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "interface/interface_state.h"
#include "interface_test_helpers.h"
#include "units/action_dispatcher.h"
#include "universe/ekt_clock.h"

namespace {

using fixtures::GuardedFrame;

// The sample tree's interface fonts, loaded once for the golden pictures.
class SampleFonts {
public:
    SampleFonts() {
        fixtures::ScopedChdir cwd(dir.path());
        fixtures::SampleTree tree{dir.path(), {}, {}};
        fixtures::writeSampleInterfaceArea(tree);
        aciLoadFontsS();
        aciInitFontsC();
    }
    ~SampleFonts() {
        interface_test::deleteFonts(aciFntTableS);
        aciFreeFontsC();
    }

private:
    fixtures::TempDir dir;
};

class PanelDisplays : public ::testing::Test {
protected:
    void SetUp() override {
        aciCurrentDispatcher = new actIntDispatcher;
        aciColorSchemes.assign(1, std::vector<uint8_t>(56, 0));
        std::vector<uint8_t>& s = aciColorSchemes[0];
        s[0] = 1;                         // background
        s[1] = 200, s[42] = 196;          // mask-font text
        s[2] = 104, s[41] = 100;          // mask-font digits and the clock's time
        s[50] = 64, s[51] = 96;           // colour-font text and digits
        s[52] = 0, s[53] = 0;
        s[54] = 160, s[55] = 1;           // highlighted digits: 160 + (v >> 1)
    }
    void TearDown() override {
        ektClock.init();
        delete aciCurrentDispatcher;
    }
    actIntDispatcher& d() { return *aciCurrentDispatcher; }
    InfoPanel* addPanel(aciElementList& list, int id, int font, int flags) {
        auto* p = new InfoPanel;
        p->id = id;
        p->font = font;
        p->flags = flags;
        p->hSpace = 1;
        list.link(p);
        return p;
    }
};

// Pixels of colours in [lo, hi) within rows [top, bottom) of a frame.
int countIn(const GuardedFrame& f, int top, int bottom, int lo, int hi) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < f.width; ++x)
            n += f.at(x, y) >= lo && f.at(x, y) < hi;
    return n;
}

// Luck 99 beside luck 100 (dominance 100 and 99 under them): a value of 100 or more has its digits in scheme byte
// 54 with the shift of byte 55, a smaller one in the default digit colour 51; the words stay in colour 50.
TEST_F(PanelDisplays, LuckFromOneHundredIsHighlighted) {
    SampleFonts fonts;
    InfoPanel* p = addPanel(d().infoPanels, 5, 0, IP_RANGE_FONT);
    EXPECT_EQ(aciLuckHighlightColour(), 0x0100A040);
    GuardedFrame frame(160, 60, 0);
    interface_test::GuardedScreen screen(frame);
    actionDispatcher.shownLuck = 99;
    actionDispatcher.shownDominance = 100;
    aciLuckReadout(0, 0, 80, 60);
    EXPECT_NE(p->flags & IP_OWNER_DRAWS, 0);
    EXPECT_EQ(p->lines.count, 5);
    actionDispatcher.shownLuck = 100;
    actionDispatcher.shownDominance = 99;
    aciLuckReadout(80, 0, 80, 60);
    EXPECT_EQ(p->x, 80);
    EXPECT_EQ(p->sizeX, 80);
    fixtures::expectGoldenFrame("interface", "luck_readout_99_100", 160, 60, frame.pixels());

    // Lines of the 8-pixel colour font 10 apart from y (60 - 50) / 2 = 5: the luck value on rows 15 to 22, the
    // dominance value on rows 45 to 52; the cfont's intensities run from 15 down to 7.
    struct Case {
        int x0, top, highlighted;
    };
    for (const Case& c : {Case{0, 15, 0}, Case{0, 45, 1}, Case{80, 15, 1}, Case{80, 45, 0}}) {
        GuardedFrame part(80, 8, 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 80; ++x)
                part.at(x, y) = frame.at(c.x0 + x, c.top + y);
        EXPECT_EQ(countIn(part, 0, 8, 160 + 3, 160 + 8) > 0, c.highlighted == 1) << c.x0 << " " << c.top;
        EXPECT_EQ(countIn(part, 0, 8, 96 + 7, 96 + 16) > 0, c.highlighted == 0) << c.x0 << " " << c.top;
        EXPECT_EQ(countIn(part, 0, 8, 64, 96), 0);
    }
    // The words in colour 50 + intensity.
    EXPECT_GT(countIn(frame, 5, 13, 64 + 7, 64 + 16), 0);
}

// Without driving info panel 5 the readout's box is filled with colour 0.
TEST_F(PanelDisplays, LuckWithoutItsPanelFillsTheBox) {
    GuardedFrame frame(20, 20, 9);
    interface_test::GuardedScreen screen(frame);
    aciLuckReadout(2, 3, 10, 12);
    EXPECT_EQ(frame.at(2, 3), 0);
    EXPECT_EQ(frame.at(11, 14), 0);
    EXPECT_EQ(frame.at(12, 14), 9);
    EXPECT_EQ(frame.at(11, 15), 9);
}

TEST(ClockLine, DayRightAlignedThenTwoDigitTimes) {
    struct Case {
        int day, hour, minute, second;
        const char* text;
    };
    for (const Case& c : {Case{123, 23, 59, 1, "123 23:59:01"}, Case{9, 0, 0, 0, "  9 00:00:00"},
                          Case{5, 7, 3, 9, "  5 07:03:09"}, Case{42, 12, 30, 59, " 42 12:30:59"}}) {
        char out[32];
        aciClockLine(out, sizeof out, c.day, c.hour, c.minute, c.second);
        EXPECT_STREQ(out, c.text);
    }
    char small[5];
    aciClockLine(small, sizeof small, 123, 23, 59, 1);
    EXPECT_STREQ(small, "123 ");
}

// Three clock panels (the sample's mask font 0): "Day" in the default colours, the time line in scheme bytes 2
// and 41, written into the universe clock's text buffer.
TEST_F(PanelDisplays, ClockPanelShowsDayAndTime) {
    SampleFonts fonts;
    InfoPanel* p = addPanel(d().infoPanels, 4, 0, 0);
    p->sizeX = 110;
    p->sizeY = 26;
    GuardedFrame frame(110, 78, 0);
    interface_test::GuardedScreen screen(frame);
    struct Case {
        int day, hour, minute, second;
        const char* text;
    };
    const Case cases[] = {{123, 23, 59, 1, "123 23:59:01"}, {9, 0, 0, 0, "  9 00:00:00"}, {5, 7, 3, 9, "  5 07:03:09"}};
    for (int i = 0; i < 3; ++i) {
        ektClock.day = cases[i].day;
        ektClock.hour = cases[i].hour;
        ektClock.minute = cases[i].minute;
        ektClock.second = cases[i].second;
        aciClockText();
        EXPECT_STREQ(ektClock.text.address(), cases[i].text);
        ASSERT_EQ(p->lines.count, 2);
        const auto* day = static_cast<const InfoPanelLine*>(p->lines.tail);
        const auto* time = static_cast<const InfoPanelLine*>(p->lines.head);
        EXPECT_EQ(day->text, "Day");
        EXPECT_EQ(day->colour, -1);
        EXPECT_EQ(time->text, cases[i].text);
        EXPECT_EQ(time->colour, 104 | 100 << 8);
        EXPECT_EQ(p->flags & IP_REDRAW, 0);  // driving: the panel is drawn by the driving quant
        p->y = 26 * i;
        p->redraw();
    }
    fixtures::expectGoldenFrame("interface", "clock_panels", 110, 78, frame.pixels());
    // Mask-font lines: the day word in byte 1, the time (every character) in byte 2.
    EXPECT_GT(countIn(frame, 0, 78, 200, 201), 0);
    EXPECT_GT(countIn(frame, 0, 78, 104, 105), 0);
}

// In town mode the town's panel 4 gets the lines and is drawn at once; the driving one is left alone. Without a
// panel 4 nothing happens.
TEST_F(PanelDisplays, ClockInTownIsDrawnAtOnce) {
    aciFont font = interface_test::fontOf(fixtures::AciFontArt{.width = 2, .height = 2, .count = 256,
                                                                .glyphs = std::vector<std::vector<std::string>>(
                                                                    256, std::vector<std::string>(2, "##"))},
                                          0);
    interface_test::FontSlot slot(false, 0, font);
    InfoPanel* driving = addPanel(d().infoPanels, 4, 0, 0);
    InfoPanel* town = addPanel(d().townInfoPanels, 4, 0, 0);
    town->sizeX = 40;
    town->sizeY = 20;
    GuardedFrame frame(40, 20, 0);
    interface_test::GuardedScreen screen(frame);
    d().flags |= ACI_TOWN;
    aciClockText();
    EXPECT_EQ(driving->lines.count, 0);
    EXPECT_EQ(town->lines.count, 2);
    EXPECT_EQ(frame.at(0, 0), 1);  // the background: drawn
    EXPECT_GT(countIn(frame, 0, 20, 104, 105), 0);

    // Without a panel 4 of the mode nothing is written.
    d().flags &= ~ACI_TOWN;
    d().infoPanels.unlink(driving);
    delete driving;
    aciClockText();
    EXPECT_EQ(town->lines.count, 2);
}

// ---- the race line

// Every glyph but the blank a 3 x 4 block of ink 1: with spacing 1 a letter advances 4 pixels, the blank 2 (its
// one blank column on each side).
fixtures::AciFontArt raceFont() {
    fixtures::AciFontArt art{.width = 3, .height = 4, .count = 256,
                             .glyphs = std::vector<std::vector<std::string>>(256, std::vector<std::string>(4, "###"))};
    art.glyphs[' '] = std::vector<std::string>(4, "...");
    return art;
}

class RaceLine : public PanelDisplays {
protected:
    void SetUp() override {
        PanelDisplays::SetUp();
        aciFntTableS[ACI_RACE_FONT] = &block;
    }
    aciFont block = interface_test::fontOf(raceFont(), 0);
};

TEST_F(RaceLine, TextsLongerThanTheirBuffersAreCut) {
    aciSetRaceLine("ABCDEFGHIJKLMNOP", "0123456789|99");
    EXPECT_STREQ(aciRaceLabel, "ABCDEFGHI");
    EXPECT_STREQ(aciRaceText, "012345678");
    EXPECT_EQ(aciRaceLineShown, 1);
    aciSetRaceLine("ZKL", nullptr);
    EXPECT_STREQ(aciRaceLabel, "ZKL");
    EXPECT_STREQ(aciRaceText, "");
    aciHideRaceLine();
    EXPECT_EQ(aciRaceLineShown, 0);
}

// The label and a blank at the background's x offset + 80 and the screen height less its y offset + 80, in colour
// 103; the text right after the blank in colour 111. Over the overlay at (80, height - 80); hidden: nothing.
TEST_F(RaceLine, DrawnAfterTheBackgroundCornerOrOverTheOverlay) {
    bmlObject back;
    back.OffsX = 10;
    back.OffsY = 5;
    auto rim = std::make_unique<ibsObject>();
    rim->back = &back;
    d().pictures.curIBS = rim.get();
    struct Case {
        uint32_t flags;
        int shown, x, y;
    };
    for (const Case& c : {Case{0, 1, 90, 35}, Case{ACI_OVERLAY, 1, 80, 40}, Case{0, 0, -1, -1}}) {
        GuardedFrame frame(200, 120, 0);
        interface_test::GuardedScreen screen(frame);
        d().flags = c.flags;
        aciSetRaceLine("PPS", "3|12");
        if (!c.shown)
            aciHideRaceLine();
        aciDrawRaceLine(d());
        if (!c.shown) {
            EXPECT_EQ(countIn(frame, 0, 120, 1, 256), 0);
            continue;
        }
        // "PPS " is 14 pixels wide: the label's blocks at x, x + 4, x + 8, the blank, the text's from x + 14.
        EXPECT_EQ(frame.at(c.x, c.y), ACI_RACE_LABEL_COLOUR);
        EXPECT_EQ(frame.at(c.x + 10, c.y + 3), ACI_RACE_LABEL_COLOUR);
        EXPECT_EQ(frame.at(c.x + 11, c.y), 0);
        EXPECT_EQ(frame.at(c.x + 13, c.y), 0);
        EXPECT_EQ(frame.at(c.x + 14, c.y), ACI_RACE_TEXT_COLOUR);
        EXPECT_EQ(frame.at(c.x + 14 + 14, c.y + 3), ACI_RACE_TEXT_COLOUR);
        EXPECT_EQ(frame.at(c.x + 14 + 15, c.y), 0);
        EXPECT_EQ(frame.at(c.x - 1, c.y), 0);
        EXPECT_EQ(frame.at(c.x, c.y - 1), 0);
        EXPECT_EQ(countIn(frame, 0, 120, ACI_RACE_LABEL_COLOUR, ACI_RACE_LABEL_COLOUR + 1), 3 * 12);
        EXPECT_EQ(countIn(frame, 0, 120, ACI_RACE_TEXT_COLOUR, ACI_RACE_TEXT_COLOUR + 1), 4 * 12);
    }
    d().pictures.curIBS = nullptr;
}

// ---- the closed menus' views

// A closed function menu shows the view of its current function through the panel's body: 6 the luck readout
// in its box, 1 the radar (no map picture: colour 0), 5 the box filled with colour 0, 3 nothing.
TEST_F(PanelDisplays, ClosedMenusShowTheirFunctionsView) {
    aciFont font = interface_test::fontOf(fixtures::AciFontArt{.width = 2, .height = 2, .count = 256,
                                                                .glyphs = std::vector<std::vector<std::string>>(
                                                                    256, std::vector<std::string>(2, "##"))},
                                          0);
    interface_test::FontSlot slot(false, 0, font);
    InfoPanel* luck = addPanel(d().infoPanels, 5, 0, 0);
    fncMenuView = aciMenuBody;
    struct Case {
        int function, inside;
    };
    for (const Case& c : {Case{6, 1}, Case{1, 0}, Case{5, 0}, Case{3, 9}}) {
        fncMenu m;
        m.x = 4;
        m.y = 4;
        m.sizeX = 30;
        m.sizeY = 24;
        m.curFunction = c.function;
        GuardedFrame frame(40, 40, 9);
        interface_test::GuardedScreen screen(frame);
        m.redraw();
        EXPECT_EQ(frame.at(4, 4), c.inside) << c.function;
        EXPECT_EQ(frame.at(33, 27), c.inside) << c.function;
        EXPECT_EQ(frame.at(34, 28), 9) << c.function;
        EXPECT_EQ(frame.at(3, 3), 9) << c.function;
        if (c.function == 6) {
            EXPECT_EQ(luck->x, 4);
            EXPECT_EQ(luck->sizeY, 24);
            EXPECT_EQ(luck->lines.count, 5);
        }
    }
}

// Bitmap menu 1 with a display countdown: drawn centred while its counter, taken down at every draw, was above 1;
// the draw that finds it at 1 closes it instead (its opener back to function 0) and draws nothing. Without a
// countdown it is drawn every time.
TEST_F(PanelDisplays, BitmapMenuOneCountsItsDisplayDown) {
    auto* bm = new aciBitmapMenu;
    bm->id = 1;
    bm->sizeX = 4;
    bm->sizeY = 2;
    bm->flags = 0;
    bm->buffer.assign(8, 77);
    bm->activeTime = 5;
    bm->curTimer = 2;
    d().bitmapMenus.link(bm);
    fncMenu opener;
    opener.curFunction = 4;
    bm->opener = &opener;
    struct Step {
        int drawn, timer, openerFunction;
    };
    for (const Step& s : {Step{1, 1, 4}, Step{0, 0, 0}}) {
        GuardedFrame frame(10, 6, 0);
        interface_test::GuardedScreen screen(frame);
        aciMenuBody(4, 0, 0, 10, 6);
        EXPECT_EQ(frame.at(3, 2), s.drawn ? 77 : 0);  // centred: at (3, 2)
        EXPECT_EQ(frame.at(2, 2), 0);
        EXPECT_EQ(bm->curTimer, s.timer);
        EXPECT_EQ(opener.curFunction, s.openerFunction);
    }
    bm->activeTime = 0;
    bm->curTimer = 0;
    for (int i = 0; i < 2; ++i) {
        GuardedFrame frame(10, 6, 0);
        interface_test::GuardedScreen screen(frame);
        aciMenuBody(4, 0, 0, 10, 6);
        EXPECT_EQ(frame.at(6, 3), 77);
    }
}

}  // namespace

// The dialogue bar: the picture laid out from the menus' widths, the scroll offset and its clamp, the band copied
// into the bound element, clicks on the menus' arrows and on their texts, the clear of the animation layer's
// command 3, and a bar that was never bound.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/aci_picture_writer.h"
#include "core/sound_effects.h"
#include "core/sound_layer.h"
#include "interface/aci_dialogue.h"
#include "interface/aci_dialogue_bar.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_ml.h"
#include "interface/aci_scheme.h"
#include "interface/fnc_menu.h"
#include "interface/interface_state.h"
#include "interface_test_helpers.h"
#include "menus/iscreen_records.h"

namespace {

// Every glyph a solid 6 x 8 block in ink 1.
fixtures::AciFontArt blockFont() {
    fixtures::AciFontArt art;
    art.width = 6;
    art.height = 8;
    art.glyphs.assign(256, std::vector<std::string>(8, "######"));
    return art;
}

std::vector<int> played;
XSoundSample samples[SOUND_COUNT];
const SoundLayer countingLayer = {
    [](int) { return 1; },
    [](const char*, XSoundSample** out) { *out = nullptr; },
    [](XSoundSample*) {},
    [](XSoundSample* s, int, int, int, int) { played.push_back(static_cast<int>(s - samples)); },
    [](int) {},
    [](int, int) {},
    [](int, int) {},
    [](XSoundSample*, int) {},
    [](XSoundSample*, int) {},
};

// A menu of the texts as entries coded 0, 1, 2 ...
fncMenu* menuOf(std::vector<std::string> texts) {
    auto* m = new fncMenu;
    for (size_t i = 0; i < texts.size(); ++i) {
        auto* e = new fncMenuItem;
        e->set_text(texts[i].c_str());
        e->function = static_cast<int>(i);
        m->add(e);
    }
    return m;
}

class DialogueBar : public ::testing::Test {
protected:
    void SetUp() override {
        aciFntTableS[0] = &font;
        aciColorSchemes.assign(1, std::vector<uint8_t>(56));
        for (int i = 0; i < 56; ++i)
            aciColorSchemes[0][static_cast<size_t>(i)] = static_cast<uint8_t>(100 + i);
        played.clear();
        soundLayer = countingLayer;
        for (int id : {18, 19, 20})
            soundTable[id].sample = &samples[id];
        effectsOn = 1;
        object.x = 80;
        object.y = 200;
        element.x = 20;
        object.add_element(&element);
    }
    void TearDown() override {
        object.remove_element(&element);
        for (int id : {18, 19, 20})
            soundTable[id].sample = nullptr;
    }
    // The bound element: `w` x 40 pixels of 0xEE, in an object of the same size at (80, 200); screen offset 0.
    void bindElement(int w) {
        element.picSizeX = element.sizeX = static_cast<int16_t>(w);
        element.picSizeY = element.sizeY = 40;
        element.free_data();
        element.alloc();
        std::fill(element.pixels.begin(), element.pixels.end(), uint8_t{0xEE});
        object.sizeX = w;
        object.sizeY = 40;
        bar.bind(&object, &element, 0);
    }
    // Three menus of the widths given (set after they were added), the middle one the subject menu.
    void threeMenus(int a, int b, int c) {
        bar.prepare();
        bar.add_menu(menuOf({"T"}), 0);
        bar.add_menu(menuOf({"S0", "S1", "S2"}), 1);
        bar.add_menu(menuOf({"U"}), 0);
        int widths[] = {a, b, c};
        int i = 0;
        for (aciElement* e = bar.menus.tail; i < 3; e = aciNextLinked(e))
            static_cast<fncMenu*>(e)->sizeX = widths[i++];
        bar.size_picture();
    }
    std::vector<int> menuXs() const {
        std::vector<int> xs;
        aciElement* e = bar.menus.tail;
        for (int i = 0; i < bar.menus.count; ++i, e = aciNextLinked(e))
            xs.push_back(static_cast<fncMenu*>(e)->x);
        return xs;
    }

    aciFont font = interface_test::fontOf(blockFont(), 0);
    iScrObject object;
    iScrBitmapElement element;
    aciDialogueBar bar;
};

TEST_F(DialogueBar, ThePictureHoldsTheMenusSideBySideAndTheBandScrollsWithinIt) {
    struct Case {
        int elementWidth;
        int startOffset;
        int afterLeft, afterRight;  // after a drag of -100 and then of +100
    } cases[] = {{150, -25, -50, 0}, {260, 30, 30, 30}};
    for (const Case& c : cases) {
        bindElement(c.elementWidth);
        threeMenus(50, 100, 30);
        EXPECT_EQ(bar.picture->picSizeX, 200) << c.elementWidth;
        EXPECT_EQ(bar.picture->sizeX, 200);
        EXPECT_EQ(bar.picture->picSizeY, 40);
        EXPECT_EQ(bar.picture->owner, &object);
        EXPECT_EQ(bar.picture->pixels.size(), 200u * 40u);
        EXPECT_EQ(menuXs(), (std::vector<int>{0, 55, 160}));
        EXPECT_EQ(bar.scrollOffset, c.startOffset);
        bar.scroll(-100);
        EXPECT_EQ(bar.scrollOffset, c.afterLeft) << c.elementWidth;
        bar.scroll(100);
        EXPECT_EQ(bar.scrollOffset, c.afterRight) << c.elementWidth;
        bar.clear();
    }
}

TEST_F(DialogueBar, AnEmptyBarMakesAPictureOfOneGap) {
    bindElement(100);
    bar.prepare();
    bar.size_picture();
    EXPECT_EQ(bar.picture->picSizeX, 5);
    EXPECT_EQ(bar.scrollOffset, 47);
}

TEST_F(DialogueBar, TheBandIsCopiedAtTheOffsetOrCentredInAWiderElement) {
    // Wider element: the picture's rows at column 30, the element's other pixels untouched.
    bindElement(260);
    threeMenus(50, 100, 30);
    bar.redraw();
    ASSERT_TRUE(bar.picture->flags & ISCR_EL_LOADED);
    int ink = 0;
    for (int r = 0; r < 40; ++r) {
        for (int col = 0; col < 260; ++col) {
            const uint8_t got = element.pixels[static_cast<size_t>(r * 260 + col)];
            if (col < 30 || col >= 230)
                ASSERT_EQ(got, 0xEE) << r << "," << col;
            else
                ASSERT_EQ(got, bar.picture->pixels[static_cast<size_t>(r * 200 + col - 30)]) << r << "," << col;
        }
        for (int col = 0; col < 200; ++col)
            ink += bar.picture->pixels[static_cast<size_t>(r * 200 + col)] != 0;
    }
    EXPECT_GT(ink, 0);  // the menus' texts were drawn into the picture
    EXPECT_EQ(object.flags & (ISCR_OBJ_REDRAW_NEXT | ISCR_OBJ_RESHADE), ISCR_OBJ_REDRAW_NEXT | ISCR_OBJ_RESHADE);
    EXPECT_EQ(bar.flags & DB_REDRAW, 0);
    bar.clear();

    // Narrower element: element-width bytes from picture column minus the offset, after a drag to the far left.
    bindElement(150);
    threeMenus(50, 100, 30);
    bar.scroll(-100);
    bar.request_redraw();
    bar.redraw();
    for (int r = 0; r < 40; ++r)
        for (int col = 0; col < 150; ++col)
            ASSERT_EQ(element.pixels[static_cast<size_t>(r * 150 + col)],
                      bar.picture->pixels[static_cast<size_t>(r * 200 + col + 50)]) << r << "," << col;
    EXPECT_EQ(bar.flags & DB_REDRAW, 0);
}

TEST_F(DialogueBar, CentringPutsTheCurrentTextsInARowInTheMiddle) {
    bindElement(300);
    bar.prepare();
    bar.add_menu(menuOf({"TT"}), 0);           // 2 x (6 + 2) = 16 wide
    bar.add_menu(menuOf({"S0", "S1111"}), 1);  // the widest entry 5 x 8 = 40; "S0" at (40 - 16) / 2 = 12
    bar.size_picture();
    EXPECT_EQ(bar.picture->picSizeX, 5 + 16 + 5 + 40 + 5);
    bar.centre_menus();
    // Texts 16 and 16 wide with a gap of 5: the row is 16 + 5 + 16 + 5 = 42, shifted by (71 - 42) / 2 = 14.
    EXPECT_EQ(menuXs(), (std::vector<int>{14, 21 - 12 + 14}));
    EXPECT_STREQ(bar.subject_text(), "S0");
}

TEST_F(DialogueBar, ClicksStepTheSubjectByItsArrowsOnly) {
    bindElement(400);
    threeMenus(50, 100, 30);
    bar.centre_menus();
    fncMenu* subjects = bar.subjectMenu;
    fncMenu* roomText = static_cast<fncMenu*>(bar.menus.tail);
    ASSERT_NE(subjects, nullptr);
    subjects->place_entries();
    const int sx = bar.x + bar.scrollOffset, sy = bar.y;

    // The room text takes no clicks: nothing changes, no sound.
    bar.click(sx + roomText->x + 1, sy + roomText->curItem->y + 1);
    EXPECT_EQ(bar.flags & DB_REDRAW, 0);
    EXPECT_TRUE(played.empty());

    // The current entry's own text: the same subject, nothing else.
    const std::vector<int> before = menuXs();
    bar.click(sx + subjects->x + subjects->curItem->x + 1, sy + subjects->curItem->y + 1);
    EXPECT_EQ(subjects->curFunction, 0);
    EXPECT_EQ(menuXs(), before);
    EXPECT_EQ(bar.flags & DB_REDRAW, 0);
    EXPECT_TRUE(played.empty());

    // The up arrow: the previous subject (from the first, the last), the row centred again, a redraw, a click.
    bar.click(sx + subjects->x + subjects->upArrow->x + 1, sy + subjects->upArrow->y + 1);
    EXPECT_EQ(subjects->curFunction, 2);
    EXPECT_STREQ(bar.subject_text(), "S2");
    EXPECT_EQ(bar.flags & DB_REDRAW, DB_REDRAW);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_GE(played[0], 18);
    EXPECT_LE(played[0], 20);
    const std::vector<int> centred = menuXs();
    bar.centre_menus();
    EXPECT_EQ(menuXs(), centred);

    // A click outside the bar's rectangle does nothing.
    bar.click(bar.x - 1, bar.y + 1);
    bar.click(bar.x + 1, bar.y + bar.height);
    EXPECT_EQ(subjects->curFunction, 2);
    EXPECT_EQ(played.size(), 1u);
}

TEST_F(DialogueBar, TheLayersClearLeavesNoMenusAndBlanksTheElement) {
    for (bool asked : {false, true}) {
        interfaceStateReset();
        aciFntTableS[0] = &font;
        aciCurrentDispatcher = new actIntDispatcher;
        aciCurrentDispatcher->dialogueBar = new aciDialogueBar;
        aciDialogueBar& b = *aciCurrentDispatcher->dialogueBar;
        bindElement(150);
        b.bind(&object, &element, 0);
        b.prepare();
        b.add_menu(menuOf({"S0", "S1"}), 1);
        b.size_picture();
        b.redraw();
        std::fill(element.pixels.begin(), element.pixels.end(), uint8_t{0xEE});
        object.flags = 0;
        if (asked)
            b.request_redraw();
        aciML_Command(3);
        EXPECT_EQ(b.menus.count, 0);
        EXPECT_EQ(b.subject_text(), nullptr);
        EXPECT_EQ(b.flags & DB_PREPARED, 0);
        ASSERT_NE(b.picture, nullptr);
        EXPECT_EQ(b.picture->flags & ISCR_EL_LOADED, 0);
        EXPECT_TRUE(b.picture->pixels.empty());
        for (uint8_t p : element.pixels)
            ASSERT_EQ(p, 0);
        EXPECT_EQ(object.flags & (ISCR_OBJ_REDRAW_NEXT | ISCR_OBJ_RESHADE), ISCR_OBJ_REDRAW_NEXT | ISCR_OBJ_RESHADE);
        EXPECT_EQ(b.flags & DB_REDRAW, asked ? DB_REDRAW : 0);
        // A second clear finds the bar unprepared and leaves the element alone.
        std::fill(element.pixels.begin(), element.pixels.end(), uint8_t{0xEE});
        aciML_Command(3);
        EXPECT_EQ(element.pixels[0], 0xEE);
        delete aciCurrentDispatcher;
        aciCurrentDispatcher = nullptr;
    }
}

TEST_F(DialogueBar, ABarNeverBoundIsNeverDrawn) {
    bar.prepare();
    bar.add_menu(menuOf({"S0", "S1"}), 1);
    bar.size_picture();
    bar.request_redraw();
    bar.redraw();
    bar.show();
    EXPECT_EQ(bar.flags & DB_REDRAW, DB_REDRAW);
    EXPECT_EQ(bar.element, nullptr);
    // Bound to an element whose pixels were not made yet: still nothing.
    element.picSizeX = element.sizeX = 100;
    element.picSizeY = element.sizeY = 40;
    object.sizeX = 100;
    object.sizeY = 40;
    bar.bind(&object, &element, 0);
    bar.redraw();
    bar.show();
    EXPECT_EQ(bar.flags & DB_REDRAW, DB_REDRAW);
    EXPECT_EQ(object.flags & ISCR_OBJ_REDRAW_NEXT, 0);
}

TEST_F(DialogueBar, BindingTakesTheObjectsSizeAtTheElementsPlaceLessTheScreenOffset) {
    object.x = 1000;
    object.sizeX = 300;
    object.sizeY = 50;
    element.x = 12;
    element.y = 7;
    bar.bind(&object, &element, 800);
    EXPECT_EQ(bar.x, 212);
    EXPECT_EQ(bar.y, 207);
    EXPECT_EQ(bar.width, 300);
    EXPECT_EQ(bar.height, 50);
    EXPECT_EQ(bar.element, &element);
}

}  // namespace

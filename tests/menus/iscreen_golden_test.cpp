// The sample tree's menu script: its first screen loaded, laid out and drawn into the sample menu map, kept as
// golden frames (English and Russian).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/language_flags.h"
#include "fixtures/golden_frame.h"
#include "fixtures/memory_frame.h"
#include "fixtures/sample_areas.h"
#include "fixtures/sample_menu_script.h"
#include "fixtures/tempdir.h"
#include "menus/imap.h"
#include "menus/iscreen_bump.h"
#include "menus/iscreen_load.h"
#include "menus/iscreen_game.h"
#include "menus/menus_state.h"

namespace {

// One row per language: the script to load, the value russianTexts takes before the load, and the
// golden frame to compare with.
struct Case {
    const char* script;
    int russian;
    const char* golden;
};

class MenuScreenGolden : public testing::TestWithParam<Case> {};

TEST_P(MenuScreenGolden, TheFirstScreenRisesOutOfTheMenuMap) {
    const Case& c = GetParam();
    fixtures::TempDir dir;
    fixtures::SampleTree tree;
    tree.root = dir.path();
    fixtures::writeSampleMenusArea(tree);
    // The script and palette paths are relative, so the working directory must be the sample tree
    // before the load. Declared after dir, this object is destroyed first.
    fixtures::ScopedChdir here(dir.path());
    menusStateReset();
    iscreen_in_town = 0;
    russianTexts = c.russian;
    iscreen_window_x = 0;

    testing::internal::CaptureStdout();
    const XLoadStatus loaded = iscreen_load_script(c.script);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded.ok()) << loaded.message;
    EXPECT_NE(out.find(std::string("ScriptFile::load_bscript") + c.script + " file."), std::string::npos) << out;
    iScrScreen* screen = iscreen_dispatcher->curScreen;
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->name, fixtures::sampleMenuFirstScreen);
    EXPECT_EQ(screen->objects.count, 7);
    ASSERT_NE(screen->selected, nullptr);
    EXPECT_EQ(screen->selected->name, "New game");
    // Every object is laid out inside the window, the entries one under the other.
    int lastY = -1;
    int n = 0;
    // The walk runs from tail through prev, the order in which y must grow. The bound on n also
    // ends it should the links form a ring.
    for (iScrListItem* p = screen->objects.tail; p && n < screen->objects.count; p = p->prev, ++n) {
        auto* o = static_cast<iScrObject*>(p);
        EXPECT_GE(o->x, 0);
        EXPECT_LE(o->x + o->sizeX, 800);
        EXPECT_GT(o->y, lastY) << o->name;
        lastY = o->y;
    }

    imap_open();
    imap_load_window();
    ASSERT_TRUE(iscreen_load_fonts().ok());
    iscreen_bump_open();
    // All backgrounds are saved in a pass of their own before anything is drawn, so no object's
    // saved background can contain a neighbour's picture.
    iscreen_each<iScrObject>(screen->objects, [](iScrObject* o) {
        ASSERT_TRUE(o->load_data().ok());
        o->save_background(1);
    });
    iscreen_each<iScrObject>(screen->objects, [](iScrObject* o) { o->redraw(0); });
    EXPECT_EQ(iscreen_bump_count, 0);

    fixtures::MemoryFrame frame(800, 600, 0);
    imap_show_window(0, 0, 800, 600);
    const std::string pal = fixtures::readFile("resource/iscreen/mainmenu.pal");
    // 256 colours of three bytes each.
    ASSERT_EQ(pal.size(), 768u);
    fixtures::Palette palette(256);
    // Components are scaled by 4, so 63 becomes 252, while 64 would wrap to 0. Entry 1 comes from
    // bytes 3, 4 and 5.
    for (int e = 0; e < 256; ++e)
        for (int k = 0; k < 3; ++k)
            palette[e][k] = static_cast<unsigned char>(static_cast<uint8_t>(pal[3 * e + k]) * 4);
    fixtures::expectGoldenFrame("menus", c.golden, 800, 600, frame.data(), palette);

    iscreen_bump_close();
    imapMap->free();
    // The flag is global and would otherwise carry over into later tests in the same process.
    russianTexts = 0;
}

// The last argument names each case by its flag. Names must be unique within the suite, so another
// row with the same flag needs a different naming rule.
INSTANTIATE_TEST_SUITE_P(Editions, MenuScreenGolden,
                         testing::Values(Case{"resource/iscreen/oftr.scb", 0, "main_menu_first_screen"},
                                         Case{"resource/iscreen/oftr2.scb", 1, "main_menu_first_screen_ru"}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.russian ? "Russian" : "English"); });

}  // namespace

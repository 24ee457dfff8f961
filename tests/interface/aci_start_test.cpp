// The interface's start and end: the start over the sample tree in single and network play, the ending pictures
// by the game's end with their text pages, the paging step of those pictures and the exit picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "universe/dialogue_fixture.h"
#include "core/current_world.h"
#include "fixtures/aci_panel_builder.h"
#include "fixtures/memory_frame.h"
#include "fixtures/sample_actint.h"
#include "fixtures/sample_areas.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "game/flow/game_rto.h"
#include "game/flow/picture_endings.h"
#include "game/flow/picture_screen.h"
#include "interface/aci_trade.h"
#include "interface/aci_dispatcher.h"
#include "media/aci_font.h"
#include "interface/aci_indicator.h"
#include "interface/aci_operations.h"
#include "interface/aci_start.h"
#include "interface/aci_text_panel.h"
#include "interface/aci_texts.h"
#include "interface/fnc_menu.h"
#include "interface/interface_state.h"
#include "interface_test_helpers.h"
#include "lib/zurur/xrto.h"
#include "menus/iscreen_game.h"
#include "network/net_connect.h"
#include "universe/diagen_model.h"

namespace {

// The picture object and the leaving object registered as the game registers them.
class AciImages : public ::testing::Test {
protected:
    // The functions under test take no pointer to these objects, so both are registered in a fresh
    // table first. The ending panel and the press flags are globals and would otherwise carry over
    // from the test before.
    void SetUp() override {
        rto_table_create(RTO_TABLE_SLOTS);
        rto_register(&show);
        rto_register(&leave);
        leave.NextID = RTO_SHOW_IMAGE_ID;
        aciEndingTextPanel()->clear();
        imageKeyPressed = imageMousePressed = 0;
    }
    // These globals outlive the fixture; a pending ending or results request would leak into later
    // tests.
    void TearDown() override {
        aciEndingTextPanel()->clear();
        gameEndType = 0;
        iscreen_results_pending = 0;
    }
    ShowImageRTO show;
    LoadingRTO3 leave;
};

// Endings 1, 2 and 6 show the picture numbered one lower, so 6 gives img5.bmp. 0, 7, 8 and 9 have
// no picture and send the leaving object to the main menu, and 8 alone also asks for the results.
TEST_F(AciImages, EndingsChooseTheirPictureOrTheMainMenu) {
    struct Case {
        int end;
        const char* picture;  // null: none, the main menu next
        int results;
    } cases[] = {{1, "img/img0.bmp", 0}, {2, "img/img1.bmp", 0}, {6, "img/img5.bmp", 0}, {0, nullptr, 0},
                 {7, nullptr, 0},         {9, nullptr, 0},         {8, nullptr, 1}};
    for (const Case& c : cases) {
        // The name "before" is a marker: finding it unchanged afterwards proves that no picture
        // was set. The other globals are reset too, since each case would otherwise see the result
        // of the previous one.
        show.setPicture(0, "before", 0);
        leave.NextID = RTO_SHOW_IMAGE_ID;
        iscreen_results_pending = 0;
        gameEndType = c.end;
        aciPrepareImages();
        // The ending is consumed by the call, whichever way it went, so it cannot be acted on
        // twice.
        EXPECT_EQ(gameEndType, 0);
        EXPECT_EQ(iscreen_results_pending, c.results) << c.end;
        if (c.picture) {
            EXPECT_STREQ(show.Names[0], c.picture) << c.end;
            // No dialogue: no text pages.
            EXPECT_EQ(show.ImageFlags[0], SHOW_IMAGE_ENDING | SHOW_IMAGE_VIDEO_DIR) << c.end;
            EXPECT_EQ(leave.NextID, RTO_SHOW_IMAGE_ID);
        } else {
            EXPECT_STREQ(show.Names[0], "before") << c.end;
            EXPECT_EQ(leave.NextID, RTO_MAIN_MENU_ID) << c.end;
        }
    }
}

TEST_F(AciImages, TheThirdEndingShowsItsFinalTextAsPages) {
    DialogueSet set;
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "Line " + std::to_string(i) + "\n";
    set.set("data/Inventory.text", {"[Final 4]", text, "[Final 3]", "Not this one."});
    DiagenDispatcher dialogue;
    ASSERT_TRUE(set.load(dialogue).ok());
    // The global points at a local object, so it is set back to null before the test returns.
    diagenDispatcher = &dialogue;
    gameEndType = 3;
    aciPrepareImages();
    EXPECT_STREQ(show.Names[0], "img/img2.bmp");
    EXPECT_EQ(show.ImageFlags[0],
              SHOW_IMAGE_ENDING | SHOW_IMAGE_BUFFERED | SHOW_IMAGE_TEXT_PAGES | SHOW_IMAGE_VIDEO_DIR);
    const aciTextPanel& p = *aciEndingTextPanel();
    EXPECT_EQ(p.linesPerPage, 19);
    EXPECT_EQ(p.wrapWidth, 55);
    EXPECT_EQ(p.spacing, -2);
    EXPECT_EQ(p.font, 3);
    EXPECT_EQ(p.colour, 0x100EF);
    // Twenty lines at 19 a page cannot fit on one, so a second page must exist and the first must
    // be full.
    ASSERT_GE(p.pages.size(), 2u);
    EXPECT_EQ(p.pages[0].count, 19);
    EXPECT_STREQ(p.page_line(0), "Line 0");
    diagenDispatcher = nullptr;
}

TEST_F(AciImages, APressTurnsThePageAndOnlyAPressAfterTheLastEndsTheShowing) {
    // The frame starts filled with 9, so reading 0 after the first quant shows that the picture
    // was blackened.
    fixtures::MemoryFrame frame{800, 600, 9};
    aciTextPanel& p = *aciEndingTextPanel();
    std::string text;
    // Twenty lines are more than one page holds, whether the panel pages by its default 16 or by
    // the 19 of the third ending, and fewer than three pages need.
    for (int i = 0; i < 20; ++i)
        text += "x\n";
    p.set_text(text.c_str(), text.size());
    // Only the reveal: nothing is drawn by a font of empty glyphs, but the frame is made black first.
    aciFont font;
    font.SizeX = font.SizeY = 1;
    // Every slot shares one font on the stack, so the table is set back to null at the end;
    // otherwise it would keep pointers to a dead object.
    for (aciFont*& f : aciFntTableC)
        f = &font;
    EXPECT_EQ(aciImageQuant(), 0);
    EXPECT_EQ(p.revealed, 1);
    EXPECT_EQ(frame.at(0, 0), 0);
    // The press is cleared once it is used, so holding the flag cannot skip pages: one press turns
    // one page.
    imageKeyPressed = 1;
    EXPECT_EQ(aciImageQuant(), 0);  // the second page
    EXPECT_EQ(imageKeyPressed, 0);
    EXPECT_EQ(p.pageIndex, 1);
    // The press on the last page only marks the text as done and still returns 0. It takes a
    // further press to return 1 and end the showing.
    imageMousePressed = 1;
    EXPECT_EQ(aciImageQuant(), 0);  // past the last page
    EXPECT_EQ(p.flags & TP_DONE, TP_DONE);
    EXPECT_EQ(aciImageQuant(), 0);  // no press: it stays
    imageKeyPressed = 1;
    EXPECT_EQ(aciImageQuant(), 1);
    // Without text a press ends it at once.
    p.clear();
    EXPECT_EQ(aciImageQuant(), 0);
    imageMousePressed = 1;
    EXPECT_EQ(aciImageQuant(), 1);
    imageMousePressed = 0;
    for (aciFont*& f : aciFntTableC)
        f = nullptr;
}

// The counters start with leftovers of an earlier showing. If Index stayed at 2 with a single
// picture, it would point past the end, so all three must be reset along with the new name.
TEST_F(AciImages, TheExitPictureEndsTheProgram) {
    show.Count = 3;
    show.Index = 2;
    show.StartTime = 40;
    aciPrepareExitImage();
    EXPECT_EQ(show.Count, 1);
    EXPECT_EQ(show.Index, 0);
    EXPECT_EQ(show.StartTime, 0);
    EXPECT_STREQ(show.Names[0], "img/img6.bmp");
    EXPECT_EQ(show.ImageFlags[0], SHOW_IMAGE_VIDEO_DIR);
    EXPECT_EQ(show.NextID, -1);
}

// The start over the sample tree: cash, texts, world ids and the key intake, in single and in network play.
TEST(AciStart, SinglePlayGetsTheStartingCashANetworkGameKeepsItsCashWithoutSinglePlayEntries) {
    fixtures::TempDir dir;
    // The game opens its files by relative paths, so the working directory is moved to the sample
    // tree for the length of the test.
    fixtures::ScopedChdir cwd{dir.path()};
    fixtures::SampleTree tree{dir.path(), fixtures::sampleUniverse(), {}};
    fixtures::writeSampleInterfaceArea(tree);
    fixtures::writeSampleInterfaceScriptArea(tree);
    // Pairs each world's index with the first field of its record, for at most ten worlds, so that
    // the names in the interface scripts can be resolved to ids.
    std::vector<std::pair<int, std::string>> names;
    for (size_t i = 0; i < tree.universe.worlds.size() && i < 10; ++i)
        names.emplace_back(static_cast<int>(i), tree.universe.worlds[i][0]);
    interface_test::UniverseWorlds worlds(names);
    CurrentWorld = 1;
    fixtures::MemoryFrame frame{800, 600, 0};
    aciInitFontsC();  // loaded by the menus before any game starts
    // Kept to be restored after the loop, because other tests read the same global.
    const int savedNet = net_game_on;
    for (int net : {0, 1}) {
        net_game_on = net;
        // 77 differs from the starting 500, so the check below can tell cash that was kept from
        // cash that was set.
        aciCash = 77;
        gameEndType = 5;
        aciSelectTexts(1);
        aciInit();
        ASSERT_NE(aciCurrentDispatcher, nullptr);
        EXPECT_EQ(aciCash, net ? 77 : 500);
        EXPECT_EQ(gameEndType, 0);
        // Text set 1 was selected just before the start, so reading the English "OFF" here shows
        // that aciInit selected the set again.
        EXPECT_STREQ(aciText(ACI_TEXT_OFF), "OFF");
        EXPECT_EQ(aciKeysEnabled, 1);
        EXPECT_EQ(aciCurrentDispatcher->flags & ACI_WORLDS_RESOLVED, ACI_WORLDS_RESOLVED);
        EXPECT_EQ(aciGame.cameraOptionChanged, &aciCameraOptionChanged);
        bool singlePlayEntry = false;
        // An entry with function 6 can be among the shown items or wait in the inactive list, so
        // both are searched. Only menus flagged as main menus count.
        aciEachElement<fncMenu>(aciCurrentDispatcher->fncMenus, [&](fncMenu* m) {
            if (m->flags & FM_MAIN_MENU)
                singlePlayEntry = singlePlayEntry || m->find_code(6) || [&] {
                    for (aciElement* e = m->inactive.head; e; e = e->next)
                        if (static_cast<fncMenuItem*>(e)->function == 6)
                            return true;
                    return false;
                }();
        });
        if (net) {
            EXPECT_FALSE(singlePlayEntry);
        }
        // Raised by hand so that the check after aciFinit proves the end clears a load request
        // still standing.
        iscreen_load_requested = 1;
        aciFinit();
        EXPECT_EQ(aciCurrentDispatcher, nullptr);
        EXPECT_EQ(iscreen_load_requested, 0);
        EXPECT_EQ(aciIndBack.frameSize(), 0u);
    }
    net_game_on = savedNet;
    // The fonts were loaded once before the loop and serve both passes, so they are deleted only
    // here.
    interface_test::deleteFonts(aciFntTableS);
    interface_test::deleteFonts(aciFntTableC);
}

// Both menus hold an entry with function 6, but only the first has FM_MAIN_MENU. Its four entries
// shrink to "Hold" and "Map", while the other menu keeps its "Save".
TEST(AciStart, ANetworkGameDropsTheSinglePlayEntriesOfTheMainMenusOnly) {
    aciCurrentDispatcher = new actIntDispatcher;
    actIntDispatcher& d = *aciCurrentDispatcher;
    fixtures::MenuSpec main;
    main.flags = FM_MAIN_MENU;
    main.entries = {{"Hold", 1}, {"Save", 6}, {"Load", 6}, {"Map", 3}};
    fixtures::MenuSpec other;
    other.type = 4;
    other.entries = {{"Save", 6}};
    fncMenu* m = fixtures::buildMenu(main);
    fncMenu* o = fixtures::buildMenu(other);
    d.fncMenus.link(m);
    d.fncMenus.link(o);
    // One of the entries waits in the inactive list.
    fncMenuItem* load = m->find_text("Load");
    m->remove(load);
    // The item still carries the links of the list it left; they are cleared before it joins
    // another, so that a walk over the inactive list cannot run into the old one.
    load->next = load->prev = nullptr;
    m->inactive.link(load);
    aciDropSinglePlayEntries(d);
    EXPECT_EQ(m->find_code(6), nullptr);
    EXPECT_EQ(m->inactive.count, 0);
    EXPECT_EQ(m->items.count, 2);
    EXPECT_NE(o->find_code(6), nullptr);
    delete aciCurrentDispatcher;
}

}  // namespace

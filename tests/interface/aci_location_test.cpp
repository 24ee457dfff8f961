// Location records, bitmap menus and picture objects: resolving a town's screen objects, writing its terrain pieces
// into the menu map, the bitmap menu's items, camera states, composition and centring, and the panel's outlines with
// their backgrounds and indicators.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/aci_picture_writer.h"
#include "fixtures/child.h"
#include "fixtures/option_table.h"
#include "fixtures/picture_writer.h"
#include "fixtures/tempdir.h"
#include "interface/aci_bitmap_menu.h"
#include "interface/aci_indicator.h"
#include "interface/aci_location.h"
#include "interface/aci_scheme.h"
#include "interface/interface_state.h"
#include "interface_test_helpers.h"
#include "menus/iscreen_options.h"
#include "menus/iscreen_records.h"
#include "menus/menu_map_case.h"
#include "menus/menus_state.h"

namespace {

using namespace fixtures;

// The log that a fatal stop leaves in a child process. The tests compare it whole, so the value
// must match too; it is -1 unless the caller passes another.
std::string record(const char* message, int value = -1) {
    return std::string("Abbort: ") + message + " code:1 val:" + std::to_string(value) + "\nSubj:";
}

// Byte i of colour scheme 0 is 100 + i, so a pixel drawn from the scheme shows which byte it came
// from: a pixel of 100 is byte 0.
class Locations : public ::testing::Test {
protected:
    void SetUp() override {
        aciColorSchemes.assign(1, std::vector<uint8_t>(56));
        for (int i = 0; i < 56; ++i)
            aciColorSchemes[0][static_cast<size_t>(i)] = static_cast<uint8_t>(100 + i);
    }
    // A screen of the menus with objects of the names given, registered with the dispatcher.
    static iScrScreen* screen(const char* name, std::initializer_list<const char*> objects) {
        // Created by the first call in a test; later calls add to the same dispatcher, so several
        // screens can be looked up together.
        if (!iscreen_dispatcher)
            iscreen_dispatcher = new iScreenDispatcher;
        iScrScreen* s = iscreen_create_screen(name, nullptr);
        for (const char* o : objects)
            EXPECT_TRUE(s->add_object(iscreen_create_object(o, nullptr)).ok());
        iscreen_dispatcher->push_front(s);
        // The screen is entered twice, in the dispatcher's own list and here under its name.
        auto* id = new iScrIdEntry;
        id->name = name;
        id->record = s;
        iscreen_dispatcher->ids.push_front(id);
        return s;
    }
    // dir must be declared before cwd, which is built from its path. Members are destroyed in
    // reverse order, so cwd goes first, while the directory object still exists.
    TempDir dir;
    ScopedChdir cwd{dir.path()};
};

// Two name tables are resolved against two screens: objectNames 1 and up in the screen that
// objectNames[0] names, screenObjectNames in the screen that screenID names. An object that is not
// found gives null, but a screen that is not found ends the program.
TEST_F(Locations, ResolveFindsTheObjectsOfTheTownScreens) {
    iScrScreen* town = screen("Town", {"Gate", "Shop"});
    iScrScreen* main = screen("Main", {"Bar"});
    aciLocationInfo l;
    l.screenID = "Main";
    l.objectNames[0] = "Town";
    l.objectNames[3] = "Shop";
    l.objectNames[4] = "Nowhere";
    l.screenObjectNames[1] = "Bar";
    l.resolve();
    EXPECT_EQ(l.objects[0], nullptr);  // the screen itself is not one of its objects
    EXPECT_EQ(l.objects[3], town->find("Shop"));
    EXPECT_NE(l.objects[3], nullptr);
    EXPECT_EQ(l.objects[4], nullptr);
    EXPECT_EQ(l.screenObjects[0], nullptr);
    EXPECT_EQ(l.screenObjects[1], main->find("Bar"));

    // Without object name 0 none of the 20 is looked up, not even a name that the location's own screen holds.
    aciLocationInfo bare;
    bare.screenID = "Main";
    bare.objectNames[3] = "Shop";
    bare.objectNames[17] = "Bar";
    bare.resolve();
    for (iScrListItem* o : bare.objects)
        EXPECT_EQ(o, nullptr);
    // With it, the others are looked up in that screen only.
    aciLocationInfo other;
    other.screenID = "Main";
    other.objectNames[0] = "Town";
    other.objectNames[17] = "Bar";
    other.resolve();
    EXPECT_EQ(other.objects[17], nullptr);

    // The first row fails on screenID, with objectNames[0] empty; the second has a good screenID
    // and fails on objectNames[0]. Both end with the same message.
    struct Case {
        const char* first;
        const char* screenID;
    } bad[] = {{"", "Elsewhere"}, {"Elsewhere", "Main"}};
    for (const Case& k : bad) {
        // The failure ends the process with code 1, so it has to happen in a child.
        const ChildResult r = runInChild([&] {
            aciLocationInfo x;
            x.objectNames[0] = k.first;
            x.screenID = k.screenID;
            x.resolve();
        });
        EXPECT_EQ(r.exitCode, 1) << k.first;
        EXPECT_EQ(r.log, record("Escave screen not found...")) << k.first;
    }

    aciElementList list;
    aciLocationInfo a, b;
    a.id = 4;
    b.id = 4;
    list.link(&a);
    list.link(&b);
    // Of two records with the same id, the one linked last is found.
    EXPECT_EQ(aciFindLocation(list, 4), &b);
    EXPECT_EQ(aciFindLocation(list, 5), nullptr);
    // a and b are declared after the list and so destroyed before it; emptying it now leaves it no
    // links to them.
    list.clear();
}

// A piece that reaches over the right and bottom edges is cut there: columns 2044 to 2047 and rows
// 60 to 63 are written, and nothing wraps to column 0 or row 0.
TEST_F(Locations, TerrainPiecesAreCutToTheMenuMap) {
    menus_test::MenuMapCase map(menus_test::identityRamps(), MenuMapRows(64, 128, 0));
    map.openAll();
    // 8 x 8 at (2044, 60): four columns and four rows of it lie on the 2048 x 64 map.
    std::vector<uint8_t> planes(8 * 8 * 2);
    // The piece holds two planes of 64 bytes, one after the other: heights of 200, then attributes
    // of 5.
    for (size_t i = 0; i < 64; ++i) {
        planes[i] = 200;
        planes[64 + i] = 5;
    }
    writeBytes(dir.path() + "/piece.bin", encodeTerrainPiece(8, 8, 2, 2044, 60, planes));
    aciLocationInfo l;
    // The empty name is passed over: loading still succeeds and goes on to the second piece.
    l.terrainPieces = {"", "piece.bin"};
    ASSERT_TRUE(l.load_terrain());
    EXPECT_EQ(menus_test::height(2044, 60), 200);
    EXPECT_EQ(menus_test::height(2047, 63), 200);
    EXPECT_EQ(menus_test::attr(2047, 63), 5);
    EXPECT_EQ(menus_test::height(2043, 60), 128);
    EXPECT_EQ(menus_test::height(0, 60), 128);  // not carried round to the left edge
    EXPECT_EQ(menus_test::height(3, 60), 128);
    EXPECT_EQ(menus_test::height(2044, 0), 128);

    // A piece whose file is absent makes load_terrain return false; it does not end the program.
    aciLocationInfo missing;
    missing.terrainPieces = {"absent.bin"};
    EXPECT_FALSE(missing.load_terrain());
}

TEST_F(Locations, BitmapMenuItemsComposeAndCentreInTheMenuBox) {
    // Two items of 10 x 10 with two frames: frame 0 all 7, frame 1 all 9.
    std::vector<uint8_t> px(10 * 10 * 2);
    // One frame is 10 x 10 = 100 bytes, so bytes 0 to 99 are frame 0 and the rest frame 1.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = i < 100 ? 7 : 9;
    writeBytes(dir.path() + "/cam.bml", encodeBml(10, 10, 2, px, false));
    aciBitmapMenu m;
    m.sizeX = 60;
    m.sizeY = 20;
    auto* a = new aciBitmapMenuItem;
    a->fname = "cam.bml";
    a->x = 250;  // thousandths: the centre at (15, 10)
    a->y = 500;
    auto* b = new aciBitmapMenuItem;
    b->fname = "cam.bml";
    b->x = 750;
    b->y = 500;
    // The state picks the frame: b draws frame 1, the 9s, while a stays in its default state and
    // draws the 7s.
    b->state = 1;
    m.add(a);
    m.add(b);
    ASSERT_TRUE(m.prepare());
    // prepare() turns the thousandths into the item's top left corner: 250 of 60 is 15, less half
    // the width of 10 gives 10; 500 of 20 is 10, less 5 gives 5. For b, 750 of 60 is 45, less 5
    // gives 40.
    EXPECT_EQ(a->x, 10);
    EXPECT_EQ(a->y, 5);
    EXPECT_EQ(b->x, 40);
    // prepare() has already scaled the items. A second scaling would read the pixel position 10 as
    // thousandths, so this call must change nothing.
    m.scale();
    EXPECT_EQ(a->x, 10);  // once
    // The hit area takes in its left and top edges but not its right and bottom ones: x from 10 to
    // 19, y from 5 to 14.
    EXPECT_TRUE(a->hit(10, 5));
    EXPECT_FALSE(a->hit(20, 5));
    EXPECT_FALSE(a->hit(19, 15));
    GuardedFrame frame(120, 80, 1);
    interface_test::GuardedScreen screen(frame);
    m.draw(10, 10, 100, 60);  // 60 x 20 centred in 100 x 60 at (10, 10): at (30, 30)
    EXPECT_EQ(frame.at(29, 30), 1);
    EXPECT_EQ(frame.at(30, 30), 100);       // scheme byte 0
    EXPECT_EQ(frame.at(30 + 10, 30 + 5), 7);
    // The last pixel of b: 40 + 9 = 49 across and 5 + 9 = 14 down inside the menu.
    EXPECT_EQ(frame.at(30 + 49, 30 + 14), 9);
    // The menu's last pixel, 30 + 59 across and 30 + 19 down, still has the scheme's colour; the
    // one diagonally beyond it keeps the frame's 1.
    EXPECT_EQ(frame.at(89, 49), 100);
    EXPECT_EQ(frame.at(90, 50), 1);
    EXPECT_FALSE(m.flags & BM_COMPOSE);
    // Freeing drops both the items' own pictures and the composed buffer of the menu.
    m.free_pictures();
    EXPECT_FALSE(a->flags & BMI_LOADED);
    EXPECT_TRUE(m.buffer.empty());
}

TEST_F(Locations, CameraItemsStartInTheirOptionsStates) {
    ScopedOptionTable options;
    ASSERT_TRUE(options.ok) << options.failure;
    // Only option 43 is on, so of the three camera items just the one that reads it, id 3, can
    // start in state 1.
    iscreen_option_set_value(42, 0);
    iscreen_option_set_value(43, 1);
    iscreen_option_set_value(44, 0);
    ASSERT_EQ(iscreen_option_value(43), 1);
    aciBitmapMenu m;
    int ids[] = {1, 2, 3, 4};
    aciBitmapMenuItem* items[4];
    for (int k = 0; k < 4; ++k) {
        items[k] = new aciBitmapMenuItem;
        items[k]->id = ids[k];
        // No option gives 5, so an item that still has it after prepare() was not touched. The
        // items have no picture name, and prepare() succeeds all the same.
        items[k]->state = 5;
        m.add(items[k]);
    }
    ASSERT_TRUE(m.prepare());
    EXPECT_EQ(items[0]->state, 0);  // option 42
    EXPECT_EQ(items[1]->state, 0);  // option 44
    EXPECT_EQ(items[2]->state, 1);  // option 43
    EXPECT_EQ(items[3]->state, 5);  // not a camera item
    iscreen_option_set_value(44, 1);
    EXPECT_EQ(items[1]->state, 0);  // read once, at loading
    // The scale item follows option 44 alone.
    iscreen_option_set_value(42, 0);
    // Option 44 is still 1 from above while 42 and 43 are now 0, so a state of 1 can only come
    // from 44.
    iscreen_option_set_value(43, 0);
    aciBitmapMenu again;
    auto* scale = new aciBitmapMenuItem;
    scale->id = BMI_CAMERA_SCALE;
    again.add(scale);
    ASSERT_TRUE(again.prepare());
    EXPECT_EQ(scale->state, 1);
}

// bind() turns ids into pointers, set_curIBS() places the indicators for the current outline, and
// select_IBS() changes to another outline and places them again.
TEST_F(Locations, OutlinesTakeTheirBackgroundsAndPlaceTheIndicators) {
    // Indicator pictures: an arrow of 12 x 5.
    makeDirs(dir.path() + "/resource/actint/800x600/ind_data");
    writeBytes(dir.path() + "/" + aciIndArrowName, encodeBml(12, 5, 1, std::vector<uint8_t>(60, 0), false));
    writeBytes(dir.path() + "/" + aciIndDataName, encodeBml(1, 1, 1, {0}, false));
    writeBytes(dir.path() + "/" + aciIndBackName, encodeRawBmp(1, 1, {0}));
    ASSERT_TRUE(aciLoadIndicatorPictures());
    // The first two numbers are the outline's place on the screen. Indicator positions are
    // relative to it, so (4, 3) becomes (104, 53) in p1 and (4, 303) in p2.
    writeBytes(dir.path() + "/p1.xbm", encodeXbm(100, 50, 200, 80, {XbmSpan{0, 0, {1, 2}}}));
    writeBytes(dir.path() + "/p2.xbm", encodeXbm(0, 300, 100, 40, {XbmSpan{0, 0, {3}}}));
    aciPanelPictures pics;
    auto back = std::make_unique<bmlObject>();
    back->ID = 5;
    pics.backgrounds.push_back(std::move(back));
    for (int k = 1; k <= 2; ++k) {
        auto o = std::make_unique<ibsObject>();
        o->ID = k;
        // The first outline asks for background 5, which is there; the second asks for 9, which no
        // background has, and its pointer stays null.
        o->bGroundID = k == 1 ? 5 : 9;
        o->set_name(k == 1 ? "p1" : "p2");
        o->indPosX[0] = 4;
        o->indPosY[0] = 3;
        pics.outlines.push_back(std::move(o));
    }
    // curID is only a number until bind() finds the outline that has it and sets curIBS.
    pics.curID = 2;
    pics.bind();
    EXPECT_EQ(pics.outlines[0]->back, pics.backgrounds[0].get());
    EXPECT_EQ(pics.outlines[1]->back, nullptr);  // no background of id 9
    EXPECT_EQ(pics.curIBS, pics.outlines[1].get());
    aIndData ind;
    ind.corner = IND_TOP_LEFT;
    ASSERT_TRUE(ind.init());
    aciElementList list;
    list.link(&ind);
    ASSERT_TRUE(pics.set_curIBS(list));
    EXPECT_EQ(ind.x, 4);
    EXPECT_EQ(ind.y, 303);
    ASSERT_TRUE(pics.select_IBS(1, list));
    EXPECT_EQ(pics.curID, 1);
    EXPECT_TRUE(pics.outlines[1]->data.empty());  // the previous outline's spans are freed
    EXPECT_FALSE(pics.outlines[0]->data.empty());
    EXPECT_EQ(ind.x, 104);
    EXPECT_EQ(ind.y, 53);
    list.clear();
    // An outline id that is not there ends the process, and the message carries the id asked for,
    // 7 instead of the usual -1.
    const ChildResult r = runInChild([&] {
        aciElementList none;
        (void)pics.select_IBS(7, none);
    });
    EXPECT_EQ(r.log, record("IBS object not present", 7));
    // The indicator pictures were loaded outside this test's own objects, so they are freed by
    // hand.
    aciFreeIndicatorPictures();
}

}  // namespace

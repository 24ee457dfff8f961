// Drawing of menu elements: small texts, blur, borders, terrain pieces, videos and their borders, the dimmed
// video palette and the presenting of an object's rectangle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/aci_picture_writer.h"
#include "fixtures/memory_frame.h"
#include "fixtures/tempdir.h"
#include "fixtures/video_writer.h"
#include "media/aci_font.h"
#include "lib/dozuve/xgraph.h"
#include "menus/imap.h"
#include "menus/imap_draw.h"
#include "menus/iscreen_bump.h"
#include "menus/iscreen_records.h"
#include "menus/menu_map_case.h"
#include "menus/menus_state.h"

using namespace menus_test;

namespace {

class Draw : public testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::ScopedChdir here{dir.path()};
    MenuMapCase map{identityRamps(), fixtures::MenuMapRows(64, 5, 0)};
    aciFont font;

    void SetUp() override {
        iscreen_window_x = 0;
        map.openAll();
        iscreen_bump_open();
        // Colour font 0: every glyph a 2 x 2 block of intensity 4.
        fixtures::AciFontArt art;
        art.width = art.height = 2;
        art.glyphs.assign(256, {"44", "44"});
        const std::vector<uint8_t> file = fixtures::encodeAciFont(art);
        ASSERT_TRUE(font.read(file.data(), file.size(), "cfont00.bml").ok());
        font.flags = ACI_FONT_COLOUR;
        font.calc_offs();
        aciFntTableC[0] = &font;
    }
    void TearDown() override {
        aciFntTableC[0] = nullptr;
        iscreen_bump_close();
        imapMap->free();
    }
};

iScrObject* objectAt(int x, int y, int w, int h) {
    auto* o = new iScrObject;
    o->x = x;
    o->y = y;
    o->sizeX = w;
    o->sizeY = h;
    return o;
}

TEST_F(Draw, ASmallTextIsPutIntoTheColourPlaneAndDisappearsWithABlur) {
    std::unique_ptr<iScrObject> o(objectAt(20, 10, 40, 20));
    auto* s = new iScrSStringElement;
    s->set_text("ab");
    s->x = 4;
    s->y = 3;
    s->nullLevel = 200;
    o->add_element(s);
    ASSERT_TRUE(o->calc_layout().ok());
    EXPECT_EQ(s->sizeY, 2);
    o->redraw(0);
    // Colour 144 plus the pixel's intensity (4) where the height (5) is below 200.
    EXPECT_EQ(colour(24, 13), 148);
    // The surrounding 3 pixels of the buffer are zero and put nothing.
    EXPECT_NE(colour(22, 11), 148);
    EXPECT_EQ(iscreen_bump_count, 0);

    // A selectable object that is not selected writes its text in colour 0 + intensity.
    o->flags |= ISCR_OBJ_SELECTABLE;
    o->redraw(0);
    EXPECT_EQ(colour(24, 13), 4);

    // With a blur the small text is not drawn at all.
    imap_redraw_lines(0, 0, 100, 40);
    const uint8_t before = colour(24, 13);
    o->blur = 2;
    o->redraw(0);
    EXPECT_EQ(colour(24, 13), before);
}

TEST_F(Draw, AFlatBorderRaisesItsFrameAndLeavesItsInside) {
    std::unique_ptr<iScrObject> o(objectAt(30, 10, 20, 20));
    auto* b = new iScrBorderElement;
    b->sizeX = 12;
    b->sizeY = 12;
    b->borderSize = 2;
    b->borderLevel = 100;
    b->borderNullLevel = 0;
    o->add_element(b);
    o->flags |= ISCR_OBJ_PLACED;
    o->redraw(0);
    // L 256: the frame adds 100 to the height 5 on the first 3 columns and rows and the last 2.
    EXPECT_EQ(height(30, 10), 105);
    EXPECT_EQ(height(32, 15), 105);
    EXPECT_EQ(height(33, 15), 5);
    EXPECT_EQ(height(39, 15), 5);
    EXPECT_EQ(height(40, 15), 105);
    // A shaped border draws nothing.
    b->borderType = 1;
    b->x = 0;
    std::unique_ptr<iScrObject> p(objectAt(60, 10, 20, 20));
    auto* s = new iScrBorderElement(*b);
    s->owner = nullptr;
    p->add_element(s);
    p->redraw(0);
    EXPECT_EQ(height(60, 10), 5);
}

TEST_F(Draw, ATerrainPieceWritesItsSavedHeightsBackScaled) {
    std::unique_ptr<iScrObject> o(objectAt(10, 10, 6, 2));
    auto* t = new iScrTerrainElement;
    t->targetNullLevel = 128;
    o->add_element(t);
    o->save_background(1);
    EXPECT_EQ(o->savedHeights, std::vector<uint8_t>(12, 5));
    // Level 0: written back unchanged.
    o->level = 0;
    o->redraw(0);
    EXPECT_EQ(height(10, 10), 5);
    // Level 128: f = 128, so every byte but the last of a row becomes 128 + (128 x (5 - 128)) / 256 - 128.
    o->level = 128;
    o->redraw(0);
    EXPECT_EQ(height(10, 10), static_cast<uint8_t>(-62));
    EXPECT_EQ(height(15, 10), 5);
}

TEST_F(Draw, TheDimmedPaletteScalesTheUpperEntries) {
    std::vector<uint8_t> pal(768, 60);
    std::vector<uint8_t> before(768);
    xgrScreen.getpal(before.data());
    iscreen_set_dimmed_palette(pal.data(), 1, 2);
    std::vector<uint8_t> after(768);
    xgrScreen.getpal(after.data());
    EXPECT_EQ(after[128 * 3], 30);
    EXPECT_EQ(after[254 * 3 + 2], 30);
    EXPECT_EQ(after[255 * 3], before[255 * 3]);
    EXPECT_EQ(after[127 * 3], before[127 * 3]);
}

TEST_F(Draw, FlushPresentsThePreviousRectangleAndForgetsIt) {
    std::unique_ptr<iScrObject> o(objectAt(1000, 10, 20, 20));
    o->prevX = 990;
    o->prevY = 5;
    o->prevSizeX = 40;
    o->prevSizeY = 30;
    iscreen_window_x = 1000;
    o->flush();
    EXPECT_EQ(o->prevX, -1);
    EXPECT_EQ(o->prevSizeX, 0);
}

// A 16 x 8 video of two frames, every pixel colour 200 in the first.
bool writeFilm(const std::string& path, uint8_t value) {
    fixtures::PaletteFrame f;
    f.pixels.assign(16 * 8, value);
    for (int i = 0; i < 256; ++i)
        f.palette[3 * i] = f.palette[3 * i + 1] = f.palette[3 * i + 2] = static_cast<uint8_t>(i);
    return fixtures::writePaletteAvi(path, 16, 8, {f, f});
}

TEST_F(Draw, AVideoTakesItsSizeFromTheFileAndFallsBackToTheEmptyVideo) {
    fixtures::makeDirs("resource/video");
    ASSERT_TRUE(writeFilm("resource/video/film.avi", 200));
    iScrScreen screen;
    iScrObject* o = objectAt(100, 50, 0, 0);
    auto* a = new iScrAviElement;
    a->add_file("film.avi");
    a->add_file("gone.avi");
    o->add_element(a);
    screen.objects.push_front(o);
    o->owner = &screen;
    ASSERT_TRUE(o->calc_layout().ok());
    EXPECT_EQ(a->sizeX, 16);
    EXPECT_EQ(a->sizeY, 8);
    EXPECT_TRUE(o->flags & ISCR_OBJ_VIDEO);
    EXPECT_FALSE(a->flags & ISCR_EL_LOADED);  // closed again after the layout

    // The border object around it.
    a->borderSize = 3;
    a->borderLevel = 40;
    ASSERT_TRUE(screen.add_video_borders().ok());
    EXPECT_TRUE(o->flags & ISCR_OBJ_VIDEO_BORDER);
    ASSERT_EQ(screen.objects.count, 2);
    auto* border = static_cast<iScrObject*>(screen.objects.head);
    EXPECT_EQ(border->name, "BORDER_OBJ");
    EXPECT_TRUE(border->flags & ISCR_OBJ_BORDER);
    EXPECT_EQ(border->x, 100 - 4);
    EXPECT_EQ(border->y, 50 - 4);
    auto* be = static_cast<iScrBorderElement*>(border->elements.head);
    EXPECT_EQ(be->sizeX, 22);
    EXPECT_EQ(be->sizeY, 14);
    EXPECT_EQ(be->borderLevel, 40);
    ASSERT_TRUE(screen.add_video_borders().ok());
    EXPECT_EQ(screen.objects.count, 2);  // once

    // The second name is missing: "empty.avi" stands in; without it the video cannot start.
    ASSERT_TRUE(o->load_data().ok());
    EXPECT_TRUE(a->flags & ISCR_EL_LOADED);
    EXPECT_TRUE(writeFilm("resource/video/empty.avi", 7));
    ASSERT_TRUE(a->next_file().ok());
    EXPECT_STREQ(a->curName, "gone.avi");
    EXPECT_TRUE(a->flags & ISCR_EL_LOADED);
    ASSERT_TRUE(a->next_file().ok());
    EXPECT_STREQ(a->curName, "film.avi");
    ASSERT_TRUE(a->prev_file().ok());
    EXPECT_STREQ(a->curName, "gone.avi");
    std::remove("resource/video/empty.avi");
    XLoadStatus s = a->change_file("gone.avi");
    EXPECT_STREQ(s.message, "Error video initialization");
    EXPECT_FALSE(a->flags & ISCR_EL_LOADED);
}

TEST_F(Draw, AVideoOfAScreenOutOfViewIsABlankRectangle) {
    fixtures::makeDirs("resource/video");
    ASSERT_TRUE(writeFilm("resource/video/film.avi", 200));
    iScrScreen screen;
    screen.screenOffs = 1000;
    iScrObject* o = objectAt(1100, 20, 0, 0);
    auto* a = new iScrAviElement;
    a->add_file("film.avi");
    a->nullLevel = 256;
    o->add_element(a);
    o->flags |= ISCR_OBJ_PLACED | ISCR_OBJ_OFFS_DONE;
    o->owner = &screen;
    screen.objects.push_front(o);
    ASSERT_TRUE(o->calc_layout().ok());
    ASSERT_TRUE(o->load_data().ok());
    imap_redraw_lines(1000, 0, 1200, 64);
    const uint8_t shaded = colour(1100, 20);
    ASSERT_NE(shaded, 0);
    // Window at 0: the video's place in the colour plane is blanked (height 5 is below 12).
    o->redraw(0);
    EXPECT_EQ(colour(1100, 20), 0);
    EXPECT_EQ(colour(1115, 27), 0);
    EXPECT_NE(colour(1116, 27), 0);
    // Window on the screen: the frame goes onto the screen at the window's x.
    iscreen_window_x = 1000;
    fixtures::MemoryFrame frame(800, 600, 0);
    o->redraw(0);
    EXPECT_EQ(frame.at(100, 20), 200);
    EXPECT_EQ(frame.at(115, 27), 200);
    EXPECT_EQ(frame.at(116, 27), 0);
}

TEST_F(Draw, ANewTerrainNumberRecoloursThePlacedRectangle) {
    std::unique_ptr<iScrObject> o(objectAt(10, 10, 20, 20));
    auto* e = new iScrStringElement;
    e->x = 2;
    e->y = 3;
    e->sizeX = 4;
    e->sizeY = 2;
    o->add_element(e);
    // Without a terrain number nothing is rewritten; the map is terrain 0 everywhere.
    e->set_terrain_num(5);
    EXPECT_EQ(e->terrainNum, 5);
    EXPECT_EQ(attr(12, 13) & 0x3C, 0);
    imap_recolour(12, 13, 4, 2, 0, 5);
    e->set_terrain_num(7);
    EXPECT_EQ(attr(12, 13) & 0x3C, 7 << 2);
    EXPECT_EQ(attr(15, 14) & 0x3C, 7 << 2);
    EXPECT_EQ(attr(16, 14) & 0x3C, 0);
    EXPECT_EQ(attr(11, 13) & 0x3C, 0);
    e->set_terrain_num(-1);
    EXPECT_EQ(attr(12, 13) & 0x3C, 7 << 2);
}

}  // namespace

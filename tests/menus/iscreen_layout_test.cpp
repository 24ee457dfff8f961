// Layout and drawing of menu objects: element and object sizes, alignment, the shadow margin, map bounds, relief
// pictures, scrollers, flat pictures, the saved background and the relayout of a redraw.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixtures/aci_picture_writer.h"
#include "fixtures/menu_map_writer.h"
#include "fixtures/tempdir.h"
#include "menus/hfont.h"
#include "menus/imap.h"
#include "menus/iscreen_bump.h"
#include "menus/iscreen_records.h"
#include "menus/menu_map_case.h"
#include "menus/menus_state.h"

using namespace menus_test;

namespace {

// A relief font of 10 x 16 glyphs; glyph 'I' is a 2-pixel-wide bar raised by 40 in the middle of its cell.
std::vector<uint8_t> testFont() {
    fixtures::FnhFont f = fixtures::blankReliefFont(10, 16);
    fixtures::FnhGlyph& g = f.glyphs['I'];
    g.flags = 0;
    g.bytes.assign(160, 128);
    // Columns 4 and 5 of each row are raised, which leaves four blank columns on either side.
    // Measuring a string takes such margins off, so the widths expected below depend on these two
    // columns.
    for (int y = 0; y < 16; ++y)
        g.bytes[static_cast<size_t>(y) * 10 + 4] = g.bytes[static_cast<size_t>(y) * 10 + 5] = 168;
    return fixtures::encodeFnh(f);
}

// Runs each test in a temporary directory, so pictures are written and opened by bare file name,
// and lends a relief font to slot 0 for the strings.
class Layout : public testing::Test {
protected:
    fixtures::TempDir dir;
    // Declared after dir because it needs its path. Members are destroyed in reverse order, so
    // this one goes before the directory does.
    fixtures::ScopedChdir here{dir.path()};
    HFont font;

    void SetUp() override {
        const std::vector<uint8_t> bytes = testFont();
        ASSERT_TRUE(font.load_bytes("f.fnh", bytes.data(), bytes.size()).ok());
        iscreen_hfonts[0] = &font;
        iscreen_window_x = 0;
    }
    void TearDown() override {
        // The slot points at the font member and must not outlive it.
        iscreen_hfonts[0] = nullptr;
        // Closes the scratch buffer that MapLayout opens; the plain Layout tests do not open one.
        iscreen_bump_close();
    }
};

// A sizeX of 0 leaves the width to be measured in the relief font during calc_layout; another
// value is kept as a width given by the script.
iScrStringElement* stringOf(iScrObject& o, const char* text, int sizeX = 0) {
    auto* e = new iScrStringElement;
    e->set_text(text);
    e->sizeX = static_cast<int16_t>(sizeX);
    o.add_element(e);
    return e;
}

// The text is 100 x 16, so centring on 800 x 600 puts its base at (800 - 100) / 2 = 350 and (600 -
// 16) / 2 = 292. The shadow margin of 20 then moves the left edge to 330, and the size becomes 100
// + 20 + 1 by 16 + 1.
TEST_F(Layout, ACentredStringObjectGetsTheShadowMarginAndOneMorePixelEachWay) {
    iScrObject o;
    o.alignX = o.alignY = 1;
    iScrStringElement* e = stringOf(o, "text", 100);
    ASSERT_TRUE(o.calc_layout().ok());
    EXPECT_EQ(e->sizeY, 16);
    EXPECT_EQ(o.x, 330);
    EXPECT_EQ(o.y, 292);
    EXPECT_EQ(o.sizeX, 121);
    EXPECT_EQ(o.sizeY, 17);
    EXPECT_EQ(o.baseX, 350);
    EXPECT_EQ(o.baseY, 292);
    // The element moves right by the margin that the object moved left, so the text itself stays
    // at map x 350.
    EXPECT_EQ(e->x, 20);
    EXPECT_EQ(e->placedX, 0);
    EXPECT_EQ(o.flags & (ISCR_OBJ_AUTO_SIZE | ISCR_OBJ_PLACED), ISCR_OBJ_AUTO_SIZE | ISCR_OBJ_PLACED);
}

// The margin is cut from 20 to the object's x of 6, or the left edge would leave the map. The
// element is shifted by the same 6 and so still stands at x 6.
TEST_F(Layout, TheMarginIsNoWiderThanTheObjectsX) {
    iScrObject o;
    o.x = 6;
    o.y = 10;
    stringOf(o, "II");  // 2 x (10 + 5 - 0 - 0)... measured by the font
    ASSERT_TRUE(o.calc_layout().ok());
    EXPECT_EQ(o.x, 0);
    EXPECT_EQ(o.baseX, 6);
    EXPECT_EQ(static_cast<iScrElement*>(o.elements.head)->x, 6);
}

// The widths add up to 7 + 9 = 16, which only happens to equal the glyph height. Blank columns at
// both sides of each glyph are taken off before the font's spacing is added.
TEST_F(Layout, AStringIsMeasuredInItsReliefFont) {
    iScrObject o;
    o.x = 100;
    o.y = 100;
    o.sizeX = 200;
    o.sizeY = 50;
    // 'I' has margins 4 and 4: 10 + 5 - 8 = 7; the blank 'A' shares the empty glyph: margins 3 and 3, 9 wide.
    iScrStringElement* e = stringOf(o, "IA");
    ASSERT_TRUE(o.calc_layout().ok());
    EXPECT_EQ(e->sizeX, 16);
    EXPECT_EQ(e->sizeY, 16);
    EXPECT_EQ(o.x, 100);  // sized by the script: no margin
}

// Writes a w x h raw picture with every pixel set to v.
void writePicture(const char* name, int w, int h, uint8_t v) {
    fixtures::writeFile(name, fixtures::encodeRawBmp(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, v)));
}

// Without a given size, directions 0 and 2 lay the cells in a row of (12 + 3) x (4 + 2) = 90, two
// pitches more than maxValue needs. Directions 1 and 3 take just the size of one cell, 12 x 8.
TEST_F(Layout, ScrollerSizesByDirection) {
    writePicture("cell.bmp", 12, 8, 50);
    struct Case {
        int dir, sizeX, sizeY;
    } cases[] = {{0, 90, 8}, {2, 90, 8}, {1, 12, 8}, {3, 12, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        iScrObject o;
        o.x = o.y = 100;
        auto* s = new iScrScrollerElement;
        s->add_file("cell.bmp");
        s->dir = c.dir;
        s->maxValue = 4;
        s->space = 3;
        o.add_element(s);
        ASSERT_TRUE(o.calc_layout().ok());
        EXPECT_EQ(s->sizeX, c.sizeX);
        EXPECT_EQ(s->sizeY, c.sizeY);
        EXPECT_EQ(s->picSizeX, 12);
    }
    // Given a width but no height, dir 1 stacks the cells: (8 + 3) x (4 + 2).
    iScrObject o;
    o.x = o.y = 100;
    auto* s = new iScrScrollerElement;
    s->add_file("cell.bmp");
    s->dir = 1;
    s->maxValue = 4;
    s->space = 3;
    // The width alone is given, which makes the layout work out the height from the number of
    // cells instead of taking one cell's height.
    s->sizeX = 12;
    s->picSizeY = 8;
    o.add_element(s);
    ASSERT_TRUE(o.calc_layout().ok());
    EXPECT_EQ(s->sizeY, 66);
}

// Both edges must lie on the map: 587 + 12 = 599 and 2017 + 30 = 2047 still fit, while 590 + 12
// and 2030 + 30 do not. A negative width is reported as an x failure, with the object's valid x of
// 10 as the value.
TEST_F(Layout, ObjectsOutsideTheMapFailWithTheCoordinateAndTheName) {
    struct Case {
        int x, y, sizeX, sizeY;
        const char* message;
        int value;
    } cases[] = {
        {10, 590, 30, 12, "Object PosY out of map...", 590},
        {10, 587, 30, 12, nullptr, 0},
        {2030, 10, 30, 12, "Object PosX out of map...", 2030},
        {2017, 10, 30, 12, nullptr, 0},
        {-1, 10, 30, 12, "Object PosX out of map...", -1},
        {10, 10, -5, 12, "Object PosX out of map...", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        iScrObject o;
        o.name = "Far";
        o.x = c.x;
        o.y = c.y;
        o.sizeX = c.sizeX;
        o.sizeY = c.sizeY;
        XLoadStatus s = o.calc_layout();
        // A null message in the table marks a case that must pass.
        if (!c.message) {
            EXPECT_TRUE(s.ok());
            continue;
        }
        EXPECT_STREQ(s.message, c.message);
        EXPECT_EQ(s.value, c.value);
        EXPECT_EQ(s.subject, "Far");
    }
}

// The right edge is that of the screen, so x is 1000 + 799 - 100 - 9 = 1690. The offset applies to
// x only; y counts from 599.
TEST_F(Layout, ScreenOffsetIsAddedOnceAndRightAlignmentCountsFromTheScreenEdge) {
    iScrScreen screen;
    screen.screenOffs = 1000;
    iScrObject o;
    o.owner = &screen;
    o.sizeX = 100;
    o.sizeY = 40;
    o.alignX = 4;
    o.alignXOffs = 9;
    o.alignY = 5;
    ASSERT_TRUE(o.calc_layout().ok());
    EXPECT_EQ(o.x, 1000 + 799 - 100 - 9);
    EXPECT_EQ(o.y, 599 - 40);
    // A relayout runs calc_layout again on the same object, so a second call must not add the 1000
    // once more.
    ASSERT_TRUE(o.calc_layout().ok());
    EXPECT_EQ(o.x, 1690);
}

TEST_F(Layout, AMissingPictureOrAPictureOfTheWrongSizeFails) {
    iScrObject o;
    o.x = o.y = 10;
    auto* b = new iScrBitmapElement;
    b->add_file("nowhere.bmp");
    o.add_element(b);
    XLoadStatus s = o.calc_layout();
    EXPECT_STREQ(s.message, "CREATE/OPEN FAILURE");
    EXPECT_EQ(s.subject, "File name:nowhere.bmp");

    // A flat picture keeps the size the script gave; a file of another size is refused.
    writePicture("flat.bmp", 8, 8, 9);
    auto* f = new iScrBitmapElement;
    f->add_file("flat.bmp");
    f->flags |= ISCR_EL_PICTURE;
    // The file is 8 x 8. calc_layout accepts the 4 x 4 of the script without comparing, and the
    // mismatch only comes out in load.
    f->sizeX = 4;
    f->sizeY = 4;
    iScrObject p;
    p.x = p.y = 10;
    p.add_element(f);
    ASSERT_TRUE(p.calc_layout().ok());
    EXPECT_TRUE(p.flags & ISCR_OBJ_FLAT);
    s = f->load();
    EXPECT_STREQ(s.message, "Bad picture file");
    // A refused picture must not be marked as loaded.
    EXPECT_FALSE(f->flags & ISCR_EL_LOADED);
    // A picture file cut short.
    std::vector<uint8_t> cut = fixtures::encodeRawBmp(4, 4, std::vector<uint8_t>(16, 1));
    // Ten bytes are fewer than the 16 pixels alone would take.
    cut.resize(10);
    fixtures::writeFile("cut.bmp", cut);
    auto* c = new iScrBitmapElement;
    c->add_file("cut.bmp");
    p.add_element(c);
    EXPECT_FALSE(c->load().ok());
}

// A flat picture of no pixels with a hidden background loads as an empty buffer.
TEST_F(Layout, AnEmptyFlatPictureWithAHiddenBackgroundLoadsAsNoPixels) {
    writePicture("empty.bmp", 0, 0, 0);
    iScrBitmapElement e;
    e.add_file("empty.bmp");
    e.flags |= ISCR_EL_PICTURE | ISCR_EL_HIDDEN_FON;
    ASSERT_TRUE(e.read_size().ok());
    EXPECT_EQ(e.picSizeX, 0);
    EXPECT_EQ(e.picSizeY, 0);
    ASSERT_TRUE(e.load().ok());
    EXPECT_TRUE(e.flags & ISCR_EL_LOADED);
    EXPECT_TRUE(e.pixels.empty());
}

// A shape holds one byte for each pixel of the element, so 4 x 3 gives 12. A width of 5 against
// the file's 4 is refused, and so is a file with the right size in front but too few bytes behind
// it; both give the same message.
TEST_F(Layout, ShapeFilesMustMatchTheElementsSize) {
    std::vector<uint8_t> shape = fixtures::encodeRawBmp(4, 3, std::vector<uint8_t>(12, 1));
    fixtures::writeFile("shape.bin", shape);
    iScrBitmapElement b;
    b.name = "pic";
    b.shapeFile = "shape.bin";
    b.sizeX = 5;
    b.sizeY = 3;
    XLoadStatus s = b.load_shape();
    EXPECT_STREQ(s.message, "Bad BMP border shape file...");
    EXPECT_EQ(s.value, 0);
    EXPECT_EQ(s.subject, "pic");
    b.sizeX = 4;
    ASSERT_TRUE(b.load_shape().ok());
    EXPECT_EQ(b.shape.size(), 12u);
    shape.resize(10);
    fixtures::writeFile("short.bin", shape);
    iScrBitmapElement c;
    c.shapeFile = "short.bin";
    c.sizeX = 4;
    c.sizeY = 3;
    EXPECT_STREQ(c.load_shape().message, "Bad BMP border shape file...");
}

// Layout over a flat menu map at height 100 of terrain 0, 64 lines, all read, with the scratch buffer open.
class MapLayout : public Layout {
protected:
    // Optional so that the map is made after Layout::SetUp and can be dropped at a chosen point of
    // TearDown.
    std::optional<MenuMapCase> map;

    void SetUp() override {
        Layout::SetUp();
        map.emplace(identityRamps(), fixtures::MenuMapRows(64, 100, 0));
        map->openAll();
        iscreen_bump_open();
    }
    void TearDown() override {
        // The global map is freed while the case that opened it still exists, and before
        // Layout::TearDown closes the scratch buffer.
        if (imapMap)
            imapMap->free();
        map.reset();
        Layout::TearDown();
    }
};

// On loading, a relief byte is moved to stand around 128, and on drawing its distance from 128 is
// added to nullLevel: 100 + (158 - 128) = 130, while the byte 0 lands on 100 exactly.
TEST_F(MapLayout, AReliefPictureByteRisesFromTheElementsNullLevel) {
    // Bytes 0 (no relief) and 30: with bmp_null_level 128 they become 128 and 158.
    fixtures::writeFile("relief.bmp", fixtures::encodeRawBmp(2, 1, {0, 30}));
    iScrObject o;
    o.x = 40;
    o.y = 20;
    o.sizeX = 10;
    o.sizeY = 10;
    auto* b = new iScrBitmapElement;
    b->add_file("relief.bmp");
    b->nullLevel = 100;
    o.add_element(b);
    ASSERT_TRUE(o.calc_layout().ok());
    ASSERT_TRUE(o.load_data().ok());
    EXPECT_EQ(b->pixels, (std::vector<uint8_t>{128, 158}));
    o.redraw(0);
    EXPECT_EQ(height(40, 20), 100);
    EXPECT_EQ(height(41, 20), 130);
    // The redraw has given back what it took from the scratch buffer.
    EXPECT_EQ(iscreen_bump_count, 0);
    // At half level the relief is half as high.
    o.level = 128;
    o.redraw(0);
    // The level counts in parts of 256, so 30 x 128 / 256 = 15 over the null level. The null level
    // itself is not scaled.
    EXPECT_EQ(height(41, 20), 115);
}

// A flat picture has no heights to scale, so it is either drawn whole or not at all: 200 x 0 stays
// under 256 and leaves the terrain's colour, 200 x 256 is far above it.
TEST_F(MapLayout, AFlatPictureIsPutOnlyOnceNullLevelTimesLevelReaches256) {
    fixtures::writeFile("flat.bmp", fixtures::encodeRawBmp(2, 2, {7, 7, 7, 7}));
    iScrObject o;
    o.x = 40;
    o.y = 20;
    o.sizeX = 10;
    o.sizeY = 10;
    auto* b = new iScrBitmapElement;
    b->add_file("flat.bmp");
    b->flags |= ISCR_EL_PICTURE;
    b->sizeX = b->sizeY = 2;
    b->nullLevel = 200;
    o.add_element(b);
    ASSERT_TRUE(o.calc_layout().ok());
    ASSERT_TRUE(o.load_data().ok());
    o.level = 0;
    o.redraw(0);
    EXPECT_NE(colour(40, 20), 7);
    o.level = 256;
    o.redraw(0);
    EXPECT_EQ(colour(40, 20), 7);
    EXPECT_EQ(colour(41, 21), 7);
}

// With a value of 1 only cell 0 is raised, to 100 + 20 = 120. The other two cells use the same
// relief turned downwards, 100 - 20 = 80.
TEST_F(MapLayout, AScrollerLightsItsCellsBelowTheValueAndSinksTheOthers) {
    writePicture("cell.bmp", 2, 2, 20);  // relief 20 over the null level
    iScrObject o;
    o.x = 10;
    o.y = 10;
    o.sizeX = 60;
    o.sizeY = 10;
    auto* s = new iScrScrollerElement;
    s->add_file("cell.bmp");
    s->dir = 2;
    s->maxValue = 3;
    // Both are set alike, so that the scroller is drawn at rest and not on its way to a new value.
    s->value = s->shownValue = 1;
    s->space = 3;
    s->nullLevel = 100;
    s->bmpNullLevel = 128;
    o.add_element(s);
    ASSERT_TRUE(o.calc_layout().ok());
    ASSERT_TRUE(o.load_data().ok());
    o.redraw(0);
    // Pitch 5; dir 2 counts cell 0 at one pitch from the left edge: cells at x 15, 20, 25.
    EXPECT_EQ(height(15, 10), 120);
    EXPECT_EQ(height(20, 10), 80);
    EXPECT_EQ(height(25, 10), 80);
    // The left edge lies before cell 0 and keeps the plain null level.
    EXPECT_EQ(height(10, 10), 100);
}

// A redraw of a marked object lays it out first and has to remember the larger area, as the screen
// must be refreshed where the old text was as well as where the new one is.
TEST_F(MapLayout, ARelaidObjectKeepsTheUnionOfItsOldAndNewRectangleUntilFlushed) {
    iScrObject o;
    o.x = 100;
    o.y = 20;
    iScrStringElement* e = stringOf(o, "I");
    ASSERT_TRUE(o.calc_layout().ok());
    const int oldX = o.x, oldW = o.sizeX;
    e->set_text("III");
    o.flags |= ISCR_OBJ_RELAYOUT;
    o.redraw(0);
    // The margin is taken from the base position again and not from the already shifted x, so
    // repeated layouts do not creep to the left.
    EXPECT_EQ(o.x, oldX);
    EXPECT_GT(o.sizeX, oldW);
    EXPECT_EQ(o.prevX, oldX);
    // The left edge is unchanged and the new width is the larger one, so the union is simply the
    // new rectangle.
    EXPECT_EQ(o.prevSizeX, o.sizeX);
    EXPECT_TRUE(o.flags & ISCR_OBJ_FON_SAVED);
    EXPECT_FALSE(o.flags & ISCR_OBJ_RELAYOUT);
    o.flush();
    // -1 marks that no rectangle is waiting to be flushed.
    EXPECT_EQ(o.prevX, -1);
}

// The glyph's four blank columns are taken off, so its bar starts right at x 30 and stands at 100
// + 40 = 140. Restoring brings back the 100 saved before the drawing.
TEST_F(MapLayout, TheSavedBackgroundIsWrittenBack) {
    iScrObject o;
    o.x = 30;
    o.y = 5;
    o.sizeX = 20;
    o.sizeY = 20;
    stringOf(o, "I")->nullLevel = 100;
    ASSERT_TRUE(o.calc_layout().ok());
    o.save_background(1);
    o.redraw(0);
    EXPECT_EQ(height(30, 6), 140);
    o.restore_background();
    EXPECT_EQ(height(30, 6), 100);
    // With this flag restore_background leaves the map as it is, so the bar drawn again stays.
    o.flags |= ISCR_OBJ_NO_FON;
    o.redraw(0);
    o.restore_background();
    EXPECT_EQ(height(30, 6), 140);
}

// The sizes that calc_layout would work out are set by hand. One cell and its space make a pitch
// of 15, and the point's distance from the object's left edge is divided by it.
TEST_F(Layout, SetFromPointTurnsAMapPointIntoAValue) {
    iScrObject o;
    o.x = 100;
    o.y = 50;
    auto* s = new iScrScrollerElement;
    s->picSizeX = 10;
    s->picSizeY = 6;
    s->space = 5;
    s->maxValue = 8;
    s->sizeX = 150;
    s->sizeY = 6;
    s->dir = 2;
    s->value = 2;
    o.add_element(s);
    s->set_from_point(100 + 47, 52);  // 47 / 15
    EXPECT_EQ(s->value, 3);
    // Only the wanted value jumps; the shown one stays behind, with phase telling which way it has
    // to move.
    EXPECT_EQ(s->shownValue, 2);
    EXPECT_EQ(s->phase, -256);
    s->dir = 0;  // (150 - 47 - 15) / 15 = 5
    s->set_from_point(100 + 47, 52);
    EXPECT_EQ(s->value, 5);
    s->set_from_point(100 + 300, 52);  // clamped
    EXPECT_EQ(s->value, 0);
    // The phase gives the direction and not the distance: the value is now 2 below the shown one,
    // yet phase is 256 and not 512.
    EXPECT_EQ(s->phase, 256);
}

}  // namespace

// The world map: entries by index and their scaled positions, the symbol pictures, linking to the universe's
// worlds, opening and testing links, reachability, entering worlds, and the drawing of links and symbols in the
// colours of what the player knows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/aci_panel_builder.h"
#include "fixtures/aci_picture_writer.h"
#include "fixtures/child.h"
#include "fixtures/picture_writer.h"
#include "fixtures/tempdir.h"
#include "interface/aci_indicator.h"
#include "interface/aci_scheme.h"
#include "interface/aci_world_map.h"
#include "interface/interface_state.h"
#include "interface_test_helpers.h"

namespace {

using namespace fixtures;

std::string record(const char* message) { return std::string("Abbort: ") + message + " code:1 val:-1\nSubj:"; }

using interface_test::UniverseWorlds;

class WorldMap : public ::testing::Test {
protected:
    void SetUp() override {
        aciFntTableS[0] = &font;
        aciColorSchemes.assign(1, std::vector<uint8_t>(56));
        for (int i = 0; i < 56; ++i)
            aciColorSchemes[0][static_cast<size_t>(i)] = static_cast<uint8_t>(100 + i);
        // Symbols of 7 x 7: inside 1, outline 2.
        std::vector<uint8_t> px(49, 2);
        for (int y = 1; y < 6; ++y)
            for (int x = 1; x < 6; ++x)
                px[static_cast<size_t>(y * 7 + x)] = 1;
        for (const char* n : {"s0.bmp", "s1.bmp", "s2.bmp"})
            writeBytes(dir.path() + "/" + n, encodeRawBmp(7, 7, px));
    }

    // A map of sx x sy with entries (id, name, x, y in thousandths, flags) and the three symbols.
    static std::unique_ptr<aciWorldMap> mapOf(int sx, int sy, const std::vector<WorldMapEntrySpec>& entries) {
        WorldMapSpec s;
        s.sizeX = sx;
        s.sizeY = sy;
        s.shapes[0] = "s0.bmp";
        s.shapes[1] = "s1.bmp";
        s.shapes[2] = "s2.bmp";
        s.entries = entries;
        return std::unique_ptr<aciWorldMap>(buildWorldMap(s));
    }
    static WorldMapEntrySpec entry(int id, const char* name, int x, int y, int flags = 0) {
        return WorldMapEntrySpec{.id = id, .name = name, .x = x, .y = y, .letter = 'W', .flags = flags};
    }

    // Every letter a 3 x 3 block.
    aciFont font = interface_test::fontOf(AciFontArt{.width = 3, .height = 3, .count = 256,
                                                     .glyphs = std::vector<std::vector<std::string>>(
                                                         256, std::vector<std::string>(3, "###"))},
                                          0);
    TempDir dir;
    ScopedChdir cwd{dir.path()};
};

TEST_F(WorldMap, PrepareFindsEntriesByIndexAndScalesTheirPlacesOnce) {
    auto m = mapOf(200, 120, {entry(4, "A", 250, 500), entry(4, "B", 10, 10), entry(7, "C", 1000, 0)});
    ASSERT_TRUE(m->prepare());
    ASSERT_NE(m->byIndex[4], nullptr);
    EXPECT_EQ(m->byIndex[4]->name, "A");  // the first entry of an id
    EXPECT_EQ(m->byIndex[4]->x, 50);
    EXPECT_EQ(m->byIndex[4]->y, 60);
    EXPECT_EQ(m->byIndex[7]->x, 200);
    EXPECT_EQ(m->byIndex[0], nullptr);
    EXPECT_EQ(m->buffer.size(), 200u * 120u);
    EXPECT_EQ(m->shapeX[1], 7);
    ASSERT_TRUE(m->prepare());
    EXPECT_EQ(m->byIndex[4]->x, 50);  // not scaled twice

    const ChildResult r = runInChild([] {
        auto m = mapOf(10, 10, {});
        m->shapeNames[0].clear();
        (void)m->prepare();
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, record("Map shape file not found..."));
}

TEST_F(WorldMap, LinksOpenOneWayAndMakeWorldsReachable) {
    UniverseWorlds u({{3, "Third"}, {6, "Sixth"}, {8, "Eighth"}});
    auto m = mapOf(100, 100, {entry(3, "Third", 100, 100), entry(6, "Sixth", 500, 500), entry(9, "Ninth", 0, 0)});
    ASSERT_TRUE(m->prepare());
    m->link_to_universe();
    EXPECT_EQ(m->byIndex[3]->world, 3);
    EXPECT_EQ(m->byIndex[9]->world, -1);  // no universe world of its name
    EXPECT_EQ(m->universeTable[8], -1);   // a universe world that is not on the map
    m->open_link(3, 6);
    m->open_link(6, 3);
    for (int id : {3, 6, 9})
        for (int j = 0; j < ACI_WORLD_MAX; ++j)
            EXPECT_EQ(m->byIndex[id]->links[j], id == 6 && j == 3 ? 1 : 0) << id << " " << j;
    EXPECT_EQ(m->link_exist(3, 6, 0), 1);
    EXPECT_EQ(m->link_exist(3, 6, 1), 0);  // neither is linked to the current world
    m->byIndex[3]->flags |= WM_LINKED;
    EXPECT_EQ(m->link_exist(6, 3, 1), 1);
    EXPECT_EQ(m->is_reachable(3), 1);  // entry 6 links to it
    EXPECT_EQ(m->is_reachable(6), 1);  // nothing links to it, but its own entry has a link
    EXPECT_EQ(m->is_reachable(9), 0);
    EXPECT_EQ(m->is_reachable(13), 0);

    struct Case {
        int a, b;
        const char* message;
    } bad[] = {{8, 3, "Bad world ID..."}, {3, 12, "Bad world ID..."}};
    for (const Case& k : bad) {
        const ChildResult r = runInChild([&] { m->open_link(k.a, k.b); });
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.log, record(k.message));
    }
    m->universeTable[8] = 11;  // on the map's table, but no entry 11
    const ChildResult r = runInChild([&] { m->open_link(3, 8); });
    EXPECT_EQ(r.log, record("Bad world ptr..."));
}

TEST_F(WorldMap, EnteringAWorldMovesTheCurrentMark) {
    UniverseWorlds u({{0, "A"}, {1, "B"}, {2, "C"}});
    auto m = mapOf(100, 100, {entry(0, "A", 0, 0), entry(1, "B", 0, 0), entry(2, "C", 0, 0)});
    ASSERT_TRUE(m->prepare());
    m->link_to_universe();
    m->open_link(0, 1);
    m->enter_world(0);
    EXPECT_EQ(m->byIndex[0]->flags, WM_CURRENT);
    EXPECT_EQ(m->byIndex[1]->flags, 0);  // no entry was marked linked before
    m->mark();
    EXPECT_EQ(m->byIndex[1]->flags, WM_LINKED);
    m->enter_world(1);
    EXPECT_EQ(m->byIndex[0]->flags, WM_VISITED | WM_LINKED);  // linked with the new current world
    EXPECT_EQ(m->byIndex[1]->flags, WM_CURRENT);
    EXPECT_EQ(m->byIndex[2]->flags, 0);
}

TEST_F(WorldMap, LinksAndSymbolsInTheColoursOfWhatThePlayerKnows) {
    UniverseWorlds u({{0, "A"}, {1, "B"}, {2, "C"}, {3, "D"}});
    u.worlds[0].visits = 2;
    // A current (and visited by the universe's count), B hidden, C hidden but visited, D nothing known.
    auto m = mapOf(40, 20, {entry(0, "A", 125, 500, WM_CURRENT), entry(1, "B", 375, 250, WM_HIDDEN),
                            entry(2, "C", 625, 500, WM_HIDDEN | WM_VISITED | WM_LINKED),
                            entry(3, "D", 875, 250)});
    ASSERT_TRUE(m->prepare());
    m->link_to_universe();
    m->open_link(0, 2);
    m->open_link(1, 3);
    GuardedFrame frame(40, 20, 0);
    interface_test::GuardedScreen screen(frame);
    m->draw(0, 0);
    EXPECT_EQ(m->byIndex[0]->flags, WM_CURRENT | WM_UNIVERSE_VISIT);
    EXPECT_EQ(frame.at(0, 0), 100);     // scheme byte 0
    EXPECT_EQ(frame.at(15, 10), 130);   // A (current) to C (linked): scheme byte 30
    EXPECT_EQ(frame.at(25, 5), 129);    // B to D: 29
    // A at (5, 10) in the current colours 32 and 37 (the current test comes last), its letter in 37.
    EXPECT_EQ(frame.at(7, 10), 132);
    EXPECT_EQ(frame.at(8, 10), 137);
    EXPECT_EQ(frame.at(5, 10), 137);
    EXPECT_EQ(frame.at(6, 11), 137);
    EXPECT_EQ(frame.at(9, 10), 130);  // the link beside it
    // C at (25, 10), hidden but visited: 31 and 36.
    EXPECT_EQ(frame.at(27, 10), 131);
    EXPECT_EQ(frame.at(28, 10), 136);
    // B hidden: the line runs through its place; D drawn with nothing known: its letter in 0, its outline not drawn.
    EXPECT_EQ(frame.at(15, 5), 129);
    EXPECT_EQ(frame.at(35, 5), 0);
    EXPECT_EQ(frame.at(33, 5), 100);  // its inside over the line
}

TEST_F(WorldMap, TheLinksOfTheCurrentWorldShowWhileThePassageCounterIsSet) {
    auto m = mapOf(20, 20, {entry(0, "A", 250, 500, WM_CURRENT), entry(1, "B", 750, 500)});
    ASSERT_TRUE(m->prepare());
    m->byIndex[0]->links[1] = 1;
    GuardedFrame frame(30, 30, 0);
    interface_test::GuardedScreen screen(frame);
    m->draw(5, 5);
    EXPECT_EQ(frame.at(5 + 10, 5 + 10), 129);  // the link
    EXPECT_EQ(frame.at(4, 4), 0);              // the map drawn at (5, 5)
    EXPECT_EQ(frame.at(5, 5), 100);
    aciIndicators.passageCount = 2;
    m->draw(5, 5);
    EXPECT_TRUE(m->byIndex[1]->flags & WM_LINKED);
    EXPECT_EQ(frame.at(15, 15), 130);
    aciIndicators.passageCount = 0;
    m->draw(5, 5);
    EXPECT_FALSE(m->byIndex[1]->flags & WM_LINKED);
    EXPECT_EQ(frame.at(15, 15), 129);
    // Centred in a function menu's box.
    m->draw_in(0, 0, 30, 30);
    EXPECT_EQ(frame.at(4, 4), 0);
    EXPECT_EQ(frame.at(5, 5), 100);
}

}  // namespace

// The sample tree's driving panel: its dial, button and world-map pictures are read, the world map is derived
// from the universe's worlds and passages, and a golden picture of a panel with the cash counter, two buttons, the
// energy indicator and the world map of the sample worlds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/golden_frame.h"
#include "fixtures/sample_areas.h"
#include "fixtures/sample_items.h"
#include "fixtures/sample_panel.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "interface/aci_button.h"
#include "interface/aci_trade.h"
#include "interface/aci_counter.h"
#include "media/aci_font.h"
#include "interface/aci_indicator.h"
#include "interface/aci_scheme.h"
#include "interface/aci_world_map.h"
#include "interface/interface_state.h"
#include "interface_test_helpers.h"

namespace {

using namespace fixtures;

class SamplePanel : public ::testing::Test {
protected:
    void SetUp() override {
        SampleTree tree{dir.path(), {}, {}};
        writeSampleInterfaceArea(tree);
        aciLoadFontsS();
        aciColorSchemes = {sampleColourScheme()};
        ASSERT_TRUE(aciLoadIndicatorPictures());
    }
    void TearDown() override {
        aciFreeIndicatorPictures();
        interface_test::deleteFonts(aciFntTableS);
    }
    TempDir dir;
    ScopedChdir cwd{dir.path()};
};

TEST_F(SamplePanel, TheWorldMapFollowsTheUniversesWorldsAndPassages) {
    const UniversePrmSet u = sampleUniverse();
    const WorldMapSpec m = sampleWorldMap(u);
    ASSERT_EQ(m.entries.size(), u.worlds.size());
    // Oriel first; Glorx one passage away; Mandar, Xetra, Quill, Pellam, Rooke and Varn two (six in the column,
    // by index); Ussa three, behind Xetra; Tessel, which no passage reaches, last and hidden. Oriel, Glorx and
    // Mandar have escaves, Xetra only a spot, the others no town. The passage from Oriel to Glorx, whose gates
    // stand on both maps, is known from the start: Oriel links to Glorx, which is marked as its neighbour.
    struct Case {
        const char* name;
        int x, y, symbol, flags;
    } cases[] = {{"Oriel", 100, 500, 0, 0},  {"Glorx", 300, 500, 0, WM_LINKED}, {"Mandar", 500, 83, 0, 0},
                 {"Xetra", 500, 250, 1, 0},  {"Quill", 500, 416, 2, 0}, {"Tessel", 900, 500, 2, WM_HIDDEN},
                 {"Pellam", 500, 583, 2, 0}, {"Rooke", 500, 750, 2, 0}, {"Varn", 500, 916, 2, 0},
                 {"Ussa", 700, 500, 2, 0}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const WorldMapEntrySpec& e = m.entries[i];
        EXPECT_EQ(e.id, static_cast<int>(i));
        EXPECT_EQ(e.name, cases[i].name);
        EXPECT_EQ(e.x, cases[i].x) << e.name;
        EXPECT_EQ(e.y, cases[i].y) << e.name;
        EXPECT_EQ(e.letter, cases[i].name[0]);
        EXPECT_EQ(e.symbol, cases[i].symbol) << e.name;
        EXPECT_EQ(e.flags, cases[i].flags) << e.name;
        EXPECT_EQ(e.links, i == 0 ? std::vector<int>{1} : std::vector<int>{}) << e.name;
    }
    // A world added to the universe with a passage appears, and the passage pairs follow the file.
    UniversePrmSet more = u;
    more.worlds.push_back({"Zenit", "9", "9"});
    more.passages.push_back({"Tessel-Zenit", "Tessel", "Zenit", "1", "1"});
    more.passages.push_back({"Zenit-Quill", "Zenit", "Quill", "1", "1"});
    const WorldMapSpec grown = sampleWorldMap(more);
    ASSERT_EQ(grown.entries.size(), 11u);
    EXPECT_EQ(grown.entries[10].name, "Zenit");
    EXPECT_EQ(grown.entries[10].x, 700);  // three passages from Oriel, in the fourth of five columns
    EXPECT_EQ(grown.entries[5].x, 900);  // Tessel now reached through Zenit, four passages away
    EXPECT_EQ(grown.entries[5].flags, 0);
    const auto pairs = sampleWorldPassages(more);
    ASSERT_EQ(pairs.size(), 17u);
    EXPECT_EQ(pairs[0], (std::pair<int, int>{0, 1}));
    EXPECT_EQ(pairs[14], (std::pair<int, int>{9, 3}));  // Ussa back to Xetra, the last of the sample's
    EXPECT_EQ(pairs[16], (std::pair<int, int>{10, 4}));
}

// On a grey panel: the cash counter (1500) at (10, 10), the mode button at rest and the map button pressed below it,
// the energy indicator (energy 40 and armor 50 of 64) and the world map of the sample worlds at (200, 15): every
// passage known, Glorx visited, Oriel current with its links lit, Mandar visited according to the universe, Xetra
// and Quill known only by their links, Tessel hidden.
TEST_F(SamplePanel, CashCounterButtonsEnergyIndicatorAndWorldMap) {
    aciCash = 1500;
    aciCounter cash;
    cash.x = 10;
    cash.y = 10;
    ASSERT_TRUE(cash.prepare());
    EXPECT_EQ(cash.sizeX, 126);
    aciButton mode, map;
    mode.set_frames_name(sampleModeButtonFile);
    map.set_frames_name(sampleMapButtonFile);
    ASSERT_TRUE(mode.prepare());
    ASSERT_TRUE(map.prepare());
    EXPECT_EQ(mode.numFrames, 3);
    mode.x = 10;
    mode.y = 44;
    map.x = 44;
    map.y = 44;
    map.curFrame = 2;
    aIndData energy;
    energy.id = 2;
    energy.x = 90;
    energy.y = 38;
    ASSERT_TRUE(energy.init());
    aciIndicators.energy = 40;
    aciIndicators.armor = 50;

    const UniversePrmSet u = sampleUniverse();
    std::unique_ptr<aciWorldMap> world(buildWorldMap(sampleWorldMap(u)));
    ASSERT_TRUE(world->prepare());
    std::vector<std::pair<int, std::string>> names;
    for (size_t i = 0; i < u.worlds.size() && i < 10; ++i)
        names.emplace_back(static_cast<int>(i), u.worlds[i][0]);
    interface_test::UniverseWorlds worlds(names);
    worlds.worlds[2].visits = 1;
    world->link_to_universe();
    for (const auto& [a, b] : sampleWorldPassages(u))
        world->open_link(a, b);
    world->enter_world(1);
    world->enter_world(0);
    world->mark();
    EXPECT_EQ(world->is_reachable(5), 0);  // Tessel

    GuardedFrame frame(400, 150, 96 + 10);  // the panel's grey
    interface_test::GuardedScreen screen(frame);
    cash.redraw();
    mode.draw();
    map.draw();
    energy.draw();
    world->draw(200, 15);
    expectGoldenFrame("interface", "sample_panel", frame.width, frame.height, frame.pixels());
}

}  // namespace

// The change of world without a picture: the world closed and opened again, the terrain reload requested, the
// production cycle's palette factor of the new world, and the map markers starting afresh in the new world.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "dynamics/motion_scale.h"
#include "fixtures/game_data_writer.h"
#include "fixtures/creature_models.h"
#include "fixtures/location_list_writer.h"
#include "fixtures/tempdir.h"
#include "fixtures/track_writer.h"
#include "core/current_world.h"
#include "units/map_markers.h"
#include "core/object_lists.h"
#include "game/data/world_life.h"
#include "network/net_connect.h"
#include "terrain/world_palette.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_values.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"
#include "core/core_state.h"
#include "network/network_state.h"
#include "terrain/terrain_state.h"
#include "units/units_state.h"
#include "game/messages/game_messages_state.h"

namespace {

// A directory with the "level.lst" and "location.lst" that every world opens; no universe: the worlds' records
// are the test's own.
class ChangeWorld : public ::testing::Test {
protected:
    fixtures::CreatureModels creatures;
    fixtures::TempDir dir;
    ektWorld worlds[10];

    void SetUp() override {
        fixtures::writeFile(dir.path() + "/level.lst", fixtures::levelListText("track.trk"));
        fixtures::writeTrackFile(dir.path() + "/track.trk", {});
        fixtures::writeFile(dir.path() + "/location.lst", fixtures::emptyLocationListText());
        fixtures::writeSkyFarmerWaypoints(dir.path(), {});
        for (int w = 0; w < 10; ++w) {
            worlds[w].index = w;
            WorldTable[w] = &worlds[w];
        }
    }
    void TearDown() override {
        close_world();
    }
};

TEST_F(ChangeWorld, ReopensTheNewWorldAndTakesItsCycleFactor) {
    fixtures::ScopedChdir cd(dir.path());
    worlds[1].escaveCount = 1;  // world 1 has a town, so production cycles
    CurrentWorld = 0;
    open_world();
    ASSERT_EQ(gameObjectDispatcher.worldAtOpen, 0);

    struct Case {
        int world, cycle;
        int index, factor;  // afterwards
    } cases[] = {
        {1, 2, 2, 160},
        {1, 0, 0, 205},
        {1, 1, 1, 256},
        {3, 0, 1, 256},  // world 3 has no town: the factor of the world left stays
        {1, 7, 2, 160},  // a cycle out of range is held to the last one
    };
    for (const Case& c : cases) {
        terrainLoadRequest = 0;
        LUCK = 70 + c.world;
        CurrentWorld = c.world;
        CurrentCycle = c.cycle;
        change_world();
        EXPECT_EQ(world_is_open, 1) << c.world;
        EXPECT_EQ(gameObjectDispatcher.worldAtOpen, c.world);
        EXPECT_EQ(terrainLoadRequest, 1);
        EXPECT_EQ(effectiveLuck, 70 + c.world);  // recomputed by the opening
        EXPECT_EQ(motionWorldGroup, c.world <= 2 ? 1 : 0);
        EXPECT_EQ(WorldCycleIndex, c.index) << c.world << " " << c.cycle;
        EXPECT_EQ(WorldCycleFactor, c.factor) << c.world << " " << c.cycle;
    }
}

TEST_F(ChangeWorld, TheMapMarkersStartAfreshInTheNewWorld) {
    fixtures::ScopedChdir cd(dir.path());
    DOMINANCE = 60;  // the dollies are shown in single play
    CurrentWorld = 2;
    open_world();
    ASSERT_EQ(effectiveDominance, 60);

    // Two vehicles and a dolly of world 2.
    TovrelUnit units[2];
    for (int i = 0; i < 2; ++i) {
        units[i].ID = ID_TOVREL;
        units[i].x = 100 + i;
        units[i].y = 200 + i;
        actionDispatcher.connect(&units[i]);
    }
    ektDolly dolly;
    dolly.world = &worlds[2];
    dolly.state = 1;
    dolly.x = 300;
    dolly.y = 400;
    ektLink(DollyList, &dolly);

    int x = 0, y = 0;
    EXPECT_EQ(next_map_marker(&x, &y), 255);
    EXPECT_EQ(next_map_marker(&x, &y), 7);  // the newer vehicle (no car)
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(101, 201));
    ASSERT_EQ(markerNextUnit, &units[0]);
    ASSERT_EQ(markerNextDolly, &dolly);

    // The world closes (its vehicles leave the list) and world 3 opens.
    actionDispatcher.count = 0;
    actionDispatcher.tail = nullptr;
    CurrentWorld = 3;
    change_world();
    EXPECT_EQ(markerNextUnit, nullptr);
    EXPECT_EQ(markerNextDolly, nullptr);
    // The first marker of the new world starts a new round: nothing of world 2 is reported.
    x = y = -1;
    std::vector<int> codes;
    for (int i = 0; i < 3; ++i) codes.push_back(next_map_marker(&x, &y));
    EXPECT_EQ(codes, (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(-1, -1));
    DollyList = nullptr;
}

}  // namespace

// The landslide test of the vehicle step: world 1 of a single game, more than 80 contact frames on sand.
#include <gtest/gtest.h>

#include "core/current_world.h"
#include "core/game_random.h"
#include "core/sin_tables.h"
#include "fixtures/world_builder.h"
#include "network/net_connect.h"
#include "units/tovrel_unit.h"
#include "units/unit_landslide.h"
#include "world/local_map_process.h"
#include "world/map_processes.h"

namespace {

TEST(UnitLandslide, MoreThanEightyContactsInWorldOneStartASlide) {
    init_sin_tables();
    fixtures::WorldBuilder world(7);
    world.fill(100);
    MapGameKeys sizes;
    sizes.pools[MAP_LAND_SLIDE] = 2;
    localMapProcess.build(sizes);
    const int savedWorld = CurrentWorld;
    TovrelUnit u;
    u.x = 500;
    u.y = 60;
    u.radius = 10;
    struct Case {
        int world, net, contacts, slides, after;
    } cases[] = {{1, 0, 80, 0, 80}, {0, 0, 81, 0, 81}, {1, 1, 81, 0, 81}, {1, 0, 81, 1, -81}};
    for (const Case& c : cases) {
        CurrentWorld = c.world;
        net_game_on = c.net;
        u.softGroundFrames = c.contacts;
        gameRandomState = 83;
        tovrel_landslide_test(u);
        EXPECT_EQ(localMapProcess.count, c.slides) << c.world << " " << c.net << " " << c.contacts;
        EXPECT_EQ(u.softGroundFrames, c.after);
    }
    // The four corners lie twice the radius (20) from the unit; the centre is their mean, near the unit.
    const auto* slide = static_cast<const LandSlideType*>(localMapProcess.live[0]);
    for (int i = 0; i < 4; ++i) {
        const int dx = slide->cornerX[i] - 500, dy = slide->cornerY[i] - 60;
        EXPECT_NEAR(dx * dx + dy * dy, 400, 40) << i;
    }
    EXPECT_EQ(slide->stepsLeft, 80);
    net_game_on = 0;
    CurrentWorld = savedWorld;
    localMapProcess.free();
}

}  // namespace

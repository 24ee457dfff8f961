// The turret hazards (type 3) of a network game: the draws that may start them inactive in worlds 8 and 9.
#include <gtest/gtest.h>

#include "core/current_world.h"
#include "core/game_random.h"
#include "network/net_connect.h"
#include "world/danger_data.h"

namespace {

TEST(DangerNetSetUp, WorldNineMakesTwoDrawsAndWorldEightOne) {
    struct Case {
        int world, netGame, draws;
    } cases[] = {{9, 1, 2}, {8, 1, 1}, {7, 1, 0}, {9, 0, 0}};
    for (const Case& c : cases) {
        int inactive = 0;
        for (uint32_t seed = 1; seed <= 64; ++seed) {
            CurrentWorld = c.world;
            net_game_on = c.netGame;
            gameRandomState = seed;
            uint32_t expected = seed;
            for (int i = 0; i < c.draws; ++i) expected = gameRandomStep(expected);
            DangerDataType d;
            d.place(100, 100, 0, 20, 3, 1);
            EXPECT_EQ(gameRandomState, expected) << c.world << " seed " << seed;
            if (!d.active) ++inactive;
        }
        if (c.draws == 0) EXPECT_EQ(inactive, 0) << c.world;
        else EXPECT_GT(inactive, 0) << c.world;  // some seeds start the turret inactive
    }
    net_game_on = 0;
    CurrentWorld = 0;
    gameRandomState = 0;
}

}  // namespace

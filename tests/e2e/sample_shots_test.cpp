// The shots of the sample tree: its game data loaded as the game loads them, an explosive object of the first
// world blows up and throws its sixteen burning pieces, and each one ends in a fire ball the player sees.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "core/current_world.h"
#include "core/view_state.h"
#include "fixtures/child.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "fixtures/view_setup.h"
#include "fixtures/world_builder.h"
#include "game/data/game_data.h"
#include "world/effects/effect_dispatcher.h"
#include "world/effects/fireball.h"
#include "terrain/parser.h"
#include "universe/universe_files.h"
#include "world/bullet_object.h"
#include "world/tnt_creature.h"

namespace {

TEST(SampleShots, TheFirstWorldsExplosiveObjectThrowsBurningPieces) {
    fixtures::TempDir tree;
    fixtures::writeSampleTree(tree.path());
    const fixtures::ChildResult r = fixtures::runInChild(
        [] {
            // The device list names the universe's item types, so they are read first, as the game does.
            if (!ektReadFile("item.prm", ektReadItemTypes)) std::exit(2);
            load_game_data();
            fixtures::WorldBuilder world(8);
            world.fill(20);
            Parser level(reinterpret_cast<const unsigned char*>(""), 0, nullptr);
            effectDispatcher.open(level);
            CurrentWorld = 0;
            fixtures::flatView(900, 100, 800, 600);
            ViewState::halfZoomX = 400;
            ViewState::halfZoomY = 300;
            std::printf("KINDS %d\n", bulletTypeCount);
            TntCreature barrel;
            barrel.x = 900;
            barrel.y = 100;
            barrel.z = 20;
            barrel.radius = 10;
            barrel.explode(0);
            std::printf("THROWN %d\n", bulletList.count);
            int fireLooks = 0;
            for (BaseObject* b = bulletList.tail; b; b = b->older)
                fireLooks += static_cast<BulletObject*>(b)->showId == BULLET_SHOW_FIRE_BALL;
            std::printf("FIRE_LOOKS %d\n", fireLooks);
            for (int frame = 0; frame < 20; ++frame) bulletList.Quant();
            std::printf("LEFT %d\n", bulletList.count);
            int fireBalls = 0;
            for (BaseObject* e = effectDispatcher.tail; e; e = e->older)
                fireBalls += dynamic_cast<FireBallObject*>(e) != nullptr;
            std::printf("FIRE_BALLS %d\n", fireBalls);
            std::fflush(stdout);
        },
        tree.path());
    ASSERT_EQ(r.exitCode, 0) << r.log;
    auto value = [&r](const std::string& key) {
        std::istringstream in(r.out);
        std::string word;
        int n = -1;
        while (in >> word)
            if (word == key && in >> n) return n;
        return -1;
    };
    EXPECT_EQ(value("KINDS"), 12);      // the Hypnotise shot is the twelfth
    EXPECT_EQ(value("THROWN"), 16);     // one piece every 256 of the 4096 of a turn
    EXPECT_EQ(value("FIRE_LOOKS"), 16);  // kind 6 of the first world: a burning piece
    EXPECT_EQ(value("LEFT"), 0);         // each lives 10 frames
    EXPECT_EQ(value("FIRE_BALLS"), 17);  // the object's own fire ball and one where each piece ended
}

}  // namespace

// Glory places: where each lies by the server's game-data byte (tables and the places' own random state), the
// light while its rows are loaded, and the player taking it on the ground within reach.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/current_world.h"
#include "core/game_random.h"
#include "fixtures/world_builder.h"
#include "world/effects/light_point.h"
#include "game/net/net_start.h"
#include "network/net_game_params.h"
#include "terrain/background_stack.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "universe/world_table.h"
#include "world/glory_place.h"
#include "world/local_map_process.h"
#include "terrain/map_process_keys.h"

namespace {

// Worlds 0 to 9 of 2048 columns: worlds 0 and 3 of 1024 rows, world 1 of 600, world 2 of 512, the others 256.
class GloryPlaces : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 10; ++i) {
            worlds[i].index = i;
            worlds[i].width = 2048;
            worlds[i].height = i == 0 || i == 3 ? 1024 : i == 1 ? 600 : i == 2 ? 512 : 256;
            WorldTable[i] = &worlds[i];
        }
    }
    ektWorld worlds[10];
};

}  // namespace

TEST_F(GloryPlaces, FixedTablesByTheGameDataByte) {
    struct Case {
        int byte, n, world, x, y;
        int32_t active;
    };
    const Case cases[] = {
        {4, 0, 1, 1341, 5971, 1}, {4, 3, 1, 80, 7281, 1},    {4, 6, 1, 1607, 6315, 1},
        {5, 0, 2, 620, 14771, 1}, {5, 3, 2, 1756, 2447, 1},  {7, 0, 1, 1358, 7036, 1},
        {7, 1, 4, 390, 1266, 1},  {7, 11, 4, 307, 385, 1},
        {7, 12, -1, 0, 0, 0},     // past the table: no place
        {7, 40, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        net_game_extra = c.byte;
        gloryRandomState = 5;
        GloryPlace p;
        p.init(c.n);
        EXPECT_EQ(gloryRandomState, 5) << c.byte << "/" << c.n;  // no draw
        EXPECT_EQ(p.world, c.world) << c.byte << "/" << c.n;
        EXPECT_EQ(p.x, c.x) << c.byte << "/" << c.n;
        EXPECT_EQ(p.y, c.y) << c.byte << "/" << c.n;
        EXPECT_EQ(p.active, c.active) << c.byte << "/" << c.n;
        EXPECT_EQ(p.index, c.n);
        EXPECT_EQ(p.ID, ID_GLORY_PLACE);
        EXPECT_EQ(p.z, 255);
        EXPECT_EQ(p.Status, 0);
        EXPECT_EQ(p.light, nullptr);
    }
}

TEST_F(GloryPlaces, RandomPlacesDrawFromTheirOwnState) {
    const uint32_t game = gameRandomState;
    // Place 0 from state 83: draws 0x10000059 (world 0x10000059 mod 3 = 0), 0x32000052 (x mod 2048 = 82),
    // 0x34400058 (y = 300 + 0x34400058 mod (1024 - 600) = 300 + 224).
    net_game_extra = 0;
    gloryRandomState = 83;
    GloryPlace a;
    a.init(0);
    EXPECT_EQ(a.world, 0);
    EXPECT_EQ(a.x, 82);
    EXPECT_EQ(a.y, 524);
    EXPECT_EQ(gloryRandomState, 0x34400058);
    // Place 1 from state 60 under byte 6: the worlds drawn are 7 and 8 (both refused), then 3; x 0x1D8003C mod
    // 2048 = 60, y 0x31E3003B mod 1024 = 59.
    net_game_extra = 6;
    gloryRandomState = 60;
    GloryPlace b;
    b.init(1);
    EXPECT_EQ(b.world, 3);
    EXPECT_EQ(b.x, 60);
    EXPECT_EQ(b.y, 59);
    EXPECT_EQ(gloryRandomState, 0x31E3003B);
    // Under any other byte world 8 is taken: from 60 the second draw (8) stands.
    net_game_extra = 0;
    gloryRandomState = 60;
    GloryPlace c;
    c.init(1);
    EXPECT_EQ(c.world, 8);
    EXPECT_EQ(gameRandomState, game);  // the game's generator is left alone
}

TEST_F(GloryPlaces, TheFirstPlaceKeepsThreeHundredRowsFromTheEdges) {
    for (int byte : {0, 1, 2, 3, 6, 8, 255}) {
        for (int32_t seed = 1; seed <= 300; ++seed) {
            net_game_extra = byte;
            gloryRandomState = seed;
            GloryPlace p;
            p.init(0);
            ASSERT_GE(p.world, 0);
            ASSERT_LE(p.world, 2);
            const int h = worlds[p.world].height;
            if (h > 600) {
                EXPECT_GE(p.y, 300) << seed;
                EXPECT_LT(p.y, h - 300) << seed;
            }
        }
    }
}

TEST_F(GloryPlaces, MapsOfSixHundredRowsOrFewerTakeTheirMiddleRow) {
    // Worlds 1 (600 rows) and 2 (512 rows): y is the middle row, without a third draw.
    struct Case {
        int32_t seed;
        int world, y;
    };
    // From 5 the world draw is 0x50000005 mod 3 = 1; from 1000 it is 0x50000395 mod 3 = 1; from 7 it is 2.
    for (const Case& c : {Case{5, 1, 300}, Case{1000, 1, 300}}) {
        net_game_extra = 0;
        gloryRandomState = c.seed;
        GloryPlace p;
        p.init(0);
        EXPECT_EQ(p.world, c.world);
        EXPECT_EQ(p.y, c.y);
        EXPECT_EQ(gloryRandomState, static_cast<int32_t>(gameRandomStep(gameRandomStep(c.seed))));
    }
    worlds[1].height = 512;
    net_game_extra = 0;
    gloryRandomState = 5;
    GloryPlace p;
    p.init(0);
    EXPECT_EQ(p.world, 1);
    EXPECT_EQ(p.y, 256);
}

namespace {

// A place of world 1 at (1000, 500) over a loaded map, with two light points in the pool and the player's unit.
class GloryQuant : public ::testing::Test {
protected:
    void SetUp() override {
        CurrentWorld = 1;
        world.fill(100);
        backgroundStack.init(200);
        MapGameKeys sizes;
        sizes.mapPoints = 2;
        sizes.traces = 2;
        for (int32_t& n : sizes.pools) n = 2;
        localMapProcess.build(sizes);
        localMapProcess.open_world(MapLevelKeys());
        actionDispatcher.playerUnit = &player;
        places[0].init(0);
        places[0].world = 1;
        places[0].x = 1000;
        places[0].y = 500;
        places[1] = places[0];
        places[1].index = 1;
        gloryPlaces = places;
        gloryPlaceCount = 2;
        gloryPlaceIndex = 0;
        gloryRandomState = 83;
    }
    void TearDown() override {
        gloryPlaces = nullptr;
        gloryPlaceCount = 0;
        gloryPlaceIndex = 0;
        localMapProcess.free();
        backgroundStack.clear();
    }
    fixtures::WorldBuilder world{10};
    TovrelUnit player;
    GloryPlace places[2];
};

}  // namespace

TEST_F(GloryQuant, TakenOnlyOnTheGroundWithinReach) {
    struct Case {
        const char* what;
        int dx, dy;
        int32_t contact;
        bool taken;
    };
    const Case cases[] = {
        {"on it, body on the ground", 0, 0, DS_GROUND, true},
        {"39 east, wheels down", 39, 0, DS_WHEEL, true},
        {"39 north across no seam, steering wheels down", 0, -39, DS_STEER_WHEEL, true},
        {"squared 1568", 28, 28, DS_GROUND, true},
        {"squared 1625", 28, 29, DS_GROUND, false},
        {"40 west", -40, 0, DS_GROUND, false},
        {"airborne on it", 0, 0, 0, false},
        {"on it, only a collision", 0, 0, DS_COLLISION, false},
    };
    for (const Case& c : cases) {
        GloryPlace& p = places[0];
        p.active = 1;
        gloryPlaceIndex = 0;
        gloryRandomState = 83;
        player.x = (1000 + c.dx) & 2047;
        player.y = 500 + c.dy;
        player.dynamicState = c.contact;
        p.Quant();
        EXPECT_EQ(p.active, c.taken ? 0 : 1) << c.what;
        EXPECT_EQ(gloryPlaceIndex, c.taken ? 1 : 0) << c.what;
        // Taken: the flickering light gives way to a fading one, which the place does not keep; five waves drew
        // ten values. Not taken: the place keeps its flickering light.
        if (c.taken) {
            EXPECT_EQ(p.light, nullptr) << c.what;
            uint32_t s = 83;
            for (int i = 0; i < 10; ++i) s = gameRandomStep(s);
            EXPECT_EQ(static_cast<uint32_t>(gloryRandomState), s) << c.what;
        } else {
            ASSERT_NE(p.light, nullptr) << c.what;
            EXPECT_EQ(p.light->mode, LIGHT_FLICKER | LIGHT_RING) << c.what;
            EXPECT_EQ(gloryRandomState, 83) << c.what;
        }
        p.free();
        localMapProcess.close();  // every light back in its pool
        localMapProcess.open_world(MapLevelKeys());
    }
}

TEST_F(GloryQuant, ATakenPlaceAndOneOfAnotherWorldDoNothing) {
    player.x = 1000;
    player.y = 500;
    player.dynamicState = DS_GROUND;
    places[0].active = 0;
    places[0].Quant();
    EXPECT_EQ(places[0].light, nullptr);
    EXPECT_EQ(gloryPlaceIndex, 0);
    places[0].active = 1;
    places[0].world = 2;
    places[0].Quant();
    EXPECT_EQ(places[0].light, nullptr);
    EXPECT_EQ(places[0].active, 1);
    EXPECT_EQ(gloryPlaceIndex, 0);
}

TEST_F(GloryQuant, UnloadedRowsStopTheLight) {
    player.x = 1000;
    player.y = 500;
    player.dynamicState = 0;  // airborne over it
    GloryPlace& p = places[0];
    world.unload(500 + 40);  // the first row past the 80 it needs
    p.Quant();
    ASSERT_NE(p.light, nullptr);
    LightPoint* light = p.light;
    world.unload(500 - 40);  // its first row
    player.dynamicState = DS_GROUND;
    p.Quant();
    EXPECT_EQ(p.light, nullptr);
    EXPECT_TRUE(light->Status & STATUS_TOUCHED);  // asked to stop
    EXPECT_EQ(p.active, 1);                       // nothing more: not taken
    EXPECT_EQ(gloryPlaceIndex, 0);
}

TEST_F(GloryQuant, WithoutThePlayerNothingIsLit) {
    actionDispatcher.playerUnit = nullptr;
    places[0].Quant();
    EXPECT_EQ(places[0].light, nullptr);
    EXPECT_EQ(places[0].active, 1);
}

TEST_F(GloryQuant, TheLastPlaceTakenEndsTheCount) {
    player.x = 1000;
    player.y = 500;
    player.dynamicState = DS_GROUND;
    places[0].Quant();
    EXPECT_EQ(gloryPlaceIndex, 1);
    places[1].Quant();
    EXPECT_EQ(gloryPlaceIndex, 2);
    EXPECT_EQ(places[1].active, 0);
}

TEST_F(GloryQuant, FreeingAfterTheMapProcessesWentTouchesNoLight) {
    player.x = 1000;
    player.y = 500;
    places[0].Quant();
    ASSERT_NE(places[0].light, nullptr);
    localMapProcess.close();  // every light back in its pool, as at a game end
    LightPoint* light = places[0].light;
    light->Status = 0;
    places[0].free();
    EXPECT_EQ(places[0].light, nullptr);
    EXPECT_EQ(light->Status & STATUS_TOUCHED, 0);  // not asked to stop: it is no longer the place's
    localMapProcess.open_world(MapLevelKeys());
}

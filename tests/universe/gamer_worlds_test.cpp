// The Gamer's world changes driven by the universe step: reappearing on a reloaded world (status 19), being sent
// to another world's main escave (20), taking over another driver (21) and the jump through a passage, each
// changing the world for real over small world files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/current_world.h"
#include "core/world_open.h"
#include "fixtures/creature_models.h"
#include "fixtures/game_data_writer.h"
#include "fixtures/location_list_writer.h"
#include "fixtures/palette_writer.h"
#include "fixtures/tempdir.h"
#include "fixtures/track_writer.h"
#include "fixtures/universe_prm_writer.h"
#include "fixtures/vot_writer.h"
#include "fixtures/world_writer.h"
#include "game/data/world_life.h"
#include "game/flow/game_flow_state.h"
#include "game/flow/game_rto.h"
#include "game/flow/game_start.h"
#include "terrain/vmap.h"
#include "world/mobile_location.h"
#include "terrain/world_palette.h"
#include "units/action_dispatcher.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_travel_util.h"
#include "universe/interface_lists.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"

namespace {

// The test universe (worlds 0 "Oriel" with its main escave "Podish", 1 "Glorx" with "Lampasso", 2 "Mandar" with
// "VigBoo", 3 "Xetra" without escaves) over six small worlds that open, and three rivals taken out of their
// towns.
class GamerWorlds : public testing::Test {
protected:
    fixtures::CreatureModels creatures;
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};
    ektTovrel* rivals[3] = {};

    void SetUp() override {
        fixtures::writeUniverse(dir.path(), fixtures::testUniverse());
        const fixtures::World world = fixtures::makeWorld("w", "worlds/w0/", 8, false);
        fixtures::writeFile(dir.path() + "/wrlds.dat",
                            fixtures::worldListText({world, world, world, world, world, world}));
        fixtures::writeWorld(dir.path(), world);
        fixtures::writeFile(dir.path() + "/level.lst", fixtures::levelListText("t.trk"));
        fixtures::writeFile(dir.path() + "/location.lst", fixtures::emptyLocationListText());
        fixtures::writeSkyFarmerWaypoints(dir.path(), {});
        fixtures::writeFile(dir.path() + "/" + world.dir + "level.lst", fixtures::levelListText("t.trk"));
        fixtures::writeFile(dir.path() + "/" + world.dir + "location.lst", fixtures::emptyLocationListText());
        fixtures::writeTrackFile(dir.path() + "/t.trk", {});
        fixtures::writeTrackFile(dir.path() + "/" + world.dir + "t.trk", {});
        fixtures::writePaletteFile(dir.path() + "/" + world.paletteFile, fixtures::solidPalette(10, 20, 30));
        fixtures::makeDirs(dir.path() + "/resource/pal");
        fixtures::writePaletteFile(dir.path() + "/resource/pal/objects.pal", fixtures::solidPalette(40, 50, 60));
        fixtures::writeMlvotResources(dir.path());
        uniTovrPrepare();
        gameWorldMap();
        gameWorldPalette();
        int n = 0;
        for (ektElement* e = ElementList; e && n < 3; e = e->next)
            if (e->type == 2 && static_cast<ektTovrel*>(e) != Gamer)
                rivals[n++] = static_cast<ektTovrel*>(e);
        ASSERT_EQ(n, 3);
        ASSERT_EQ(WorldTable[1]->name, "Glorx");
        ASSERT_EQ(WorldTable[2]->name, "Mandar");
        for (ektTovrel* r : rivals) {
            r->kind = EKT_TRADER;
            if (!r->car)
                r->car = new ektMechos;
            r->car->colour = 0;  // the bios of Oriel
        }
        for (int w = 0; w < 6; ++w)
            WorldTable[w]->visits = 0;
        DOMINANCE = 0;
        CurrentTownName = "before";
    }
    void TearDown() override {
        close_world();
        free_world_palettes();
        free_palette_buffers();
        delete vMap;
        vMap = nullptr;
        worldPath(nullptr);
        ektFreeActIntList(aciGamerItems);
        ektFreeUniverse();
        MobileLocation::free_all();  // the pieces each world change loaded
    }
    static ektEscave* escave(const char* name) { return ektFindByName(EscaveList, name); }
    static ektPassage* passage(const char* name) { return ektFindByName(PassageList, name); }
    // Oriel's town has no cycle left: a rival of its bios placed in a world turns bandit with colour 3.
    static void finishOriel() { escave("Podish")->bunch->status = 2; }
    // Rival 0 travels in `w`, rival 1 rests in `w`'s town, rival 2 travels in `other`.
    void spreadRivals(ektWorld* w, ektWorld* other) {
        rivals[0]->world = w, rivals[0]->status = EKT_STATUS_TRAVELLING;
        rivals[1]->world = w, rivals[1]->status = EKT_STATUS_IN_ESCAVE;
        rivals[2]->world = other, rivals[2]->status = EKT_STATUS_TRAVELLING;
    }
    // Which rivals were placed on the map (the finished world's rule turned them bandits of colour 3).
    std::vector<int> placedRivals() const {
        std::vector<int> placed;
        for (int i = 0; i < 3; ++i)
            if (rivals[i]->kind == EKT_BANDIT && rivals[i]->car->colour == 3)
                placed.push_back(i);
        return placed;
    }
};

}  // namespace

// Status 19: the reloaded world opens at once with the cycle of its main town, its rivals on the map, the first
// visit's reward, and the Gamer travels on.
TEST_F(GamerWorlds, ReappearingReloadsTheWorldAtOnceAndPlacesItsRivals) {
    finishOriel();
    escave("Lampasso")->bunch->currentCycle = 2;
    Gamer->world = WorldTable[1];
    Gamer->x = 300;
    Gamer->y = 410;
    Gamer->status = EKT_STATUS_REAPPEAR;
    spreadRivals(WorldTable[1], WorldTable[2]);
    DOMINANCE = 95;

    Gamer->Quant();
    EXPECT_EQ(Gamer->status, EKT_STATUS_TRAVELLING);
    EXPECT_EQ(CurrentWorld, 1);
    EXPECT_EQ(world_is_open, 1);  // opened at once
    EXPECT_EQ(world_open_pending, 0);
    EXPECT_EQ(WorldTable[1]->visits, 1);
    EXPECT_EQ(DOMINANCE, 100);  // 95 + 10, capped
    EXPECT_EQ(CurrentCycle, 2);
    EXPECT_EQ(NoCycleLeft, 0);  // Glorx's own town still has cycles
    EXPECT_EQ(CurrentTownName, "Lampasso");
    EXPECT_EQ(placedRivals(), std::vector<int>{0});

    // The second time in the same world gives no reward.
    close_world();
    DOMINANCE = 40;
    Gamer->status = EKT_STATUS_REAPPEAR;
    Gamer->Quant();
    EXPECT_EQ(WorldTable[1]->visits, 2);
    EXPECT_EQ(DOMINANCE, 40);
    EXPECT_EQ(world_is_open, 1);
}

// Status 20: the new world is loaded behind the loading picture but left for the game view to open; no town name,
// no rivals yet; the Gamer enters the main escave on the next step.
TEST_F(GamerWorlds, SentToAnotherWorldLeavesItsOpeningToTheView) {
    finishOriel();
    escave("VigBoo")->bunch->currentCycle = 1;
    escave("VigBoo")->bunch->status = 2;  // Mandar's own town has no cycle left
    Gamer->world = WorldTable[2];
    Gamer->status = EKT_STATUS_TO_OTHER_WORLD;
    spreadRivals(WorldTable[2], WorldTable[1]);
    CurrentWorld = 0;

    Gamer->Quant();
    EXPECT_EQ(Gamer->status, EKT_STATUS_ENTERING_TOWN);
    EXPECT_EQ(Gamer->countdown, 1);
    EXPECT_EQ(CurrentWorld, 2);
    EXPECT_EQ(world_is_open, 0);
    EXPECT_EQ(world_open_pending, 1);
    EXPECT_EQ(WorldTable[2]->visits, 1);
    EXPECT_EQ(DOMINANCE, 10);
    EXPECT_EQ(CurrentCycle, 1);
    EXPECT_EQ(NoCycleLeft, 1);
    EXPECT_EQ(CurrentTownName, "before");
    EXPECT_EQ(placedRivals(), std::vector<int>{});

    // The countdown of 1 ends on the next step: the town screens.
    Gamer->Quant();
    EXPECT_EQ(Gamer->status, EKT_STATUS_IN_TOWN);
    EXPECT_EQ(pendingRTOID, 8);
}

// Status 21: the current world is changed without a picture and its rivals placed; no visit is counted.
TEST_F(GamerWorlds, TakingOverReopensTheCurrentWorldWithItsRivals) {
    finishOriel();
    escave("VigBoo")->bunch->currentCycle = 2;
    Gamer->world = WorldTable[2];
    Gamer->status = EKT_STATUS_TOOK_OVER;
    spreadRivals(WorldTable[2], WorldTable[0]);
    CurrentWorld = 2;
    DOMINANCE = 30;
    terrainLoadRequest = 0;

    Gamer->Quant();
    EXPECT_EQ(Gamer->status, EKT_STATUS_TRAVELLING);
    EXPECT_EQ(CurrentWorld, 2);
    EXPECT_EQ(world_is_open, 1);
    EXPECT_EQ(terrainLoadRequest, 1);  // the terrain is reloaded
    EXPECT_EQ(WorldTable[2]->visits, 0);
    EXPECT_EQ(DOMINANCE, 30);
    EXPECT_EQ(CurrentCycle, 2);
    EXPECT_EQ(NoCycleLeft, 0);
    EXPECT_EQ(placedRivals(), std::vector<int>{0});
}

// The Gamer's jump: from Oriel through "Oriel-Glorx" the Gamer arrives in Glorx at the passage back, the world
// opens at once with its town's cycle, rivals and the first visit's reward. A passage into a world with no way
// back leaves the Gamer where it is.
TEST_F(GamerWorlds, TheGamersJumpOpensTheWorldBeyondThePassage) {
    finishOriel();
    escave("Lampasso")->bunch->currentCycle = 1;
    Gamer->world = WorldTable[0];
    Gamer->passage = passage("Oriel-Glorx");
    Gamer->status = EKT_STATUS_IN_PASSAGE;
    Gamer->countdown = 2;
    spreadRivals(WorldTable[1], WorldTable[0]);
    CurrentWorld = 0;

    Gamer->Quant();  // the countdown runs
    EXPECT_EQ(Gamer->world, WorldTable[0]);
    EXPECT_EQ(world_is_open, 0);
    Gamer->Quant();
    EXPECT_EQ(Gamer->world, WorldTable[1]);
    EXPECT_EQ(Gamer->passage, passage("Glorx-Oriel"));
    EXPECT_EQ(CurrentWorld, 1);
    EXPECT_EQ(world_is_open, 1);
    EXPECT_EQ(WorldTable[1]->visits, 1);
    EXPECT_EQ(DOMINANCE, 10);
    EXPECT_EQ(CurrentCycle, 1);
    EXPECT_EQ(NoCycleLeft, 0);
    EXPECT_EQ(CurrentTownName, "Lampasso");
    EXPECT_EQ(placedRivals(), std::vector<int>{0});

    // "Quill-Glorx" leads into Glorx, which has no passage back to Quill: nothing happens.
    close_world();
    Gamer->world = WorldTable[4];
    Gamer->passage = passage("Quill-Glorx");
    EXPECT_EQ(Gamer->makeJump(), 0);
    EXPECT_EQ(Gamer->world, WorldTable[4]);
    EXPECT_EQ(world_is_open, 0);
    EXPECT_EQ(WorldTable[1]->visits, 1);
}

// A new universe: the set-up steps on the test universe's files, the network start, the Gamer and the borrowed rivals.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/core_state.h"
#include "fixtures/creature_models.h"
#include "fixtures/child.h"
#include "fixtures/game_data_writer.h"
#include "fixtures/location_list_writer.h"
#include "fixtures/palette_writer.h"
#include "fixtures/tempdir.h"
#include "fixtures/track_writer.h"
#include "fixtures/universe_prm_writer.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "game/flow/game_start.h"
#include "game/data/world_life.h"
#include "core/world_open.h"
#include "universe/palette_prepare.h"
#include "terrain/world_palette.h"
#include "units/action_dispatcher.h"
#include "interface/aci_trade.h"
#include "lib/zurur/xrto.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_world_entry.h"
#include "interface/interface_state.h"
#include "network/network_state.h"
#include "universe/universe_state.h"

namespace {

int zeroClock() { return 0; }

class UniverseSetup : public testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};
    fixtures::UniversePrmSet set = fixtures::testUniverse();

    void TearDown() override {
        free_world_palettes();
        free_palette_buffers();
        ektFreeUniverse();
    }
    static void reset() {
        coreStateReset();
        universeStateReset();
        networkStateReset();
        interfaceStateReset();
    }
    void prepare(uint32_t state = 83) {
        fixtures::writeUniverse(dir.path(), set);
        gameRandomState = state;
        uniTovrPrepare();
    }
};

std::vector<ektTovrel*> tovrels() {
    std::vector<ektTovrel*> v;
    for (ektElement* e = ElementList; e; e = e->next)
        if (e->type == 2)
            v.push_back(static_cast<ektTovrel*>(e));
    return v;
}

// Cars of each type in every escave's shop.
std::map<int, int> shopCars() {
    std::map<int, int> n;
    for (ektEscave* e = EscaveList; e; e = ektNext(e))
        for (ektMechos* m = e->shop->cars; m; m = ektNext(m))
            ++n[m->type];
    return n;
}

int carsIn(const char* escave, int type) {
    int n = 0;
    for (ektMechos* m = ektFindByName(EscaveList, escave)->shop->cars; m; m = ektNext(m))
        n += m->type == type;
    return n;
}

}  // namespace

TEST_F(UniverseSetup, SampleUniverseMakesRivalsCarsAndTheGamer) {
    CurrentTownName = "stale";
    NoCycleLeft = 1;
    testing::internal::CaptureStdout();
    prepare();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "uniTovrPrepare\n");

    // 83 steps to 89 + 2^28: its low two bits are 01.
    EXPECT_EQ(UniquePoponkaColour, 1);
    EXPECT_EQ(CurrentTownName, "");
    EXPECT_EQ(LastTownName, "");
    EXPECT_EQ(NoCycleLeft, 0);

    // Twelve tovrels: the last one made is the Gamer; the rivals count from 1 in creation order.
    auto all = tovrels();
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(all.back(), Gamer);
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        EXPECT_EQ(all[i]->id, static_cast<int>(i) + 1);
        EXPECT_EQ(all[i]->kind, EKT_TRADER);
        EXPECT_EQ(all[i]->status, 1);
        EXPECT_EQ(all[i]->world, all[i]->escave->world);
        EXPECT_EQ(all[i]->bunch, all[i]->escave->bunch);
        EXPECT_GE(all[i]->speed, 10);
        EXPECT_LE(all[i]->speed, 21);
        EXPECT_EQ(all[i]->car, nullptr);
    }
    // Type 0 (class 1) stocks one escave, type 1 ("OxidizeMonk") every escave: its first four rivals fill
    // Podish, the next three and the Gamer's tovrel come from Lampasso.
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(all[i]->escave->name, "Podish") << i;
    for (int i = 8; i < 11; ++i)
        EXPECT_EQ(all[i]->escave->name, "Lampasso") << i;

    EXPECT_EQ(Gamer->id, 0);
    EXPECT_EQ(Gamer->kind, EKT_GAMER);
    EXPECT_EQ(Gamer->status, 18);
    EXPECT_EQ(Gamer->world, WorldTable[0]);
    EXPECT_EQ(Gamer->escave->name, "Podish");
    ASSERT_NE(Gamer->car, nullptr);
    EXPECT_EQ(Gamer->car->type, 0);
    EXPECT_EQ(Gamer->car->flags, 16 | 3);  // on sale from the shop, type 0 of the first group
    EXPECT_EQ(WorldTable[0]->visits, 1);
    EXPECT_EQ(CurrentWorld, 0);
    EXPECT_EQ(CurrentCycle, Gamer->escave->bunch->currentCycle);
    EXPECT_EQ(ektClock.day, 1);
    EXPECT_EQ(ektClock.tick, 0);
    EXPECT_EQ(LUCK, 15);

    // Types 1, 3 (class 0) and 9 ("Piercator"): four in each of the three escaves; other types of the first two
    // groups four in one; the Gamer took one car out; the five third-group cars go round the escaves.
    auto cars = shopCars();
    int firstTwo = 0;
    for (int t = 0; t < 19; ++t) {
        const int expected = (t == 1 || t == 3 || t == 9) ? 12 : 4;
        EXPECT_GE(cars[t], expected - 1) << t;
        EXPECT_LE(cars[t], expected) << t;
        firstTwo += cars[t];
    }
    EXPECT_EQ(firstTwo, 3 * 12 + 16 * 4 - 1);
    for (int t : {1, 3, 9})
        for (const char* e : {"Podish", "Lampasso", "VigBoo"})
            EXPECT_GE(carsIn(e, t), 3) << t << e;
    int third = 0;
    for (int t = 19; t < 24; ++t)
        third += cars[t];
    EXPECT_EQ(third, 5);
    for (ektEscave* e = EscaveList; e; e = ektNext(e))
        for (ektMechos* m = e->shop->cars; m; m = ektNext(m))
            EXPECT_EQ(m->flags & 16, 16);
    // Single play leaves the third group's variants alone.
    EXPECT_EQ(MechosTypeTable[19]->variant, 0);
}

TEST_F(UniverseSetup, TovrelsStopAtTheirCountWhileCarsStillComeFourPerType) {
    set.tovrels = {{"500"}};
    prepare();
    // 16 ordinary types of four rivals and three types of four in each of three escaves.
    EXPECT_EQ(tovrels().size(), 16u * 4 + 3 * 12);
    EXPECT_EQ(tovrels().back(), Gamer);
    EXPECT_EQ(Gamer->id, 0);
    EXPECT_EQ(tovrels().front()->id, 1);
    EXPECT_EQ(tovrels()[98]->id, 99);
}

// tovrels.prm may name item types after the count: a new game's Gamer carries one of each, with no cell of its
// own (the hold places it), and nothing else; the count alone leaves its cargo empty, as does a rival's.
TEST_F(UniverseSetup, TheGamerStartsWithTheItemsNamedAfterTheTovrelCount) {
    struct Case {
        std::vector<std::string> file;
        std::vector<int> types;  // in the cargo, list order
    };
    const Case cases[] = {
        {{"12"}, {}},
        {{"12", "Item08"}, {8}},
        {{"12", "Item08", "Item24"}, {8, 24}},
    };
    for (const Case& c : cases) {
        set.tovrels = {c.file};
        prepare();
        std::vector<int> types;
        for (const ektItem* i = Gamer->cargo; i; i = ektNext(i)) {
            types.push_back(i->type);
            EXPECT_EQ(i->x, -1);
            EXPECT_EQ(i->y, -1);
            EXPECT_EQ(i->param1, ItemTypeTable[i->type]->param1);
            EXPECT_EQ(i->param2, ItemTypeTable[i->type]->param2);
        }
        EXPECT_EQ(types, c.types) << c.file.size();
        for (ektTovrel* t : tovrels()) {
            if (t != Gamer) {
                EXPECT_EQ(t->cargo, nullptr);
            }
        }
        ektFreeUniverse();
        reset();
    }
    // A second new game in the same run (the universe freed, read again, nothing else reset) starts with the same
    // items, not those of the first read as well.
    set.tovrels = {{"12", "Item08"}};
    for (int game = 1; game <= 2; ++game) {
        prepare();
        std::vector<int> types;
        for (const ektItem* i = Gamer->cargo; i; i = ektNext(i))
            types.push_back(i->type);
        EXPECT_EQ(types, std::vector<int>{8}) << "game " << game;
        ektFreeUniverse();
    }
    reset();
    // A name that is no item type is a wrong value in the file.
    set.tovrels = {{"12", "Nothing"}};
    fixtures::writeUniverse(dir.path(), set);
    gameRandomState = 83;
    const XLoadStatus s = ektNewUniverse();
    EXPECT_FALSE(s);
    EXPECT_STREQ(s.message, "Wrong Value in Parameter File");
}

TEST_F(UniverseSetup, TheGamerIsRetypedToTypeZeroWhateverTheShopGave) {
    for (uint32_t state : {83u, 12345u, 777777u, 99u}) {
        prepare(state);
        ASSERT_NE(Gamer->car, nullptr) << state;
        EXPECT_EQ(Gamer->car->type, 0) << state;
    }
}

TEST_F(UniverseSetup, NetworkStartDrawsTheWorldFromItsOwnState) {
    net_game_on = 1;
    net_game_params.gameType = 0;
    net_game_params.seed = 4242;
    net_game_params.startCash = 3000;
    net_game_params.world = 255;
    net_game_params.third = 1;
    net_game_extra = 3;
    // The platform clock reads 0: the state becomes 0 x state OR 1 = 1, whose next step is 2^28 + 1, and
    // 2^28 + 1 = 2 (mod 3): the Gamer starts in world 2.
    xtTicksFunction = zeroClock;
    prepare();
    EXPECT_EQ(NetStartWorldRandom, 255);
    EXPECT_EQ(CurrentWorld, 2);
    EXPECT_EQ(Gamer->world, WorldTable[2]);
    EXPECT_EQ(Gamer->escave->name, "VigBoo");
    EXPECT_EQ(WorldTable[2]->visits, 1);
    EXPECT_EQ(aciCash, 3000);
    EXPECT_EQ(NetCycleDrift, 1);
    EXPECT_EQ(NetTradeStep, 0);
    // Server byte 3 gives car type 21.
    EXPECT_EQ(Gamer->car->type, 21);
    // Every car type goes four times into every escave; the rivals stop at twelve.
    EXPECT_EQ(carsIn("Podish", 5), 4);
    EXPECT_EQ(carsIn("VigBoo", 12), 4);
    EXPECT_EQ(tovrels().size(), 12u);
    // NetTargetCarType kept its start value 1: the third group counts as fully assembled.
    for (int t = 19; t < 24; ++t)
        EXPECT_EQ(MechosTypeTable[t]->variant, 3) << t;
}

TEST_F(UniverseSetup, NetworkGameTypesSetTheirValues) {
    net_game_on = 1;
    xtTicksFunction = zeroClock;
    net_game_params.startCash = 500;
    net_game_params.world = 1;
    net_game_params.second = 2;
    net_game_params.fourth = 7;

    net_game_params.gameType = 1;
    prepare();
    EXPECT_EQ(CurrentWorld, 1);
    EXPECT_EQ(NetTradeStep, 7);
    EXPECT_EQ(NetCycleDrift, 1);
    EXPECT_EQ(aciCash, 500);
    EXPECT_EQ(Gamer->escave->name, "Lampasso");

    net_game_params.gameType = 2;
    aciCash = 0;
    prepare();
    EXPECT_EQ(CurrentWorld, 2);
    EXPECT_EQ(NetCycleDrift, 0);
    EXPECT_EQ(aciCash, 500);

    net_game_params.gameType = 3;
    aciCash = 0;
    prepare();
    EXPECT_EQ(CurrentWorld, 0);
    EXPECT_EQ(aciCash, 0);

    // Type 5: the world field picks the second third-group type (24 types, 5 of the third group).
    net_game_params.gameType = 5;
    prepare();
    EXPECT_EQ(NetTargetCarType, 1 + 24 - 5);
    EXPECT_EQ(MechosTypeTable[19]->variant, 0);  // it was 0 while the cars were stocked
}

TEST_F(UniverseSetup, ServerValuesOutsideTheTablesAreRefused) {
    net_game_on = 1;
    xtTicksFunction = zeroClock;
    // World 7 does not exist in a universe of six worlds; 99 is out of range: both start in a drawn world.
    for (int w : {7, 99, -5}) {
        net_game_params.gameType = 1;
        net_game_params.world = w;
        prepare();
        EXPECT_EQ(CurrentWorld, 2) << w;  // the draw from state 1, as above
        EXPECT_EQ(Gamer->world, WorldTable[2]) << w;
    }
    net_game_params.gameType = 2;
    net_game_params.second = 1000000;
    prepare();
    EXPECT_EQ(CurrentWorld, 2);
    // A third-group index beyond the group picks the group's first type.
    net_game_params.gameType = 5;
    net_game_params.world = 40;
    prepare();
    EXPECT_EQ(NetTargetCarType, 19);
}

TEST(UniverseSetupCarTable, ServerByteGivesTheStartCar) {
    MechosTypeCount = 24;
    const struct {
        int extra, type;
    } cases[] = {{3, 21}, {4, 5}, {5, 7}, {6, 16}, {7, 5}, {8, 5}, {0, 5}, {9, 5}, {255, 5}, {-1, 5}};
    for (auto c : cases)
        EXPECT_EQ(ektNetStartCarType(c.extra), c.type) << c.extra;
    // A car table without type 21 refuses it.
    MechosTypeCount = 20;
    EXPECT_EQ(ektNetStartCarType(3), 0);
}

TEST_F(UniverseSetup, FreeTovrelBorrowsTheFirstRestingRival) {
    prepare();
    ektTovrel* first = tovrels().front();
    ektTovrel* t = ektFreeTovrel();
    ASSERT_EQ(t, first);
    EXPECT_EQ(t->kind, EKT_TASK_RIVAL);
    EXPECT_EQ(t->world, Gamer->world);
    EXPECT_EQ(t->escave, Gamer->escave);
    EXPECT_EQ(t->x, 100 + 1024);
    EXPECT_TRUE(t->y == 200 || t->y == 1200) << t->y;
    ASSERT_NE(t->car, nullptr);

    // Only the first candidate is tried: a resting rival whose world's shop has no car ends with none.
    for (ektTovrel* r : tovrels())
        if (r != Gamer)
            r->status = 11;
    tovrels()[3]->status = 4;
    ektFreeList(Gamer->escave->shop->cars);
    EXPECT_EQ(ektFreeTovrel(), nullptr);
    EXPECT_EQ(tovrels()[3]->kind, EKT_TASK_RIVAL);
}

TEST_F(UniverseSetup, NetTovrelTakesItsTownOrPassage) {
    prepare();
    // Task 1 opens Podish's range (tasks 1 and 2); no spot holds it.
    ektTovrel* t = ektCreateNetTovrel(6, 2, -1, 1);
    EXPECT_EQ(t->kind, EKT_NET_PLAYER);
    EXPECT_EQ(t->status, 11);
    EXPECT_EQ(t->car->type, 6);
    EXPECT_EQ(t->car->colour, 2);
    EXPECT_EQ(t->bunch, nullptr);
    EXPECT_EQ(t->world, WorldTable[0]);
    EXPECT_EQ(t->escave->name, "Podish");
    EXPECT_EQ(t->spot, nullptr);

    ektTovrel* u = ektCreateNetTovrel(999, 1, 1, -1);
    EXPECT_NE(u, t);
    EXPECT_EQ(u->car->type == 999, false);  // a car type the table lacks is refused
    EXPECT_EQ(u->escave, nullptr);
    ASSERT_NE(u->passage, nullptr);
    EXPECT_EQ(u->passage->name, "Oriel-Glorx");

    ektTovrel* v = ektCreateNetTovrel(2, 0, 3, 4);
    EXPECT_EQ(v->escave, nullptr);
    EXPECT_EQ(v->spot, nullptr);
    EXPECT_EQ(v->passage, nullptr);
}

TEST_F(UniverseSetup, NetTovrelWithEveryRivalBusyIsRefusedAndChangesNothing) {
    prepare();
    std::vector<int> kinds, worlds;
    for (ektTovrel* r : tovrels()) {
        if (r != Gamer) r->status = 11;
        kinds.push_back(r->kind);
        worlds.push_back(r->world ? r->world->index : -1);
    }
    const uint32_t random = gameRandomState;
    EXPECT_EQ(ektCreateNetTovrel(1, 0, -1, -1), nullptr);
    EXPECT_EQ(ektCreateNetTovrel(1, 0, 1, -1), nullptr);  // and again, as the next frame's retry does
    size_t i = 0;
    for (ektTovrel* r : tovrels()) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r->kind, kinds[i]);
        EXPECT_EQ(r->world ? r->world->index : -1, worlds[i]);
        EXPECT_EQ(r->status, r == Gamer ? Gamer->status : 11);
        ++i;
    }
    EXPECT_EQ(gameRandomState, random);
}

TEST_F(UniverseSetup, NetTovrelFatalRecords) {
    fixtures::writeUniverse(dir.path(), set);
    auto cargo = fixtures::runInChild([] {
        gameRandomState = 83;
        uniTovrPrepare();
        for (ektElement* e = ElementList; e; e = e->next)
            if (e->type == 2 && e != Gamer) {
                static_cast<ektTovrel*>(e)->addCargo(new ektItem, 1);
                break;
            }
        ektCreateNetTovrel(1, 0, -1, -1);
    }, dir.path());
    EXPECT_EQ(cargo.exitCode, 1);
    EXPECT_EQ(cargo.log, "Abbort: ektCreateNetTovrel : Pitem not NULL code:1 val:-1\nSubj:");
}

TEST_F(UniverseSetup, BrokenParameterFileStopsTheSetUp) {
    fixtures::writeUniverse(dir.path(), set);
    {
        FILE* f = std::fopen("car.prm", "wb");
        std::fputs("uniTovr-ParametersFile_Ver_2 1 1 1", f);
        std::fclose(f);
    }
    auto r = fixtures::runInChild([] { uniTovrPrepare(); }, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: Wrong Parameter File code:1 val:-1\nSubj:car.prm\n");
}

TEST_F(UniverseSetup, PrepareWorldMarksTheStartCarAsNew) {
    prepare();
    ArrivalCarType = 4;
    CurrentWorld = -1;
    EXPECT_EQ(ektPrepareWorld(1), WorldTable[0]);
    EXPECT_EQ(ArrivalCarType, 4);
    EXPECT_EQ(CurrentWorld, 0);
    EXPECT_EQ(ektPrepareWorld(0), WorldTable[0]);
    EXPECT_EQ(ArrivalCarType, -1);
}

TEST_F(UniverseSetup, PlacingRivalsOfAFinishedWorldTurnsTradersToBandits) {
    prepare();
    auto all = tovrels();
    // Three travelling rivals in the current world with cars of world 1's colour; world 1's bunch is finished.
    const int kinds[] = {EKT_TRADER, EKT_FORMER_GAMER, EKT_COURIER};
    for (int i = 0; i < 3; ++i) {
        all[i]->world = WorldTable[0];
        all[i]->status = 11 + i;
        all[i]->kind = kinds[i];
        all[i]->car = new ektMechos;
        all[i]->car->colour = 1;
    }
    // A resting one is not placed and keeps its colour.
    all[3]->world = WorldTable[0];
    all[3]->status = 1;
    all[3]->car = new ektMechos;
    all[3]->car->colour = 1;
    WorldTable[1]->mainTown()->bunch->status = 3;
    ektPlaceTovrels();
    EXPECT_EQ(all[0]->car->colour, 3);
    EXPECT_EQ(all[0]->kind, EKT_BANDIT);
    EXPECT_EQ(all[1]->car->colour, 1);
    EXPECT_EQ(all[1]->kind, EKT_FORMER_GAMER);
    EXPECT_EQ(all[2]->car->colour, 3);
    EXPECT_EQ(all[2]->kind, EKT_COURIER);
    EXPECT_EQ(all[3]->car->colour, 1);
}

TEST_F(UniverseSetup, EnterWorldOpensTheGamersWorldAndSetsItsCycle) {
    fixtures::CreatureModels creatures;
    prepare();
    fixtures::writeFile(dir.path() + "/level.lst", fixtures::levelListText("track.trk"));
    fixtures::writeTrackFile(dir.path() + "/track.trk", {});
    fixtures::writeFile(dir.path() + "/location.lst", fixtures::emptyLocationListText());
    fixtures::writeSkyFarmerWaypoints(dir.path(), {});
    ektBunch* podish = WorldTable[0]->mainTown()->bunch;
    podish->currentCycle = 1;
    podish->status = 3;
    world_is_active = 0;
    terrainLoadRequest = 0;
    CurrentTownName = "VigBoo";
    CurrentCycle = 0;
    // What the loading chain has done before a town is left: the cycle palettes loaded, the palette buffers made.
    fixtures::makeDirs(dir.path() + "/resource/pal");
    fixtures::writePaletteFile(dir.path() + "/resource/pal/objects.pal", fixtures::solidPalette(40, 50, 60));
    load_world_palettes();
    gameWorldPalette();
    CurrentWorld = -1;  // the town screens leave no current world
    ektEnterWorld();
    EXPECT_EQ(world_is_active, 1);
    EXPECT_EQ(world_is_open, 1);
    EXPECT_EQ(terrainLoadRequest, 1);
    EXPECT_EQ(CurrentWorld, 0);
    EXPECT_EQ(CurrentCycle, 1);
    EXPECT_EQ(NoCycleLeft, 1);
    EXPECT_EQ(WorldCycleIndex, 1);
    EXPECT_EQ(WorldCycleFactor, 256);
    EXPECT_EQ(CurrentTownName, "Podish");
    close_world();

    // A town the dialogue asked for is gone to directly: the flag is cleared.
    TownTransition = "Lampasso";
    world_is_active = 0;
    ektEnterWorld();
    EXPECT_EQ(world_is_active, 1);
    EXPECT_TRUE(TownTransition.empty());
    close_world();
}

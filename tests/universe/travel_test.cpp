// Tovrel travel and life cycle: ways through the worlds, the emulated step and arrival test, the event codes, the
// rest-timer gate, rebirth, passage jumps and the Gamer's first-visit rewards.
#include <gtest/gtest.h>

#include "core/core_state.h"
#include "fixtures/child.h"
#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "game/flow/game_flow_state.h"
#include "game/flow/game_rto.h"
#include "core/world_open.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_travel_util.h"
#include "universe/interface_lists.h"
#include "universe/universe_state.h"
#include "universe/rival_fixture.h"

namespace {

class TovrelTravel : public universe_test::RivalFixture {
protected:
    void SetUp() override {
        RivalFixture::SetUp();
        ASSERT_EQ(WorldTable[1]->name, "Glorx");
        ASSERT_EQ(WorldTable[4]->name, "Quill");
    }
    // Puts the rival on the way to a target of its world, (dx, dy) away from it.
    void travelTo(ektWorld* w, ektTarget* target, int mode, int type, int dx, int dy) {
        t->world = w;
        t->status = 11;
        ektSetOrder(t->orders[0], 1, mode, type, target);
        t->x = target->x + dx;
        t->y = target->y + dy;
    }
};

}  // namespace

TEST_F(TovrelTravel, BuildWayFollowsTheRouteTableThroughTheHub) {
    // Worlds 0 to 2 go through world 1 (position 1 of the world list): two passages, the town order in slot 2.
    EXPECT_EQ(t->buildWay(WorldTable[0], WorldTable[2]), 2);
    EXPECT_EQ(t->orders[0].target, passage("Oriel-Glorx"));
    EXPECT_EQ(t->orders[1].target, passage("Glorx-Mandar"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(t->orders[i].state, 1);
        EXPECT_EQ(t->orders[i].mode, 4);
        EXPECT_EQ(t->orders[i].targetType, EKT_TARGET_PASSAGE);
    }
    EXPECT_EQ(t->orders[2].targetType, EKT_TARGET_EMPTY);

    // A world 4 to 9 is left through its first passage, which here leads straight into the destination.
    clearOrders(t);
    EXPECT_EQ(t->buildWay(WorldTable[4], WorldTable[1]), 1);
    EXPECT_EQ(t->orders[0].target, passage("Quill-Glorx"));
    EXPECT_EQ(t->orders[1].targetType, EKT_TARGET_EMPTY);

    // Two towns of one world need no passage.
    clearOrders(t);
    EXPECT_EQ(t->buildWay(WorldTable[0], WorldTable[0]), 0);
    EXPECT_EQ(t->orders[0].targetType, EKT_TARGET_EMPTY);

    // A neighbour: one passage.
    EXPECT_EQ(t->buildWay(WorldTable[1], WorldTable[3]), 1);
    EXPECT_EQ(t->orders[0].target, passage("Glorx-Xetra"));

    // Toward a world 4 to 9 from the world its passage leads to: the last passage is the one into it (none here:
    // the order has no target), and the town order follows it.
    clearOrders(t);
    EXPECT_EQ(t->buildWay(WorldTable[1], WorldTable[4]), 1);
    EXPECT_EQ(t->orders[0].targetType, EKT_TARGET_PASSAGE);
    EXPECT_EQ(t->orders[0].target, nullptr);
}

TEST_F(TovrelTravel, BuildWayFromAWorldWithoutPassageIsFatal) {
    const auto r = fixtures::runInChild([&] { t->buildWay(WorldTable[5], WorldTable[0]); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("buildWay:: not passage"), std::string::npos) << r.log;
}

TEST_F(TovrelTravel, EmulatedStepSnapsYWithinTwelveAndArrivesWithinTwelveInX) {
    ektSpot* kelp = spot("Kelp Hollow");  // (50, 60) in world 3, not the current world
    // 10 below the spot: a step of 5 or 6 leaves y within 12, so y snaps; x is 300 away and stays apart.
    travelTo(WorldTable[3], kelp, 2, EKT_TARGET_SPOT, 300, -10);
    gameRandomState = 83;
    const uint32_t r1 = gameRandomStep(83), r2 = gameRandomStep(r1);
    t->emuQuant();
    EXPECT_EQ(t->y, 60);
    EXPECT_EQ(t->x, 350 + static_cast<int>(r2 % 5) - 2);
    EXPECT_EQ(t->status, 11);
    EXPECT_EQ(gameRandomState, r2);
    (void)r1;

    // y equal to the target's: x moves exactly one unit per step and nothing is drawn.
    travelTo(WorldTable[3], kelp, 2, EKT_TARGET_SPOT, 300, 0);
    const uint32_t before = gameRandomState;
    t->emuStep();
    EXPECT_EQ(t->x, 349);
    EXPECT_EQ(t->y, 60);
    EXPECT_EQ(gameRandomState, before);

    // Too far in y after the step: nothing snaps.
    travelTo(WorldTable[3], kelp, 2, EKT_TARGET_SPOT, 0, -40);
    t->emuQuant();
    EXPECT_LT(t->y, 60 - 12);

    // Within 12 in both: the position becomes the spot's, the spot is noted and the rival rests there (code 12).
    travelTo(WorldTable[3], kelp, 2, EKT_TARGET_SPOT, 12, -12);
    t->spot = nullptr;
    t->emuCheck();
    EXPECT_EQ(t->x, 50);
    EXPECT_EQ(t->y, 60);
    EXPECT_EQ(t->spot, kelp);
    EXPECT_EQ(t->status, 4);
    EXPECT_EQ(t->escave, nullptr);

    // 13 away in x: y snaps, no arrival.
    travelTo(WorldTable[3], kelp, 2, EKT_TARGET_SPOT, 13, 3);
    t->emuCheck();
    EXPECT_EQ(t->y, 60);
    EXPECT_EQ(t->x, 63);
    EXPECT_EQ(t->status, 11);
}

TEST_F(TovrelTravel, EmulatedArrivalByModeAndItsFatalMode) {
    // A passage (mode 4): code 14, the passage is noted, the order dropped and the jump timer starts.
    ektPassage* out = passage("Oriel-Glorx");
    travelTo(WorldTable[0], out, 4, EKT_TARGET_PASSAGE, 5, 5);
    ektSetOrder(t->orders[1], 1, 3, EKT_TARGET_ESCAVE, escave("Lampasso"));
    t->emuCheck();
    EXPECT_EQ(t->status, 9);
    EXPECT_EQ(t->countdown, 40);
    EXPECT_EQ(t->passage, out);
    EXPECT_EQ(t->orders[0].target, escave("Lampasso"));
    EXPECT_EQ(t->orders[7].targetType, EKT_TARGET_EMPTY);

    // A tovrel order (mode 9) never arrives by emulation.
    travelTo(WorldTable[0], Gamer, 9, EKT_TARGET_TOVREL, 0, 0);
    t->emuCheck();
    EXPECT_EQ(t->status, 11);

    // A mode that cannot arrive stops the game.
    travelTo(WorldTable[0], escave("Podish"), 1, EKT_TARGET_ESCAVE, 0, 0);
    const auto r = fixtures::runInChild([&] { t->emuCheck(); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("emuCheck arrival to never."), std::string::npos) << r.log;

    t->speed = 0;
    const auto r2 = fixtures::runInChild([&] { t->emuStep(); });
    EXPECT_NE(r2.log.find("emuStep dont have speed"), std::string::npos) << r2.log;
}

TEST_F(TovrelTravel, ATovrelOnScreenIsNeverEmulated) {
    ektSpot* bzone = spot("B-Zone");  // world 0
    travelTo(WorldTable[0], bzone, 2, EKT_TARGET_SPOT, 300, -100);
    CurrentWorld = 0;
    world_is_open = 1;
    const uint32_t before = gameRandomState;
    for (int i = 0; i < 10; ++i)
        ektQuant();
    EXPECT_EQ(t->x, 1000);
    EXPECT_EQ(t->y, 700);
    // The same tovrel with its world closed moves.
    world_is_open = 0;
    t->emuQuant();
    EXPECT_NE(t->y, 700);
    EXPECT_NE(gameRandomState, before);
}

TEST_F(TovrelTravel, EventCodesOfARivalAndOfTheGamer) {
    struct Case {
        ektTovrelEvent code;  // the last four are codes without a meaning
        bool gamer;
        int status, countdown;
    };
    const Case cases[] = {
        {EKT_EVENT_FLEE, true, 20, 0},
        {EKT_EVENT_ARRIVE_SPOT, true, 17, 10},
        {EKT_EVENT_ARRIVE_ESCAVE, true, 17, 10},
        {EKT_EVENT_ENTER_PASSAGE, true, 9, 1},
        {EKT_EVENT_WORLD_JUMP, true, 19, 0},
        {EKT_EVENT_ARRIVE_SPOT, false, 4, 0},
        {EKT_EVENT_ARRIVE_ESCAVE, false, 1, 0},
        {EKT_EVENT_ENTER_PASSAGE, false, 9, 40},
        {EKT_EVENT_WORLD_JUMP, false, 19, 0},
        {static_cast<ektTovrelEvent>(0), false, 11, 0},
        {static_cast<ektTovrelEvent>(7), false, 11, 0},
        {static_cast<ektTovrelEvent>(20), false, 11, 0},
        {static_cast<ektTovrelEvent>(-1), true, 11, 0},
    };
    ektEscave* podish = escave("Podish");
    for (const Case& c : cases) {
        ektTovrel* v = c.gamer ? Gamer : t;
        v->world = WorldTable[0];
        v->escave = podish;
        v->spot = spot("B-Zone");
        v->status = 11;
        v->countdown = 0;
        clearOrders(v);
        ektSetOrder(v->orders[0], 1, 4, EKT_TARGET_PASSAGE, passage("Oriel-Glorx"));
        const int visits = podish->gamerVisits;
        v->onEvent(c.code);
        EXPECT_EQ(v->status, c.status) << c.code << " gamer " << c.gamer;
        EXPECT_EQ(v->countdown, c.countdown) << c.code << " gamer " << c.gamer;
        // The Gamer's orders are never dropped; a rival's first order goes at a passage.
        const bool dropped = !c.gamer && c.code == EKT_EVENT_ENTER_PASSAGE;
        EXPECT_EQ(v->orders[0].targetType, dropped ? EKT_TARGET_EMPTY : EKT_TARGET_PASSAGE) << c.code;
        if (c.gamer && c.code == EKT_EVENT_ARRIVE_ESCAVE) {
            EXPECT_EQ(podish->gamerVisits, visits + 1);
        }
    }
    // 12 clears the escave link and 13 the spot link.
    t->escave = podish;
    t->spot = spot("B-Zone");
    t->onEvent(EKT_EVENT_ARRIVE_SPOT);
    EXPECT_EQ(t->escave, nullptr);
    t->escave = podish;
    t->onEvent(EKT_EVENT_ARRIVE_ESCAVE);
    EXPECT_EQ(t->spot, nullptr);

    // 19: destroyed and reborn (no car); 5: leaves Podish with goods for Lampasso or Ogorod.
    t->onEvent(EKT_EVENT_DESTROYED);
    EXPECT_EQ(t->car, nullptr);
    EXPECT_EQ(t->status, 1);
    ektFreeItemList(t->cargo);
    t->escave = podish;
    t->world = WorldTable[0];
    t->car = new ektMechos;
    t->car->type = 3;  // class 0: buys nothing
    t->onEvent(EKT_EVENT_LEAVE_ESCAVE);
    EXPECT_EQ(t->status, 11);
    ASSERT_NE(t->cargo, nullptr);
    const int goodsType = t->cargo->type;
    EXPECT_TRUE(goodsType == 24 || goodsType == 25) << goodsType;
    EXPECT_EQ(t->cargo->param1, 0 << 16);
    EXPECT_EQ(t->orders[0].target, goodsType == 24 ? static_cast<ektTarget*>(escave("Lampasso"))
                                                   : static_cast<ektTarget*>(spot("Ogorod")));
    EXPECT_EQ(t->orders[0].mode, goodsType == 24 ? 3 : 2);
}

// Goods taken on leaving carry the departure world in the high half of parameter 1: Lampasso (world 1) sends item
// 26 to the escave Podish, VigBoo (world 2) item 27 to the spot B-Zone.
TEST_F(TovrelTravel, GoodsCarryTheWorldOfTheirDeparture) {
    const struct {
        const char* from;
        int world, type, param1, mode, targetType;
        const char* to;
    } cases[] = {
        {"Lampasso", 1, 26, 1 << 16, 3, EKT_TARGET_ESCAVE, "Podish"},
        {"VigBoo", 2, 27, 2 << 16, 2, EKT_TARGET_SPOT, "B-Zone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        clearOrders(t);
        ektFreeItemList(t->cargo);
        delete t->car;
        t->car = new ektMechos;
        t->car->type = 3;  // class 0: buys nothing
        t->world = WorldTable[c.world];
        t->escave = escave(c.from);
        t->spot = nullptr;
        t->status = 1;
        t->go_from_escave();
        EXPECT_EQ(t->status, 11);
        ASSERT_NE(t->cargo, nullptr);
        EXPECT_EQ(ektListCount(t->cargo), 1);
        EXPECT_EQ(t->cargo->type, c.type);
        EXPECT_EQ(t->cargo->param1, c.param1);
        EXPECT_EQ(t->orders[0].mode, c.mode);
        EXPECT_EQ(t->orders[0].targetType, c.targetType);
        ektTarget* to = c.targetType == EKT_TARGET_SPOT ? static_cast<ektTarget*>(spot(c.to))
                                                        : static_cast<ektTarget*>(escave(c.to));
        EXPECT_EQ(t->orders[0].target, to);
        EXPECT_EQ(t->spot, c.targetType == EKT_TARGET_SPOT ? spot(c.to) : nullptr);
    }
}

TEST_F(TovrelTravel, ThievesTakeTreasureButNeverInGlorx) {
    ektEscave* podish = escave("Podish");
    ektEscave* lampasso = escave("Lampasso");  // in "Glorx"
    ASSERT_NE(podish->treasure, nullptr);
    ASSERT_NE(lampasso->treasure, nullptr);
    delete t->car;
    t->car = new ektMechos;
    t->car->type = 5;
    t->car->flags = 4;
    ektFreeItemList(t->cargo);
    t->world = WorldTable[1];
    t->escave = lampasso;
    t->status = 1;
    t->onEvent(EKT_EVENT_ROB_ESCAVE);
    EXPECT_EQ(lampasso->treasure->param1, 0);
    EXPECT_EQ(t->kind, EKT_TRADER);

    t->world = WorldTable[0];
    t->escave = podish;
    t->onEvent(EKT_EVENT_ROB_ESCAVE);
    EXPECT_EQ(podish->treasure->param1, 1);
    EXPECT_EQ(t->kind, EKT_THIEF);
    bool carried = false;
    for (const ektItem* i = t->cargo; i; i = ektNext(i))
        carried = carried || (i->type == podish->treasure->type && i->param2 == 0);
    EXPECT_TRUE(carried);
    // It flees to the main town of another world 0 to 3 with a town.
    EXPECT_EQ(t->status, 11);
}

TEST_F(TovrelTravel, ARestingRivalActsOnlyWhenTheBunchTimerIsZero) {
    ektEscave* podish = escave("Podish");
    ektBunch* b = podish->bunch;
    int left = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        t->kind = EKT_TRADER;
        t->world = WorldTable[0];
        t->escave = podish;
        t->spot = nullptr;
        t->bunch = b;
        t->status = 1;
        clearOrders(t);
        ektFreeItemList(t->cargo);
        ektMechos* car = t->car;
        b->timer = 3;
        gameRandomState = seed;
        t->Quant();
        EXPECT_EQ(t->status, 1);
        EXPECT_EQ(t->car, car);
        EXPECT_EQ(gameRandomState, seed);
        EXPECT_EQ(b->timer, 3);

        b->timer = 0;
        t->Quant();
        if (t->status != 1) {
            ++left;
            EXPECT_GE(b->timer, 200) << seed;
            EXPECT_LE(b->timer, 599) << seed;
            EXPECT_EQ(t->status, 11) << seed;
        }
    }
    EXPECT_GT(left, 0);
}

TEST_F(TovrelTravel, ADestroyedRivalIsRebornWithoutCarAndTakesOneFromItsShop) {
    t->kind = EKT_BANDIT;
    t->world = WorldTable[3];
    t->status = 11;
    t->aggression = 9;
    t->escave = nullptr;
    t->spot = spot("Kelp Hollow");
    ektSetOrder(t->orders[0], 1, 2, EKT_TARGET_SPOT, t->spot);
    if (!t->car)
        t->car = new ektMechos;
    ektMechos* car = t->car;
    t->addCargo(ektNewCargoItem(1), 1);
    t->destroy(1);
    EXPECT_EQ(t->kind, EKT_TRADER);
    EXPECT_EQ(t->status, 1);
    EXPECT_EQ(t->aggression, 1);
    EXPECT_EQ(t->car, nullptr);
    EXPECT_EQ(t->cargo, nullptr);
    EXPECT_EQ(t->spot, nullptr);
    EXPECT_EQ(t->passage, nullptr);
    EXPECT_EQ(t->countdown, 0);
    ASSERT_NE(t->escave, nullptr);
    EXPECT_LE(t->world->index, 2);
    EXPECT_EQ(t->escave, t->world->mainTown());
    EXPECT_EQ(t->bunch, t->escave->bunch);
    EXPECT_EQ(t->x, t->escave->x);
    EXPECT_EQ(t->y, t->escave->y);
    EXPECT_GE(t->speed, 3);
    EXPECT_LE(t->speed, 14);
    for (const ektOrder& o : t->orders)
        EXPECT_EQ(o.targetType, EKT_TARGET_EMPTY);
    // The old car is in the new town's shop with the bunch's colour.
    bool inShop = false;
    for (ektMechos* m = t->escave->shop->cars; m; m = ektNext(m))
        inShop = inShop || m == car;
    EXPECT_TRUE(inShop);
    EXPECT_EQ(car->colour, t->bunch->bios);

    // On its next active step it takes a car from the shop.
    t->bunch->timer = 0;
    t->Quant();
    EXPECT_NE(t->car, nullptr);
}

TEST_F(TovrelTravel, DestroyWithEveryHomeWorldFinishedLeavesTheRivalDead) {
    for (int w = 0; w < 3; ++w)
        ektMainBunch(w)->status = 2;
    t->status = 11;
    t->destroy(0);
    EXPECT_EQ(t->status, 0);
    EXPECT_EQ(t->cargo, nullptr);
    const int x = t->x, y = t->y;
    t->Quant();
    t->emuQuant();
    EXPECT_EQ(t->status, 0);
    EXPECT_EQ(t->x, x);
    EXPECT_EQ(t->y, y);

    // The Gamer's destruction leaves the game.
    Gamer->destroy(0);
    EXPECT_EQ(pendingRTOID, 4);
}

TEST_F(TovrelTravel, ARivalJumpsOnlyThroughAnOpenPassageIntoAFreeWorld) {
    ektPassage* in = passage("Oriel-Glorx");
    ektPassage* back = passage("Glorx-Oriel");
    t->world = WorldTable[0];
    t->passage = in;
    t->status = 9;
    t->countdown = 1;
    ektSetOrder(t->orders[0], 1, 3, EKT_TARGET_ESCAVE, escave("Lampasso"));
    back->closed = 1;
    t->Quant();
    EXPECT_EQ(t->world, WorldTable[0]);
    EXPECT_EQ(t->status, 9);
    EXPECT_EQ(t->countdown, 1);  // retried on the next step
    back->closed = 0;
    WorldTable[1]->busy = 1;
    EXPECT_EQ(t->makeJump(), 0);
    WorldTable[1]->busy = 0;
    t->Quant();
    EXPECT_EQ(t->world, WorldTable[1]);
    EXPECT_EQ(t->passage, back);
    EXPECT_EQ(t->x, 30);
    EXPECT_EQ(t->y, 40);
    EXPECT_EQ(t->escave, escave("Lampasso"));
    EXPECT_EQ(t->status, 11);
    EXPECT_GE(t->speed, 3);
    EXPECT_LE(t->speed, 14);

    // A passage into a world above 3 stops the game.
    t->passage = passage("Glorx-Xetra");
    passage("Glorx-Xetra")->to = WorldTable[4];
    const auto r = fixtures::runInChild([&] { t->makeJump(); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("ektTovrel::makeJump - it not real world"), std::string::npos) << r.log;
}

TEST_F(TovrelTravel, TheGamersFirstVisitsRaiseDominanceOnce) {
    // A town: +2 at the first arrival only.
    Gamer->escave = escave("VigBoo");
    Gamer->onEvent(EKT_EVENT_ARRIVE_ESCAVE);
    Gamer->onEvent(EKT_EVENT_ARRIVE_ESCAVE);
    EXPECT_EQ(DOMINANCE, 2);
    EXPECT_EQ(escave("VigBoo")->gamerVisits, 2);

    // A world: +10 when its visit count rises to 1, and never again.
    DOMINANCE = 95;
    WorldTable[3]->visits = 0;
    ektGamerVisitsWorld(WorldTable[3]);
    EXPECT_EQ(DOMINANCE, 100);  // capped
    DOMINANCE = 0;
    ektGamerVisitsWorld(WorldTable[3]);
    EXPECT_EQ(DOMINANCE, 0);
    EXPECT_EQ(WorldTable[3]->visits, 2);
    WorldTable[2]->visits = 0;
    ektGamerVisitsWorld(WorldTable[2]);
    EXPECT_EQ(DOMINANCE, 10);

    // The town countdown then switches to the town screens.
    Gamer->status = 17;
    Gamer->countdown = 2;
    Gamer->Quant();
    EXPECT_EQ(Gamer->status, 17);
    Gamer->Quant();
    EXPECT_EQ(Gamer->status, 18);
    EXPECT_EQ(pendingRTOID, 8);
}

TEST_F(TovrelTravel, ATovrelWithoutOrderIsSentHomeWhenAskedForItsTarget) {
    // In a world above 2 its home becomes the main town of a random world 0 to 2, reached through world 1.
    t->world = WorldTable[3];
    t->bunch = nullptr;
    gameRandomState = 83;
    const int home = static_cast<int>(gameRandomStep(83) % 3);
    ektTarget* target = nullptr;
    EXPECT_EQ(t->getTarget(target), EKT_TARGET_PASSAGE);
    EXPECT_EQ(target, passage("Xetra-Glorx"));
    EXPECT_EQ(t->bunch, WorldTable[home]->mainTown()->bunch);
    EXPECT_EQ(t->status, 11);
    // In worlds 0 to 2 its home is its own world's main town: the escave itself.
    clearOrders(t);
    t->world = WorldTable[2];
    EXPECT_EQ(t->getTarget(target), EKT_TARGET_ESCAVE);
    EXPECT_EQ(target, escave("VigBoo"));
    EXPECT_EQ(t->bunch, escave("VigBoo")->bunch);
}

TEST_F(TovrelTravel, NoThirdHunterIsMade) {
    int made = 0;
    for (ektElement* e = ElementList; e && made < 2; e = e->next)
        if (e->type == 2 && e != Gamer && e != t) {
            static_cast<ektTovrel*>(e)->kind = EKT_HUNTER;
            ++made;
        }
    ektEscave* podish = escave("Podish");
    podish->bunch->status |= 1;
    t->escave = podish;
    t->status = 1;
    t->becomeHunter();
    EXPECT_EQ(t->kind, EKT_TRADER);
    EXPECT_EQ(podish->bunch->status & 1, 1);
}

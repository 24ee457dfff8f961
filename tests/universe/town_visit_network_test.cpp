// Town visits in the network trade games: the trade scores of game type 1 and its finish, the goods reported at an
// arrival, the timed car of type 5 seen in a shop; and the place of the letter whose task a departure activated.
#include <string>

#include "core/current_world.h"
#include "fixtures/aci_panel_builder.h"
#include "game/flow/game_flow_state.h"
#include "game/flow/game_rto.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "network/net_players.h"
#include "units/action_dispatcher.h"
#include "units/unit_net.h"
#include "universe/ekt_tabu_tasks.h"
#include "universe/ekt_town_visit.h"
#include "universe/ekt_values.h"
#include "visit_fixture.h"

using fixtures::testItemCode;

namespace {

int64_t statNow = 0;

class NetworkTownVisit : public VisitUniverse {
protected:
    void SetUp() override {
        VisitUniverse::SetUp();
        netStatClock = [] { return statNow; };
        statNow = 5000;
        CurrentWorld = 0;
        savedArmor = -1;
    }
    void TearDown() override {
        VisitUniverse::TearDown();
    }
    // A network game of the type, started at calendar second 4000 (its first town entry too).
    static void netGame(int type, int second = 0, int third = 0) {
        net_game_on = 1;
        net_game_params.gameType = type;
        net_game_params.second = second;
        net_game_params.third = third;
        statNow = 4000;
        net_stat_reset();
        net_stat_start();
        GameStartTime = 4000;
        statNow = 5000;
    }
    static int32_t body(int offset) { return body_s32(net_own_body, offset); }
};

}  // namespace

// Goods sold at a departure: types 24, 26 and 28 raise the first trade score, 25, 27 and 29 the second, in any
// town (Podish asks for none of them); bought goods and a game of another type score nothing.
TEST_F(NetworkTownVisit, TradeGameScoresTheGoodsSoldAtADeparture) {
    struct {
        int type, gameType, arrived, left, first, second;
    } cases[] = {
        {24, 1, 3, 1, 2, 0}, {26, 1, 5, 0, 5, 0}, {28, 1, 1, 0, 1, 0}, {25, 1, 4, 1, 0, 3},
        {27, 1, 2, 0, 0, 2}, {29, 1, 7, 6, 0, 1}, {24, 1, 1, 3, 0, 0}, {24, 0, 3, 1, 0, 0},
    };
    for (const auto& c : cases) {
        networkStateReset();
        netGame(c.gameType, 1000, 1000);
        gamerIn(escave("Podish"), true);
        for (int i = 0; i < 6; ++i)
            words()[12 + i] = i == c.type - 24 ? c.arrived : 0;
        for (int k = 0; k < c.left; ++k)
            goodsRecord(testItemCode(c.type), 0, 0);
        ektTownLeave();
        EXPECT_EQ(body(28), c.first) << c.type << " " << c.gameType;
        EXPECT_EQ(body(32), c.second) << c.type << " " << c.gameType;
        EXPECT_EQ(pendingRTOID, 0);
    }
    // In single play the body is not touched.
    networkStateReset();
    gamerIn(escave("Lampasso"), true);
    words()[12] = 3;
    ektTownLeave();
    EXPECT_EQ(body(28), 0);
}

// Both scores at their targets (the second value for the first score, the third for the second) end the game
// with end type 8 and the finish time since the first town entry.
TEST_F(NetworkTownVisit, TradeGameEndsWhenBothScoresReachTheirTargets) {
    struct {
        int first, second, sold24, ends;
    } cases[] = {
        {4, 3, 1, 1},   // the first score reaches 5, the second is at 3
        {4, 2, 1, 0},   // the second score is short of 3
        {3, 3, 1, 0},   // the first score is short of 5
        {9, 9, 0, 1},   // already past both: the next departure ends it
    };
    for (const auto& c : cases) {
        networkStateReset();
        gameFlowStateReset();
        netGame(1, 5, 3);
        body_put32(net_own_body, 28, c.first);
        body_put32(net_own_body, 32, c.second);
        gamerIn(escave("Lampasso"), true);
        words()[12] = c.sold24;
        ektTownLeave();
        EXPECT_EQ(pendingRTOID, c.ends ? 4 : 0) << c.first << " " << c.second;
        EXPECT_EQ(gameEndType, c.ends ? 8 : 0) << c.first << " " << c.second;
        EXPECT_EQ(body(36), c.ends ? 1000 : 0) << c.first << " " << c.second;
    }
    // A game without targets (both 0) is not won by trading.
    networkStateReset();
    gameFlowStateReset();
    netGame(1, 0, 0);
    gamerIn(escave("Lampasso"), true);
    words()[12] = 1;
    ektTownLeave();
    EXPECT_EQ(body(28), 1);
    EXPECT_EQ(pendingRTOID, 0);
    EXPECT_EQ(body(36), 0);
}

// At an arrival of a type 1 game, a goods type carried in greater number than at the last visit is a statistics
// event 2: the time since the statistics' start goes into the body's word 40.
TEST_F(NetworkTownVisit, TradeGameArrivalReportsGoodsThatRose) {
    struct {
        int gameType, before, carried, word40;
    } cases[] = {{1, 1, 3, 1000}, {1, 3, 3, 0}, {1, 4, 2, 0}, {0, 1, 3, 0}};
    for (const auto& c : cases) {
        networkStateReset();
        netGame(c.gameType);
        gamerIn(escave("Podish"), true);
        words()[13] = c.before;
        for (int k = 0; k < c.carried; ++k)
            carry(25, 0, 0);
        ektArrivalStatistics();
        EXPECT_EQ(words()[13], c.carried);
        EXPECT_EQ(body(40), c.word40) << c.gameType << " " << c.before << " " << c.carried;
    }
}

// Game type 5: the timed car type in the shop at a departure records the time of its first assembly (word 36),
// and of its full assembly (word 40) when the type is fully assembled; the first sighting only.
TEST_F(NetworkTownVisit, TimedCarSeenInAShopRecordsItsAssemblyTimes) {
    netGame(5);
    ektEscave* podish = escave("Podish");
    const int target = MechosTypeCount - 1;
    NetTargetCarType = target;
    MechosTypeTable[target]->variant = 0;
    gamerIn(podish, true);
    ektTownLeave();
    EXPECT_EQ(body(36), 0);  // not in the shop
    auto* car = new ektMechos;
    car->type = target;
    ektLink(podish->shop->cars, car);
    gamerIn(podish, true);
    ektTownLeave();
    EXPECT_EQ(body(36), 1000);
    EXPECT_EQ(body(40), 0);
    statNow = 5100;
    gamerIn(podish, true);
    ektTownLeave();
    EXPECT_EQ(body(36), 1000);  // seen before: kept

    networkStateReset();
    netGame(5);
    NetTargetCarType = target;
    MechosTypeTable[target]->variant = 3;
    gamerIn(podish, true);
    ektTownLeave();
    EXPECT_EQ(body(36), 1000);
    EXPECT_EQ(body(40), 1000);
}

// A departure notes for the interface the place of the last carried letter whose task was not yet active.
TEST_F(NetworkTownVisit, TheActivatedLettersPlaceIsNoted) {
    ektEscave* podish = escave("Podish");
    TaskTable[1]->state = EKT_TASK_OFFERED;
    TaskTable[2]->state = EKT_TASK_ACTIVE;
    gamerIn(podish, true);
    ektActInt* active = goodsRecord(testItemCode(30), 0, 2);
    active->ui[0] = 5;
    active->ui[1] = 6;
    ektTownLeave();
    EXPECT_EQ(aciActivatedLetterNoted, 0);  // its task was active already

    gamerIn(podish, true);
    ektActInt* offered = goodsRecord(testItemCode(30), 0, 1);
    offered->ui[0] = 3;
    offered->ui[1] = 2;
    ektTownLeave();
    EXPECT_EQ(aciActivatedLetterNoted, 1);
    EXPECT_EQ(aciActivatedLetterX, 3);
    EXPECT_EQ(aciActivatedLetterY, 2);
}

// The race line: the single-play races by world and cycle (places, counts, the finished racers, the unknown place
// of an item lying on the map), the network games' rankings with their ties and team texts, the end of a network
// game by the line, and the bounded texts of the message buffer and the interface's line.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/current_world.h"
#include "fixtures/dispatcher_units.h"
#include "fixtures/item_prototypes.h"
#include "game/flow/game_flow_state.h"
#include "game/flow/game_rto.h"
#include "game/net/game_net_state.h"
#include "game/net/net_start.h"
#include "core/object_lists.h"
#include "game/objects/objects_state.h"
#include "interface/aci_panel_displays.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_game_params.h"
#include "network/net_players.h"
#include "network/network_state.h"
#include "terrain/terrain_state.h"
#include "units/action_dispatcher.h"
#include "units/message_text.h"
#include "units/tovrel_unit.h"
#include "units/units_state.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_bunch.h"
#include "universe/ekt_items.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"
#include "world/glory_place.h"
#include "world/items_dispatcher.h"
#include "world/world_state.h"

namespace {

// Sets up one world with one town, whose current cycle holds a race with two finished racers, and
// a player vehicle at y 500. A test picks world and cycle with at(), places racers and items, and
// compares the string from run(). The expected places follow from the racers' y relative to the
// player's, a larger y being farther ahead.
class RaceLine : public ::testing::Test {
protected:
    // A deque, so references returned by unit() survive the vehicles added after them.
    std::deque<TovrelUnit> units;
    std::vector<ektItemType> itemTypes = std::vector<ektItemType>(40);
    std::vector<ektItemType*> itemTypePtrs;
    ektWorld world;
    ektTovrel gamer;
    TovrelUnit* player = nullptr;
    // The Gamer's world's main town with a race of two finished racers in its current cycle.
    ektEscave town;
    ektEscave* towns[1] = {&town};
    ektBunch bunch;
    ektCycle cycle;
    ektCycleGame race;

    void SetUp() override {
        resetAll();
        for (size_t i = 0; i < itemTypes.size(); ++i) {
            itemTypes[i].code = itemTypes[i].altCode = static_cast<int>(i);
            itemTypePtrs.push_back(&itemTypes[i]);
        }
        ItemTypeTable = itemTypePtrs.data();
        ItemTypeCount = static_cast<int>(itemTypePtrs.size());
        fixtures::makeItemPrototypes({34, 35, 36});
        actionDispatcher.unitPool.init(16);
        gamer.world = &world;
        // The player starts with raceState 0, not racing; a test that needs the player in the race
        // sets the state itself.
        player = &unit(500, 0);
        player->Status |= STATUS_DRIVEN_HERE;
        player->tovrel = &gamer;
        actionDispatcher.playerUnit = player;
        world.escaves = towns;
        world.escaveCount = 1;
        town.bunch = &bunch;
        bunch.cycles = &cycle;
        bunch.cycleCount = 1;
        cycle.game = &race;
        race.kind = 0;
        // These two are added to the place as well as to the number of racers.
        race.finishers = 2;
        Gamer = &gamer;
    }
    // The cargoes are emptied while the units and their items still exist; then the dispatcher
    // frees what lies on the map. The globals that point into the fixture are cleared because its
    // members are about to go.
    void TearDown() override {
        for (TovrelUnit& u : units) u.free_cargo();
        itemsDispatcher.free();
        actionDispatcher.playerUnit = nullptr;
        fixtures::releaseDispatcherUnits();
        ItemTypeTable = nullptr;
        ItemTypeCount = 0;
        Gamer = nullptr;
        net_player_list.clear();
        resetAll();
    }
    static void resetAll() {
        aciPanelDisplaysReset();
    }
    // Sets the current world and the index of the player's own world together, since no line is
    // shown when they differ. A test for that case changes world.index alone afterwards.
    void at(int w, int cycleNumber) {
        CurrentWorld = world.index = w;
        CurrentCycle = cycleNumber;
    }
    TovrelUnit& unit(int y, int raceState) {
        TovrelUnit& u = fixtures::addDispatcherVehicle(units, STATUS_COMPUTER_DRIVEN, 10);
        u.y = y;
        u.raceState = raceState;
        return u;
    }
    static StuffObject* mapItem(int type, int y, int charges) {
        // With no owner the item lies on the map at the given y. carriedItem differs in passing
        // the unit as owner.
        StuffObject* item = itemsDispatcher.place_item(100, y, 0, type, 0, charges, nullptr, DROP_GROUND);
        if (item) item->charges = charges;
        return item;
    }
    static StuffObject* carriedItem(TovrelUnit& u, int type, int charges) {
        StuffObject* item = itemsDispatcher.place_item(0, 0, 0, type, 0, charges, &u, DROP_GROUND);
        if (item) item->charges = charges;
        return item;
    }
    // A hidden line reads as "-", which keeps it apart from a shown line with an empty text.
    static std::string line() { return aciRaceLineShown ? std::string(aciRaceLabel) + " " + aciRaceText : "-"; }
    static std::string run() {
        // Hidden first, so that a line left by an earlier run cannot pass for the result of this
        // one.
        aciHideRaceLine();
        actionDispatcher.race_line();
        return line();
    }
};

TEST_F(RaceLine, TheFirstWorldsRaceCountsTheFinishedRacersIntoBothNumbers) {
    at(0, 1);
    player->raceState = 1;
    unit(600, 1);
    unit(400, 1);
    unit(700, 1);
    // Farthest of all, yet left out of both numbers because its raceState is 0.
    unit(900, 0);  // not racing
    // Two of the three racers are ahead: place 2 + 1 + 2 finished, of 4 racers + 2 finished.
    EXPECT_EQ(run(), "ELR 5|6");
    // With the player out of the race the line goes, although three others still race.
    player->raceState = 0;
    EXPECT_EQ(run(), "-");
}

TEST_F(RaceLine, TheSecondWorldsCollectingRacesSumTheItemsOnTheMapAndInTheCargo) {
    // Cycle 1 counts kind 35: 2 + 3 charges on the map and 4 in the cargo give "5|4". Cycle 2
    // counts kind 34: 7 on the map and none carried give "7|0".
    mapItem(35, 100, 2);
    mapItem(35, 200, 3);
    mapItem(34, 300, 7);
    carriedItem(*player, 35, 4);
    struct Case {
        int cycle;
        const char* line;
        int raceState, raceCount;
    };
    const Case cases[] = {{1, "PPS 5|4", 2, 5}, {2, "KRW 7|0", 3, 7}, {3, "-", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycle);
        at(1, c.cycle);
        // Both are cleared before each run, so the states 2 and 3 and the counts 5 and 7 come from
        // race_line itself, and the zeros of cycle 3 show that it wrote nothing.
        player->raceState = 0;
        actionDispatcher.raceCount = 0;
        EXPECT_EQ(run(), c.line);
        EXPECT_EQ(player->raceState, c.raceState);
        EXPECT_EQ(actionDispatcher.raceCount, c.raceCount);
    }
}

TEST_F(RaceLine, TheThirdWorldsRaceRanksByTheCarrierOrByTheItemLyingOnTheMap) {
    at(2, 1);
    EXPECT_EQ(run(), "-");  // no item at all: no line
    // The item at y 500 has the racers at 600 and 700 beyond it, which makes place 3. The total is
    // also 3, as the item is not counted as a racer.
    StuffObject* lying = mapItem(36, 500, 0);
    ASSERT_NE(lying, nullptr);
    unit(600, 4);
    unit(700, 4);
    unit(400, 4);
    // The item on the map: two racers beyond its y, the place unknown.
    EXPECT_EQ(run(), "ZKL 3?|3");
    EXPECT_EQ(actionDispatcher.raceItem, lying);
    // A unit carrying one is the racer whose place counts; it races from now on.
    TovrelUnit& carrier = unit(650, 0);
    StuffObject* carried = carriedItem(carrier, 36, 0);
    // Only the racer at 700 is beyond the carrier at 650, so it is second, and it raises the
    // number of racers to 4. The carried item goes before the one still lying on the map.
    EXPECT_EQ(run(), "ZKL 2|4");
    EXPECT_EQ(actionDispatcher.raceItem, carried);
    EXPECT_EQ(carrier.raceState, 4);
}

TEST_F(RaceLine, NoLineOutsideTheRacesOrWhenTheVehicleIsInAnotherWorld) {
    at(3, 1);
    EXPECT_EQ(run(), "-");
    at(0, 1);
    // The player is racing, so the missing line can only come from the differing worlds.
    player->raceState = 1;
    world.index = 1;  // the universe has the vehicle in another world
    EXPECT_EQ(run(), "-");
}

// Network games: the player is client 1.
class NetRaceLine : public RaceLine {
protected:
    void SetUp() override {
        // The base fixture comes first, because at() and the tests use the world and the player it
        // sets up.
        RaceLine::SetUp();
        at(0, 0);
        net_game_on = 1;
        net_client_id = 1;
        net_game_params = NetGameParams::cleared();
        // With a start at 0, net_world_time is itself the time played.
        net_game_start_time = 0;
        net_world_time = 0;
    }
    // Builds a player's record byte by byte: kills, deaths and team in bytes 0 to 2, and 32-bit
    // values at offsets 4, 28, 32 and 40. The rankings read their numbers from these places.
    static NetPlayerBody body(int kills, int deaths, int team, int32_t cash, int32_t w28 = 0, int32_t w32 = 0,
                              int32_t w40 = 0) {
        NetPlayerBody b;
        b[0] = static_cast<uint8_t>(kills);
        b[1] = static_cast<uint8_t>(deaths);
        b[2] = static_cast<uint8_t>(team);
        auto put = [&b](int at, int32_t v) {
            // Lowest byte first: 100 becomes 64 00 00 00 in hex, and -5 becomes FB FF FF FF. The
            // cast to unsigned makes the shift of a negative value well defined.
            for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
        };
        put(4, cash);
        put(28, w28);
        put(32, w32);
        put(40, w40);
        return b;
    }
    // Replaces the whole list and numbers the clients from 1 in the order given, so changes to
    // single entries must come after this call.
    static void players(std::vector<NetPlayerBody> bodies) {
        net_player_list.clear();
        int client = 1;
        for (const NetPlayerBody& b : bodies) {
            NetPlayer p;
            p.clientId = client++;
            p.status = 1;
            p.body = b;
            net_player_list.push_back(p);
        }
        // The own record is the first one whatever net_client_id says, so bodies must not be
        // empty.
        net_own_body = bodies[0];
    }
    // The end of a game shows in three places together: the end type, the next program state and
    // the removal flag on the player's vehicle.
    bool ended() const {
        return gameEndType == 8 && pendingRTOID == RTO_LOADING3_ID && (player->Status & STATUS_REMOVE);
    }
};

TEST_F(NetRaceLine, EqualScoreAndCashDoNotCountEachOther) {
    net_game_params.fourth = 50;  // kill limit
    net_game_params.fifth = 30;   // minutes
    const NetPlayerBody a = body(3, 1, 0, 100), b = body(3, 1, 0, 100), c = body(5, 0, 0, 0);
    // The first record also serves as client 2's own, which works here because a and b are equal.
    for (int own : {1, 2}) {
        SCOPED_TRACE(own);
        net_client_id = own;
        players({a, b, c});
        // Both equal players show the place behind the leader only.
        EXPECT_EQ(run(), "TWR 2|3");
    }
    // More cash wins a tie of scores (an unsigned comparison).
    net_client_id = 1;
    // Read as unsigned, -5 is 4294967291 and beats 100, so this player moves ahead and the own
    // place falls from 2 to 3.
    players({a, body(3, 1, 0, -5), c});
    EXPECT_EQ(run(), "TWR 3|3");
    EXPECT_FALSE(ended());
}

TEST_F(NetRaceLine, TheKillGameEndsWhenAnyTeamReachesTheLimitOrTheTimeRunsOut) {
    net_game_params.second = 1;  // team play
    net_game_params.fourth = 6;
    net_game_params.fifth = 10;
    struct Case {
        const char* name;
        std::vector<NetPlayerBody> bodies;
        int32_t seconds;
        const char* line;
        bool ended;
    };
    // A team's kills are added up: 2 + 3 = 5 stays under the limit of 6, while 3 + 3 reaches it
    // and ends the game even though it is not the player's team. In the third case both teams have
    // 2 kills and the 50 cash decides.
    const Case cases[] = {
        {"under the limit", {body(1, 0, 0, 0), body(2, 0, 2, 0), body(3, 0, 2, 0)}, 0, "TWR 2 TEAM", false},
        {"another team at the limit", {body(1, 0, 0, 0), body(3, 0, 2, 0), body(3, 0, 2, 0)}, 0, "TWR 2 TEAM", true},
        {"ahead on cash", {body(2, 0, 0, 50), body(1, 0, 2, 0), body(1, 0, 2, 0)}, 0, "TWR 1 TEAM", false},
        {"time up", {body(1, 0, 0, 0), body(2, 0, 2, 0)}, 600, "TWR 2 TEAM", true},
        {"no limits set", {body(200, 0, 0, 0), body(2, 0, 2, 0)}, 100000, "TWR 1 TEAM", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The marks that ended() reads outlast a run, so each case starts without them.
        gameFlowStateReset();
        player->Status &= ~STATUS_REMOVE;
        // Recognized by its name, so the two strings must stay the same. Limits of 0 mean none:
        // neither 200 kills nor 100000 seconds end the game.
        const bool unset = std::string(c.name) == "no limits set";
        net_game_params.fourth = unset ? 0 : 6;
        net_game_params.fifth = unset ? 0 : 10;
        players(c.bodies);
        // The world time counts 256 to the second. 600 seconds become 153600, exactly the ten
        // minutes allowed, and that already ends the game.
        net_world_time = c.seconds << 8;
        EXPECT_EQ(run(), c.line);
        EXPECT_EQ(ended(), c.ended);
    }
}

TEST_F(NetRaceLine, TheTradeGameWithoutTeamsIsNeverEndedByTheLine) {
    net_game_params.gameType = 1;
    net_game_params.second = 1;
    net_game_params.third = 1;
    // Equal scores: the earlier latest time wins, then the cash.
    players({body(0, 0, 0, 10, 500, 500, 30), body(0, 0, 1, 0, 600, 400, 20), body(0, 0, 1, 90, 1000, 0, 30),
             body(0, 0, 1, 0, 999, 0, 30)});
    EXPECT_EQ(run(), "MHS 3|4");
    // The player's values are above both targets of 1, yet without teams the line does not end the
    // game.
    EXPECT_FALSE(ended());
    // With teams the player's team reaching both targets ends it; without targets (0 and 0) nothing does.
    net_game_params.fifth = 1;
    net_game_params.second = net_game_params.third = 0;
    EXPECT_EQ(run(), "MHS 2 TEAM");
    EXPECT_FALSE(ended());
    net_game_params.second = net_game_params.third = 1;
    EXPECT_EQ(run(), "MHS 2 TEAM");
    EXPECT_TRUE(ended());
}

TEST_F(NetRaceLine, TheGloryGameRanksATieByTheWayToTheNextPlace) {
    net_game_params.gameType = 2;
    GloryPlace places[2];
    places[0].world = 0;
    places[0].y = 1000;
    gloryPlaces = places;
    gloryPlaceCount = 2;
    gloryPlaceIndex = 0;
    player->y = 900;
    // All three records are equal, so only the way to the place at y 1000 can separate them.
    players({body(0, 0, 0, 0, 0, 1, 50), body(0, 0, 0, 0, 0, 1, 50), body(0, 0, 0, 0, 0, 1, 50)});
    // Returns a reference into the list, so that a test can change the entry in place.
    auto entry = [](int client) -> NetPlayer& {
        for (NetPlayer& p : net_player_list)
            if (p.clientId == client) return p;
        return net_player_list.front();
    };
    entry(2).y = 950;  // nearer than the player
    entry(3).y = 800;  // farther
    // body() does not write byte 3, so it is set here.
    entry(2).body[3] = entry(3).body[3] = 0;
    // The ways are 100 for the player, 50 for client 2 and 200 for client 3: one is nearer, which
    // makes place 2.
    EXPECT_EQ(run(), "PMB 2|3");
    // An index equal to the count leaves no next place to measure to, so nobody is ahead and the
    // player shows 1.
    gloryPlaceIndex = 2;  // every place taken: the tie stays
    EXPECT_EQ(run(), "PMB 1|3");
    // The places are a local array, so the global pointer is cleared before the test returns.
    gloryPlaces = nullptr;
    gloryPlaceCount = gloryPlaceIndex = 0;
}

TEST_F(NetRaceLine, AnotherGameTypeShowsAnEmptyTextUnderTheLastLabel) {
    players({body(0, 0, 0, 0)});
    // Leaves "TWR" as the label, which the unknown type below does not replace. The blank in the
    // second result is the one that line() puts between label and text.
    EXPECT_EQ(run(), "TWR 1|1");
    net_game_params.gameType = 4;
    EXPECT_EQ(run(), "TWR ");
}

TEST(MessageText, TextsAndNumbersAreCutToTheBuffer) {
    // The buffer is shared by its users, so old text has to go before the puts, which append.
    message_text_clear();
    EXPECT_STREQ(message_text(), "");
    const std::string long1(1000, 'a'), long2(100, 'b');
    message_text_put(long1.c_str());
    message_text_put(long2.c_str());
    message_text_put(123456);
    const std::string text = message_text();
    EXPECT_EQ(text.size(), 1023u);
    // 1000 letters leave room for 23 of the second text, and the number after it finds none. Each
    // put is cut short without disturbing what is already there.
    EXPECT_EQ(text, long1 + std::string(23, 'b'));
    message_text_clear();
    message_text_put(-42);
    message_text_put("|");
    message_text_put(7);
    EXPECT_STREQ(message_text(), "-42|7");
}

}  // namespace

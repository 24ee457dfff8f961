// The network side of the vehicles: the health byte, the state record as it travels and its bad input, the
// statistics measures, the copies the player list asks for, the departure prompt and the game clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "interface/aci_dispatcher.h"
#include "interface/aci_start.h"
#include "network/net_clock.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_game_params.h"
#include "network/net_players.h"
#include "network/net_time_sync.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/unit_net.h"
#include "core/current_world.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"
#include "universe/universe_state.h"

namespace {

constexpr int32_t FULL = 100 << 16;

TEST(UnitHealthByte, ArmorAndEnergyLevels) {
    struct Case {
        int32_t armor, energy;
        uint8_t expected;
    } cases[] = {
        {0, 0, 0x00},                  // no armor: high nibble 0
        {1, 0, 0x10},                  // any armor sets bit 0x10 though 15 x armor / max is 0
        {FULL / 15 - 1, 0, 0x10},
        {FULL / 2, FULL / 2, 0x77},    // 7 and 7
        {FULL, FULL, 0xFF},
        {FULL, 0, 0xF0},
        {0, FULL, 0x0F},
        {FULL * 3, FULL * 3, 0xFF},    // above the maximum: level 15, no carry into the other nibble
    };
    for (const Case& c : cases)
        EXPECT_EQ(unit_health_byte(c.armor, FULL, c.energy, FULL), c.expected) << c.armor << " " << c.energy;
    // A 16.16 maximum above 2^31 / 15 still gives its levels (64-bit products).
    EXPECT_EQ(unit_health_byte(0x7FFF0000, 0x7FFF0000, 0x10000000, 0x7FFF0000), 0xF1);
    EXPECT_EQ(unit_health_byte(5, 0, 5, 0), 0x10);  // no maximum: level 0
}

TEST(UnitStateRecord, TravelsInTwentyBytesAndAShortBodyIsRefused) {
    TovrelUnitState s;
    s.devices = 3;
    s.health = 0xA5;
    s.killerClient = 7;
    s.exchange = 2;
    s.times[0] = 1;
    s.times[1] = -2;
    s.times[2] = 0x01020304;
    s.times[3] = 77;
    XBuffer out(64);
    s.write(out);
    ASSERT_EQ(out.tell(), 20);
    const uint8_t* b = reinterpret_cast<const uint8_t*>(out.address());
    const uint8_t head[] = {3, 0xA5, 7, 2, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1, 77, 0, 0, 0};
    EXPECT_EQ(std::memcmp(b, head, 20), 0);
    XReader in(b, 20);
    TovrelUnitState back;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.health, 0xA5);
    EXPECT_EQ(back.times[1], -2);
    EXPECT_EQ(back.times[3], 77);
    XReader shortIn(b, 19);
    TovrelUnitState cut;
    EXPECT_FALSE(cut.read(shortIn));
    EXPECT_EQ(shortIn.remaining(), 19u);
}

struct ClockScope {
    int64_t now = 1000;
    int64_t (*saved)() = netStatClock;
    static ClockScope* current;
    ClockScope() {
        current = this;
        netStatClock = [] { return current->now; };
    }
    ~ClockScope() { netStatClock = saved; }
};
ClockScope* ClockScope::current = nullptr;

TEST(NetStatistics, KillAndDeathIntervalMeasures) {
    struct Case {
        const char* name;
        int steps[3];     // seconds between the events (0: none)
        int32_t measure;
    } cases[] = {
        {"two kills at the same interval", {20, 20, 0}, 20},
        {"intervals 10 and 30", {10, 30, 0}, 10},
        {"one kill", {15, 0, 0}, 15},
        {"10, 30, 20", {10, 30, 20}, 10},
    };
    ClockScope clock;
    net_game_params = NetGameParams::cleared();
    for (const Case& c : cases) {
        for (int kind : {0, 1}) {
            net_stat_reset();
            clock.now = 1000;
            net_stat_start();
            int n = 0;
            for (int s : c.steps) {
                if (!s) break;
                clock.now += s;
                net_stat_event(kind);
                ++n;
            }
            EXPECT_EQ(body_s32(net_own_body, kind ? 40 : 36), c.measure) << c.name;
            EXPECT_EQ(net_own_body[kind], n) << c.name;
        }
    }
    net_stat_event(2);  // type 0 counts no check point
    EXPECT_EQ(body_s32(net_own_body, 40), 10);
}

TEST(NetStatistics, CheckPointsAndFinishByGameType) {
    ClockScope clock;
    net_game_params = NetGameParams::cleared();
    net_game_params.gameType = 2;
    net_stat_reset();
    net_stat_start();
    clock.now += 95;
    net_stat_event(2);
    EXPECT_EQ(body_s32(net_own_body, 40), 95);
    EXPECT_EQ(body_s32(net_own_body, 28), 0);
    clock.now += 5;
    net_stat_event(3);
    EXPECT_EQ(body_s32(net_own_body, 28), 100);
    net_game_params.gameType = 1;
    body_put32(net_own_body, 44, 9);
    net_stat_reset();
    EXPECT_EQ(body_s32(net_own_body, 44), 0);
    EXPECT_EQ(body_s32(net_own_body, 28), 0);
    net_game_params = NetGameParams::cleared();
}

class RemoteUnitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        net_game_on = 1;
        net_client_id = 1;
    }
    void TearDown() override {
        net_player_list.clear();
        net_game_on = 0;
        net_client_id = 0;
    }
};

NetPlayer remotePlayer(int client, int carType, int32_t unitId, int world) {
    NetPlayer p;
    p.clientId = client;
    p.status = 1;
    p.name = "far";
    p.body[12] = static_cast<uint8_t>(carType);
    p.body[3] = static_cast<uint8_t>(world);
    body_put32(p.body, 24, unitId);
    return p;
}

TEST_F(RemoteUnitsTest, RecordsWithoutACopyStayInStateNothing) {
    net_player_list = {remotePlayer(2, 255, 0x08090001, 0), remotePlayer(3, 0, 0, 0),
                       remotePlayer(4, 200, 0x10090001, 0)};
    NetPlayer gone = remotePlayer(5, 0, 0, 0);
    gone.unitState = NET_UNIT_GONE;
    net_player_list.push_back(gone);
    create_remote_units();
    int i = 0;
    for (const NetPlayer& p : net_player_list) {
        EXPECT_EQ(p.unitState, NET_UNIT_NONE) << i;  // car type 255, no unit id, car type off the table, left
        EXPECT_EQ(p.vehicle, nullptr) << i;
        ++i;
    }
}

// A player arriving while every rival of the universe is busy gets no copy yet: the record stays in state 0 with
// its body, and the next frames try again, without stopping the game.
TEST_F(RemoteUnitsTest, NoCopyWhileEveryRivalIsBusy) {
    ektMechosType type;
    ektMechosType* table[1] = {&type};
    ektMechosType** savedTable = MechosTypeTable;
    MechosTypeTable = table;
    MechosTypeCount = 1;
    ElementList = nullptr;  // no rival at all
    CurrentWorld = 0;
    net_player_list = {remotePlayer(2, 0, 0x08090001, 0)};
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        create_remote_units();
        const NetPlayer& p = net_player_list.front();
        EXPECT_EQ(p.unitState, NET_UNIT_NONE);
        EXPECT_EQ(p.vehicle, nullptr);
        EXPECT_EQ(body_s32(p.body, 24), 0x08090001);  // nothing of the record is lost
        EXPECT_EQ(actionDispatcher.count, 0);
    }
    MechosTypeTable = savedTable;
}

TEST(UnitIds, SecondIdentifierIsClassThree) {
    EXPECT_EQ(unit_second_id(0x04090012), 0x04030012);
    EXPECT_EQ(unit_second_id(0x7C090001), 0x7C030001);
}

TEST(DeparturePrompt, ByGameTypeAndEdition) {
    struct Case {
        int type, language;
        int32_t w28, w32;
        std::vector<std::string> lines;
    } cases[] = {
        {0, 0, 99, 99, {"Ann has departed from the", "Reziv id Odadid."}},
        {2, 0, 0, 3, {"Hurry up, fitters!", "Ann has just finished the game!", "You don't want to be last do you?"}},
        {2, 0, 0, 2, {"Ann has departed from the", "Reziv id Odadid."}},
        {1, 0, 4, 6, {"Hurry up, fitters!", "Ann has just finished the game!", "You don't want to be last do you?"}},
        {1, 0, 4, 5, {"Ann has departed from the", "Reziv id Odadid."}},
        {0, 1, 0, 0, {"Ann \xAF\xAE\xAA\xA8\xAD\xE3\xAB", "\x96\xA5\xAF\xEC \x8C\xA8\xE0\xAE\xA2..."}},
        {3, 0, 0, 0, {}},
    };
    actIntDispatcher d;
    aciCurrentDispatcher = &d;
    ektTovrel gamer;
    Gamer = &gamer;
    TovrelUnit player;
    actionDispatcher.playerUnit = &player;
    for (const Case& c : cases) {
        d.promptLines.free();
        net_game_params = NetGameParams::cleared();
        net_game_params.gameType = c.type;
        net_game_params.world = 3;    // places of type 2
        net_game_params.second = 6;   // the two trade targets of type 1
        net_game_params.third = 4;
        net_game_params.fourth = 50;  // type 1's trade step: no target
        aciLanguage = c.language;
        NetPlayer r;
        r.name = "Ann";
        body_put32(r.body, 28, c.w28);
        body_put32(r.body, 32, c.w32);
        announce_player_leaving(r);
        ASSERT_EQ(d.promptLines.count, static_cast<int>(c.lines.size())) << c.type;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(d.promptLines.strings[i], c.lines[i]);
            EXPECT_EQ(d.promptLines.colours[i], 143);
        }
    }
    // A peer's name is cut to the message buffer.
    NetPlayer r;
    r.name = std::string(3000, 'x');
    net_game_params.gameType = 0;
    announce_player_leaving(r);
    EXPECT_EQ(d.promptLines.strings[0].size(), 1023u);
    // Without the player's vehicle on the map (in a town), without the universe or without the leaver's name
    // there is no message at all.
    for (int missing = 0; missing < 3; ++missing) {
        SCOPED_TRACE(missing);
        d.promptLines.free();
        actionDispatcher.playerUnit = missing == 0 ? nullptr : &player;
        Gamer = missing == 1 ? nullptr : &gamer;
        NetPlayer gone;
        gone.name = missing == 2 ? "" : "Ann";
        announce_player_leaving(gone);
        EXPECT_EQ(d.promptLines.count, 0);
    }
    actionDispatcher.playerUnit = nullptr;
    Gamer = nullptr;
    aciCurrentDispatcher = nullptr;
    aciLanguage = 0;
    net_game_params = NetGameParams::cleared();
}

TEST(GameClock, DaysHoursMinutesSeconds) {
    struct Case {
        int32_t elapsed;  // seconds since the game began
        int day, hour, minute, second;
    } cases[] = {
        {0, 0, 0, 0, 0}, {59, 0, 0, 0, 59}, {3661, 0, 1, 1, 1}, {43200 + 7200 + 120 + 5, 1, 2, 2, 5},
        {30 * 43200 + 13 * 3600, 1, 1, 0, 0},
    };
    int (*saved)() = netClockFunction;
    for (const Case& c : cases) {
        net_time_shift = 0;
        static int32_t ms;
        ms = 0;
        netClockFunction = [] { return ms; };
        net_game_start_time = -c.elapsed * 256;
        int d, h, m, s;
        game_clock(&d, &h, &m, &s);
        EXPECT_EQ(d, c.day) << c.elapsed;
        EXPECT_EQ(h, c.hour) << c.elapsed;
        EXPECT_EQ(m, c.minute) << c.elapsed;
        EXPECT_EQ(s, c.second) << c.elapsed;
    }
    netClockFunction = saved;
    net_game_start_time = 0;
}

}  // namespace

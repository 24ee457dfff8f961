// Tests of the dispatcher of the driving units: steering tables, the quant order and removals, the pool of
// "NumActionUnit" 0, network events, the spy candidates and the production-cycle hint.
#include <gtest/gtest.h>

#include "interface/aci_indicator.h"

#include "fixtures/dispatcher_units.h"

#include <deque>
#include <string>
#include <vector>

#include "fixtures/net_event_writer.h"
#include "fixtures/option_table.h"
#include "fixtures/tempdir.h"
#include "fixtures/terrain_mark_files.h"
#include "world/ai_message.h"
#include "core/current_world.h"
#include "world/effects/light_point.h"
#include "core/object_lists.h"
#include "interface/aci_panel_displays.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "terrain/net_state.h"
#include "terrain/background_stack.h"
#include "terrain/parser.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"
#include "world/items_dispatcher.h"
#include "core/core_state.h"
#include "network/network_state.h"
#include "units/units_state.h"

namespace {

std::vector<std::string> steps;

// A unit that writes its steps into `steps` and may mark itself for removal in its Quant.
class RecordingUnit : public TovrelUnit {
public:
    std::string name;
    bool removeInQuant = false;
    void PreQuant() override {
        steps.push_back(name + ".PreQuant");
        TovrelUnit::PreQuant();
    }
    void Quant() override {
        steps.push_back(name + ".Quant");
        if (removeInQuant) Status |= STATUS_REMOVE;
    }
};

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        steps.clear();
        actionDispatcher.unitPool.init(200);
        CurrentWorld = 5;
        backgroundStack.init(16);  // lights stepped by the dispatcher push themselves here
    }
    void TearDown() override {
        fixtures::releaseDispatcherUnits();
        backgroundStack.free();
    }
    std::deque<RecordingUnit> owned;  // destroyed after TearDown has unlinked them
    RecordingUnit& add(const char* name, int32_t status) {
        RecordingUnit& u = owned.emplace_back();
        u.Init(&actionDispatcher.unitPool);
        u.name = name;
        u.Status = status;
        u.x = 1000;
        u.y = 1000;  // away from the view centre: out of view
        actionDispatcher.connect_global(&u);
        return u;
    }
};

}  // namespace

TEST(SteeringTables, PartValues) {
    build_steering_tables();
    EXPECT_EQ(SteerSine[0], 0);
    EXPECT_EQ(SteerSine[1024], 1048576);
    EXPECT_EQ(SteerSine[512], 741376);  // sin(pi/4) * 1024 = 724.07 -> 724, << 10
    EXPECT_EQ(SteerSine[3072], -1048576);
    EXPECT_EQ(SteerCubeRoot[255], 1024);
    EXPECT_EQ(SteerPow06[255], 1024);
    EXPECT_EQ(SteerCubeRoot[0], 0);
    EXPECT_EQ(SteerCubeRoot[32], 512);  // (32/255)^(1/3) = 0.5007 -> 512.7 truncated
    EXPECT_EQ(SteerPow06[1], 36);       // (1/255)^0.6 = 0.03609 -> 36.96 truncated
    EXPECT_EQ(SteerHalf[2048], 1024);
    EXPECT_EQ(SteerHalf[7], 3);
    free_steering_tables();
    EXPECT_EQ(SteerSine, nullptr);
}

TEST_F(DispatcherTest, PlayerFirstThenPreQuantsThenQuantsThenRemovals) {
    add("a", 0);
    RecordingUnit& player = add("player", STATUS_DRIVEN_HERE);
    RecordingUnit& b = add("b", 0);
    add("c", 0);
    b.removeInQuant = true;
    actionDispatcher.playerUnit = &player;
    const int32_t poolBefore = actionDispatcher.unitPool.top;
    actionDispatcher.quant();
    // List order is newest first: c, b, player, a.
    EXPECT_EQ(steps, (std::vector<std::string>{"player.PreQuant", "player.Quant", "c.PreQuant", "b.PreQuant",
                                               "a.PreQuant", "c.Quant", "b.Quant", "a.Quant"}));
    // b marked itself in its own Quant: a, stepped after it, still ran; b left the list at the end of the frame.
    EXPECT_EQ(actionDispatcher.count, 3);
    for (BaseObject* p = actionDispatcher.tail; p; p = p->older) EXPECT_NE(p, &b);
    EXPECT_EQ(actionDispatcher.unitPool.top, poolBefore + 1);
    EXPECT_EQ(actionDispatcher.touchSide, 0);
    EXPECT_EQ(actionDispatcher.touchPrevSide, 1);
    EXPECT_EQ(actionDispatcher.remoteUnitsSeen, 1);
}

// While there is a player's unit, every frame shows the luck and dominance with their bonuses (kept in 0 to 100
// and -100 to 100) and hides the race line before it is computed.
TEST_F(DispatcherTest, EveryFrameShowsTheLuckAndDominanceAndHidesTheRaceLine) {
    RecordingUnit& player = add("player", STATUS_DRIVEN_HERE);
    actionDispatcher.playerUnit = &player;
    struct Case {
        int32_t luck, luckBonus, dominance, dominanceBonus;
        int32_t shownLuck, shownDominance;
    };
    for (const Case& c : {Case{60, 50, 90, 20, 100, 100}, Case{20, -30, -90, -20, 0, -100},
                          Case{15, 4, 10, -3, 19, 7}}) {
        LUCK = c.luck;
        LuckBonus = c.luckBonus;
        DOMINANCE = c.dominance;
        DominanceBonus = c.dominanceBonus;
        aciSetRaceLine("ELR", "1|3");
        actionDispatcher.quant();
        EXPECT_EQ(actionDispatcher.shownLuck, c.shownLuck);
        EXPECT_EQ(actionDispatcher.shownDominance, c.shownDominance);
        EXPECT_EQ(aciRaceLineShown, 0);
    }
    universeStateReset();
    aciPanelDisplaysReset();
}

// Every frame the driving panel's dials take the player's energy and armor in whole units with their maxima plus
// one, and the passage counter with its maximum plus one: damage shows at once.
TEST_F(DispatcherTest, EveryFrameTheDialsFollowThePlayersVehicle) {
    RecordingUnit& player = add("player", STATUS_DRIVEN_HERE);
    actionDispatcher.playerUnit = &player;
    player.maxEnergy = 20 << 16;
    player.maxArmor = 30 << 16;
    player.energy = (5 << 16) + 0x8000;
    player.armor = 7 << 16;
    player.passageCount = 2;
    player.passageMax = 4;
    actionDispatcher.quant();
    EXPECT_EQ(aciIndicators.energy, 5);
    EXPECT_EQ(aciIndicators.armor, 7);
    EXPECT_EQ(aciIndicators.maxEnergy, 21);
    EXPECT_EQ(aciIndicators.maxArmor, 31);
    EXPECT_EQ(aciIndicators.passageCount, 2);
    EXPECT_EQ(aciIndicators.passageMax, 5);
    // A hit and a passage: the next frame shows them.
    player.armor = (3 << 16) + 0xFFFF;
    player.energy = 0;
    player.passageCount = 1;
    actionDispatcher.quant();
    EXPECT_EQ(aciIndicators.armor, 3);
    EXPECT_EQ(aciIndicators.energy, 0);
    EXPECT_EQ(aciIndicators.passageCount, 1);
    aciIndicatorValuesReset();
}

TEST_F(DispatcherTest, RemovingThePlayerClearsThePlayerUnit) {
    RecordingUnit& player = add("player", STATUS_DRIVEN_HERE);
    player.removeInQuant = true;
    actionDispatcher.playerUnit = &player;
    actionDispatcher.quant();
    EXPECT_EQ(actionDispatcher.playerUnit, nullptr);
    EXPECT_EQ(actionDispatcher.count, 0);
}

// A received event without a body, as the network layer hands it on.
NetEventRecord event(int code, int32_t id) {
    NetEventRecord e;
    e.code = code;
    e.id = id;
    return e;
}

TEST_F(DispatcherTest, NetEventsSkipUnknownOwnAndRemovedUnits) {
    RecordingUnit& a = add("a", 0);
    RecordingUnit& own = add("own", STATUS_DRIVEN_HERE);
    a.NetID = 0x90005;
    own.NetID = 0x90006;
    actionDispatcher.NetEvent(event(12, 0x90005));
    EXPECT_TRUE(a.Status & STATUS_OFF_MAP);
    actionDispatcher.NetEvent(event(12, 0x90006));  // the player's own unit: skipped
    EXPECT_FALSE(own.Status & STATUS_OFF_MAP);
    actionDispatcher.NetEvent(event(12, 0x90777));  // no such unit: skipped
    a.Status = STATUS_REMOVE;
    actionDispatcher.NetEvent(event(8, 0x90005));  // marked for removal: skipped
    EXPECT_EQ(a.Status, STATUS_REMOVE);
    a.Status = STATUS_OFF_MAP;
    actionDispatcher.NetEvent(event(8, 0x90005));  // an update brings it back into play
    EXPECT_FALSE(a.Status & STATUS_OFF_MAP);
}

// A vehicle's update carries its owner's one-byte view size before the motion state: the copy takes the state
// after it (the height 150 the owner sent, not the bytes one further on).
TEST_F(DispatcherTest, AVehiclesUpdateIsReadAfterItsViewSizeByte) {
    RecordingUnit& copy = add("copy", STATUS_OFF_MAP);
    copy.NetID = 0x90005;
    Object owner;
    owner.R = Real3(300, 200, 150);
    uint8_t state[NetObjectState::SIZE];
    NetObjectState::of(owner).write(state);
    std::vector<uint8_t> body = {40};  // the view size
    body.insert(body.end(), state, state + NetObjectState::SIZE);
    const std::vector<uint8_t> event = fixtures::netEvent(0x08, copy.NetID, body, 300, 200);
    net_receive_buffer.reset();
    CurrentWorld = 0;  // the identifier's world: this client is in it
    net_in_world = 1;
    ASSERT_EQ(net_receive_buffer.feed(event.data(), event.size()), static_cast<int>(event.size()));
    ASSERT_EQ(net_receive_buffer.next_event(), 0x08);
    actionDispatcher.NetEvent(net_receive_buffer.record());
    EXPECT_FALSE(copy.Status & STATUS_OFF_MAP);
    EXPECT_EQ(copy.R.z, 150.0);
    EXPECT_EQ(copy.R.x, 300.0);
    net_receive_buffer.reset();
    net_in_world = 0;
}

TEST_F(DispatcherTest, SpyCandidatesStopAtAHundred) {
    std::vector<RecordingUnit*> units;
    for (int i = 0; i < 150; ++i) {
        units.push_back(&add("u", 0));
        units.back()->inView = 1;
    }
    RecordingUnit& player = add("player", STATUS_DRIVEN_HERE);
    actionDispatcher.playerUnit = &player;
    StuffObject spy;
    spy.itemCode = ITEM_SPY;
    actionDispatcher.activeItems[3] = &spy;
    // PreQuant of the other units runs after the spy step, so the in-view words set above are what it sees.
    actionDispatcher.quant();
    EXPECT_EQ(actionDispatcher.spyCount, 100);
    EXPECT_EQ(actionDispatcher.spyIndex, 0);
    EXPECT_EQ(actionDispatcher.spyTarget, units[149]);  // the newest unit comes first in list order
    actionDispatcher.activeItems[3] = nullptr;
    actionDispatcher.quant();
    EXPECT_EQ(actionDispatcher.spyTarget, nullptr);
}

TEST_F(DispatcherTest, SpyTargetMovesOnWhenItLeavesTheCandidates) {
    RecordingUnit& a = add("a", 0);
    RecordingUnit& b = add("b", 0);
    RecordingUnit& player = add("player", STATUS_DRIVEN_HERE);
    actionDispatcher.playerUnit = &player;
    StuffObject spy;
    spy.itemCode = ITEM_SPY;
    actionDispatcher.activeItems[0] = &spy;
    a.inView = b.inView = 0;
    actionDispatcher.spy_step();
    EXPECT_EQ(actionDispatcher.spyTarget, nullptr);
    EXPECT_EQ(actionDispatcher.spyIndex, -1);
    a.inView = b.inView = 1;
    b.x = 500;
    b.y = 700;
    b.z = 30;
    actionDispatcher.spyLight.width = actionDispatcher.spyLight.height = 20;
    actionDispatcher.spy_step();
    EXPECT_EQ(actionDispatcher.spyTarget, &b);  // index 0 of (b, a)
    // The spy light stands over the target: its 20 x 20 square centred there.
    EXPECT_EQ(actionDispatcher.spyLight.left, 490);
    EXPECT_EQ(actionDispatcher.spyLight.top, 690);
    EXPECT_EQ(actionDispatcher.spyLight.lightHeight, 30);
    EXPECT_EQ(backgroundStack.top, 1);  // the stepped light pushed itself to be restored next frame
    b.doorState = 3;                            // b leaves: the next index, wrapping over one candidate
    actionDispatcher.spy_step();
    EXPECT_EQ(actionDispatcher.spyTarget, &a);
    EXPECT_EQ(actionDispatcher.spyIndex, 0);
}

TEST_F(DispatcherTest, CycleHintAtMostSevenTimes) {
    fixtures::ScopedOptionTable options;  // the tips switch (option 6) on
    ASSERT_TRUE(options.ok) << options.failure;
    RecordingUnit& player = add("player", STATUS_DRIVEN_HERE);
    actionDispatcher.playerUnit = &player;
    CurrentWorld = 0;
    CurrentCycle = 1;
    actionDispatcher.cycleHints = 0;
    for (int i = 0; i < 10; ++i) actionDispatcher.cycle_hint();
    EXPECT_EQ(actionDispatcher.cycleHints, 7);
    actionDispatcher.cycleHints = 0;
    CurrentCycle = 3;  // no message for other cycles
    actionDispatcher.cycle_hint();
    EXPECT_EQ(actionDispatcher.cycleHints, 0);
    CurrentWorld = 1;
    CurrentCycle = 0;
    actionDispatcher.cycle_hint();
    EXPECT_EQ(actionDispatcher.cycleHints, 0);
    aiMessageQueue.clear();
}

TEST(ActionDispatcherLife, NoUnitsWithNumActionUnitZero) {
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd(dir.path());
    fixtures::SignFnt font;
    font.letters.push_back({1, {{1, 0, 1, 1}}, -1});
    fixtures::makeDirs(dir.path() + "/resource/bml");
    fixtures::writeFileText(dir.path() + "/resource/bml/sign.fnt", fixtures::encodeSignFnt(font));
    const std::string text = "NumActionUnit 0\n";
    Parser game(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), nullptr);
    actionDispatcher.spotExits = actionDispatcher.cycleHints = actionDispatcher.spot1Done = 5;
    actionDispatcher.init(game);
    EXPECT_EQ(actionDispatcher.pooledCount, 0);
    EXPECT_EQ(actionDispatcher.spotExits, 0);
    EXPECT_EQ(actionDispatcher.cycleHints, 0);
    EXPECT_EQ(actionDispatcher.spot1Done, 0);
    // The spy light: buffers for radius 64, a flickering ring of radius 63 at intensity 12.
    EXPECT_EQ(actionDispatcher.spyLight.maxRadius, 64);
    EXPECT_NE(actionDispatcher.spyLight.savedColors, nullptr);
    EXPECT_EQ(actionDispatcher.spyLight.width, 126);
    EXPECT_EQ(actionDispatcher.spyLight.mode, 6);
    EXPECT_EQ(actionDispatcher.spyLight.level, 12 * 32768);
    CurrentWorld = 1;
    Parser level(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), nullptr);
    actionDispatcher.open(level);
    EXPECT_EQ(actionDispatcher.crossingLineA, 2600);
    EXPECT_EQ(actionDispatcher.crossingLineB, 14830);
    EXPECT_EQ(actionDispatcher.crossingDirection, 1);
    EXPECT_EQ(actionDispatcher.crossingState, 2);
    EXPECT_EQ(actionDispatcher.take_unit(), nullptr);
    actionDispatcher.quant();
    EXPECT_EQ(actionDispatcher.count, 0);
    EXPECT_EQ(actionDispatcher.touchSide, 0);
    LightPoint placed;  // a light the device code placed is stopped at close
    actionDispatcher.extraLight = &placed;
    actionDispatcher.close();
    EXPECT_TRUE(placed.Status & STATUS_TOUCHED);
    EXPECT_EQ(actionDispatcher.extraLight, nullptr);
    actionDispatcher.free();
    EXPECT_EQ(actionDispatcher.spyLight.savedColors, nullptr);
    CurrentWorld = -1;
}

TEST(ActionDispatcherLife, PoolUnitsWaitWithTheRemovalBit) {
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd(dir.path());
    fixtures::SignFnt font;
    font.letters.push_back({1, {{1, 0, 1, 1}}, -1});
    fixtures::makeDirs(dir.path() + "/resource/bml");
    fixtures::writeFileText(dir.path() + "/resource/bml/sign.fnt", fixtures::encodeSignFnt(font));
    const std::string text = "NumActionUnit 3\n";
    Parser game(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), nullptr);
    actionDispatcher.init(game);
    ASSERT_EQ(actionDispatcher.pooledCount, 3);
    EXPECT_EQ(actionDispatcher.unitPool.top, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(actionDispatcher.units[i]->Status, STATUS_REMOVE);
        EXPECT_EQ(actionDispatcher.units[i]->ID, ID_TOVREL);
        EXPECT_EQ(actionDispatcher.units[i]->attackRadius, 300);
    }
    CurrentWorld = 0;
    actionDispatcher.open(game);
    TovrelUnit* u = actionDispatcher.take_unit();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(actionDispatcher.count, 1);
    EXPECT_EQ(actionDispatcher.unitPool.top, 2);
    actionDispatcher.close();
    EXPECT_EQ(actionDispatcher.count, 0);
    EXPECT_EQ(actionDispatcher.unitPool.top, 3);
    actionDispatcher.free();
    CurrentWorld = -1;
}

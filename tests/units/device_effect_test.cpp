// Tests of the timed device effects: the Protractor's size effect switched on and off by the same command, every
// command refused while the dissolving effect runs, the burrow refused in world 7, the insect shape given back
// when the Ziru. Vivovoz leaves its carrier, the effects that last until ended, the network replay with its
// lateness limits and skipped bad commands, the player's own commands in a network game, the final teleport and
// the oxygen bar and rig indicator.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include "core/core_state.h"
#include "core/current_world.h"
#include "core/view_state.h"
#include "fixtures/dispatcher_units.h"
#include "fixtures/memory_frame.h"
#include "game/flow/game_flow_state.h"
#include "core/sound_effects.h"
#include "interface/aci_events.h"
#include "interface/aci_indicator.h"
#include "lib/zurur/xreader.h"
#include "network/net_clock.h"
#include "network/net_connect.h"
#include "network/network_state.h"
#include "terrain/model_catalogue.h"
#include "terrain/terrain_state.h"
#include "units/action_dispatcher.h"
#include "units/device_effect.h"
#include "units/tovrel_unit.h"
#include "units/unit_doors.h"
#include "units/units_state.h"
#include "universe/ekt_actors.h"
#include "universe/universe_state.h"
#include "world/items_dispatcher.h"
#include "world/world_state.h"

// Declared by hand so that the state record test below can call the receiver directly, without a
// network connection.
bool tovrel_state_receive(int code, int32_t id, XReader& body);

namespace {

constexpr int kNowMs = 100000;  // the network clock: 25600 network time units
int fakeClock() { return kNowMs; }
// The replay tests subtract a command's age from this value, so it has to match the fake clock:
// 100000 ms x 256 / 1000 = 25600.
constexpr int32_t kNow = 25600;

// Each test names a device's holder directly, puts a command into a request global or a unit's
// kept byte, and runs whole frames of device_quant. What it then reads is the effect list, the
// unit and the dispatcher's fields.
class DeviceTest : public ::testing::Test {
protected:
    // A deque, because the dispatcher and the tests keep pointers to these units, and emplace_back
    // on a deque does not move the elements already there. Tests that loop add a new unit on each
    // pass while the old ones stay.
    std::deque<TovrelUnit> owned;
    StuffObject ziru;

    void SetUp() override {
        resetAll();
        actionDispatcher.unitPool.init(20);
        CurrentWorld = 3;
        netClockFunction = fakeClock;
        ziru.itemCode = 38;
    }
    // Effects go before units. The units in owned are still alive here, since the fixture's
    // members are destroyed only after TearDown.
    void TearDown() override {
        actionDispatcher.free_effects();
        fixtures::releaseDispatcherUnits();
        // The count is nonzero only after bugCatalogue, so the other tests have no catalogue to
        // free.
        if (modelList.count) modelList.free();
        resetAll();
    }
    // The requests are globals, so a command left over by one test would otherwise be carried out
    // in the first frame of the next.
    static void resetAll() {
        playerDeviceRequestA = playerDeviceRequestB = 0;
    }
    // A unit at (500, 600, 100), radius 10, base size 1; own: the player's unit.
    TovrelUnit& add(bool own) {
        TovrelUnit& u = owned.emplace_back();
        u.Init(&actionDispatcher.unitPool);
        u.Status = own ? STATUS_DRIVEN_HERE : 0;
        u.ID = ID_TOVREL;
        u.x = 500;
        u.y = 600;
        u.z = 100;
        u.BaseObject::radius = 10;
        u.Visibility = 1;
        u.analysis_off = 1;
        u.scale_size = u.scale_size_copy = 1.0;
        actionDispatcher.connect_global(&u);
        // The latest own unit becomes the player's, so a loop that calls add(true) on each pass
        // always works with a fresh one.
        if (own) actionDispatcher.playerUnit = &u;
        return u;
    }
    // One call of device_quant is one frame, the unit in which the tests count all phases and
    // timers.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) actionDispatcher.device_quant();
    }
    static int count() {
        int n = 0;
        for (const DeviceEffect* e = actionDispatcher.effectZones; e; e = e->next) ++n;
        return n;
    }
    // 0 stands for an empty list, which lets the case tables write "no effect" as type 0.
    static int firstType() { return actionDispatcher.effectZones ? actionDispatcher.effectZones->type : 0; }
    // A catalogue of one model, "Bug", whose extents tell it apart.
    static void bugCatalogue() {
        modelList.count = 1;
        modelList.models = new Object[1];
        // 77 and 33 differ from the 12 and 5 the disguise test gives its unit, so a swapped shape
        // shows in the numbers.
        modelList.models[0].rmax = 77;
        modelList.models[0].xmax = 33;
        modelList.names = new char*[1];
        modelList.names[0] = new char[4];
        std::strcpy(modelList.names[0], "Bug");
    }
};

// The start phase takes 69 frames without a visible change and the size halves on the 70th. The
// 500 frames after it show that the effect does not run out by itself. The second command needs no
// such phase: size and list are restored within one frame.
TEST_F(DeviceTest, TheSizeCommandGivenTwiceSwitchesItsEffectOff) {
    TovrelUnit& u = add(true);
    actionDispatcher.holderOfItem37 = &u;
    playerDeviceRequestA = 2;
    frames(69);  // the start phase
    EXPECT_EQ(firstType(), EFFECT_SIZE);
    EXPECT_DOUBLE_EQ(u.scale_size, 1.0);
    frames(1);   // the first running frame
    EXPECT_DOUBLE_EQ(u.scale_size, 0.5);
    frames(500);
    EXPECT_DOUBLE_EQ(u.scale_size, 0.5);
    playerDeviceRequestA = 2;
    frames(1);
    EXPECT_DOUBLE_EQ(u.scale_size, 1.0);
    EXPECT_EQ(count(), 0);  // ended, and nothing new started
    // The request has to be used up by the command that ended the effect, or the next frame would
    // start the effect again.
    EXPECT_EQ(playerDeviceRequestA, 0);
}

TEST_F(DeviceTest, EveryProtractorCommandIsRefusedWhileItsModelIsDissolved) {
    // Command 7, the dissolving itself, is among the eight: here a repeated command does not
    // switch its effect off as it does for the size.
    for (int command = 1; command <= 8; ++command) {
        SCOPED_TRACE(command);
        actionDispatcher.free_effects();
        TovrelUnit& u = add(true);
        actionDispatcher.holderOfItem37 = &u;
        playerDeviceRequestA = 7;
        frames(100);
        ASSERT_EQ(firstType(), EFFECT_DISSOLVE);
        EXPECT_EQ(u.collisionsOn, 0);
        playerDeviceRequestA = command;
        frames(1);
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(firstType(), EFFECT_DISSOLVE);
        // The light has a timer of its own, so the effect count alone would not show that command
        // 8 was refused.
        EXPECT_EQ(actionDispatcher.lightTimer, 0);
        // By now 100 + 1 + 170 = 271 frames have run, enough for an effect whose timer reads 269
        // after its first frame.
        frames(170);  // 270 in all: the model comes back
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(u.collisionsOn, 1);
        // The fixture set this to 1, so the 0 comes from the effect and its end.
        EXPECT_EQ(u.analysis_off, 0);
    }
}

TEST_F(DeviceTest, TheBurrowIsRefusedInWorldSeven) {
    struct Case {
        int world;
        int type;  // of the effect started, 0 for none
    };
    for (const Case c : {Case{7, 0}, Case{6, EFFECT_BURROW}, Case{0, EFFECT_BURROW}}) {
        SCOPED_TRACE(c.world);
        actionDispatcher.free_effects();
        CurrentWorld = c.world;
        TovrelUnit& u = add(true);
        actionDispatcher.holderOfItem37 = &u;
        playerDeviceRequestA = 6;
        // One frame is enough, as an effect is in the list from the start of its start phase.
        frames(1);
        EXPECT_EQ(firstType(), c.type);
    }
}

TEST_F(DeviceTest, TheZiruVivovozLeavingDuringTheDisguiseGivesTheShapeBackAtOnce) {
    bugCatalogue();
    TovrelUnit& u = add(true);
    u.rmax = 12;
    u.xmax = 5;
    actionDispatcher.holderOfItem38 = &u;
    playerDeviceRequestB = 3;
    frames(24);
    EXPECT_EQ(u.disguiseFlag, 0);
    frames(1);  // the 25th frame
    EXPECT_EQ(u.disguiseFlag, 1);
    EXPECT_EQ(u.rmax, 77);
    EXPECT_EQ(u.xmax, 33);
    // Called directly with no frame in between, so the checks that follow prove that the removal
    // itself restores the shape and lets go of the saved one. The list is checked only after
    // another frame.
    u.ItemRemoved(&ziru);
    EXPECT_EQ(u.disguiseFlag, 0);
    EXPECT_EQ(u.rmax, 12);
    EXPECT_EQ(u.xmax, 5);
    EXPECT_EQ(u.saved_shape, nullptr);
    frames(1);
    EXPECT_EQ(count(), 0);
}

// The other vehicle holds an item of kind 38, the same kind as the device at work, so dropping it
// removes such an item in the middle of the drop. The hidden unit and the carrier are the
// controls: both must keep their one item.
TEST_F(DeviceTest, TheCargoDropEmptiesTheOtherVisibleVehiclesOnceEvenWhenOneDropsAZiruVivovoz) {
    TovrelUnit& carrier = add(false);
    TovrelUnit& other = add(false);
    TovrelUnit& hidden = add(false);
    hidden.Visibility = 0;
    StuffObject second, crate, kept, own;
    second.itemCode = 38;
    crate.itemCode = kept.itemCode = own.itemCode = 5;
    cargo_add(carrier, &own);
    own.carrier = &carrier;
    cargo_add(other, &crate);
    cargo_add(other, &second);
    cargo_add(hidden, &kept);
    crate.carrier = second.carrier = &other;
    kept.carrier = &hidden;
    actionDispatcher.holderOfItem38 = &carrier;
    playerDeviceRequestB = 5;
    frames(24);
    EXPECT_EQ(other.cargoCount, 2);
    frames(1);  // the 25th frame: the end
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(other.cargo, nullptr);
    EXPECT_EQ(other.cargoCount, 0);
    EXPECT_EQ(hidden.cargoCount, 1);
    EXPECT_EQ(carrier.cargoCount, 1);  // the drop ran once: the carrier keeps its cargo
    EXPECT_EQ(second.onMap, 1);
    EXPECT_EQ(crate.onMap, 1);
    // Both items are locals that now lie on the map, so they must be taken out of the dispatcher
    // before they go out of scope.
    itemsDispatcher.disconnect_item(&second);
    itemsDispatcher.disconnect_item(&crate);
}

TEST_F(DeviceTest, TheBarrierTheLureAndTheLiftLastUntilEnded) {
    struct Case {
        int command, type;
        bool endedByRemoval;  // else by the same command again
    };
    const Case cases[] = {{3, EFFECT_BARRIER, false}, {4, EFFECT_LURE, false}, {5, EFFECT_LIFT, false},
                          {3, EFFECT_BARRIER, true},  {4, EFFECT_LURE, true},  {5, EFFECT_LIFT, true}};
    StuffObject protractor;
    protractor.itemCode = 37;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command * 10 + c.endedByRemoval);
        TovrelUnit& u = add(true);
        actionDispatcher.holderOfItem37 = &u;
        playerDeviceRequestA = c.command;
        frames(70);
        // Cleared after the start phase, so the copter bit checked below must come from the later
        // frames.
        loopRequest = 0;
        u.x = 900;  // the barrier follows its carrier
        frames(3000);
        ASSERT_EQ(firstType(), c.type);
        EXPECT_EQ(count(), 1);
        if (c.type == EFFECT_BARRIER) {
            ASSERT_NE(actionDispatcher.barrier_effect(), nullptr);
            EXPECT_EQ(actionDispatcher.barrier_effect()->x, 900);
            EXPECT_EQ(actionDispatcher.barrierRing.running, 1);
            // The shots' barrier finder gives where it stands.
            int32_t bx = 0, by = 0, bz = 0;
            EXPECT_TRUE(find_device_barrier(bx, by, bz));
            EXPECT_EQ(bx, 900);
            EXPECT_EQ(by, 600);
        }
        // The unit has moved to x 900, but the lure stays at 500 where it was set, unlike the
        // barrier.
        if (c.type == EFFECT_LURE) {
            EXPECT_EQ(insectAttractor.x, 500);
            EXPECT_EQ(insectAttractor.y, 600);
        }
        if (c.type == EFFECT_LIFT) {
            EXPECT_EQ(loopRequest & SoundLoopCopter, SoundLoopCopter);
        }
        if (c.endedByRemoval) {
            u.ItemRemoved(&protractor);
        } else {
            playerDeviceRequestA = c.command;
        }
        frames(1);
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(actionDispatcher.barrier_effect(), nullptr);
        EXPECT_EQ(actionDispatcher.barrierRing.running, 0);
        // Values no barrier here could have, to show that a failed search leaves the caller's x as
        // it was.
        int32_t bx = -5, by = -5, bz = -5;
        EXPECT_FALSE(find_device_barrier(bx, by, bz));
        EXPECT_EQ(bx, -5);
        EXPECT_FALSE(insectAttractor.set());
    }
}

// The lateness limits match the start phases. The Protractor's 70 frames go with 896 time units
// and the Ziru. Vivovoz's 25 with 320, both 12.8 units a frame. One unit later, a lasting effect
// starts already running with the phase taken off its timer, as in P - 70, while the dissolving,
// the fire and the drop do not start at all.
TEST_F(DeviceTest, LateReplaysSkipTheStartPhaseAndLateCommandsStartNothing) {
    struct Case {
        const char* name;
        int device;
        uint8_t byte;
        int32_t age;       // network time units since the command
        int type;          // first effect afterwards, 0 for none
        int32_t timer;     // its timer
        double scale;      // the carrier's size after the frame
        int cloak;
    };
    constexpr int32_t P = EFFECT_UNTIL_ENDED_PROTRACTOR, M = EFFECT_UNTIL_ENDED_MESSIAH;
    // The byte holds the command less one and a started bit. For item 37 the bit is 0x40 and the
    // command sits in the low bits: 0x41 is command 2, started. For item 38 the bit is 0x80 and
    // the command is shifted left by 3: 0x98 = 0x80 + (3 << 3) is command 4, started.
    const Case cases[] = {
        {"size, late", 37, 0x41, 897, EFFECT_SIZE, P - 70, 0.5, 1},
        {"size, in time", 37, 0x41, 896, EFFECT_SIZE, P - 1, 1.0, 1},
        {"dissolve, late", 37, 0x46, 2000, 0, 0, 1.0, 1},
        {"dissolve, in time", 37, 0x46, 100, EFFECT_DISSOLVE, 269, 1.0, 1},
        {"burrow, not started", 37, 0x05, 0, 0, 0, 1.0, 1},
        {"cloak, late", 38, 0x80, 321, EFFECT_CLOAK, M - 25, 1.0, 2},
        {"cloak, in time", 38, 0x80, 320, EFFECT_CLOAK, M - 1, 1.0, 1},
        {"fire, late", 38, 0x98, 400, 0, 0, 1.0, 1},
        {"fire, in time", 38, 0x98, 10, EFFECT_FIRE, 39, 1.0, 1},
        {"drop, late", 38, 0xA0, 400, 0, 0, 1.0, 1},
        {"command 7 is outside the table", 38, 0xB0, 10, 0, 0, 1.0, 1},
        {"command 8 is outside the table", 38, 0xB8, 10, 0, 0, 1.0, 1},
    };
    net_game_on = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actionDispatcher.free_effects();
        // Neighbouring rows send the same byte, so the dispatcher's record is cleared to make each
        // row a new command.
        actionDispatcher.protractorByte = actionDispatcher.messiahByte = 0;
        TovrelUnit& remote = add(false);
        remote.keptDeviceByte = c.byte;
        remote.stateTimes[1] = remote.stateTimes[2] = kNow - c.age;
        (c.device == 37 ? actionDispatcher.holderOfItem37 : actionDispatcher.holderOfItem38) = &remote;
        frames(1);
        EXPECT_EQ(firstType(), c.type);
        if (c.type) {
            EXPECT_EQ(actionDispatcher.effectZones->timer, c.timer);
        }
        EXPECT_DOUBLE_EQ(remote.scale_size, c.scale);
        EXPECT_EQ(remote.cloak, c.cloak);
        // The byte is recorded even when the command was too late, not started or outside the
        // table.
        EXPECT_EQ(c.device == 37 ? actionDispatcher.protractorByte : actionDispatcher.messiahByte, c.byte);
        // A replay for a remote unit must not leave anything in the local player's requests.
        EXPECT_EQ(playerDeviceRequestA, 0);
        EXPECT_EQ(playerDeviceRequestB, 0);
        // The next row may use the other device, and this row's unit must not remain its holder.
        actionDispatcher.holderOfItem37 = actionDispatcher.holderOfItem38 = nullptr;
    }
}

TEST_F(DeviceTest, AReplayedCommandWithoutTheStartedBitEndsTheRunningEffects) {
    net_game_on = 1;
    TovrelUnit& remote = add(false);
    actionDispatcher.holderOfItem37 = &remote;
    remote.keptDeviceByte = 0x42;  // command 3 started
    remote.stateTimes[1] = kNow;
    frames(80);
    ASSERT_EQ(firstType(), EFFECT_BARRIER);
    // Only the started bit differs from 0x42.
    remote.keptDeviceByte = 0x02;  // command 3 again, refused on the carrier's side
    frames(1);
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(actionDispatcher.protractorByte, 0x02);
}

// These bytes lack the started bit too, yet the running effect survives. What counts is the
// command: 0x07 is 8 and 0x00 is 1 for item 37, 0x08 is 2 and 0x28 is 6 for item 38.
TEST_F(DeviceTest, AReplayedCommandThatDoesNothingInANetworkGameEndsNothing) {
    struct Case {
        int device;
        uint8_t running, byte;  // the byte that started the effect, then the command replayed
    };
    // The Protractor's light (8) and doors (1), the Ziru. Vivovoz's teleport (2) and ring (6).
    const Case cases[] = {{37, 0x42, 0x07}, {37, 0x42, 0x00}, {38, 0x80, 0x08}, {38, 0x80, 0x28}};
    net_game_on = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        actionDispatcher.free_effects();
        actionDispatcher.protractorByte = actionDispatcher.messiahByte = 0;
        TovrelUnit& remote = add(false);
        (c.device == 37 ? actionDispatcher.holderOfItem37 : actionDispatcher.holderOfItem38) = &remote;
        remote.stateTimes[1] = remote.stateTimes[2] = kNow;
        remote.keptDeviceByte = c.running;
        // Longer than both start phases, 70 and 25 frames, so the effect is fully running when the
        // second byte arrives.
        frames(80);
        ASSERT_EQ(count(), 1);
        remote.keptDeviceByte = c.byte;
        frames(1);
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(c.device == 37 ? actionDispatcher.protractorByte : actionDispatcher.messiahByte, c.byte);
        actionDispatcher.holderOfItem37 = actionDispatcher.holderOfItem38 = nullptr;
    }
}

// A plain TEST without the fixture: no unit is added, so the id in the record matches none and the
// receiver must return false.
TEST(DeviceStateRecord, AStateRecordOfAnUnknownUnitIsSkipped) {
    const uint8_t body[20] = {0x41};
    XReader reader(body, sizeof body);
    EXPECT_FALSE(tovrel_state_receive(0x08, 0x30009, reader));
}

TEST_F(DeviceTest, ThePlayersOwnCommandsAreAnnouncedInANetworkGame) {
    struct Case {
        int device, command;
        uint8_t byte;  // the dispatcher's byte afterwards
        int type;
    };
    const Case cases[] = {
        {37, 3, 0x42, EFFECT_BARRIER},
        {37, 1, 0x00, 0},       // single play only
        {37, 8, 0x07, 0},       // the light: single play only
        {38, 3, 0x90, EFFECT_DISGUISE},
        {38, 2, 0x08, 0},       // the final teleport: single play only
        {38, 6, 0x28, 0},
    };
    net_game_on = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device * 10 + c.command);
        actionDispatcher.free_effects();
        actionDispatcher.protractorByte = actionDispatcher.messiahByte = 0;
        TovrelUnit& u = add(true);
        (c.device == 37 ? actionDispatcher.holderOfItem37 : actionDispatcher.holderOfItem38) = &u;
        (c.device == 37 ? playerDeviceRequestA : playerDeviceRequestB) = c.command;
        frames(1);
        EXPECT_EQ(firstType(), c.type);
        EXPECT_EQ(c.device == 37 ? actionDispatcher.protractorByte : actionDispatcher.messiahByte, c.byte);
        // Byte, send request and time are set for commands that start nothing as well, so the
        // other side hears of those too.
        EXPECT_EQ(u.keptDeviceByte, c.byte);
        EXPECT_EQ(u.sendRequest, 1);
        EXPECT_EQ(u.stateTimes[c.device == 37 ? 1 : 2], kNow);
        // The light, the ring and the doors work outside the effect list, so each is checked
        // separately to show that the network game left it alone.
        EXPECT_EQ(actionDispatcher.lightTimer, 0);
        EXPECT_EQ(actionDispatcher.ringTimer, 0);
        EXPECT_EQ(u.doorState, 1);
        actionDispatcher.holderOfItem37 = actionDispatcher.holderOfItem38 = nullptr;
    }
}

TEST_F(DeviceTest, TheFinalTeleportNeedsTheUniverseGamerAndThePlayersUnit) {
    ektTovrel gamer;
    // The pass without a gamer comes first and must change nothing, not even the spot flag, which
    // the successful teleport clears.
    for (const bool withGamer : {false, true}) {
        SCOPED_TRACE(withGamer);
        TovrelUnit& u = add(true);
        actionDispatcher.holderOfItem38 = &u;
        actionDispatcher.spot1Done = actionDispatcher.signDone = 1;
        Gamer = withGamer ? &gamer : nullptr;
        playerDeviceRequestB = 2;
        frames(1);
        EXPECT_EQ(u.doorState, withGamer ? DOOR_FINAL_EXIT : 1);
        EXPECT_EQ(u.doorTimer, withGamer ? 120 : 0);
        EXPECT_EQ(u.collisionsOn, withGamer ? 0 : 1);
        EXPECT_EQ(actionDispatcher.finalTeleport, withGamer ? 5 : 0);
        EXPECT_EQ(actionDispatcher.spot1Done, withGamer ? 0 : 1);
        EXPECT_EQ(count(), 0);
    }
    // The gamer is a local of this test, so the global must not keep pointing at it.
    Gamer = nullptr;
}

TEST_F(DeviceTest, TheOxygenBarShowsAndFadesAndTheRigIndicatorFollowsTheActiveRig) {
    fixtures::MemoryFrame frame(800, 600);
    ViewState::clipLeft = 0;
    ViewState::clipTop = 0;
    ViewState::clipRight = 800;
    ViewState::clipBottom = 600;
    add(true);
    ActionDispatcher& d = actionDispatcher;
    d.oxygenMaxShown = 100;
    d.oxygenShown = 50;
    d.draw_effect_bars();
    // (800 - 0 - 100) x 50 / 100 = 350 pixels ending 50 left of the right edge, rows 510 to 519.
    EXPECT_EQ(frame.at(400, 510), 228);
    EXPECT_EQ(frame.at(749, 519), 228);
    EXPECT_EQ(frame.at(399, 515), 0);
    EXPECT_EQ(frame.at(750, 515), 0);
    EXPECT_EQ(frame.at(500, 509), 0);
    EXPECT_EQ(frame.at(500, 520), 0);
    // Drawing turns the shown value negative and sets the timer. With no new value, the later
    // calls draw the bar from that timer until it has faded.
    EXPECT_EQ(d.oxygenShown, -50);
    EXPECT_EQ(d.oxygenBarTimer, 130);
    int shown = 0;
    for (int i = 0; i < 30; ++i) {
        // The pixel is wiped before each call, so only a bar drawn by that very call is counted.
        // The timer passes 130, 124 and so on down to 4, which makes 22 draws.
        frame.set(400, 510, 0);
        d.draw_effect_bars();
        shown += frame.at(400, 510) == 228;
    }
    EXPECT_EQ(shown, 22);  // 130 in steps of 6
    // Without an active rig the indicator reads 0 of 1, so its maximum is not 0.
    EXPECT_EQ(aciIndicators.rigCharge, 0);
    EXPECT_EQ(aciIndicators.rigMax, 1);
    StuffObject rig;
    rig.itemCode = 16;
    rig.charges = 7;
    d.activeItems[3] = &rig;
    d.draw_effect_bars();
    EXPECT_EQ(aciIndicators.rigCharge, 7);
    EXPECT_EQ(aciIndicators.rigMax, 1);  // no item type table: a full charge of 0
    d.activeItems[3] = nullptr;
}

}  // namespace

// The town animation layer: the scenes from the script, start-up, busy channels, random events, no_deactivate,
// sequences in channel queues, the shut-down, the event ring and the dialogue's commands.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fixtures/aci_panel_builder.h"
#include "fixtures/aci_scb_writer.h"
#include "fixtures/memory_frame.h"
#include "fixtures/ml3_writer.h"
#include "fixtures/tempdir.h"
#include "game/flow/game_rto.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_ml.h"
#include "interface/aci_operations.h"
#include "interface/aci_script.h"
#include "interface/interface_state.h"
#include "menus/iml_object.h"
#include "menus/iscreen_game.h"
#include "menus/menu_map_case.h"
#include "universe/ekt_items.h"
#include "universe/interface_lists.h"

namespace {

using fixtures::AciScbWriter;

// Gives every test empty object slots, a new layer and its own interface dispatcher. All of these
// are globals, so TearDown also resets the screen state and gameEndType, which would otherwise
// carry over into the next test.
class AnimationLayer : public ::testing::Test {
protected:
    void SetUp() override {
        iml_objects_free();
        iml_objects_reset();
        iML_Replace(true);
        aciCurrentDispatcher = new actIntDispatcher;
    }
    void TearDown() override {
        iml_objects_free();
        delete aciCurrentDispatcher;
        aciCurrentDispatcher = nullptr;
        iscreen_game_reset();
        gameEndType = 0;
    }
    iML_Dispatcher& d() { return *iMLDispatcher; }

    // A scene made current, with no objects yet.
    iML_DataSet& scene(int id = 1) {
        auto s = std::make_unique<iML_DataSet>();
        s->id = id;
        // The reference outlives the move, because only the pointer changes hands. The set goes to
        // the front of the list, which is also the order the script loader leaves.
        iML_DataSet& ref = *s;
        d().sets.insert(d().sets.begin(), std::move(s));
        d().select_set(id);
        return ref;
    }
    static iML_Data& object(iML_DataSet& s, int slot, int channel = 0) {
        auto o = std::make_unique<iML_Data>();
        o->id = slot;
        o->channel = channel;
        iML_Data& ref = *o;
        s.data.push_back(std::move(o));
        return ref;
    }
    // Makes an event that key_trap(key) can start. Further conditions, such as flags, rnd or
    // startup, are set by the tests on the returned reference.
    static iML_Event& event(iML_Data& o, int key, int channel = 0, int priority = 0, int activeTime = 1) {
        auto e = std::make_unique<iML_Event>();
        e->keys.push_back(key);
        e->channel = channel;
        e->priority = priority;
        e->activeTime = activeTime;
        iML_Event& ref = *e;
        o.events.push_back(std::move(e));
        return ref;
    }
    static bool active(const iML_Event& e) { return e.flags & ML_EV_ACTIVE; }
    // The layer running, past its start-up.
    void running() {
        d().start();
        // start() sets ML_STARTUP. With the flag cleared, quant() goes on with normal play at once
        // and a test need not step through the start-up phase first.
        d().flags &= ~ML_STARTUP;
    }
    // Reads the queue until it is empty, so a second call returns only what was sent since the
    // first.
    static std::vector<int> pendingInterfaceEvents() {
        std::vector<int> codes;
        while (aciEvent* e = aciEvents.get())
            codes.push_back(e->code);
        return codes;
    }
};

TEST_F(AnimationLayer, ALocationWithoutObjectsStartsTheDialogueAtOnce) {
    struct Case {
        bool withObject;
        std::vector<int> events;
    };
    // With no object to animate, start() itself sends interface event 41. With one object nothing
    // is sent yet, though the start-up phase is entered in both cases.
    for (const Case& c : {Case{false, {41}}, Case{true, {}}}) {
        aciEvents.clear();
        iML_Replace(true);
        iML_DataSet& s = scene();
        if (c.withObject)
            event(object(s, 3), 10);
        d().start();
        EXPECT_EQ(pendingInterfaceEvents(), c.events) << c.withObject;
        EXPECT_EQ(d().flags & (ML_STARTUP | ML_OFF), ML_STARTUP);
    }
}

TEST_F(AnimationLayer, ABusyChannelTakesANewEventOnlyOfEqualOrHigherPriority) {
    struct Case {
        int newPriority;
        bool starts;
    };
    // The running event has priority 2: a newcomer with 1 is turned away, while 2 (a tie) and 3
    // take over the channel.
    for (const Case& c : {Case{1, false}, Case{2, true}, Case{3, true}}) {
        iML_Replace(true);
        iML_DataSet& s = scene();
        iML_Event& busy = event(object(s, 1), 10, 4, 2, 20);
        iML_Event& other = event(object(s, 2), 11, 4, c.newPriority, 20);
        running();
        d().key_trap(10, 0);
        ASSERT_TRUE(active(busy));
        d().key_trap(11, 0);
        EXPECT_EQ(active(other), c.starts) << c.newPriority;
        EXPECT_EQ(active(busy), !c.starts) << c.newPriority;
        // The event pushed out is marked finished as well as inactive.
        EXPECT_EQ((busy.flags & ML_EV_FINISHED) != 0, c.starts) << c.newPriority;
    }
}

TEST_F(AnimationLayer, AnotherChannelIsNotDisturbed) {
    iML_DataSet& s = scene();
    // The priorities, 9 against 0, would keep the second event out if the two shared a channel. It
    // can start only because it is on channel 3 and not 4.
    iML_Event& busy = event(object(s, 1), 10, 4, 9, 20);
    iML_Event& other = event(object(s, 2), 11, 3, 0, 20);
    running();
    d().key_trap(10, 0);
    d().key_trap(11, 0);
    EXPECT_TRUE(active(busy));
    EXPECT_TRUE(active(other));
}

TEST_F(AnimationLayer, RandomEventsNeverFireWithRandomOff) {
    for (bool off : {true, false}) {
        iML_Replace(true);
        iML_DataSet& s = scene();
        iML_Data& o = object(s, 5);
        iML_Event& e = event(o, 12, 0, 0, 1);
        e.rnd = 1;  // a chance of one in one: it fires at the end of every countdown
        e.startupData = 2;
        running();
        // The code goes into the ring and is carried out by the first quant() below, so random
        // events are already off when that step is over.
        if (off)
            aciML_SendEvent(33, 5, 0);
        int starts = 0;
        for (int q = 0; q < 30; ++q) {
            // Counts changes from idle to active across one step. An event that ended and started
            // again within the same step would be missed, so the test below asks for more than 5
            // starts and not for an exact number.
            const bool before = active(e);
            d().quant();
            starts += !before && active(e) ? 1 : 0;
        }
        if (off)
            EXPECT_EQ(starts, 0);
        else
            EXPECT_GT(starts, 5);
        // Code 34 clears the flag again.
        aciML_SendEvent(34, 5, 0);
        // The ring is read inside quant(); without this step the flag would still be set.
        d().quant();
        EXPECT_EQ(o.flags & ML_RANDOM_OFF, 0);
    }
}

// Both events answer key 20 and both start at the first key, so sharing channel 0 does not make
// one push out the other. At the second key the first event is still running: it keeps its
// counter, and the search stops there, so the later event stays idle although it is free to start.
TEST_F(AnimationLayer, ANoDeactivateEventIsNotRestartedAndEndsTheSearchInItsObject) {
    iML_DataSet& s = scene();
    iML_Data& o = object(s, 1);
    iML_Event& kept = event(o, 20, 0, 0, 10);
    kept.flags |= ML_EV_NO_DEACTIVATE;
    iML_Event& later = event(o, 20, 0, 0, 1);
    running();
    d().key_trap(20, 0);
    ASSERT_TRUE(active(kept));
    ASSERT_TRUE(active(later));
    for (int q = 0; q < 3; ++q)
        d().quant();
    EXPECT_EQ(kept.counter, 3);
    EXPECT_FALSE(active(later));  // its one step is over
    d().key_trap(20, 0);
    EXPECT_EQ(kept.counter, 3);
    EXPECT_FALSE(active(later));
}

TEST_F(AnimationLayer, LockConditionsDecideWhetherAnEventStarts) {
    struct Case {
        int32_t flag;
        bool locked, starts;
    };
    for (const Case& c : {Case{ML_EV_IF_LOCKED, true, true}, Case{ML_EV_IF_LOCKED, false, false},
                          Case{ML_EV_IF_NOT_LOCKED, true, false}, Case{ML_EV_IF_NOT_LOCKED, false, true}}) {
        iML_Replace(true);
        // Locks belong to the object slots and not to the layer, so iML_Replace does not stand in
        // for this call. Slot 6, locked in the first case, has to be unlocked again for the
        // second.
        iml_objects_reset();
        iML_DataSet& s = scene();
        iML_Event& e = event(object(s, 6), 30);
        e.flags |= c.flag;
        running();
        if (c.locked)
            iml_object_lock(6);
        d().key_trap(30, 0);
        EXPECT_EQ(active(e), c.starts) << c.flag << " " << c.locked;
    }
}

// A sequence names its events by key. The keys 101, 100, 102 therefore queue b, a, c, whatever the
// order of the events in their object.
TEST_F(AnimationLayer, SequencesAreQueuedIntoAChannelAndPlayedInStepOrder) {
    iML_DataSet& s = scene();
    iML_Data& o = object(s, 1);
    iML_Event& a = event(o, 100, 2, 0, 2);
    iML_Event& b = event(o, 101, 2, 0, 2);
    iML_Event& c = event(o, 102, 2, 0, 2);
    auto seq = std::make_unique<iML_EventSeq>();
    seq->id = 7;
    seq->ids = {70};
    seq->values = {101, 100, 102};
    seq->modes = {0, 0, 0};
    seq->channel = 2;
    s.sequences.push_back(std::move(seq));
    running();
    // The first argument picks the queue, here channels[1]. It is separate from the channel number
    // 2 that the sequence and its events carry.
    aciML_SendEvent(26, 1, 70);  // found by a further id
    d().run_events();
    const iML_ChannelQueue& q = d().channels[1];
    ASSERT_EQ(q.count, 3);
    std::vector<const iML_Event*> order;
    // The queue is a ring: entry i lies at first + i, wrapped at iML_ChannelSize.
    for (int i = 0; i < q.count; ++i)
        order.push_back(q.table[(q.first + i) % iML_ChannelSize]);
    EXPECT_EQ(order, (std::vector<const iML_Event*>{&b, &a, &c}));
    // Each plays its three steps (0, 1, 2), then the next one starts.
    std::vector<const iML_Event*> played;
    // Three events of three steps need nine quants; twelve leave some room. An event is noted only
    // when it differs from the last one noted, so its later steps add nothing.
    for (int n = 0; n < 12; ++n) {
        d().quant();
        for (const iML_Event* e : {&a, &b, &c})
            if (active(*e) && (played.empty() || played.back() != e))
                played.push_back(e);
    }
    EXPECT_EQ(played, (std::vector<const iML_Event*>{&b, &a, &c}));
    EXPECT_EQ(q.count, 0);
}

// A sequence is queued whole or not at all: ten steps leave the queue empty instead of filling it
// with the first nine. An unknown id (9) also leaves it empty. Nine steps fit, and they may all
// name the same event.
TEST_F(AnimationLayer, ASequenceThatDoesNotFitOrIsMissingQueuesNothing) {
    iML_DataSet& s = scene();
    iML_Data& o = object(s, 1);
    event(o, 100);
    auto seq = std::make_unique<iML_EventSeq>();
    seq->id = 8;
    seq->values.assign(10, 100);
    seq->modes.assign(10, 0);
    s.sequences.push_back(std::move(seq));
    running();
    d().put_seq(0, 8);
    d().put_seq(0, 9);
    d().put_seq(5, 8);
    EXPECT_EQ(d().channels[0].count, 0);
    s.sequences.back()->values.assign(9, 100);
    s.sequences.back()->modes.assign(9, 0);
    d().put_seq(0, 8);
    EXPECT_EQ(d().channels[0].count, 9);
}

// The priorities 2 and 1 of the second sequence act twice. First they drop the waiting events 101
// (priority 2) and 100 (priority 1), which are marked finished. Then they skip the leading steps
// 103 (priority 2) and 104 (priority 1). Event 105 has priority 0, so it is the first step to be
// queued and the only entry left.
TEST_F(AnimationLayer, ANewSequenceDropsWaitingEventsOfItsPrioritiesAndSkipsItsLeadingStepsOfThem) {
    iML_DataSet& s = scene();
    iML_Data& o = object(s, 1);
    iML_Event& e100 = event(o, 100, 3, 1);
    iML_Event& e101 = event(o, 101, 3, 2);
    event(o, 103, 3, 2);
    event(o, 104, 3, 1);
    iML_Event& e105 = event(o, 105, 3, 0);
    // These two sequences are not part of the scene; put_seq also takes a sequence directly,
    // without looking up an id.
    iML_EventSeq first;
    first.values = {100, 101};
    first.modes = {0, 0};
    first.channel = 3;
    iML_EventSeq second;
    second.values = {103, 104, 105};
    second.modes = {0, 0, 0};
    second.channel = 3;
    second.priority[0] = 2;
    second.priority[1] = 1;
    running();
    d().put_seq(0, &first);
    // Both events have to be waiting here, or the check that they are dropped would prove nothing.
    ASSERT_EQ(d().channels[0].count, 2);
    d().put_seq(0, &second);
    EXPECT_EQ(d().channels[0].count, 1);
    EXPECT_EQ(d().channels[0].front(), &e105);
    EXPECT_TRUE(e100.flags & ML_EV_FINISHED);
    EXPECT_TRUE(e101.flags & ML_EV_FINISHED);
}

TEST_F(AnimationLayer, TheShutDownEndsThreeQuantsAfterTheObjectsStop) {
    menus_test::MenuMapCase map(menus_test::identityRamps(), fixtures::MenuMapRows(64, 40, 0));
    map.openAll();
    fixtures::MemoryFrame frame(800, 600);
    fixtures::TempDir dir;
    fixtures::Ml3Object ml3;
    ml3.frames = {fixtures::ml3AbsoluteFrame(10, 10, 4, 4, 60), fixtures::ml3AbsoluteFrame(10, 10, 4, 4, 70)};
    fixtures::writeMl3(dir.file("door.ml3"), ml3);
    struct Case {
        int shutdownTime;
        int stopBefore;  // the quant before which the object is stopped (0: it never runs)
        int endsAfter;   // the quant after which the layer is shut down
    };
    // The last three quants are the tail. Stopped before quant 20, the object lets the layer end
    // after 20, 21 and 22. With a shutdownTime of 5 it is never stopped within the loop, and the
    // layer ends after 5, 6 and 7 all the same. With no object running the end still comes only
    // after quant 12.
    for (const Case& c : {Case{100, 0, 12}, Case{100, 20, 22}, Case{5, 1000, 7}}) {
        iML_Replace(true);
        iML_DataSet& s = scene();
        iML_Data& o = object(s, 2);
        o.name = dir.file("door.ml3");
        event(o, 1);
        // Loads the objects by their names, so the name has to be set before this call.
        iML_LoadSet();
        d().shutdownTime = c.shutdownTime;
        running();
        if (c.stopBefore)
            iml_object_event(1, 2, 0);
        aciML_SendEvent(16, 0, 0);
        int endedAfter = 0;
        // The limit of 40 keeps a layer that never ends from hanging the test: endedAfter stays 0
        // and the comparison fails.
        for (int q = 1; q <= 40 && !endedAfter; ++q) {
            if (q == c.stopBefore)
                iml_object_event(6, 2, 0);
            d().quant();
            d().flush();
            if (d().flags & ML_SHUT_DOWN)
                endedAfter = q;
        }
        EXPECT_EQ(endedAfter, c.endsAfter) << c.shutdownTime << " " << c.stopBefore;
        // ML_SHUTDOWN and ML_SHUT_DOWN are two different flags. At the end the first is clear, and
        // the second is set together with ML_OFF.
        EXPECT_EQ(d().flags & (ML_SHUTDOWN | ML_SHUT_DOWN | ML_OFF), ML_SHUT_DOWN | ML_OFF);
        d().free_set();
    }
}

TEST_F(AnimationLayer, StartUpEventsRunAtTheirPhaseStepAndThePhaseEndsAtStartupTime) {
    iML_DataSet& s = scene();
    iML_Event& e = event(object(s, 1), 999, 0, 0, 1);
    // Without a key the event can be started only by the start-up phase.
    e.keys.clear();
    e.startup = 1;
    e.startupData = 3;
    d().startupTime = 5;
    // Not running(), which would clear ML_STARTUP and skip the phase under test.
    d().start();
    std::vector<int> startedAt;
    for (int q = 0; q < 8; ++q) {
        const bool before = active(e);
        d().quant();
        if (!before && active(e))
            startedAt.push_back(q);
    }
    // Phase steps count from 0, so a startupData of 3 means the fourth quant. The phase takes the
    // quants 0 to 4, and the remaining three (5, 6, 7) give the new count of 3.
    EXPECT_EQ(startedAt, (std::vector<int>{3}));
    EXPECT_EQ(d().flags & ML_STARTUP, 0);
    EXPECT_EQ(d().phaseCounter, 3);  // the phase ended after quant 5 and counting began again
}

// A command is sent when the event reaches its startTime and is carried out within the same quant,
// so its effect can be checked right after that step.
TEST_F(AnimationLayer, CommandsGoIntoTheRingAtTheirStepAndConditionsFinishTheEvent) {
    iML_DataSet& s = scene();
    iML_Data& o = object(s, 1);
    iML_Event& e = event(o, 40, 0, 0, 5);
    auto command = [&](int code, int a, int b, int at) {
        auto c = std::make_unique<iML_EvComm>();
        c->code = code;
        c->a = a;
        c->b = b;
        c->startTime = at;
        e.commands.push_back(std::move(c));
    };
    command(31, 0, 0, 1);   // the town sound flag at step 1
    command(18, 9, 0, 2);   // slot 9 locked: the event ends at step 2
    command(32, 0, 0, 3);   // never reached
    running();
    d().key_trap(40, 0);
    d().quant();  // step 0
    EXPECT_EQ(aciTownSoundFlag, 0);
    d().quant();  // step 1
    EXPECT_EQ(aciTownSoundFlag, 1);
    // The lock has to be in place before the quant of step 2, because the condition is tested when
    // that step is played.
    iml_object_lock(9);
    d().quant();  // step 2
    EXPECT_FALSE(active(e));
    EXPECT_TRUE(e.flags & ML_EV_FINISHED);
    // One more quant, in which step 3 would have come: the flag keeps its value because the
    // finished event sends no more commands.
    d().quant();
    EXPECT_EQ(aciTownSoundFlag, 1);
}

TEST_F(AnimationLayer, ASequenceEventWaitsOnItsStepUntilTheCommandIsDone) {
    iML_DataSet& s = scene();
    iML_Event& e = event(object(s, 1), 41, 0, 0, 5);
    e.flags |= ML_EV_SEQUENCE;
    auto c = std::make_unique<iML_EvComm>();
    c->code = 2;  // plays slot 4 (not loaded, so it never stops) and waits until it does not run
    c->a = 4;
    c->b = -1;
    c->startTime = 1;
    e.commands.push_back(std::move(c));
    running();
    d().key_trap(41, 0);
    // A free event counts one step per quant. This one reaches step 1, sends its command and stays
    // there, since slot 4 never reports that it has stopped.
    for (int q = 0; q < 5; ++q)
        d().quant();
    EXPECT_EQ(e.counter, 1);
    EXPECT_TRUE(active(e));
}

TEST_F(AnimationLayer, EventSlotArgumentsOutsideTheSlotsAreIgnored) {
    scene();
    running();
    // Nine codes with three slots each, and two more below, make 29 events. That is less than the
    // 50 the ring holds, so a single run_events() can take them all.
    for (int code : {11, 12, 14, 15, 1, 2, 6, 8, 24})
        for (int slot : {-1, 32, 1000})
            aciML_SendEvent(code, slot, 0);
    // Codes 5 and 3 are given the bad slot as their second argument, so that one needs its own
    // range check.
    aciML_SendEvent(5, 0, 40);
    aciML_SendEvent(3, 0, -7);
    d().run_events();
    for (int slot = 0; slot < IML_SLOTS; ++slot)
        EXPECT_EQ(iml_object_locked(slot), 0);
    // Ignored events are still taken out of the ring.
    EXPECT_EQ(d().pending_events(), 0);
}

TEST_F(AnimationLayer, EventsSixtyOneAndSixtyTwoSwitchTheLayerOffAndOn) {
    scene();
    running();
    // The interface events travel through the interface dispatcher, while codes 9 and 10 below do
    // the same switching through the layer's own ring.
    aciSendEvent(ACI_EVENT_ML_OFF);
    aciCurrentDispatcher->handle_events();
    EXPECT_TRUE(d().flags & ML_OFF);
    const int before = d().phaseCounter;
    d().quant();
    EXPECT_EQ(d().phaseCounter, before);  // off: the step does nothing
    aciSendEvent(ACI_EVENT_ML_ON);
    aciCurrentDispatcher->handle_events();
    EXPECT_FALSE(d().flags & ML_OFF);
    aciML_SendEvent(9, 0, 0);
    d().run_events();
    EXPECT_TRUE(d().flags & ML_OFF);
    aciML_SendEvent(10, 0, 0);
    // run_events() works with the layer off. If it did not, code 10 could never switch the layer
    // on again.
    d().run_events();
    EXPECT_FALSE(d().flags & ML_OFF);
}

TEST_F(AnimationLayer, TheDialoguesCommands) {
    struct Case {
        int code;
        std::vector<int> interfaceEvents;
        int layerEvents;
        int leave, endRequest, endType;
    };
    // Each row lists every effect, so a command that also did something else would fail. Command 1
    // sends interface event 43, 2 and 7 each put one event into the ring, 4 asks to leave the
    // screen, and 8 also asks for the end of the game with type 6. The unknown 99 does nothing.
    for (const Case& c : {Case{1, {43}, 0, 0, 0, 0}, Case{2, {}, 1, 0, 0, 0}, Case{4, {}, 0, 1, 0, 0},
                          Case{7, {}, 1, 0, 0, 0}, Case{8, {}, 0, 1, 1, 6}, Case{99, {}, 0, 0, 0, 0}}) {
        aciEvents.clear();
        d().clear_events();
        // The requests are globals that stay set, so the leave request of command 4 would show up
        // in the row for 7.
        iscreen_leave_request = iscreen_game_end_request = 0;
        gameEndType = 0;
        aciML_Command(c.code);
        EXPECT_EQ(pendingInterfaceEvents(), c.interfaceEvents) << c.code;
        EXPECT_EQ(d().pending_events(), c.layerEvents) << c.code;
        EXPECT_EQ(iscreen_leave_request, c.leave) << c.code;
        EXPECT_EQ(iscreen_game_end_request, c.endRequest) << c.code;
        EXPECT_EQ(gameEndType, c.endType) << c.code;
    }
}

TEST_F(AnimationLayer, AChangedTypeOfTheFirstPendingItemStartsKey7001InATown) {
    struct Case {
        bool town;
        int pendingCode;
        bool starts;
    };
    fixtures::MatrixSpec ms;
    ms.matrix = {"1"};
    aciCurrentDispatcher->curMatrix = fixtures::buildMatrix(ms);
    // Key 7001 needs both conditions: the ACI_TOWN flag, and a first pending item whose code is
    // the type being changed (5). The second row breaks the one, the third row the other.
    for (const Case& c : {Case{true, 5, true}, Case{true, 6, false}, Case{false, 5, false}}) {
        iML_Replace(true);
        iML_DataSet& s = scene();
        iML_Event& e = event(object(s, 1), 7001, 0, 0, 5);
        running();
        aciCurrentDispatcher->flags = c.town ? static_cast<uint32_t>(ACI_TOWN) : 0u;
        aciPendingItems = new ektActInt;
        aciPendingItems->code = c.pendingCode;
        aciChangeItems(5, -1);
        EXPECT_EQ(active(e), c.starts) << c.town << " " << c.pendingCode;
        // The list is global and each case makes a new one, so the old one is freed here before
        // its pointer is overwritten.
        ektFreeActIntList(aciPendingItems);
    }
}

TEST_F(AnimationLayer, TheFiftyFirstPendingEventIsFatal) {
    for (int i = 0; i < iML_EventRingSize; ++i)
        aciML_SendEvent(31, 0, 0);
    EXPECT_EQ(d().pending_events(), 50);
    // The exit happens in the child process of the death test, so the full ring of this process is
    // not changed by it.
    EXPECT_EXIT(aciML_SendEvent(31, 0, 0), ::testing::ExitedWithCode(1), "");
}

// ---- the scenes from the script ----

class AnimationScript : public ::testing::Test {
protected:
    // Frees what the load left behind, so that the next test starts without a script.
    void TearDown() override {
        aciFreeScript();
    }
};

TEST_F(AnimationScript, TheBlocksAreStoredWithEveryListNewestFirst) {
    // The calls follow the nesting of the script: an event stays open while its commands are
    // written, an object while its events are, and each close() ends the innermost open block.
    AciScbWriter w;
    w.startupTime(12).shutdownTime(30);
    w.mlDataSet().idNumber(1).speechChannel(2).speechLevel(3, 77);
    w.mlItem(68, 120, "piece_a.dat").mlItem(69, 128, "piece_b.dat");
    w.mlData().idNumber(4).nameText("gate.ml3").channel(1).frameCheck();
    w.mlEvent().startup(0).key(5).keyCode(6).rnd(8).channel(2).priority(3).activeTime(9).sequenceFlag().noDeactivate();
    w.mlEvComm().code(5, 1, 4).startTime(2).close();
    w.mlEvComm().code(11, 4, 0).close();
    w.close();
    w.mlEvent().startup(1).startupData(3).ifLocked().close();
    w.close();
    w.mlData().idNumber(7).close();
    w.mlEventSeq(50, 2).sequence({{5, 0}, {3, 1}}).channel(2).priority(4).idNumber(51).idNumber(52).close();
    w.close();
    w.mlDataSet().idNumber(2).close();
    w.end();
    ASSERT_TRUE(aciLoadScriptBytes("aci.scb", w.plainFile()));
    iML_Dispatcher& d = *iMLDispatcher;
    EXPECT_EQ(d.startupTime, 12);
    EXPECT_EQ(d.shutdownTime, 30);
    // The scene written last comes first, so scene 1 is at index 1. The same holds below for
    // items, objects, events, commands and keys.
    ASSERT_EQ(d.sets.size(), 2u);
    EXPECT_EQ(d.sets[0]->id, 2);
    iML_DataSet& s = *d.sets[1];
    EXPECT_EQ(s.id, 1);
    EXPECT_EQ(s.speechChannel, 2);
    EXPECT_EQ(s.speechLevel[3], 77);
    ASSERT_EQ(s.items.size(), 2u);
    EXPECT_EQ(s.items[0]->code, 69);
    EXPECT_EQ(s.items[1]->code, 68);
    EXPECT_EQ(s.items[1]->level, 120);
    EXPECT_EQ(s.items[1]->fname, "piece_a.dat");
    ASSERT_EQ(s.data.size(), 2u);
    EXPECT_EQ(s.data[0]->id, 7);
    iML_Data& gate = *s.data[1];
    EXPECT_EQ(gate.id, 4);
    EXPECT_EQ(gate.name, "gate.ml3");
    EXPECT_EQ(gate.channel, 1);
    EXPECT_EQ(gate.flags, ML_FRAME_CHECK);
    ASSERT_EQ(gate.events.size(), 2u);
    EXPECT_EQ(gate.events[0]->startup, 1);
    EXPECT_EQ(gate.events[0]->startupData, 3);
    EXPECT_EQ(gate.events[0]->flags, ML_EV_IF_LOCKED);
    EXPECT_EQ(gate.events[0]->activeTime, 1);
    const iML_Event& e = *gate.events[1];
    EXPECT_EQ(e.keys, (std::vector<int32_t>{6, 5}));
    EXPECT_EQ(e.rnd, 8);
    EXPECT_EQ(e.channel, 2);
    EXPECT_EQ(e.priority, 3);
    EXPECT_EQ(e.activeTime, 9);
    EXPECT_EQ(e.flags, ML_EV_SEQUENCE | ML_EV_NO_DEACTIVATE);
    ASSERT_EQ(e.commands.size(), 2u);
    EXPECT_EQ(e.commands[0]->code, 11);
    EXPECT_EQ(e.commands[1]->code, 5);
    EXPECT_EQ(e.commands[1]->a, 1);
    EXPECT_EQ(e.commands[1]->b, 4);
    EXPECT_EQ(e.commands[1]->startTime, 2);
    ASSERT_EQ(s.sequences.size(), 1u);
    const iML_EventSeq& q = *s.sequences[0];
    EXPECT_EQ(q.id, 50);
    // The steps of a sequence keep the order in which they were written, since that is the order
    // of play. The pairs {5, 0} and {3, 1} are split into two parallel lists, and only the further
    // ids are stored newest first.
    EXPECT_EQ(q.values, (std::vector<int32_t>{5, 3}));
    EXPECT_EQ(q.modes, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(q.channel, 2);
    // A single priority fills the first place; the second stays 0.
    EXPECT_EQ(q.priority[0], 4);
    EXPECT_EQ(q.priority[1], 0);
    EXPECT_EQ(q.ids, (std::vector<int32_t>{52, 51}));
    EXPECT_EQ(d.select_set(1), &s);
    EXPECT_EQ(d.select_set(3), nullptr);
}

TEST_F(AnimationScript, ABadSpeechLevelIndexStopsTheLoad) {
    AciScbWriter w;
    // Index 3 is accepted in the test above; 4 is the first one refused.
    w.mlDataSet().speechLevel(4, 1).close();
    w.end();
    const XLoadStatus s = aciLoadScriptBytes("aci.scb", w.plainFile());
    EXPECT_FALSE(s);
    // A failed load leaves no layer at all, so a caller has to check the status before it uses
    // iMLDispatcher.
    EXPECT_EQ(iMLDispatcher, nullptr);
}

}  // namespace

// The run-time object loop: switching, ends, pacing through a test clock, exit and per-pass functions.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "fixtures/child.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xrto.h"

namespace {

// Drives the run-time object loop with a fake clock and scripted objects, so pacing can be checked
// to the millisecond without real waiting. The loop reads the time, sleeps and presents through
// function pointers that the fixture sets to the fakes; a sleep and the cost of a Quant both move
// the shared clock. Objects and the present fake write to one list of events, which shows the
// order of a run. The fixture makes a new table before a test, because the table keeps pointers to
// objects on the test's stack.
int fakeNow = 0;
std::vector<int> delays;
// Fraction of a requested sleep that the fake clock really advances (100 = sleeps fully).
int sleepPercent = 100;
int pumps = 0;
int presents = 0;
std::vector<std::string> events;

int fakeTicks() { return fakeNow; }
// Rounds the slept time up, so at 50 percent 5 ms gives (250 + 99) / 100 = 3 and 1 ms gives 1.
// Rounded down, the last 1 ms would become 0 and the paced loop would never reach its period.
void fakeDelay(int ms) {
    delays.push_back(ms);
    fakeNow += (ms * sleepPercent + 99) / 100;
}
void countPump() { ++pumps; }
void countPresent() {
    ++presents;
    events.push_back("present");
}

// Replays a prepared list of results, which must not be empty: past the end the index falls back
// to size() - 1. The ratio is noted before the cost moves the clock, so it covers the time up to
// this call.
struct ScriptedObject : XRuntimeObject {
    std::vector<int> results;   // Quant results in order; the last one repeats
    int cost = 0;               // fake milliseconds each Quant takes
    size_t quants = 0;
    std::vector<double> ratios;
    int setTimerOnFirstQuant = -1;
    ScriptedObject(int id, int timer, std::vector<int> r) : XRuntimeObject(id, timer), results(std::move(r)) {}
    void Init(int prev) override { events.push_back("init" + std::to_string(ID) + "<" + std::to_string(prev)); }
    void Finit() override { events.push_back("finit" + std::to_string(ID)); }
    int Quant() override {
        events.push_back("quant" + std::to_string(ID));
        ratios.push_back(xtFrameRatio);
        if (quants == 0 && setTimerOnFirstQuant >= 0)
            Timer = setTimerOnFirstQuant;
        fakeNow += cost;
        int r = results[quants < results.size() ? quants : results.size() - 1];
        ++quants;
        return r;
    }
};

class RtoLoop : public ::testing::Test {
protected:
    void SetUp() override {
        fakeNow = 0;
        delays.clear();
        sleepPercent = 100;
        pumps = presents = 0;
        events.clear();
        xtTicksFunction = fakeTicks;
        xtDelayFunction = fakeDelay;
        xtPresentFunction = countPresent;
        // Added again for the next test, the same function under the same identifier gets no
        // second entry, so pumps rises by one a pass.
        xt_add_quant_function(countPump, 4242);
        rto_table_create(13);
    }
};

// A result of -1 ends the loop but does not cut the pass short: the third pass still pumps and
// presents. The first Init gets 0, as no object ran before it.
TEST_F(RtoLoop, MinusOneEndsAfterThePassHasPumpedAndPresented) {
    ScriptedObject a(5, 0, {0, 0, -1});
    rto_register(&a);
    xt_run_loop(5);
    EXPECT_EQ(a.quants, 3u);
    EXPECT_EQ(pumps, 3);
    EXPECT_EQ(presents, 3);
    std::vector<std::string> expected = {"init5<0", "quant5", "present", "quant5", "present",
                                         "quant5", "present", "finit5"};
    EXPECT_EQ(events, expected);
}

TEST_F(RtoLoop, SwitchRunsFinitBeforeInitWithThePreviousIdentifier) {
    ScriptedObject a(5, 0, {2});
    ScriptedObject b(2, 0, {-1});
    rto_register(&a);
    rto_register(&b);
    xt_run_loop(5);
    std::vector<std::string> expected = {"init5<0", "quant5", "present", "finit5",
                                         "init2<5", "quant2", "present", "finit2"};
    EXPECT_EQ(events, expected);
}

// Identifier 12 lies inside the table but has no object, so the loop ends normally, with Finit. An
// identifier outside the table is fatal instead.
TEST_F(RtoLoop, EmptySlotEndsTheLoopLikeMinusOne) {
    ScriptedObject a(5, 0, {12});
    rto_register(&a);
    xt_run_loop(5);
    EXPECT_EQ(a.quants, 1u);
    EXPECT_EQ(events.back(), "finit5");
}

TEST_F(RtoLoop, NothingRunsWhenTheFirstObjectIsMissing) {
    xt_run_loop(-1);
    xt_run_loop(7);  // empty slot
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(pumps, 0);
}

TEST_F(RtoLoop, IdentifierOutsideTheTableIsFatal) {
    ScriptedObject a(5, 0, {14});
    rto_register(&a);
    auto r = fixtures::runInChild([] { xt_run_loop(5); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: ZUrur system error... code:1 val:-1\nSubj:");
}

// A caller may pass -1 for no object and gets null, as for an empty slot. Zero, other negative
// values and numbers above the table size are fatal, and so is a missing table.
TEST_F(RtoLoop, RtoGetRules) {
    ScriptedObject a(3, 0, {-1});
    rto_register(&a);
    EXPECT_EQ(rto_get(-1), nullptr);
    EXPECT_EQ(rto_get(3), &a);
    EXPECT_EQ(rto_get(13), nullptr);
    for (int bad : {0, -2, 14}) {
        auto r = fixtures::runInChild([bad] { rto_get(bad); });
        EXPECT_EQ(r.exitCode, 1) << bad;
        EXPECT_EQ(r.log, "Abbort: ZUrur system error... code:1 val:-1\nSubj:") << bad;
    }
    auto r = fixtures::runInChild([] {
        xtRuntimeObjects = nullptr;
        rto_get(1);
    });
    EXPECT_EQ(r.log, "Abbort: ZUrur system error... code:1 val:-1\nSubj:");
}

TEST_F(RtoLoop, TableOfZeroHasThirtyTwoSlots) {
    rto_table_create(0);
    EXPECT_EQ(xtRuntimeObjects->count, 32);
    EXPECT_EQ(rto_get(32), nullptr);
}

// Quant without an override returns the identifier of the object registered next, or -1 for the
// last, so plain objects run in registration order.
TEST_F(RtoLoop, DefaultQuantFollowsTheRegistrationChain) {
    XRuntimeObject first(1), second(2);
    rto_register(&first);
    rto_register(&second);
    EXPECT_EQ(first.Quant(), 2);
    EXPECT_EQ(second.Quant(), -1);
}

// The period counts from the start of the previous Quant, not from its end: one starts at 50 and
// ends at 60, the next is due at 100, so the loop sleeps 40.
TEST_F(RtoLoop, PacedObjectSleepsTheRestOfItsPeriod) {
    ScriptedObject a(1, 50, {0, 0, 0, -1});
    a.cost = 10;
    rto_register(&a);
    xt_run_loop(1);
    // Init at 0: first pass sleeps 50, every later one 50 - 10.
    EXPECT_EQ(delays, (std::vector<int>{50, 40, 40, 40}));
    ASSERT_EQ(a.ratios.size(), 4u);
    for (double r : a.ratios)
        EXPECT_DOUBLE_EQ(r, 1.0);
}

// Quant starts at 50, 130 and 210. The period is already over when it returns, so the loop goes on
// at once and the ratio carries the delay.
TEST_F(RtoLoop, SlowQuantNeverSleepsAndStretchesTheFrameRatio) {
    ScriptedObject a(1, 50, {0, 0, -1});
    a.cost = 80;
    rto_register(&a);
    xt_run_loop(1);
    EXPECT_EQ(delays, (std::vector<int>{50}));  // only before the first Quant
    ASSERT_EQ(a.ratios.size(), 3u);
    EXPECT_DOUBLE_EQ(a.ratios[0], 1.0);
    EXPECT_DOUBLE_EQ(a.ratios[1], 1.6);  // (130 - 50) ms / 50 ms
    EXPECT_DOUBLE_EQ(a.ratios[2], 1.6);
}

TEST_F(RtoLoop, EarlyWakeRunsNoQuantButStillPumpsAndPresents) {
    sleepPercent = 50;
    ScriptedObject a(1, 40, {-1});
    rto_register(&a);
    xt_run_loop(1);
    // Each sleep comes back after half the time asked (rounded up): 40 asked, at 20; 20 asked, at 30;
    // 10 at 35; 5 at 38; 2 at 39; 1 at 40, which reaches the period: only the sixth pass runs Quant.
    EXPECT_EQ(delays, (std::vector<int>{40, 20, 10, 5, 2, 1}));
    EXPECT_EQ(pumps, 6);
    EXPECT_EQ(presents, 6);
    EXPECT_EQ(a.quants, 1u);
    ASSERT_EQ(a.ratios.size(), 1u);
    // The ratio is taken against a fixed 50 ms and not against the object's Timer: with a Timer of
    // 40 it is 0.8, not 1.
    EXPECT_DOUBLE_EQ(a.ratios[0], (40 / 1000.0) / 0.05);  // 40 ms since the end of Init
}

TEST_F(RtoLoop, TimerChangedInsideQuantTakesEffectOnTheNextPass) {
    ScriptedObject a(1, 0, {0, -1});
    a.setTimerOnFirstQuant = 500;
    rto_register(&a);
    xt_run_loop(1);
    EXPECT_EQ(delays, (std::vector<int>{500}));
    EXPECT_EQ(a.quants, 2u);
}

std::vector<int> exitOrder;
void exitA() { exitOrder.push_back(1); }
void exitB() { exitOrder.push_back(2); }
void exitC() { exitOrder.push_back(3); }

// The second entry for identifier 2 is refused and identifier 1 is marked done, which leaves 3 and
// then 2 in the backward run.
TEST(ExitFunctions, RunLastFirstUniqueByIdentifierSkippingDone) {
    auto r = fixtures::runInChild([] {
        xt_add_exit_function(exitA, 1);
        xt_add_exit_function(exitB, 2);
        xt_add_exit_function(exitC, 2);  // same identifier: ignored
        xt_add_exit_function(exitC, 3);
        xt_exit_function_done(1);
        xt_run_exit_functions();
        for (int v : exitOrder)
            std::printf("%d", v);
    });
    EXPECT_EQ(r.out, "32");
}

// The count is still 2 after the run: calling the exit functions does not take them out of the
// list.
TEST(ExitFunctions, RemoveUnlinksTheEntry) {
    auto r = fixtures::runInChild([] {
        xt_add_exit_function(exitA, 1);
        xt_add_exit_function(exitB, 2);
        xt_add_exit_function(exitC, 3);
        xt_remove_exit_function(2);
        xt_remove_exit_function(3);
        xt_add_exit_function(exitB, 4);
        xt_run_exit_functions();
        for (int v : exitOrder)
            std::printf("%d", v);
        std::printf(" %d", xtExitFunctions.count);
    });
    EXPECT_EQ(r.out, "21 2");
}

// The first entry's prev points at the last entry, not at null. A removal must keep this, so a
// single entry points back at itself, while an empty list has null at both ends. Identifier 1 is
// free again once removed, and the backward run prints its 1 before the 3.
TEST(ExitFunctions, RemovingTheFirstAndTheOnlyEntryKeepsTheListWhole) {
    auto r = fixtures::runInChild([] {
        xt_add_exit_function(exitA, 1);
        xt_add_exit_function(exitB, 2);
        xt_remove_exit_function(1);  // the first of two
        std::printf("%d %d ", xtExitFunctions.count, xtExitFunctions.first->prev == xtExitFunctions.last);
        xt_remove_exit_function(2);  // the only one
        std::printf("%d %d ", xtExitFunctions.count, xtExitFunctions.first == nullptr && xtExitFunctions.last == nullptr);
        xt_remove_exit_function(9);  // unknown: nothing changes
        xt_add_exit_function(exitC, 3);
        xt_add_exit_function(exitA, 1);
        xt_run_exit_functions();
        for (int v : exitOrder)
            std::printf("%d", v);
    });
    EXPECT_EQ(r.out, "1 1 0 1 13");
}

// These run in registration order, unlike the exit functions, and stay registered from one pump to
// the next.
TEST(QuantFunctions, RunFirstToLastAtEveryPump) {
    auto r = fixtures::runInChild([] {
        xt_add_quant_function(exitA, 1);
        xt_add_quant_function(exitB, 2);
        xt_add_quant_function(exitB, 2);
        xt_event_pump();
        xt_event_pump();
        for (int v : exitOrder)
            std::printf("%d", v);
    });
    EXPECT_EQ(r.out, "1212");
}

TEST(RuntimeObject, DefaultInitPrintsThePreviousIdentifier) {
    auto r = fixtures::runInChild([] {
        XRuntimeObject o(1);
        o.Init(7);
    });
    EXPECT_EQ(r.out, "Init pure virtual XRuntimeObject pID:7\n");
}

}  // namespace

TEST(Quit, PrintsExitAndEndsWithZero) {
    auto r = fixtures::runInChild([] {
        xt_quit();
        std::printf("not reached");
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Exit!\n");
}

// The table of 13 holds identifiers 1 to 13: the highest one registers in the last slot, is found and runs;
// the next one is refused.
TEST_F(RtoLoop, HighestIdentifierOfTheTableRegistersAndRuns) {
    // An identifier is stored one slot below its number, so 13 takes table[12].
    ScriptedObject top(13, 0, {-1});
    rto_register(&top);
    EXPECT_EQ(xtRuntimeObjects->table[12], &top);
    EXPECT_EQ(rto_get(13), &top);
    EXPECT_EQ(xtRuntimeObjects->last, &top);
    xt_run_loop(13);
    EXPECT_EQ(events, (std::vector<std::string>{"init13<0", "quant13", "present", "finit13"}));
    auto r = fixtures::runInChild([] {
        ScriptedObject past(14, 0, {-1});
        rto_register(&past);
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: ZUrur system error... code:1 val:-1\nSubj:");
}

// A key tapped (down and up) between two frames: the next frame sees it pressed, the one after does not; a key
// never pressed is never seen. So in the unpaced loop and in the paced one (a frame every 50 ms).
namespace {
// Reads the key before making the tap, so the first frame sees 0. Both events are pumped before
// the second Quant, when the key is already up again; the 1 seen there comes from a remembered
// press, not from the key's current state.
struct TapReader : XRuntimeObject {
    std::vector<int> seen, other;
    explicit TapReader(int timer) : XRuntimeObject(6, timer) {}
    int Quant() override {
        seen.push_back(xt_key_pressed_since_frame(SDL_SCANCODE_UP));
        other.push_back(xt_key_pressed_since_frame(SDL_SCANCODE_DOWN));
        if (seen.size() == 1) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.keysym.scancode = SDL_SCANCODE_UP;
            SDL_PushEvent(&e);
            e.type = SDL_KEYUP;
            SDL_PushEvent(&e);
        }
        return seen.size() < 4 ? 0 : -1;
    }
};
}  // namespace

TEST_F(RtoLoop, AKeyTappedBetweenTwoFramesIsSeenPressedByTheNextFrameOnly) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    for (const int timer : {0, 50}) {
        SCOPED_TRACE(timer);
        // A press remembered from the round before would show in the first frame. The table is
        // replaced too, because it still points at that round's destroyed object.
        xt_clear_key_presses();
        rto_table_create(13);
        TapReader a(timer);
        rto_register(&a);
        xt_run_loop(6);
        EXPECT_EQ(a.seen, (std::vector<int>{0, 1, 0, 0}));
        EXPECT_EQ(a.other, (std::vector<int>{0, 0, 0, 0}));
    }
    // Numbers just outside the scancode range, on either side, answer 0 and are not fatal.
    EXPECT_EQ(xt_key_pressed_since_frame(-1), 0);
    EXPECT_EQ(xt_key_pressed_since_frame(SDL_NUM_SCANCODES), 0);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

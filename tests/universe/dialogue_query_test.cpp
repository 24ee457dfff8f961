// The dialogue's conditions, commands and phrase variables over the test universe (the Gamer in Podish) and a
// small loaded dispatcher.
#include <cstdlib>
#include <cstring>
#include <functional>

#include "dialogue_fixture.h"
#include "fixtures/child.h"
#include "world/ai_message.h"
#include "interface/aci_trade.h"
#include "interface/aci_ml.h"
#include "units/shuffle_letters.h"
#include "units/units_state.h"
#include "universe/cycle_game.h"
#include "universe/diagen_query.h"
#include "universe/diagen_model.h"
#include "universe/ekt_values.h"
#include "visit_fixture.h"

namespace {

// The scripted draws repeat in a circle: {7, 8} gives 7, 8, 7, and an empty list gives 0. The
// position is drawCalls modulo the size, so a test that assigns new draws in mid-course must also
// set drawCalls to 0 to begin at the first value.
std::vector<int> draws;
int drawCalls = 0;
int scriptedRandom() {
    const int v = draws.empty() ? 0 : draws[static_cast<size_t>(drawCalls) % draws.size()];
    ++drawCalls;
    return v;
}

// Keeps the numbers posted to the interface in their order, so a test can check both which
// commands were sent and when.
std::vector<int> interfaceCommands;
void recordCommand(int c) { interfaceCommands.push_back(c); }

// "T" and "F" in the condition tables: an atom that is true and one that is false (dgRubeecated is 0).
std::string expand(std::string text) {
    // Every capital T or F is replaced, even inside a word, so a condition naming ELR_TOTAL must
    // go to eval directly and not through here.
    std::string out;
    for (char c : text) {
        if (c == 'T')
            out += "true";
        else if (c == 'F')
            out += "wasRubeecated == 1";
        else
            out += c;
    }
    return out;
}

// Runs the condition, command and phrase functions against the process-wide dialogue state. The
// dispatcher is a member, so visit counts or cycle names that a test changes in it are gone with
// that test; the globals are not, and clearDialogue has to reset them on both sides of each test.
class DialogueQueries : public VisitUniverse {
protected:
    DiagenDispatcher d;

    void SetUp() override {
        VisitUniverse::SetUp();
        dgLanguage = 0;
        ASSERT_TRUE(DialogueSet().load(d).ok());
        diagenDispatcher = &d;
        clearDialogue();
        // The script and its counters live at file scope and outlast a test, so they are emptied
        // before the two hooks are pointed at them.
        draws.clear();
        drawCalls = 0;
        interfaceCommands.clear();
        dgRandom = scriptedRandom;
        dgInterfaceCommand = recordCommand;
        gamerIn(escave("Podish"), true);
    }
    void TearDown() override {
        clearDialogue();
        VisitUniverse::TearDown();
    }
    // A dialogue global that a command can change belongs in this list, or its value leaks into
    // the next test. The values are also the starting points of the expected results: RaceWaitBase
    // 300 is what the elr_waiting_decrease checks count down from.
    static void clearDialogue() {
        eStatus = bStatus = zStatus = sStatus = 0;
        dgRandomArmed = dgCleared = dgRubeecated = dgLastChoice = dgEnterSStatus = dgEndedByCommand = dgSilent = 0;
        dgRoomCounter = 0;
        dgAborted = 0;
        furyLevel = 0;
        RaceWaitBase = 300;
        TownTransition.clear();
        aciCash = 0;
    }
    // Calls the evaluator below dgCell::evalQuery, so a DgFault reaches the test as an exception;
    // evalQuery would write the fatal record and end the process. The text is copied into a buffer
    // that is declared before the reader and so outlives it.
    static int eval(const std::string& condition) {
        std::string buffer = condition;
        dgFile f;
        f.openText(buffer.data(), static_cast<int>(buffer.size()));
        return dgEvalCondition(f);
    }
    // When nothing is thrown the message is "(none)", so a missing fault fails the comparison
    // instead of passing unnoticed. Exceptions of other types go through to the test framework.
    static DgFault fault(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const DgFault& f) {
            return f;
        }
        return {"(none)", "", false};
    }
    // Returns what dgRunCommandList returns, the number of "continue" commands carried out. The
    // cell needs a room because promotion takes the room's kind from it.
    int run(const std::string& commands) {
        std::string buffer = commands;
        dgFile f;
        f.openText(buffer.data(), static_cast<int>(buffer.size()));
        dgCell cell;
        cell.room = d.rooms[1].get();  // Birch, kind 1
        return dgRunCommandList(f, &cell);
    }
};

// AND does not bind tighter than OR: "T OR F AND F" is 1 after the OR and 0 after the AND, where
// the usual precedence would give 1. An atom without a joining word takes over the previous one,
// so in "F OR ( F ) T" the last T joins with OR and turns 0 into 1.
TEST_F(DialogueQueries, StrictlyLeftToRightWithGroupsAndInheritedJoins) {
    const struct {
        const char* condition;
        int want;
    } cases[] = {
        {"T", 1},
        {"F", 0},
        {"T OR F AND F", 0},            // (T or F) and F
        {"F AND F OR T", 1},            // (F and F) or T
        {"T F", 0},                     // adjacent atoms join with AND
        {"F OR F T", 1},                // T follows F directly and joins with OR
        {"T AND F T", 0},
        {"T AND ( F OR T ) OR F", 1},   // (T and (F or T)) or F
        {"T AND ( F OR F )", 0},
        {"( F OR F ) OR ( F T )", 0},
        {"( F ) OR ( T )", 1},
        {"F OR ( T )", 1},              // the chain's OR joins the group
        {"T ( F )", 0},                 // the chain's own AND joins the group
        {"( T ) F", 0},
        {"( F ) T", 0},                 // the group leaves the joining word AND
        {"F OR ( F ) T", 1},            // ... and OR after an OR
        {"tRuE AnD true oR F", 1},      // kinds and joining words without regard to case
        {"F AND OR T", 1},              // the last joining word counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(expand(c.condition)), c.want) << c.condition;
}

TEST_F(DialogueQueries, EveryAtomIsEvaluatedForItsSideEffects) {
    dgRandomArmed = 1;
    // A single scripted value comes back at every draw, so the second evaluation below also gets 5
    // and matches the remainder 2.
    draws = {5};
    // Decided after "true OR", yet the random atom draws: 5 mod 3 is 2, so it fires and disarms.
    EXPECT_EQ(eval("true OR singlerand 3 == 2"), 1);
    EXPECT_EQ(drawCalls, 1);
    EXPECT_EQ(dgRandomArmed, 0);
    // Two groups joined by AND: both are evaluated although the first is false.
    dgRandomArmed = 1;
    // Stopping at the false first group would leave the counter at 1 and the random atom armed;
    // the next two checks would catch that.
    EXPECT_EQ(eval("( wasRubeecated == 1 ) AND ( singlerand 3 == 2 )"), 0);
    EXPECT_EQ(drawCalls, 2);
    EXPECT_EQ(dgRandomArmed, 0);
}

// Groups do not nest, so a second '(' inside an open one is refused. A text that ends where an
// atom or an operand is due is a syntax error, but inside a group the missing ')' is reported
// instead. A text holding nothing but a note also fails, unlike a condition that was never opened,
// which counts as true.
TEST_F(DialogueQueries, SyntaxFaults) {
    const struct {
        const char* condition;
        const char* message;
    } cases[] = {
        {"T ( F ( T ) )", "Unexpected '('"},
        {"T )", "Unexpected ')'"},
        {"( T", "Expected ')' missing"},
        {"( T AND", "Expected ')' missing"},
        {"T AND", "dgFile syntax error"},
        {"/* only a note */", "dgFile syntax error"},
        {"data BEEBS >", "dgFile syntax error"},
        {"bstatus >> 0", "Wrong operation"},
        {"data BEEBS > $BEEBS", "Wrong ARG2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fault([&] { eval(expand(c.condition)); }).message, c.message) << c.condition;
    // These two faults carry the offending word as their subject, so it is checked along with the
    // message.
    const DgFault unknown = fault([] { eval("data MONEY > 0"); });
    EXPECT_EQ(unknown.message, "Unknown data");
    EXPECT_EQ(unknown.subject, "MONEY");
    const DgFault room = fault([] { eval("visitE Q > 0"); });
    EXPECT_EQ(room.message, "Room not found");
    EXPECT_EQ(room.subject, "Q");
}

TEST_F(DialogueQueries, AnUnknownKindIsFalseAndPrintsOneLine) {
    testing::internal::CaptureStdout();
    // The unknown word takes no operands with it: OR and true are still read as usual, which gives
    // 1.
    const int v = eval("nosuchkind OR true");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(v, 1);
    EXPECT_EQ(out, "Unknown query nosuchkind\n");
    // The output is captured a second time just to keep the line out of the test log; the capture
    // has to be ended even though its text is dropped.
    testing::internal::CaptureStdout();
    EXPECT_EQ(eval("nosuchkind"), 0);
    testing::internal::GetCapturedStdout();
}

TEST_F(DialogueQueries, Comparisons) {
    const struct {
        const char* op;
        int l, r, want;
    } cases[] = {{"==", 3, 3, 1}, {"==", 3, 4, 0}, {">", 4, 3, 1}, {">", 3, 3, 0}, {">=", 3, 3, 1},
                 {">=", 2, 3, 0}, {"<", 2, 3, 1}, {"<", 3, 3, 0}, {"<=", 3, 3, 1}, {"<=", 4, 3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(dgCompare(c.op, c.l, c.r), c.want) << c.l << c.op << c.r;
    // A single '=' is not taken as equality.
    EXPECT_EQ(fault([] { dgCompare("=", 1, 1); }).message, "Wrong operation");
}

TEST_F(DialogueQueries, DataNamesWithTheSwappedPairs) {
    // Data names must match exactly: other case or a trailing blank gives -1, whereas atom kinds
    // and joining words ignore case. The codes do not follow a plain listing order either, as with
    // PHLEGMA_DELIVERY at 72 and NYMBOS_DELIVERY at 71.
    const struct {
        const char* name;
        int code;
    } cases[] = {{"ELR_RESULT", 0},        {"ZYK_RATING", 11},      {"INV_ZEEX", 44},    {"BEEBS", 63},
                 {"LUCK", 64},             {"BOORAWCHICK_RETURN", 70}, {"PHLEGMA_DELIVERY", 72},
                 {"NYMBOS_DELIVERY", 71},  {"HEROIN_DELIVERY", 73}, {"PHLEGMA_BONUS", 80}, {"NYMBOS_BONUS", 79},
                 {"HEROIN_BONUS", 81},     {"LARVA_CYCLE", 86},     {"COGGED_WIDGET", 96}, {"beebs", -1},
                 {"BEEBS ", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(dgDataCode(c.name), c.code) << c.name;
}

TEST_F(DialogueQueries, DataAtomsOverTheUniverseValues) {
    // BEEBS reads the cash, so 1500 passes "> 1000" and fails the strict "> 1500". A '$' before
    // the right operand names another data value instead of a number: ELR_RESULT and the totals
    // are both 4, so >= holds and > does not.
    aciCash = 1500;
    words()[0] = 4;    // ELR_RESULT
    words()[1] = 4;    // ELR_TOTAL (and the other totals)
    LUCK = 30;
    CurrentCycle = 1;
    const struct {
        const char* condition;
        int want;
    } cases[] = {
        {"data BEEBS > 1000", 1},
        {"data BEEBS > 1500", 0},
        {"data ELR_RESULT >= $ELR_TOTAL", 1},
        {"data ELR_RESULT > $KER_TOTAL", 0},
        {"data LUCK == 30 AND data CYCLE == 1", 1},
        // Every cycle of Podish's bunch is live: from cycle 0 backwards the first is 0, from cycle 1 it is 1.
        {"data CYCLE == $PREV_CYCLE_2", 1},
        {"data CYCLE == $PREV_CYCLE_1", 0},
        {"cycle_exist 0 == 1", 1},
        {"cycle_exist 7 == 0", 1},
        {"passenger_arrival Q == 0", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.condition), c.want) << c.condition;
}

TEST_F(DialogueQueries, CountersVisitsAndFlags) {
    // Neighbouring counters get different values, so an atom that read the wrong one would fail:
    // sstatus is 4 and enter_sstatus 3.
    bStatus = 2, zStatus = 1, sStatus = 4, dgEnterSStatus = 3, dgLastChoice = 10;
    // visitE finds the room by its first letter and reads distinctVisits, so "Cx" still means
    // Cedar and compares 2 with 5. coming takes the full name and reads allVisits.
    d.rooms[2]->distinctVisits = 2;  // Cedar
    d.rooms[2]->allVisits = 5;
    const struct {
        const char* condition;
        int want;
    } cases[] = {
        {"bstatus == 2", 1},    {"zstatus > 1", 0},       {"sstatus >= 4", 1},   {"enter_sstatus == 3", 1},
        {"qcode == 10", 1},     {"qcode == 11", 0},       {"visitE C == 2", 1},  {"visitE Cx == 5", 0},
        {"coming Cedar == 5", 1}, {"wasRubeecated == 0", 1}, {"mp_game == 0", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.condition), c.want) << c.condition;
}

// The atom compares a draw modulo its first number with its second. A hit disarms it, and from
// then on it is false without regard to the numbers; a miss leaves it armed for another try.
TEST_F(DialogueQueries, SinglerandComesTrueOncePerVisit) {
    dgRandomArmed = 1;
    EXPECT_EQ(eval("singlerand 0 == 0"), 1);
    EXPECT_EQ(eval("singlerand 0 == 0"), 0);
    EXPECT_EQ(drawCalls, 0);  // m 0 draws nothing
    dgRandomArmed = 1;
    // The script starts at 7 because the modulus of 0 above used up no draw; had it drawn, 8 would
    // come first and both results would change places.
    draws = {7, 8};
    EXPECT_EQ(eval("singlerand 3 == 2"), 0);  // 7 mod 3 is 1: still armed
    EXPECT_EQ(dgRandomArmed, 1);
    EXPECT_EQ(eval("singlerand 3 == 2"), 1);  // 8 mod 3 is 2
    EXPECT_EQ(dgRandomArmed, 0);
}

// success takes the draw modulo 100 and is true below LUCK; fiasco takes it modulo 60 and is true
// from LUCK upwards. Thus 149 mod 100 and 109 mod 60 are both 49, and at a luck of 50 the
// remainders 50 to 59 make a fiasco.
TEST_F(DialogueQueries, SuccessAndFiascoDrawAgainstLuck) {
    LUCK = 50;
    const struct {
        int draw;
        const char* condition;
        int want;
    } cases[] = {
        {149, "success == 1", 1},  // 49 < 50
        {150, "success == 1", 0},  // 50
        {109, "fiasco == 1", 0},   // 49 < 50
        {110, "fiasco == 1", 1},   // 50 >= 50
    };
    for (const auto& c : cases) {
        draws = {c.draw};
        // The counter goes back to 0 so that the check below sees exactly one draw for each row.
        drawCalls = 0;
        EXPECT_EQ(eval(c.condition), c.want) << c.draw << " " << c.condition;
        EXPECT_EQ(drawCalls, 1);
    }
}

// zeroCash lowers the cash to 600 and leaves a smaller sum alone. A penalty stops at 0, so 700
// less 1000 leaves nothing and no debt. Gifts in one list add up: 3000 and 5000 make 8000.
TEST_F(DialogueQueries, CommandsOverCash) {
    const struct {
        const char* command;
        int before, after;
    } cases[] = {
        {"zeroCash", 400, 400},        {"zeroCash", 5000, 600},      {"penalty1000", 700, 0},
        {"penalty1000", 1500, 500},    {"penalty10000", 12000, 2000}, {"penalty10000", 9999, 0},
        {"elp_prize_gift", 100, 3100}, {"bbr_prize_gift", 100, 5100}, {"elp_prize_gift bbr_prize_gift", 0, 8000},
    };
    for (const auto& c : cases) {
        aciCash = c.before;
        run(c.command);
        EXPECT_EQ(aciCash, c.after) << c.command << " from " << c.before;
    }
    // On the road the change is told over the view: a gift as a gain, a fine as a loss; no change says nothing.
    const struct {
        const char* command;
        int before;
        const char* told;
    } notices[] = {{"elp_prize_gift", 100, "Cash +3000"}, {"penalty1000", 1500, "Cash -1000"}, {"zeroCash", 400, ""}};
    for (const auto& c : notices) {
        // With the queue emptied before the command, the tail can come only from this run, and a
        // null tail means that nothing was told.
        aiMessageQueue.clear();
        aciCash = c.before;
        run(c.command);
        const aiMessageEntry* told = aiMessageQueue.tail;
        EXPECT_EQ(told ? told->text : std::string(), c.told) << c.command;
    }
    // The queue is global and clearDialogue does not touch it, so the last notice is removed here.
    aiMessageQueue.clear();
}

TEST_F(DialogueQueries, CommandsOverRatingsAndStatus) {
    LUCK = 50;
    // Word positions and data codes are separate numberings: KER_RATING is word 3 but code 5,
    // PIP_RATING word 4 but code 8. The test writes by position and reads back by code. Both
    // ratings are cleared even though bStatus is already 0.
    words()[3] = 7, words()[4] = 8;  // KER_RATING, PIP_RATING
    run("bDegradation");             // bStatus 0: neither the status nor the luck changes
    EXPECT_EQ(bStatus, 0);
    EXPECT_EQ(LUCK, 50);
    EXPECT_EQ(ektDataValue(5), 0);
    EXPECT_EQ(ektDataValue(8), 0);
    run("bPromotion bPromotion ePromotion sPromotion");
    EXPECT_EQ(bStatus, 2);
    EXPECT_EQ(eStatus, 1);
    EXPECT_EQ(sStatus, 1);
    EXPECT_EQ(dgRoomCounter, 1);  // Birch's kind
    run("bDegradation");
    EXPECT_EQ(bStatus, 1);
    EXPECT_EQ(LUCK, 35);
    // bDegradation has just cleared the ratings again, so a nonzero value is put back to make the
    // next command's effect visible.
    words()[3] = 7;
    run("zeroKERrating");
    EXPECT_EQ(ektDataValue(5), 0);
    words()[4] = 9;
    run("zeroPIPrating");
    EXPECT_EQ(ektDataValue(8), 0);
    run("registerWeezyk");
    EXPECT_EQ(zStatus, 1);
    run("makeWeezyk");
    EXPECT_EQ(zStatus, 2);
    // The leading decrease proves the floor at 0: the level goes 0, 0, 1, 2, 1. Without the floor
    // it would go -1, 0, 1, 0 and end at 0.
    run("fury_level_decrease fury_level_increase fury_level_increase fury_level_decrease");
    EXPECT_EQ(furyLevel, 1);
    // Each step keeps five sixths of the current value, rounded down: 300 gives 250, and 250 gives
    // 208 from 208.3. A fixed step of 50 would give 200 the second time.
    run("elr_waiting_decrease");
    EXPECT_EQ(RaceWaitBase, 250);
    run("elr_waiting_decrease");
    EXPECT_EQ(RaceWaitBase, 208);
    run("transition2B");
    EXPECT_EQ(TownTransition, "B-Zone");
    run("transition2V");
    EXPECT_EQ(TownTransition, "VigBoo");
    d.rooms[8]->allVisits = 6;  // Oak
    run("comingOzero");
    EXPECT_EQ(d.rooms[8]->allVisits, 0);
    // These are two commands in one list, each with its own flag; the second flag is the one the
    // wasRubeecated atom reads.
    run("clear Rubeecation");
    EXPECT_EQ(dgCleared, 1);
    EXPECT_EQ(dgRubeecated, 1);
}

TEST_F(DialogueQueries, InterfaceCommandsAndContinues) {
    // The posted numbers keep the order of the command words, and with no "continue" in the list
    // the result is 0.
    EXPECT_EQ(run("block unblock expropriation LampassoTHE_END change2raffa acceptRubbox addRubbox"), 0);
    EXPECT_EQ(interfaceCommands, (std::vector<int>{5, 12, 10, 8, 9, 11, 16}));
    EXPECT_EQ(dgEndedByCommand, 0);
    interfaceCommands.clear();
    // The list runs on after quit: the later continue is still counted and abort still posts its
    // 15. Outside a silent pass abort does not set dgAborted.
    EXPECT_EQ(run("continue quit continue abort"), 2);
    EXPECT_EQ(interfaceCommands, (std::vector<int>{4, 15}));
    EXPECT_EQ(dgEndedByCommand, 1);
    EXPECT_EQ(dgAborted, 0);
}

// In a silent pass commands are still read but have no effect, and even "continue" is not counted.
// Abort sets dgAborted here and posts nothing to the interface. An unknown word stays a fault, so
// a bad list is found in this pass too.
TEST_F(DialogueQueries, ASilentPassRunsOnlyAbort) {
    dgSilent = 1;
    aciCash = 5000;
    EXPECT_EQ(run("continue zeroCash bPromotion quit abort"), 0);
    EXPECT_EQ(aciCash, 5000);
    EXPECT_EQ(bStatus, 0);
    EXPECT_TRUE(interfaceCommands.empty());
    EXPECT_EQ(dgEndedByCommand, 0);
    EXPECT_EQ(dgAborted, 1);
    const DgFault f = fault([this] { run("abort nonsense"); });
    EXPECT_EQ(f.message, "Unknown CMD");
    EXPECT_EQ(f.subject, "nonsense");
}

TEST_F(DialogueQueries, PhraseVariables) {
    // CIRT_DELIVERY sums the second values of the cycles of Podish's bunch.
    ektBunch* b = escave("Podish")->bunch;
    // The other cycles are set to 0 so that the sum is exactly 7, whatever the universe put there.
    for (int i = 0; i < b->cycleCount; ++i)
        b->cycles[i].value2 = i == 0 ? 7 : 0;
    const struct {
        const char* text;
        const char* want;
    } cases[] = {
        {"You brought $(Cirt Delivery) cirts.", "You brought 7 cirts."},
        {"Ask $(Nobody Here) and $(Cirt Delivery).", "Ask Nobody Here and 7."},
        {"No variables at all.", "No variables at all."},
        {"$(Cirt Delivery)$(Cirt Delivery)", "77"},
    };
    // An unknown variable name is no fault: the text between the parentheses is printed as it
    // stands, as with "Nobody Here".
    for (const auto& c : cases)
        EXPECT_STREQ(dgExpandPhrase(c.text, 0), c.want) << c.text;
    // With 1 as the second argument the phrase is copied unexpanded, so even a bare "$x" passes,
    // which the next loop shows to be a fault when variables are expanded.
    EXPECT_STREQ(dgExpandPhrase("Raw $(Cirt Delivery) $x", 1), "Raw $(Cirt Delivery) $x");
    for (const char* bad : {"Pay $5 now.", "Open $(Cirt Delivery", "End $"})
        EXPECT_EQ(fault([bad] { dgExpandPhrase(bad, 0); }).message, "Wrong VarPhrase format") << bad;
    // A phrase that does not fit the 1311-byte buffer with its terminator.
    const std::string fits(1310, 'a'), tooLong(1311, 'a');
    EXPECT_EQ(std::strlen(dgExpandPhrase(fits.c_str(), 0)), 1310u);
    // The length limit also holds for an unexpanded copy.
    EXPECT_EQ(fault([&] { dgExpandPhrase(tooLong.c_str(), 1); }).message, "Too long VarPhrase");
}

TEST_F(DialogueQueries, LarvaCycleNamesAndWorldNames) {
    // The name is picked by language, room kind and cycle, in that order: kind 1 and cycle 2 give
    // "c12", and "c21" would mean that the last two were swapped.
    words()[59] = 2;  // LARVA_CYCLE
    d.currentRoom = d.rooms[1].get();  // kind 1
    EXPECT_STREQ(dgExpandPhrase("$(Cycle Name of Locked Larva)", 0), "c12");
    dgLanguage = 1;
    EXPECT_STREQ(dgExpandPhrase("$(Cycle Name of Locked Larva)", 0), "Cycle 12");
    // A cycle of -1, a kind outside the table and a missing current room all give an empty value,
    // not a fault. The brackets show that the text around it survives.
    words()[59] = -1;
    EXPECT_STREQ(dgExpandPhrase("[$(Cycle Name of Locked Larva)]", 0), "[]");
    // The cycle is valid again, so the empty result for the next room comes from its kind alone.
    words()[59] = 0;
    d.currentRoom = d.rooms[3].get();  // kind 3: outside the table
    EXPECT_STREQ(dgExpandPhrase("[$(Cycle Name of Locked Larva)]", 0), "[]");
    d.currentRoom = nullptr;
    EXPECT_STREQ(dgExpandPhrase("[$(Cycle Name of Locked Larva)]", 0), "[]");

    // World names: a room's key first, then the six names.
    dgLanguage = 0;
    // In language 0 the key itself is the name; language 1 gives the world's text. The lookup goes
    // by key, so the displayed name "Land 4" is refused, as are a key in other case, an empty one
    // and a null one.
    EXPECT_STREQ(d.worldNameOrFail("W3"), "W3");
    EXPECT_STREQ(d.worldNameOrFail("X4"), "X4");
    dgLanguage = 1;
    EXPECT_STREQ(d.worldNameOrFail("W3"), "World 3");
    EXPECT_STREQ(d.worldNameOrFail("X4"), "Land 4");
    for (const char* key : {"Land 4", "w3", ""})
        EXPECT_EQ(fault([&] { d.worldNameOrFail(key); }).message, "dgWorldName not found") << key;
    EXPECT_EQ(fault([&] { d.worldNameOrFail(nullptr); }).message, "dgWorldName not found");
    // The larva's world of a Gamer without a world (no dolly): no key.
    Gamer = nullptr;
    EXPECT_EQ(fault([] { dgExpandPhrase("$(World of Larva0)", 0); }).message, "dgWorldName not found");
}

TEST_F(DialogueQueries, ASecretCodeValueAndATooLongValue) {
    // The NUL inside the array ends the code after seven letters, so the rest must not show up in
    // the phrase.
    char letters[14] = "ABCDEFK\0LMNOP";
    char* savedLetters = shuffledLetters;
    shuffledLetters = letters;
    EXPECT_STREQ(dgExpandPhrase("Code: $(Boozeena Secret Code).", 0), "Code: ABCDEFK.");
    // The array is local to this test, so the global pointer has to be put back before it goes out
    // of scope.
    shuffledLetters = savedLetters;
    // A value as long as the variable's name (26 bytes) is refused; one byte shorter is taken.
    words()[59] = 0;
    // Kind 0 with cycle 0 in language 0 selects cycleNames[0][0][0], the name that is stretched
    // below.
    d.currentRoom = d.rooms[0].get();
    d.cycleNames[0][0][0] = std::string(26, 'n');
    EXPECT_EQ(fault([] { dgExpandPhrase("$(Cycle Name of Locked Larva)", 0); }).message, "Too long VarPhrase");
    d.cycleNames[0][0][0] = std::string(25, 'n');
    EXPECT_EQ(std::string(dgExpandPhrase("<$(Cycle Name of Locked Larva)>", 0)), "<" + std::string(25, 'n') + ">");
}

// The two fatal calls run in child processes because they end the process with exit code 1. A
// fault without a subject leaves the record ending right after "Subj:", while one with a subject
// adds the word and a line break.
TEST(DialogueFatal, TheEntryPointsWriteTheFatalRecord) {
    const fixtures::ChildResult r = fixtures::runInChild([] {
        std::string text = "true )";
        dgCell cell;
        cell.condition.openText(text.data(), static_cast<int>(text.size()));
        cell.evalQuery();
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: Unexpected ')' code:1 val:-1\nSubj:");
    const fixtures::ChildResult c = fixtures::runInChild([] {
        std::string text = "quit oops";
        dgCell cell;
        // The argument 0 selects the end commands, so the faulty list is placed there.
        cell.endCommands.openText(text.data(), static_cast<int>(text.size()));
        cell.runCommands(0);
    });
    EXPECT_EQ(c.exitCode, 1);
    EXPECT_EQ(c.log, "Abbort: Unknown CMD code:1 val:-1\nSubj:oops\n");
    // This cell's readers were never opened. The calls run in the test process itself, so a fatal
    // exit here would end the whole test program.
    dgCell none;
    EXPECT_EQ(none.evalQuery(), 1);  // an absent condition is true
    EXPECT_EQ(none.runCommands(1), 0);
}

}  // namespace

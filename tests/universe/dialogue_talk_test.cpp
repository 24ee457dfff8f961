// The talk in a room: visits, the nothing-to-say test, the firing scan with its states and commands, the clear
// command, graded answers, choice tables, leaving a room, the silent pass, the special and inventory texts.
#include "dialogue_talk_fixture.h"

namespace {

// Drives a dispatcher through short conversations in hand-built rooms and compares the texts, cell
// states, visit counts and interface commands that come out. The usual path is to build a set,
// load it, enter a room, draw phrases or ask subjects, and leave. Cell commands and conditions
// work on global counters and flags, which the base fixture resets around a test but which loading
// a new dispatcher does not. A test that loops over cases therefore carries those globals from one
// case to the next unless it clears them itself.
class DialogueTalk : public DialogueTalkBase {};

// A visit is distinct only when the room left just before was another one, or there was none.
// Amber, Birch, Amber gives 2 distinct of 2, while Birch and then Amber three times gives 1
// distinct of 3.
TEST_F(DialogueTalk, VisitsCountDistinctAndAll) {
    const struct {
        std::vector<const char*> rooms;
        int distinct, all;  // of Amber afterwards
    } cases[] = {
        {{"Amber"}, 1, 1},
        {{"Amber", "Amber"}, 1, 2},
        {{"Amber", "Birch", "Amber"}, 2, 2},
        {{"Birch", "Amber", "Amber", "Amber"}, 1, 3},
    };
    for (const auto& c : cases) {
        // The visit counts live in the dispatcher's rooms, so a new dispatcher per case starts
        // them from zero.
        load(DialogueSet());
        for (const char* r : c.rooms) {
            d->enterRoom(r);
            d->leaveRoom();
        }
        EXPECT_EQ(room("Amber").distinctVisits, c.distinct) << c.rooms.size();
        EXPECT_EQ(room("Amber").allVisits, c.all) << c.rooms.size();
    }
}

TEST_F(DialogueTalk, ALoadedGameCountsNoVisitAndKeepsItsFlags) {
    load(DialogueSet());
    // The flag makes the next entry a resumption of a saved visit. That entry uses the flag up, so
    // the second one below counts and resets as usual.
    dgLoading = 1;
    dgCleared = 1;
    dgRandomArmed = 0;
    sStatus = 4;
    d->enterRoom("Amber");
    EXPECT_EQ(room("Amber").allVisits, 0);
    EXPECT_EQ(dgCleared, 1);
    EXPECT_EQ(dgRandomArmed, 0);
    EXPECT_EQ(dgLoading, 0);
    // The value of sStatus at entry is noted even when the entry counts as no visit.
    EXPECT_EQ(dgEnterSStatus, 4);
    d->enterRoom("Amber");
    EXPECT_EQ(room("Amber").allVisits, 1);
    EXPECT_EQ(dgCleared, 0);
    EXPECT_EQ(dgRandomArmed, 1);
}

TEST_F(DialogueTalk, NothingToSayStartsTheTalkEnded) {
    // The molecule named empty has a text of its own, yet "Nothing." is expected nowhere: a cell
    // of that name, in either letter case, counts as having nothing to say.
    const std::vector<std::string> text = {"[Hello]", "Hi.", "[empty]", "Nothing.", "[Empty Molecule]", "Silence."};
    const struct {
        const char* what;
        std::vector<std::vector<std::string>> cells;
        int ended;
        std::vector<std::string> phrases;
    } cases[] = {
        {"only empty cells", {cellWith(0, 0, "empty", 0, 0), cellWith(1, 0, "EMPTY", 0, 0)}, 1, {"Silence."}},
        {"false conditions", {cellWith(0, 0, "Hello", 0, 0, "wasRubeecated == 1"), cellWith(1, 0, "Hello", 0, 0, "bstatus > 0")}, 1, {"Silence."}},
        {"a missing molecule", {cellWith(0, 0, "Ghost", 0, 0), cellWith(1, 0, "empty", 0, 0)}, 1, {"Silence."}},
        {"one true cell", {cellWith(0, 0, "empty", 0, 0), cellWith(1, 0, "Hello", 0, 0, "true")}, 0, {"Hi.", "Silence."}},
        {"a missing molecule before a true cell", {cellWith(0, 0, "Ghost", 0, 0), cellWith(1, 0, "Hello", 0, 0)}, 0, {"Hi.", "Silence."}},
    };
    for (const auto& c : cases) {
        DialogueSet set;
        setRoom(set, "Amber", text, gridEntry(2, 1, c.cells));
        load(set);
        d->enterRoom("Amber");
        // Entering already decides whether anything can be said, before a phrase is asked for. The
        // dispatcher's member and the global flag must agree.
        EXPECT_EQ(d->talkEnded, c.ended) << c.what;
        EXPECT_EQ(diagenTalkEnded, c.ended) << c.what;
        // A talk that starts ended still gives the Empty Molecule text on the first call. With a
        // true cell the same text comes last, after "Hi.". A cell whose molecule has no text is
        // passed over and does not stop the scan.
        EXPECT_EQ(talk(), c.phrases) << c.what;
        EXPECT_EQ(diagenTalkEnded, 1) << c.what;
    }
}

TEST_F(DialogueTalk, CellsFireInRowMajorOrderWithTheirCommandsAndStates) {
    // (0,0) A starts the talk; (1,0) B needs bstatus 1, which A's end commands give; (0,1) C and (1,1) D are
    // opened by the start cell's spread (pass 0) and fire row by row.
    DialogueSet set;
    // The letter after the colon sets dgMood when the molecule speaks: G gives 1 and B gives 2, as
    // checked below.
    setRoom(set, "Amber", {"[A:G]", "A one.", "A two.", "[B:B]", "B one.", "[C]", "C one.", "[D]", "D one.",
                           "[Empty Molecule]", "Done."},
            gridEntry(2, 2, {cellWith(0, 0, "A", 0, 0, " ", "bPromotion", "ePromotion"),
                             cellWith(1, 0, "B", 1, 0, "bstatus == 1"), cellWith(0, 1, "C", 0, 0),
                             cellWith(1, 1, "D", 1, 0)}));
    load(set);
    d->enterRoom("Amber");
    dgRoom& r = room("Amber");
    EXPECT_EQ(str(d->nextPhrase()), "A one.");
    EXPECT_EQ(dgMood, 1);
    EXPECT_EQ(eStatus, 1);  // the start commands ran as it fired
    EXPECT_EQ(bStatus, 0);
    // States are listed row by row. D is two steps from the start but already open, because a pass
    // of 0 lets the opening run on through C. B is open too, though its condition is still false:
    // being open and being true are separate.
    EXPECT_EQ(r.state, (std::vector<uint8_t>{DG_FIRED, DG_OPEN, DG_OPEN, DG_OPEN}));
    // While A has phrases left no scan takes place, so its end commands wait for the call that
    // finds it told out.
    EXPECT_EQ(str(d->nextPhrase()), "A two.");
    EXPECT_EQ(bStatus, 0);
    EXPECT_EQ(str(d->nextPhrase()), "B one.");  // A told out: its end commands, then the scan
    EXPECT_EQ(bStatus, 1);
    EXPECT_EQ(dgMood, 2);
    EXPECT_EQ(str(d->nextPhrase()), "C one.");
    EXPECT_EQ(str(d->nextPhrase()), "D one.");
    EXPECT_EQ(str(d->nextPhrase()), "Done.");
    EXPECT_EQ(d->talkEnded, 1);
    // Told cells stay at DG_FIRED even after the talk has ended; they are settled only on leaving
    // the room.
    EXPECT_EQ(r.state, (std::vector<uint8_t>{DG_FIRED, DG_FIRED, DG_FIRED, DG_FIRED}));
}

TEST_F(DialogueTalk, ContinueOpensTheNeighboursOfTheFiringCell) {
    // (0,0) start opens (1,0) only (pass 1); B at (1,0) opens C at (2,0) with a continue command.
    for (const char* start : {"continue", " "}) {
        DialogueSet set;
        setRoom(set, "Amber", {"[A]", "A.", "[B]", "B.", "[C]", "C.", "[Empty Molecule]", "Done."},
                gridEntry(3, 1, {cellWith(0, 0, "A", 1, 0), cellWith(1, 0, "B", 1, 0, " ", " ", start),
                                 cellWith(2, 0, "C", 1, 0)}));
        load(set);
        d->enterRoom("Amber");
        const std::vector<std::string> expected =
            std::string(start) == "continue" ? std::vector<std::string>{"A.", "B.", "C.", "Done."}
                                             : std::vector<std::string>{"A.", "B.", "Done."};
        EXPECT_EQ(talk(), expected) << start;
    }
}

TEST_F(DialogueTalk, ClearEndsTheTalkWithAnEmptyTextOnceTheMoleculeIsToldOut) {
    DialogueSet set;
    setRoom(set, "Amber", {"[A]", "A one.", "A two.", "[B]", "B.", "[Empty Molecule]", "Done."},
            gridEntry(2, 1, {cellWith(0, 0, "A", 0, 0, " ", " ", "clear"), cellWith(1, 0, "B", 0, 0)}));
    load(set);
    d->enterRoom("Amber");
    // The command runs as A fires, yet both phrases of A are still told. The closing text is then
    // an empty string, neither null nor "Done.".
    EXPECT_EQ(talk(), (std::vector<std::string>{"A one.", "A two.", ""}));
    EXPECT_EQ(dgCleared, 1);
    EXPECT_EQ(room("Amber").state[1], DG_READY);  // true, but no cell fires after the clear
}

TEST_F(DialogueTalk, ACommandThatEndsTheTalkGivesNoText) {
    for (const char* cmd : {"quit", "abort"}) {
        DialogueSet set;
        setRoom(set, "Amber", {"[A]", "A.", "[Empty Molecule]", "Done."},
                gridEntry(1, 1, {cellWith(0, 0, "A", 0, 0, " ", " ", cmd)}));
        load(set);
        // The record of commands is emptied only once per test by the fixture, so the second
        // command would otherwise be compared with both codes.
        commands.clear();
        d->enterRoom("Amber");
        // The start command runs before the phrase is handed out, so "A." is lost, and the Empty
        // Molecule text does not replace it.
        EXPECT_EQ(str(d->nextPhrase()), "(null)") << cmd;
        EXPECT_EQ(d->talkEnded, 1) << cmd;
        EXPECT_EQ(commands, (std::vector<int>{std::string(cmd) == "quit" ? 4 : 15})) << cmd;
    }
}

// A room whose first phrase opens the subject Topic, which has the given thresholds.
DialogueSet topicRoom(const std::string& name, const std::vector<int>& thresholds) {
    DialogueSet set;
    // The first two lines are the header and footer of the subject menu. The subject is opened,
    // listed and asked by its second bracketed name, Topic, whose letter B gives mood 2.
    std::vector<std::string> query = {"Ask about:", "Or leave.", "[Thema:G]", "[Topic:B]"};
    for (size_t i = 0; i < thresholds.size(); ++i) {
        // Each threshold line stands before its answer: {0, 2, 5} gives @0, Answer 1., @2, Answer
        // 2., @5, Answer 3.
        query.push_back("@" + std::to_string(thresholds[i]));
        query.push_back("Answer " + std::to_string(i + 1) + ".");
    }
    setRoom(set, name, {"[A]", "A.", "{Topic}", "[Empty Molecule]", "Done.", "[Empty Question]", "Hm?"},
            gridEntry(1, 1, {cellWith(0, 0, "A", 0, 0)}), query);
    return set;
}

// With exact thresholds the answer is the last one whose threshold the counter has reached: for
// {0, 2, 5}, 3 gives Answer 2. and 0 goes back to Answer 1. With steps, a question moves on by at
// most one answer, and only if the next threshold is reached: for {0, 1, 2} and a counter of 5 the
// answers are 2, 3, 3, and for {0, 3, 4} a second question at 3 stays on Answer 2.
TEST_F(DialogueTalk, AnswersFollowTheRoomCounter) {
    const struct {
        const char* room;  // Birch has kind 1 (exact thresholds), Amber kind 0 (steps, counter e)
        std::vector<int> thresholds;
        std::vector<int> counters;  // the counter before each question
        std::vector<std::string> answers;
    } cases[] = {
        {"Birch", {0, 2, 5}, {2, 3, 5, 0}, {"Answer 2.", "Answer 2.", "Answer 3.", "Answer 1."}},
        {"Amber", {0, 1, 2}, {5, 5, 5}, {"Answer 2.", "Answer 3.", "Answer 3."}},
        {"Amber", {0, 1, 2}, {0, 0}, {"Answer 1.", "Answer 1."}},
        {"Amber", {0, 3, 4}, {2, 3, 3, 4}, {"Answer 1.", "Answer 2.", "Answer 2.", "Answer 3."}},
    };
    for (const auto& c : cases) {
        load(topicRoom(c.room, c.thresholds));
        d->enterRoom(c.room);
        EXPECT_EQ(str(d->ask("Topic")), "(null)");  // not open yet
        EXPECT_EQ(str(d->nextPhrase()), "A.");
        for (size_t i = 0; i < c.counters.size(); ++i) {
            // Both counters get the value, so the expected answer holds whichever of the two the
            // room reads.
            eStatus = bStatus = c.counters[i];
            EXPECT_EQ(str(d->ask("Topic")), c.answers[i]) << c.room << " question " << i;
            EXPECT_EQ(dgMood, 2);
        }
    }
}

TEST_F(DialogueTalk, TheSubjectMenuListsOpenSubjectsWithHeaderAndFooter) {
    load(topicRoom("Amber", {0}));
    EXPECT_EQ(str(d->getRoomText1()), "(null)");  // no current room
    d->enterRoom("Amber");
    // Being in the room is not enough: the subject opens with the link that follows the phrase
    // "A.".
    EXPECT_EQ(str(d->firstSubject()), "(null)");
    d->nextPhrase();
    EXPECT_EQ(str(d->getRoomText1()), "Ask about:");
    EXPECT_EQ(str(d->getRoomText2()), "Or leave.");
    EXPECT_EQ(str(d->firstSubject()), "Topic");
    EXPECT_EQ(str(d->nextSubject()), "(null)");
    // A closed or dead room answers nothing.
    dgRoomClosed = 1;
    EXPECT_EQ(str(d->ask("Topic")), "(null)");
    // Reset so that the next null answer can come from dgTownDead alone.
    dgRoomClosed = 0;
    dgTownDead = 1;
    EXPECT_EQ(str(d->ask("Topic")), "(null)");
}

TEST_F(DialogueTalk, AChoiceTableOpensWithItsPhraseAndClosesWhenAChoiceIsAsked) {
    DialogueSet set;
    // The table after @? holds the number of rows, then one value per row, then a label and a
    // reply per row: Yes has the value 10 and the reply "Fine.", No has 11 and "Pity.".
    setRoom(set, "Amber",
            {"[Offer]", "Deal?", "{Topic}", "@?", "2", "10", "11", "Yes", "Fine.", "No", "Pity.", "[Paid]", "Paid.",
             "[Empty Molecule]", "Done."},
            gridEntry(2, 1, {cellWith(0, 0, "Offer", 1, 0), cellWith(1, 0, "Paid", 1, 0, "qcode == 10")}),
            {"Ask:", "[Topic]", "[Topic]", "About it."});
    load(set);
    d->enterRoom("Amber");
    EXPECT_EQ(str(d->nextPhrase()), "Deal?");
    EXPECT_EQ(commands, (std::vector<int>{1}));
    EXPECT_EQ(diagenChoiceOpen, 1);
    // While the table is open, the subject calls walk its labels instead of the open subjects, and
    // the menu header is withheld.
    EXPECT_EQ(str(d->firstSubject()), "Yes");
    EXPECT_EQ(str(d->nextSubject()), "No");
    EXPECT_EQ(str(d->nextSubject()), "(null)");
    EXPECT_EQ(str(d->getRoomText1()), "(null)");
    // A text that is no row of the table answers nothing and leaves it open.
    EXPECT_EQ(str(d->ask("Topic")), "(null)");
    EXPECT_EQ(diagenChoiceOpen, 1);
    EXPECT_EQ(str(d->ask("Yes")), "Fine.");
    // Opening the table sent 1; the choice sends its own value, 10, and then 3 as the table
    // closes.
    EXPECT_EQ(commands, (std::vector<int>{1, 10, 3}));
    EXPECT_EQ(dgLastChoice, 10);
    EXPECT_EQ(diagenChoiceOpen, 0);
    // Topic was opened by the same phrase as the table and shows up once the table is gone.
    EXPECT_EQ(str(d->firstSubject()), "Topic");
    EXPECT_EQ(str(d->nextPhrase()), "Paid.");  // the choice's value is read by the next cell's condition
}

TEST_F(DialogueTalk, LeavingSettlesTheCells) {
    // (0,0) A fires and is told; (1,0) B is open and true: leaving fires it silently (its commands run, its
    // molecule's links open); (0,1) C is open and false; (1,1) D lies closed behind B.
    const struct {
        int roomRepeat;
        int cellRepeat;  // the repeat flag of A and B
        // In the first case B's silent firing also opens (1,1). Cells with a repeat flag go back
        // to open instead of done, and (1,1) stays closed. In a repeat room B is not fired at all,
        // so no command runs and Topic stays shut.
        std::vector<uint8_t> states;
        int e, b;
        bool topicOpen;
    } cases[] = {
        {0, 0, {DG_DONE, DG_DONE, DG_OPEN, DG_OPEN}, 1, 1, true},
        {0, 1, {DG_OPEN, DG_OPEN, DG_OPEN, DG_CLOSED}, 1, 1, true},
        {1, 0, {DG_OPEN, DG_OPEN, DG_OPEN, DG_CLOSED}, 0, 0, false},
    };
    for (const auto& c : cases) {
        DialogueSet set;
        setRoom(set, "Amber", {"[A]", "A.", "[B]", "B.", "{Topic}", "[C]", "C.", "[Empty Molecule]", "Done."},
                gridEntry(2, 2, {cellWith(0, 0, "A", 1, c.cellRepeat),
                                 cellWith(1, 0, "B", 1, c.cellRepeat, "bstatus == 0", "bPromotion", "ePromotion"),
                                 cellWith(0, 1, "C", 1, 0, "wasRubeecated == 1"), cellWith(1, 1, "C", 1, 0)}),
                {"[Topic]", "[Topic]", "About it."});
        if (c.roomRepeat) {
            // Amber's record in the room list with its repeat flag (its last number) set.
            for (auto& e : set.entries)
                if (e.name == "data/room.lst")
                    e.data.replace(e.data.find("World 0") + 8, 10, std::string("0\0" "0\0" "0\0" "0\0" "1\0", 10));
        }
        load(set);
        // Guards the byte edit above: if the flag were not read back, the case would test an
        // ordinary room.
        ASSERT_EQ(room("Amber").repeat, c.roomRepeat);
        d->enterRoom("Amber");
        EXPECT_EQ(str(d->nextPhrase()), "A.");
        // A repeat room marks its fired cells with a state of their own.
        EXPECT_EQ(room("Amber").state[0], c.roomRepeat ? DG_FIRED_REPEAT : DG_FIRED);
        // B would fire next; the player leaves instead.
        d->leaveRoom();
        EXPECT_EQ(room("Amber").state, c.states) << c.roomRepeat << c.cellRepeat;
        EXPECT_EQ(eStatus, c.e) << c.roomRepeat << c.cellRepeat;
        EXPECT_EQ(bStatus, c.b) << c.roomRepeat << c.cellRepeat;
        EXPECT_EQ(room("Amber").openSubjects.size(), c.topicOpen ? 1u : 0u) << c.roomRepeat << c.cellRepeat;
        EXPECT_EQ(d->lastRoom, &room("Amber"));
        EXPECT_EQ(d->currentRoom, nullptr);
        // B needs bstatus 0, and its end command has just raised it to 1. Without the reset B
        // could not fire in the next case.
        clearDialogue();
    }
}

TEST_F(DialogueTalk, AClosedOrDeadRoomIsLeftAsItStands) {
    DialogueSet set;
    setRoom(set, "Amber", {"[A]", "A.", "[B]", "B.", "[Empty Molecule]", "Done."},
            gridEntry(2, 1, {cellWith(0, 0, "A", 1, 0), cellWith(1, 0, "B", 1, 0, " ", " ", "ePromotion")}));
    load(set);
    // With this set, entering the room marks the town as dead.
    ArrivalNoCycleLeft = 1;
    d->enterRoom("Amber");
    EXPECT_EQ(dgTownDead, 1);
    d->nextPhrase();
    d->leaveRoom();
    // The phrase still fired A, but leaving neither turns it to done nor fires B, whose start
    // command would have raised eStatus to 1.
    EXPECT_EQ(room("Amber").state, (std::vector<uint8_t>{DG_FIRED, DG_OPEN}));
    EXPECT_EQ(eStatus, 0);
}

TEST_F(DialogueTalk, ASilentPassChangesNoStateAndCountsNoVisit) {
    for (const char* start : {"abort", "ePromotion"}) {
        DialogueSet set;
        setRoom(set, "Amber", {"[A]", "A.", "{Topic}", "[B]", "B.", "[Empty Molecule]", "Done."},
                gridEntry(2, 1, {cellWith(0, 0, "A", 1, 0, " ", " ", start), cellWith(1, 0, "B", 1, 0)}),
                {"[Topic]", "[Topic]", "About it."});
        load(set);
        // A real visit first gives lastRoom a value that the silent pass must leave alone.
        d->enterRoom("Birch");
        d->leaveRoom();
        const std::vector<uint8_t> before = room("Amber").state;
        d->silentRun("Amber");
        EXPECT_EQ(room("Amber").state, before) << start;
        EXPECT_EQ(room("Amber").allVisits, 0) << start;
        EXPECT_EQ(d->lastRoom, &room("Birch")) << start;
        EXPECT_EQ(d->currentRoom, nullptr) << start;
        EXPECT_EQ(dgSilent, 0) << start;
        EXPECT_EQ(eStatus, 0) << start;
        // The abort case runs first and the test does not clear the flag, so the 0 expected for
        // ePromotion also shows that the calls in between reset it.
        EXPECT_EQ(dgAborted, std::string(start) == "abort" ? 1 : 0) << start;
        // In an ordinary talk abort sends the interface command 15; in a silent pass nothing is
        // sent.
        EXPECT_TRUE(commands.empty()) << start;
        // The links of the phrases passed stay open.
        EXPECT_EQ(room("Amber").openSubjects.size(), 1u) << start;
    }
}

TEST_F(DialogueTalk, SpecialTexts) {
    DialogueSet set;
    setRoom(set, "Amber",
            {"[A]", "A.", "[Empty Question]", "Hm?", "[Block Molecule]", "Closed.", "[Out Molecule]", "Bye.",
             "[Dead Molecule]", "Dead."},
            gridEntry(1, 1, {cellWith(0, 0, "A", 0, 0)}));
    load(set);
    EXPECT_EQ(str(d->getEmptyQuestion()), "(null)");
    // Starts from a mood other than 3, so that the change made by getOutText can be seen.
    dgMood = 1;
    EXPECT_EQ(str(d->getOutText()), "(null)");
    EXPECT_EQ(dgMood, 3);  // also without a room
    d->enterRoom("Amber");
    EXPECT_EQ(str(d->getEmptyQuestion()), "Hm?");
    EXPECT_EQ(str(d->getBlockText()), "Closed.");
    EXPECT_EQ(str(d->getOutText()), "Bye.");
    EXPECT_EQ(str(d->getDeadText()), "Dead.");
    d->enterRoom("Birch");  // the minimal room has none of them
    EXPECT_EQ(str(d->getBlockText()), "(null)");
}

TEST_F(DialogueTalk, InventoryTextsByKind) {
    DialogueSet set;
    // The labels are built from the arguments. Kind 1 joins the first letter of a place to n + 1,
    // so Alpha with 1 finds A2 and A with 2 finds nothing. Kind 2 joins two first letters, so
    // Amber and Birch find A->B, and the order matters. Kinds 0 and 3 use n as it is.
    set.set("data/Inventory.text", {"[Poponka 3]", "A poponka.", "[Tabutask A2]", "A task.", "[Passenger A->B]",
                                    "A passenger.", "[Final 1]", "The end.", "[Final 2]", "Another end."});
    load(set);
    const struct {
        int kind, n;
        const char *a, *b;
        const char* text;
    } cases[] = {
        {0, 3, nullptr, nullptr, "A poponka."}, {0, 4, nullptr, nullptr, "(null)"},
        {1, 1, "Alpha", nullptr, "A task."},    {1, 2, "A", nullptr, "(null)"},
        {1, 1, nullptr, nullptr, "(null)"},     {2, 0, "A", "B", "A passenger."},
        {2, 0, "Amber", "Birch", "A passenger."}, {2, 0, "B", "A", "(null)"},
        {3, 2, nullptr, nullptr, "Another end."}, {4, 1, "A", "B", "(null)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(d->getInventoryText(c.kind, c.n, c.a, c.b)), c.text) << c.kind << " " << c.n;
}

TEST_F(DialogueTalk, TheShortcutsReachTheGlobalDispatcherOrNothing) {
    // Without a dispatcher the shortcuts must do nothing, and the phrase comes back as null.
    diagenDispatcher = nullptr;
    diagenEnterThreall();
    diagenLeaveRoom();
    EXPECT_EQ(str(diagenNextPhrase()), "(null)");
    load(DialogueSet());
    diagenLeaveRoom();
    EXPECT_EQ(str(diagenNextPhrase()), "(null)");  // no current room
    d->enterRoom("Elm");
    // Elm has no cell that speaks, so its closing text comes at once.
    EXPECT_EQ(str(diagenNextPhrase()), "Nothing to say.");
    diagenLeaveRoom();
    EXPECT_EQ(d->currentRoom, nullptr);
}

}  // namespace

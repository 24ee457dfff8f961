// The universe's values for the dialogue and the interface: every dialogue data value, the arrival statistics,
// the visit and passenger queries, item descriptions, ways and passages between worlds, luck and dolly calls.
#include <cstring>

#include "core/current_world.h"
#include "core/game_random.h"
#include "fixtures/child.h"
#include "interface/aci_trade.h"
#include "universe/ekt_bunch.h"
#include "universe/ekt_values.h"
#include "visit_fixture.h"

namespace {

// Fixture for the tests below, adding nothing to VisitUniverse. Each test puts state straight into
// the shared globals and linked objects, makes one or a few calls, and compares either the
// returned value or the state left behind. Expected numbers rest on the town and world layout that
// the base fixture supplies, so a change there can move results here.
class Values : public VisitUniverse {};

}  // namespace

TEST_F(Values, EveryDataValueCode) {
    gamerIn(escave("Podish"), true);
    // Filling every word with 1000 plus its index makes a result name its source: code 12 giving
    // 1033 means that it reads word 33. This has to run before the specific words below are
    // overwritten.
    for (int i = 0; i < ektGamerResult::size; ++i)
        words()[i] = 1000 + i;
    // Delivery totals and bonus levels for the bonus codes 79..84.
    const int totals[6] = {40, 39, 0, 59, 1, 20}, levels[6] = {2, 2, 1, 3, 1, 1};
    // Totals land in words 25 to 30 and come back unchanged as codes 71 to 76. Codes 79 to 84
    // compare them with the levels: 40 at level 2 and 20 at level 1 give 1, while 39 at level 2
    // and 59 at level 3, each one short of 20 per level, give 0.
    for (int i = 0; i < 6; ++i)
        words()[25 + i] = totals[i], words()[69 + i] = levels[i];
    // Treasures: Podish's type 44 at home, Lampasso's 45 stolen, Ogorod's 46 taken by the Gamer (state 2).
    escave("Podish")->treasure->param1 = 0;
    escave("Lampasso")->treasure->param1 = 3;
    spot("Ogorod")->treasure->param1 = 2;
    CurrentCycle = 2;
    aciCash = 777;
    escave("Podish")->tasksDone = 7;
    // Code 67 is the progress since the snapshot: 7 - 4 = 3. Code 66 still gives the full 7.
    escave("Podish")->tasksDoneSnapshot = 4;
    spot("B-Zone")->tasksDone = 2;
    // Code 68 adds up the towns of the Gamer's world only, 7 for Podish and 2 for B-Zone, so 9. If
    // this 50 leaked in, the result would be 59.
    escave("Lampasso")->tasksDone = 50;  // another world
    ektBunch* b = escave("Podish")->bunch;
    // Code 77 is the sum over the bunch's cycles: 3 + 4 + 5 = 12.
    b->cycles[0].value2 = 3, b->cycles[1].value2 = 4, b->cycles[2].value2 = 5;
    // Codes 87 to 96 take two per car type, bit 0 of the variant and then bit 1. Variants 1, 2, 3,
    // 0, 1 therefore give the pairs 1,0 then 0,1 then 1,1 then 0,0 then 1,0 at the end of the
    // table.
    const int variants[5] = {1, 2, 3, 0, 1};  // car types 19..23
    for (int i = 0; i < 5; ++i)
        MechosTypeTable[19 + i]->variant = variants[i];

    const int want[97] = {
        1000, 1001, 1002, 1000, 1001, 1003, 1000, 1001, 1004, 1000,  // 0..9
        1001, 1005, 1033, 1034, 1012, 1013, 1014, 1015, 1016, 1076,  // 10..19
        1017, 1011, 1007, 1018, 1019, 1020, 1024, 0,    0,    1052,  // 20..29: larva state 1035 is neither
        1051, 1056, 1053, 1054, 1055, 1040, 1045, 1048, 1047, 1046,  // 30..39
        1049, 1050, 1021, 1022, 1023, 1061, 1062, 1065, 1064, 1063,  // 40..49
        1066, 1067, 1,    0,    0,    0,    1,    0,    0,    1038,  // 50..59
        1036, 1037, 2,    777,  100,  100,  7,    3,    9,    1068,  // 60..69
        1075, 40,   39,   0,    59,   1,    20,   12,   0,    1,     // 70..79
        0,    0,    0,    0,    1,    1010, 1059, 1,    0,    0,     // 80..89
        1,    1,    1,    0,    0,    1,    0,                       // 90..96
    };
    for (int code = 0; code < 97; ++code)
        EXPECT_EQ(ektDataValue(code), want[code]) << "code " << code;
    // Codes outside 0 to 96 must yield 0 on both sides, including 97, the first one past the
    // table.
    for (int code : {-1, 97, 1000})
        EXPECT_EQ(ektDataValue(code), 0) << "code " << code;
}

TEST_F(Values, ClampedRatingsAndLarvaStates) {
    gamerIn(escave("Podish"), true);
    // Rating and bonus are added first and the sum is then limited, luck to 0..100 and dominance
    // to -100..100. So 90 + 20 shows 100, 10 - 20 shows 0, -90 - 20 shows -100, and -30 + 20 stays
    // -10.
    struct {
        int luck, luckBonus, dominance, dominanceBonus, shownLuck, shownDominance;
    } cases[] = {
        {90, 20, 0, 0, 100, 0}, {10, -20, -90, -20, 0, -100}, {15, 0, 100, 50, 15, 100}, {40, 10, -30, 20, 50, -10},
    };
    for (const auto& c : cases) {
        LUCK = c.luck, LuckBonus = c.luckBonus, DOMINANCE = c.dominance, DominanceBonus = c.dominanceBonus;
        // The dialogue codes and the direct functions must agree, so both routes are checked
        // against the same numbers.
        EXPECT_EQ(ektDataValue(64), c.shownLuck);
        EXPECT_EQ(ektDataValue(65), c.shownDominance);
        EXPECT_EQ(ektEffectiveLuck(), c.shownLuck);
        EXPECT_EQ(ektEffectiveDominance(), c.shownDominance);
    }
    struct {
        int state, bad, good;
    } larva[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}};
    // Word 35 holds the larva state. Only 1 counts as good and only 2 as bad; 0 sets neither flag,
    // just as 1035 does in the test of all codes.
    for (const auto& l : larva) {
        words()[35] = l.state;
        EXPECT_EQ(ektDataValue(27), l.bad);
        EXPECT_EQ(ektDataValue(28), l.good);
    }
    EXPECT_EQ(ektDataValue(78), 0);
}

TEST_F(Values, ArrivalStatisticsCountTheCargo) {
    gamerIn(escave("Lampasso"), true, 9);  // Piercator, class 2
    CurrentTownName = "Lampasso";
    UniquePoponkaColour = 2;
    words()[12] = 99;  // an old count is replaced
    carry(24, 0, 0), carry(24, 0, 0), carry(29, 0, 0);
    // Both items of type 28 are counted in word 16, but only the one whose last argument equals
    // UniquePoponkaColour is counted in word 76.
    carry(28, 0, 1), carry(28, 0, 2);
    // For these two types the last argument is an amount to add up, not an item to count: 3 + 5
    // gives 8 in word 19, and the single 7 goes to word 18.
    carry(35, 0, 3), carry(35, 0, 5), carry(36, 0, 7);
    carry(34, 0, 0), carry(51, 0, 0), carry(52, 0, 0), carry(37, 0, 0), carry(39, 0, 0), carry(44, 0, 0);
    // Passengers: from Podish (task 1) to Lampasso (task 3), from Podish to Ogorod (task 4), from Ogorod to Podish.
    carry(31, 0, (3 << 16) | 1), carry(32, 0, (4 << 16) | 2), carry(33, 0, (1 << 16) | 4);
    spot("Ogorod")->treasure->param1 = 3;
    // A leftover from an earlier visit. The recount has to replace it, so Podish ends with its 2
    // carried passengers and not 11.
    escave("Podish")->visitPassengers = 9;
    ektArrivalStatistics();
    const int32_t* w = words();
    EXPECT_EQ(w[12], 2);
    EXPECT_EQ(w[17], 1);
    EXPECT_EQ(w[16], 2);
    EXPECT_EQ(w[76], 1);
    EXPECT_EQ(w[19], 8);
    EXPECT_EQ(w[18], 7);
    EXPECT_EQ(w[11], 1);
    EXPECT_EQ(w[7], 1);
    EXPECT_EQ(w[24], 1);
    EXPECT_EQ(w[20], 1);
    EXPECT_EQ(w[52], 1);
    EXPECT_EQ(w[40], 1);
    EXPECT_EQ(w[21], 1);
    EXPECT_EQ(w[22], 1);
    EXPECT_EQ(w[23], 1);
    EXPECT_EQ(w[37], 2);
    EXPECT_EQ(w[68], 1);  // only the first passenger ends here
    EXPECT_EQ(w[63], 1);  // THIEF_PIPKA: the stolen type 46
    EXPECT_EQ(w[61], 0);
    // Passengers are counted by the town they come from, not where they are going: two started in
    // Podish, one in Ogorod and none in Lampasso. An unknown letter gives 0.
    EXPECT_EQ(ektTownPassengers('P'), 2);
    EXPECT_EQ(ektTownPassengers('O'), 1);
    EXPECT_EQ(ektTownPassengers('L'), 0);
    EXPECT_EQ(ektTownPassengers('Z'), 0);
}

TEST_F(Values, VisitAndPassengerQueries) {
    gamerIn(escave("Podish"), true);
    WorldTable[1]->visits = 4;
    WorldTable[3]->visits = 2;
    // The index is the destination world, so this entry answers the query from 'P' to 'G', world
    // 1.
    escave("Podish")->passengers[1] = 6;
    spot("B-Zone")->passengers[1] = 3;
    EXPECT_EQ(ektReturnWorldGamerVisit(1), 4);
    // 9 is still an accepted world number and gives 0; 10 is the first fatal one, as the next test
    // shows.
    EXPECT_EQ(ektReturnWorldGamerVisit(9), 0);
    EXPECT_EQ(getWorldVisitStats('G'), 4);
    EXPECT_EQ(getWorldVisitStats('X'), 2);
    EXPECT_EQ(getPassangerStats('P', 'G'), 6);
    EXPECT_EQ(getPassangerStats('B', 'G'), 3);
    EXPECT_EQ(getPassangerStats('P', 'O'), 0);
    // An unknown town letter just gives 0, whereas an unknown world letter ends the program.
    EXPECT_EQ(getPassangerStats('Z', 'G'), 0);
}

TEST_F(Values, BadWorldsAreFatal) {
    struct {
        void (*call)();
        const char* text;
    } cases[] = {
        {[] { ektReturnWorldGamerVisit(10); }, "ektReturnWorldGamerVisit : Bad world"},
        {[] { ektReturnWorldGamerVisit(-1); }, "ektReturnWorldGamerVisit : Bad world"},
        {[] { getWorldVisitStats('Z'); }, "getWorldVisitStats :: Incorrect world name"},
        {[] { getPassangerStats('P', 'Z'); }, "getPassangerStats :: Incorrect world name"},
        {[] { isCycleExist(0, 'Z'); }, "isCycleExist :: Incorrect world name"},
        {[] { ektFreeDolly(1, 2, 999); }, "ektFreeDolly : dont find dolly"},
    };
    for (const auto& c : cases) {
        // The call is expected to end its process with code 1, so it runs in a child and leaves
        // the test program alive to read the log.
        auto r = fixtures::runInChild(c.call);
        EXPECT_EQ(r.exitCode, 1) << c.text;
        EXPECT_NE(r.log.find(c.text), std::string::npos) << r.log;
    }
}

TEST_F(Values, CyclesLiveAndPrevious) {
    gamerIn(escave("Podish"), true);
    ektBunch* b = escave("Podish")->bunch;
    // State 2 takes a cycle out of the live ones; the two others stay live until later in this
    // test.
    b->cycles[1].dolly->state = 2;
    EXPECT_EQ(isCycleExist(0, 'O'), 1);
    EXPECT_EQ(isCycleExist(1, 'O'), 0);
    EXPECT_EQ(isCycleExist(1, 0), 0);  // the Gamer's world
    EXPECT_EQ(isCycleExist(2, 0), 1);
    EXPECT_EQ(isCycleExist(0, 'X'), 0);  // no escave
    EXPECT_EQ(isCycleExist(3, 'O'), 0);  // no such cycle
    EXPECT_EQ(ektPrevLiveCycle(2), 0);   // 1 is delivered
    EXPECT_EQ(ektPrevLiveCycle(0), 2);   // wraps to the last
    EXPECT_EQ(ektPrevLiveCycle(1), 0);
    // With all three cycles delivered the backward search finds nothing and must give -1 instead
    // of going round again.
    b->cycles[0].dolly->state = 2;
    b->cycles[2].dolly->state = 2;
    EXPECT_EQ(ektPrevLiveCycle(1), -1);
    EXPECT_EQ(ektCycleDollyWorld(0), b->cycles[0].dolly->world->name);
    EXPECT_EQ(ektCycleDollyWorld(3), nullptr);
    // Moving the Gamer to a world without an escave leaves no bunch to look in, so the queries
    // have to answer with null and -1.
    Gamer->world = WorldTable[3];  // no escave
    EXPECT_EQ(ektCycleDollyWorld(0), nullptr);
    EXPECT_EQ(ektPrevLiveCycle(0), -1);
}

TEST_F(Values, ItemDescriptions) {
    struct {
        int type, param, ret, kind, number;
        const char *name, *name2;
    } cases[] = {
        {28, 3, 1, 0, 3, "", ""},
        {28, 4, 1, 0, 0, "", ""},
        {30, 2, 1, 1, 1, "Podish", ""},
        {30, 4, 1, 1, 0, "Ogorod", ""},
        {31, (3 << 16) | 1, 1, 2, 0, "Podish", "Lampasso"},
        {33, (4 << 16) | 2, 1, 2, 0, "Podish", "Ogorod"},
        {29, 0, 0, -1, -1, "", ""},
    };
    for (const auto& c : cases) {
        // These starting values are also what the type 29 row expects, since an item without a
        // description returns 0 and leaves the outputs as they were.
        int kind = -1, number = -1;
        const char *name = "", *name2 = "";
        // For passengers the low half of the parameter gives the first name, the source, and the
        // high half the second, the destination. Numbers 1 and 2 both belong to Podish, which is
        // why the source 2 in the type 33 row still reads Podish.
        EXPECT_EQ(ektItemInfo(c.type, c.param, kind, number, name, name2), c.ret) << c.type;
        EXPECT_EQ(kind, c.kind) << c.type;
        EXPECT_EQ(number, c.number) << c.type;
        EXPECT_STREQ(name, c.name) << c.type;
        EXPECT_STREQ(name2, c.name2) << c.type;
    }
}

TEST_F(Values, WayLengthsAndPassages) {
    // The passage is the first leg of the way, not the whole of it: 0 to 2 has length 2 and starts
    // with Oriel-Glorx. A null passage does not mean that there is no way, as 1 to 4 has length 1
    // and no passage; only the length -1 marks an unknown world.
    struct {
        int from, to, length;
        const char* passage;
    } cases[] = {
        {0, 0, 0, nullptr},        {0, 1, 1, "Oriel-Glorx"},  {0, 2, 2, "Oriel-Glorx"},
        {2, 0, 2, "Mandar-Glorx"}, {1, 2, 1, "Glorx-Mandar"}, {2, 3, 2, "Mandar-Glorx"},
        {3, 1, 1, "Xetra-Glorx"},  {4, 1, 1, "Quill-Glorx"},  {4, 2, 2, "Quill-Glorx"},
        {0, 4, 2, "Oriel-Glorx"},  {4, 4, 2, nullptr},        {1, 4, 1, nullptr},
        {0, 7, -1, nullptr},       {7, 0, -1, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ektWayLength(c.from, c.to), c.length) << c.from << " -> " << c.to;
        ektPassage* p = ektGetPassage(c.from, c.to);
        if (c.passage)
            EXPECT_TRUE(p && p->name == c.passage) << c.from << " -> " << c.to;
        else
            EXPECT_EQ(p, nullptr) << c.from << " -> " << c.to;
    }
}

TEST_F(Values, LuckCallsStayInRange) {
    struct {
        int before, add, after;
    } cases[] = {{50, 30, 80}, {80, 30, 100}, {20, -200, 0}, {0, 0, 0}};
    // The stored value itself is limited, not just the shown one: 80 + 30 is kept as 100 and 20 -
    // 200 as 0.
    for (const auto& c : cases) {
        LUCK = c.before;
        ektLuckAdd(c.add);
        EXPECT_EQ(LUCK, c.after);
    }
    for (auto [before, after] : {std::pair{25, 15}, {5, 0}, {0, 0}}) {
        LUCK = before;
        ektLuckMinus10();
        EXPECT_EQ(LUCK, after);
    }
    // Code 70 reads word 75, so the cleared flag can be checked through the dialogue value.
    words()[75] = 1;
    ektBoorawchickReturnClear();
    EXPECT_EQ(ektDataValue(70), 0);
}

TEST_F(Values, TreasureStates) {
    escave("Podish")->treasure->param1 = 0;
    escave("Lampasso")->treasure->param1 = 3;
    spot("Ogorod")->treasure->param1 = 2;
    EXPECT_EQ(ektTownTreasureState(44, 0), 1);
    // The second argument is the state asked about, and the answer is 1 only on a match: type 44
    // is in state 0, so asking for 3 gives 0.
    EXPECT_EQ(ektTownTreasureState(44, 3), 0);
    EXPECT_EQ(ektTownTreasureState(45, 3), 1);
    EXPECT_EQ(ektTownTreasureState(46, 2), 1);
    EXPECT_EQ(ektTownTreasureState(47, 0), 0);
}

TEST_F(Values, FreedDollyComesToTheCurrentWorld) {
    gamerIn(escave("Podish"), true);
    ektDolly* d = escave("Lampasso")->bunch->cycles[0].dolly;
    d->state = 1;
    d->caught = 1;
    // Differs from both the Gamer's world 0 and the dolly's home bunch in world 1, so the check on
    // d->world shows that the current world decides.
    CurrentWorld = 2;
    LUCK = 35;
    ektFreeDolly(640, 320, d->id);
    EXPECT_EQ(d->state, 0);
    EXPECT_EQ(d->caught, 0);
    EXPECT_EQ(d->world, WorldTable[2]);
    EXPECT_EQ(d->x, 640);
    EXPECT_EQ(d->y, 320);
    // The direction is not fixed here, only that the freed dolly is moving.
    EXPECT_TRUE(d->dx != 0 || d->dy != 0);
    // Freeing a dolly costs 10 luck: 35 becomes 25.
    EXPECT_EQ(LUCK, 25);
}

TEST_F(Values, ReturnedItems) {
    gamerIn(escave("Podish"), true);
    CurrentWorld = 2;
    // The boorawchick (type 48) marks world 1's treasure as come back.
    ektReturnItem(48, 0, 0);
    EXPECT_EQ(escave("Lampasso")->treasure->param1, 4);
    // A passenger counts as released in the current world for its source town.
    ektReturnItem(32, 1 << 16, (3 << 16) | 1);
    EXPECT_EQ(escave("Podish")->passengers[2], 1);
    // A kind-7 item goes to a shop of world 1 or 2 (never the Gamer's world 0) with its parameters.
    const auto shops = [] {
        // Gathers every shop in the universe. Spots may have none, so theirs are tested for null
        // before being added.
        std::vector<ektShop*> v;
        for (ektEscave* e = EscaveList; e; e = ektNext(e))
            v.push_back(e->shop);
        for (ektSpot* s = SpotList; s; s = ektNext(s))
            if (s->shop)
                v.push_back(s->shop);
        return v;
    }();
    ektReturnItem(49, 11, 22);
    int found = 0;
    // The receiving shop is not fixed, so all are searched. Exactly one copy may turn up, and in
    // neither shop of the Gamer's world.
    for (ektShop* s : shops)
        for (ektItem* i = s->items; i; i = ektNext(i))
            if (i->type == 49) {
                ++found;
                EXPECT_EQ(i->param1, 11);
                EXPECT_EQ(i->param2, 22);
                EXPECT_NE(s, escave("Podish")->shop);
                EXPECT_NE(s, spot("B-Zone")->shop);
            }
    EXPECT_EQ(found, 1);
    // Kinds 2 to 4 are not kept.
    ektReturnItem(0, 0, 0);
    for (ektShop* s : shops)
        EXPECT_EQ(shopCount(s, 0), 0);
}

// A passenger handed over in a town: the source town's bunch (a spot's: its world's main bunch) gets its
// caught-dolly bit when the passenger is neither at its destination nor at its source and the random bit is 0.
TEST_F(Values, PassengerHandedOverMarksItsSourceBunch) {
    gamerIn(escave("Podish"), true);
    // This town decides the exceptions below: destination 1 means that the passenger has arrived,
    // source 1 that it was taken here.
    CurrentTownName = "Podish";
    // Town numbers: Podish 1, Lampasso 3, Ogorod 4 (a spot of Glorx, whose main town is Lampasso).
    struct Case {
        const char* what;
        // The four unmarked rows with bit 0 would pass the random test, so each shows that its own
        // condition blocks the mark. Codes 61 and 65 lie just outside the passenger range 62 to
        // 64.
        int code, dest, source, bit;
        bool marked;
    } cases[] = {
        {"at its destination", 62, 1, 3, 0, false},
        {"from another town, bit 0", 63, 4, 3, 0, true},
        {"from another town, bit 1", 63, 4, 3, 1, false},
        {"from this town", 64, 4, 1, 0, false},
        {"from a spot, bit 0", 62, 3, 4, 0, true},
        {"not a passenger code", 65, 4, 3, 0, false},
        {"below the passenger codes", 61, 4, 3, 0, false},
    };
    ektBunch* lampasso = escave("Lampasso")->bunch;
    ASSERT_NE(lampasso, nullptr);
    for (const Case& c : cases) {
        // The bit stays set once given, so without this reset a marked row would spoil the ones
        // after it.
        lampasso->status = 0;
        // A generator state whose next draw gives the wanted bit.
        uint32_t s = 1;
        while (static_cast<int>(gameRandomStep(s) % 2) != c.bit)
            ++s;
        gameRandomState = s;
        ektActInt r;
        r.code = c.code;
        r.param2 = (c.dest << 16) | c.source;
        ektApplyActIntItem(&r);
        EXPECT_EQ(lampasso->status & 1, c.marked ? 1 : 0) << c.what;
        // In the "from this town" row the source is Podish itself, so a wrong mark would appear
        // here and not on Lampasso's bunch.
        EXPECT_EQ(escave("Podish")->bunch->status & 1, 0) << c.what;
    }
}

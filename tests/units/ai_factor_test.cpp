// Tests of the AI factor records: the reader's key order by group, a missing key and a short file, and the
// layering of records by their groups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "terrain/parser.h"
#include "units/ai_factor.h"

namespace {

// The length comes from size(), so the parser is given exactly the text's characters and the
// closing zero byte isn't counted.
Parser parserOf(const std::string& text) {
    return Parser(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), nullptr);
}

// A record holding every group: the integers of group 1 count up from 1, the numbers of the others are 0.5 steps.
std::string fullRecord() {
    // Type 15 is 1 + 2 + 4 + 8, so the bits of all four groups are set. No value occurs twice, so
    // a key stored in the wrong field shows up as a wrong number.
    return "Type 15\n"
           "aiAttackUp 1 aiAttackDown 2 aiRunUp 3 aiRunDown 4 aiIgnoreUp 5 aiIgnoreDown 6 aiNoWayUp 7 aiNoWayDown 8\n"
           "aiFactorAttack 1.5 aiFactorRun 2.5 aiFactorIgnore 3.5 aiFactorNoWay 4.5 aiRacerAttack 5.5\n"
           "aiAddAttack 17 aiAddView 19 aiAddFrontCollision 21 aiAddBackCollision 23 aiAddSideCollision 25\n"
           "aiAddAlarm 27 aiMaxAttack 18 aiMaxView 20 aiMaxFrontCollision 22 aiMaxBackCollision 24\n"
           "aiMaxSideCollision 26 aiMaxAlarm 28 aiMainLevel 14 aiDeltaLevel 15 aiFindLevel 16 aiFuryLevel 0.25\n"
           "aiAlarmRun 30 aiAlarmAttack 31 aiAmmoRun 32 aiAmmoAttack 33 aiArmorRun 34 aiArmorAttack 35\n"
           "aiMultyAttack 36 aiTargetAttack 37 aiTargetFind 38\n"
           "aiFrontOverAttack 43 aiFrontOverRun 44 aiFrontOverIgnore 45 aiFrontOverNoWay 46\n"
           "aiBackOverAttack 47 aiBackOverRun 48 aiBackOverIgnore 49 aiBackOverNoWay 50\n"
           "aiFrontUnderAttack 51 aiFrontUnderRun 52 aiFrontUnderIgnore 53 aiFrontUnderNoWay 54\n"
           "aiBackUnderAttack 55 aiBackUnderRun 56 aiBackUnderIgnore 57 aiBackUnderNoWay 58\n"
           "aiDollyAttack 39 aiDollyRun 40 aiDominanceAttack 41 aiDominanceRun 42 aiAttackTime 0.75\n";
}

}  // namespace

TEST(AiFactor, ReadsEveryGroupInItsKeyOrder) {
    Parser p = parserOf(fullRecord());
    aiFactorType r;
    // A mark set before the read. No key in the text carries 77, so the check at the end fails if
    // the reader clears or fills the spare fields.
    r.aiSpare[2] = 77;
    ASSERT_TRUE(aiFactorType::read(r, p).ok());
    EXPECT_EQ(r.type, 15);
    EXPECT_EQ(r.aiAttackUp, 1);
    EXPECT_EQ(r.aiNoWayDown, 8);
    EXPECT_FLOAT_EQ(r.aiFactorAttack, 1.5f);
    EXPECT_FLOAT_EQ(r.aiRacerAttack, 5.5f);
    EXPECT_EQ(r.aiMainLevel, 14);
    EXPECT_EQ(r.aiFindLevel, 16);
    // The text lists the aiAdd keys before the aiMax keys, with odd and even numbers from 17 to
    // 28. Checking 17, 18, 19 and 20 in turn shows that no pair was swapped.
    EXPECT_EQ(r.aiAddAttack, 17);
    EXPECT_EQ(r.aiMaxAttack, 18);
    EXPECT_EQ(r.aiAddView, 19);
    EXPECT_EQ(r.aiMaxView, 20);
    EXPECT_EQ(r.aiMaxAlarm, 28);
    EXPECT_FLOAT_EQ(r.aiFuryLevel, 0.25f);
    EXPECT_FLOAT_EQ(r.aiArmorAttack, 35.0f);
    EXPECT_FLOAT_EQ(r.aiTargetFind, 38.0f);
    EXPECT_FLOAT_EQ(r.aiDollyAttack, 39.0f);
    EXPECT_FLOAT_EQ(r.aiDominanceRun, 42.0f);
    // Each array takes its four keys in the order Attack, Run, Ignore, NoWay: aiFrontOverAttack 43
    // lands in index 0 and aiBackOverNoWay 50 in index 3.
    EXPECT_FLOAT_EQ(r.aiFrontOver[0], 43.0f);
    EXPECT_FLOAT_EQ(r.aiBackOver[3], 50.0f);
    EXPECT_FLOAT_EQ(r.aiBackUnder[3], 58.0f);
    EXPECT_FLOAT_EQ(r.aiAttackTime, 0.75f);
    EXPECT_EQ(r.aiSpare[2], 77);  // fields 59 to 62 stay as they are
}

TEST(AiFactor, GroupsNotInTheTypeAreNotRead) {
    // Only group 4: the keys of the other groups are not looked for.
    Parser p = parserOf("Type 4 aiMultyAttack 1 aiTargetAttack 2 aiTargetFind 3 Type 0");
    aiFactorType r;
    ASSERT_TRUE(aiFactorType::read(r, p).ok());
    EXPECT_FLOAT_EQ(r.aiMultyAttack, 1.0f);
    EXPECT_FLOAT_EQ(r.aiTargetFind, 3.0f);
    // Group 1 was not named, so the field keeps the 0 it had from construction.
    EXPECT_EQ(r.aiAttackUp, 0);
    // The second read goes on with the same parser. It finds "Type 0" only if the first read
    // stopped before it, after the last key of group 4.
    aiFactorType next;
    ASSERT_TRUE(aiFactorType::read(next, p).ok());
    EXPECT_EQ(next.type, 0);
}

// Type 2 asks for six keys and the text holds five. The read must fail, and the status must carry
// the parser's message with the missing key as its subject.
TEST(AiFactor, MissingKeyIsTheParsersRecord) {
    Parser p = parserOf("Type 2 aiAlarmRun 1 aiAlarmAttack 2 aiAmmoRun 3 aiAmmoAttack 4 aiArmorRun 5");
    aiFactorType r;
    const XLoadStatus s = aiFactorType::read(r, p);
    ASSERT_FALSE(s.ok());
    EXPECT_STREQ(s.message, "Parser: Name not found");
    EXPECT_EQ(s.subject, "aiArmorAttack");
}

TEST(AiFactor, FewerThanThirteenRecordsFailOnTheNextType) {
    std::string text;
    // Type 0 names no group, so a whole record is just its Type key. Twelve of them leave the
    // table reader looking for a thirteenth.
    for (int i = 0; i < 12; ++i) text += "Type 0\n";
    Parser p = parserOf(text);
    const XLoadStatus s = read_ai_factor_table(p);
    ASSERT_FALSE(s.ok());
    EXPECT_STREQ(s.message, "Parser: Name not found");
    EXPECT_EQ(s.subject, "Type");
    std::string full = text + "Type 1\n";
    // A new parser is needed because the failed read has already used up the text of p.
    Parser q = parserOf(full);
    EXPECT_FALSE(read_ai_factor_table(q).ok());  // group 1 named but its keys are missing
    // Thirteen records, none naming a group, are enough for the table to load.
    Parser ok = parserOf(text + "Type 0\n");
    EXPECT_TRUE(read_ai_factor_table(ok).ok());
}

// Here the groups are picked by the source's type bits. The source keeps the values of every group
// in each row, so a group copied by mistake changes a zero in the target.
TEST(AiFactor, ApplyCopiesOnlyTheGroupsOfTheType) {
    Parser p = parserOf(fullRecord());
    aiFactorType full;
    ASSERT_TRUE(aiFactorType::read(full, p).ok());
    struct Case {
        const char* name;
        int32_t type;
        bool group1, group2, group4, group8;
    };
    const Case cases[] = {
        {"no bits changes nothing", 0, false, false, false, false},
        {"group 1", 1, true, false, false, false},
        {"group 2", 2, false, true, false, false},
        {"group 4", 4, false, false, true, false},
        {"group 8", 8, false, false, false, true},
        {"groups 2 and 8", 10, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aiFactorType source = full;
        source.type = c.type;
        aiFactorType target;
        // Marks that must survive, since apply takes over neither the type nor the spare fields.
        // 99 also has bits 1 and 2 set, so the "group 4" row would fail if the target's own type
        // chose the groups.
        target.type = 99;
        target.aiSpare[0] = 5;
        target.apply(source);
        EXPECT_EQ(target.type, 99);
        EXPECT_EQ(target.aiSpare[0], 5);
        // A group that isn't copied leaves the 0 of a fresh record. For type 10 (8 + 2) that means
        // aiAttackUp stays 0 while aiAlarmRun becomes 30.
        EXPECT_EQ(target.aiAttackUp, c.group1 ? 1 : 0);
        EXPECT_FLOAT_EQ(target.aiFuryLevel, c.group1 ? 0.25f : 0.0f);
        EXPECT_FLOAT_EQ(target.aiAlarmRun, c.group2 ? 30.0f : 0.0f);
        EXPECT_FLOAT_EQ(target.aiMultyAttack, c.group4 ? 36.0f : 0.0f);
        EXPECT_FLOAT_EQ(target.aiDollyRun, c.group8 ? 40.0f : 0.0f);
        EXPECT_FLOAT_EQ(target.aiAttackTime, c.group8 ? 0.75f : 0.0f);
    }
}

TEST(AiFactor, ALaterRecordReplacesAWholeGroup) {
    aiFactorType first, second, unit;
    // Type 3 is groups 1 and 2, while the second record has group 1 only.
    first.type = 3;
    first.aiAttackUp = 10;
    first.aiMaxView = 20;
    first.aiAlarmRun = 1.0f;
    second.type = 1;
    second.aiAttackUp = 30;  // aiMaxView stays 0 in the second record
    // The order decides the result: with the two calls swapped, aiAttackUp would end at 10 and
    // aiMaxView at 20.
    unit.apply(first);
    unit.apply(second);
    EXPECT_EQ(unit.aiAttackUp, 30);
    EXPECT_EQ(unit.aiMaxView, 0);          // the whole group came from the second record
    EXPECT_FLOAT_EQ(unit.aiAlarmRun, 1.0f);  // group 2 only in the first
}

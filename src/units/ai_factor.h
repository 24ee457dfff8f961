// The AI factor records of "jungle.lst": 64 four-byte fields in four groups, their reader and their layering.
#pragma once

#include <cstdint>

#include "lib/zurur/xreader.h"

class Parser;

// One record; field n lies at byte 4n. Field 0 is the "Type" group word (bits 1, 2, 4, 8), fields 59 to 62
// are never read or written by the reader and stay as they are.
struct aiFactorType {
    int32_t type = 0;
    // Group 1: the four threat windows (negative bound: none), the base scores and the threat rules.
    int32_t aiAttackUp = 0, aiAttackDown = 0, aiRunUp = 0, aiRunDown = 0;
    int32_t aiIgnoreUp = 0, aiIgnoreDown = 0, aiNoWayUp = 0, aiNoWayDown = 0;
    float aiFactorAttack = 0, aiFactorRun = 0, aiFactorIgnore = 0, aiFactorNoWay = 0;
    float aiRacerAttack = 0;
    int32_t aiMainLevel = 0, aiDeltaLevel = 0, aiFindLevel = 0;
    int32_t aiAddAttack = 0, aiMaxAttack = 0, aiAddView = 0, aiMaxView = 0;
    int32_t aiAddFrontCollision = 0, aiMaxFrontCollision = 0, aiAddBackCollision = 0, aiMaxBackCollision = 0;
    int32_t aiAddSideCollision = 0, aiMaxSideCollision = 0, aiAddAlarm = 0, aiMaxAlarm = 0;
    float aiFuryLevel = 0;
    // Group 2: addends while alarmed, out of ammunition, heading for repair.
    float aiAlarmRun = 0, aiAlarmAttack = 0, aiAmmoRun = 0, aiAmmoAttack = 0, aiArmorRun = 0, aiArmorAttack = 0;
    // Group 4: Attack per further contact, attack target, movement target.
    float aiMultyAttack = 0, aiTargetAttack = 0, aiTargetFind = 0;
    // Group 8: dollies, dominance, the relative-position groups and the attack time.
    float aiDollyAttack = 0, aiDollyRun = 0, aiDominanceAttack = 0, aiDominanceRun = 0;
    float aiFrontOver[4] = {}, aiBackOver[4] = {}, aiFrontUnder[4] = {}, aiBackUnder[4] = {};  // Attack, Run, Ignore, NoWay
    int32_t aiSpare[4] = {};
    float aiAttackTime = 0;

    // Reads one record forward from the parser's position; a missing key is the parser's
    // "Parser: Name not found" failure (the record keeps what was read before it).
    static XLoadStatus read(aiFactorType& record, Parser& parser);
    // Copies every group whose bit is set in the given record's "Type" (not "Type" itself).
    void apply(const aiFactorType& record);
};

static_assert(sizeof(aiFactorType) == 256, "an AI factor record is 64 four-byte fields");

constexpr int AI_FACTOR_COUNT = 13;
extern aiFactorType aiFactorTable[AI_FACTOR_COUNT];

// Reads the 13 records in a row from "jungle.lst"'s parser; the first failure ends the reading.
XLoadStatus read_ai_factor_table(Parser& parser);

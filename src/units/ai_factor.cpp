// The AI factor records of "jungle.lst": the key order of each group, the reader and the group copy.
#include "units/ai_factor.h"

#include <cstddef>
#include <cstring>

#include "terrain/parser.h"

// The table starts zeroed and is filled in place by read_ai_factor_table(), so a failed reading
// leaves earlier records loaded and later ones as they were.
aiFactorType aiFactorTable[AI_FACTOR_COUNT];

namespace {

// One row ties a key's name to its place in the record and its number type. The rows' order is the
// order of the searches in the file; the index decides where the value lands, so the two may
// differ.
struct FactorKey {
    const char* name;
    int field;    // the field's index (byte offset / 4)
    bool isFloat;
};

// Group 1 in file order.
const FactorKey group1[] = {
    {"aiAttackUp", 1, false},          {"aiAttackDown", 2, false},        {"aiRunUp", 3, false},
    {"aiRunDown", 4, false},           {"aiIgnoreUp", 5, false},          {"aiIgnoreDown", 6, false},
    {"aiNoWayUp", 7, false},           {"aiNoWayDown", 8, false},         {"aiFactorAttack", 9, true},
    {"aiFactorRun", 10, true},         {"aiFactorIgnore", 11, true},      {"aiFactorNoWay", 12, true},
    {"aiRacerAttack", 13, true},       {"aiAddAttack", 17, false},        {"aiAddView", 19, false},
    {"aiAddFrontCollision", 21, false}, {"aiAddBackCollision", 23, false}, {"aiAddSideCollision", 25, false},
    {"aiAddAlarm", 27, false},         {"aiMaxAttack", 18, false},        {"aiMaxView", 20, false},
    {"aiMaxFrontCollision", 22, false}, {"aiMaxBackCollision", 24, false}, {"aiMaxSideCollision", 26, false},
    {"aiMaxAlarm", 28, false},         {"aiMainLevel", 14, false},        {"aiDeltaLevel", 15, false},
    {"aiFindLevel", 16, false},        {"aiFuryLevel", 29, true},
};
const FactorKey group2[] = {
    {"aiAlarmRun", 30, true}, {"aiAlarmAttack", 31, true}, {"aiAmmoRun", 32, true},
    {"aiAmmoAttack", 33, true}, {"aiArmorRun", 34, true}, {"aiArmorAttack", 35, true},
};
const FactorKey group4[] = {{"aiMultyAttack", 36, true}, {"aiTargetAttack", 37, true}, {"aiTargetFind", 38, true}};
// The file order differs from the field order here: the position keys fill fields 43 to 58 before
// the dolly and dominance keys fill 39 to 42. Each four-value array is addressed by flat indexes,
// so aiBackOverRun is 47 + 1.
const FactorKey group8[] = {
    {"aiFrontOverAttack", 43, true},  {"aiFrontOverRun", 44, true},  {"aiFrontOverIgnore", 45, true},
    {"aiFrontOverNoWay", 46, true},   {"aiBackOverAttack", 47, true}, {"aiBackOverRun", 48, true},
    {"aiBackOverIgnore", 49, true},   {"aiBackOverNoWay", 50, true},  {"aiFrontUnderAttack", 51, true},
    {"aiFrontUnderRun", 52, true},    {"aiFrontUnderIgnore", 53, true}, {"aiFrontUnderNoWay", 54, true},
    {"aiBackUnderAttack", 55, true},  {"aiBackUnderRun", 56, true},  {"aiBackUnderIgnore", 57, true},
    {"aiBackUnderNoWay", 58, true},   {"aiDollyAttack", 39, true},   {"aiDollyRun", 40, true},
    {"aiDominanceAttack", 41, true},  {"aiDominanceRun", 42, true},  {"aiAttackTime", 63, true},
};

// The group bit of each field (0: "Type" and the kept fields 59 to 62).
int groupOf(int field) {
    // These ranges must agree with the key tables above, since readKeys() goes by the tables and
    // apply() goes by this. Field 63 stands apart because the spare fields lie between it and the
    // rest of group 8.
    if (field >= 1 && field <= 29) return 1;
    if (field >= 30 && field <= 35) return 2;
    if (field >= 36 && field <= 38) return 4;
    if ((field >= 39 && field <= 58) || field == 63) return 8;
    return 0;
}

// The record is reached as raw bytes so that one index serves both integer and float fields;
// values are moved with memcpy rather than through a cast pointer.
unsigned char* fieldBytes(aiFactorType& r, int field) { return reinterpret_cast<unsigned char*>(&r) + 4 * field; }
const unsigned char* fieldBytes(const aiFactorType& r, int field) {
    return reinterpret_cast<const unsigned char*>(&r) + 4 * field;
}

template <size_t N>
XLoadStatus readKeys(aiFactorType& record, Parser& parser, const FactorKey (&keys)[N]) {
    for (const FactorKey& k : keys) {
        // The first missing key ends the group, with the fields before it already written.
        if (!parser.try_find_key(k.name)) return XLoadStatus::failure("Parser: Name not found", k.name, 1, 0);
        if (k.isFloat) {
            double v = 0;
            parser >= v;
            // The value is read as a double and has to be narrowed first, because the field holds
            // just the four bytes of a float.
            const float f = static_cast<float>(v);
            std::memcpy(fieldBytes(record, k.field), &f, 4);
        } else {
            int32_t v = 0;
            parser >= v;
            std::memcpy(fieldBytes(record, k.field), &v, 4);
        }
    }
    return XLoadStatus::success();
}

}  // namespace

// The indexes in the tables are written by hand. These checks stop the build when a field added or
// moved in the structure shifts the ones they name.
static_assert(offsetof(aiFactorType, aiFuryLevel) == 4 * 29);
static_assert(offsetof(aiFactorType, aiTargetFind) == 4 * 38);
static_assert(offsetof(aiFactorType, aiFrontOver) == 4 * 43);
static_assert(offsetof(aiFactorType, aiSpare) == 4 * 59);
static_assert(offsetof(aiFactorType, aiAttackTime) == 4 * 63);

XLoadStatus aiFactorType::read(aiFactorType& record, Parser& parser) {
    // "Type" is read first because its bits decide which groups follow. With type 5 only the keys
    // of groups 1 and 4 are looked for.
    if (!parser.try_find_key("Type")) return XLoadStatus::failure("Parser: Name not found", "Type", 1, 0);
    parser >= record.type;
    XLoadStatus s;
    // The assignment inside the test keeps the failure for the return. Later groups are skipped
    // after a failure.
    if ((record.type & 1) && !(s = readKeys(record, parser, group1))) return s;
    if ((record.type & 2) && !(s = readKeys(record, parser, group2))) return s;
    if ((record.type & 4) && !(s = readKeys(record, parser, group4))) return s;
    if ((record.type & 8) && !(s = readKeys(record, parser, group8))) return s;
    return s;
}

void aiFactorType::apply(const aiFactorType& record) {
    // Starting at 1 leaves the own "Type" alone, and fields without a group give 0 and never
    // match. A record of type 6 copies fields 30 to 38 and keeps the others.
    for (int field = 1; field < 64; ++field)
        if (groupOf(field) & record.type) std::memcpy(fieldBytes(*this, field), fieldBytes(record, field), 4);
}

XLoadStatus read_ai_factor_table(Parser& parser) {
    for (aiFactorType& record : aiFactorTable) {
        XLoadStatus s = aiFactorType::read(record, parser);
        if (!s) return s;
    }
    return XLoadStatus::success();
}

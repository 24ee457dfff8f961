// The dialogue's conditions: comparison, the query kinds, the data names and the left-to-right evaluation.
#include "universe/diagen_query.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "world/interface_calls.h"
#include "network/net_game_data.h"
#include "universe/unit_links.h"
#include "universe/diagen_model.h"
#include "universe/ekt_values.h"

// Evaluates a cell's condition, a token list of atoms, joining words and unnested groups, to 1 or
// 0. dgEvalCondition walks the list and passes each stretch to evalChain or evalGroup, which call
// dgEvalAtom; that reads the atom's operands, fetches one game value and compares it. All of them
// advance the same dgFile, so each must leave it right behind what it has used. Evaluation can
// change state: the random kinds draw numbers through this pointer, and singlerand may also disarm
// itself.
int (*dgRandom)() = std::rand;

namespace {

// The index here is the kind number that dgEvalAtom switches on, so inserting or moving a word
// changes the meaning of the ones behind it.
const char* const queryKinds[] = {
    "true",           "data",          "visitE",           "visitW",           "coming",
    "singlerand",     "bstatus",       "zstatus",          "sstatus",          "enter_sstatus",
    "qcode",          "mp_game",       "cycle_exist",      "passenger_out",    "passenger_arrival",
    "spectors_task",  "infernals_task", "spobs_alive",     "threall_alive",    "success",
    "fiasco",         "spummy_death",  "key2glorx_exist",  "key2arkaznoy_exist", "key2boozeena_exist",
    "wasRubeecated",
};

// The data names in row order; rows 71/72 and 79/80 carry each other's codes.
const char* const dataNames[] = {
    "ELR_RESULT", "ELR_TOTAL", "ELR_RATING", "KER_RESULT", "KER_TOTAL", "KER_RATING", "PIP_RESULT", "PIP_TOTAL",
    "PIP_RATING", "ZYK_RESULT", "ZYK_TOTAL", "ZYK_RATING", "INV_BAD_CIRT", "INV_GOOD_CIRT", "INV_NYMBOS",
    "INV_PHLEGMA", "INV_HEROIN", "INV_SHRUB", "INV_POPONKA", "INV_UNIQUE_POPONKA", "INV_TOXICK", "INV_ELEECH",
    "INV_DEAD_ELEECH", "INV_PIPETKA", "INV_KERNOBOO", "INV_WEEZYK", "INV_RUBBOX", "INV_BAD_LARVA",
    "INV_GOOD_LARVA", "INV_MESSIAH", "INV_PROTRACTOR", "INV_FUNCTION83", "INV_BOOTSECTOR", "INV_PEELOT",
    "INV_SPUMMY", "INV_LEEPURINGA", "INV_PALOCHKA", "INV_BOORAWCHICK", "INV_NOBOOL", "INV_PIPKA",
    "INV_PEREPONKA", "INV_ZEEFICK", "INV_ELEEPOD", "INV_BEEBOORAT", "INV_ZEEX", "THIEF_LEEPURINGA",
    "THIEF_PALOCHKA", "THIEF_BOORAWCHICK", "THIEF_NOBOOL", "THIEF_PIPKA", "THIEF_PEREPONKA", "THIEF_ZEEFICK",
    "HERE_LEEPURINGA", "HERE_PALOCHKA", "HERE_BOORAWCHICK", "HERE_NOBOOL", "HERE_PIPKA", "HERE_PEREPONKA",
    "HERE_ZEEFICK", "KILLED_TOVRELS", "MECHOS_CHANGED", "MECHOS_TYPE", "CYCLE", "BEEBS", "LUCK", "DOMINANCE",
    "TABUTASKS", "FRESH_TABUTASKS", "WTABUTASKS", "TRUE_PASSENGER", "BOORAWCHICK_RETURN", "PHLEGMA_DELIVERY",
    "NYMBOS_DELIVERY", "HEROIN_DELIVERY", "SHRUB_DELIVERY", "POPONKA_DELIVERY", "TOXICK_DELIVERY",
    "CIRT_DELIVERY", "LARVA_DELIVERY", "PHLEGMA_BONUS", "NYMBOS_BONUS", "HEROIN_BONUS", "SHRUB_BONUS",
    "POPONKA_BONUS", "TOXICK_BONUS", "WEEZYK_ASSIGNMENT", "LARVA_CYCLE", "ZIGGER_ZAGGER", "CART", "PUT_PUT",
    "BOX", "RATTLE", "HEAVY_IRON", "STAR", "WHIZZER", "HUSKER", "COGGED_WIDGET",
};
// dgDataCode loops over exactly 97 rows, so a longer or shorter table must change both places.
static_assert(sizeof(dataNames) / sizeof(dataNames[0]) == 97);

// This is the row of "LUCK" in dataNames.
constexpr int codeLuck = 64;

bool isAnd(const char* t) { return strcasecmp(t, "AND") == 0; }
bool isOr(const char* t) { return strcasecmp(t, "OR") == 0; }
bool is(const char* t, const char* word) { return std::strcmp(t, word) == 0; }

// Both values are worked out before the call, so there is no short cut: an atom whose value no
// longer matters has still read its tokens and made its random draw.
int joinValues(bool andJoin, int result, int value) {
    if (andJoin)
        return result ? (value != 0) : 0;
    return result ? 1 : (value != 0);
}

// The right side of a data atom: a number or one of the '$' words.
int dataArgument(const char* t) {
    // The '$' words let an atom compare two current values, as in "data ELR_RESULT >= $ELR_TOTAL";
    // the codes below are the rows of those names in dataNames.
    if (t[0] != '$')
        return dgNumber(t);
    const char* w = t + 1;
    if (is(w, "ELR_TOTAL"))
        return ektDataValue(1);
    if (is(w, "KER_TOTAL"))
        return ektDataValue(4);
    if (is(w, "PIP_TOTAL"))
        return ektDataValue(7);
    if (is(w, "ZYK_TOTAL"))
        return ektDataValue(10);
    if (is(w, "PREV_CYCLE_1"))
        return ektPrevLiveCycle(1);
    if (is(w, "PREV_CYCLE_2"))
        return ektPrevLiveCycle(2);
    dgFail("Wrong ARG2");
}

dgRoom* roomByLetter(const char* t) {
    if (!diagenDispatcher)
        dgFail("Room not found", t);
    // The search goes by the first byte only. It returns null for an empty text, which the check
    // below turns into a fault, so callers can use the room unchecked.
    dgRoom* r = diagenDispatcher->findRoomOrFail(t, 1);
    if (!r)
        dgFail("Room not found", t);
    return r;
}

// A chain of atoms starting at the atom `t`; `t` comes back as the "(" that ended it, or null at the end.
int evalChain(dgFile& f, char*& t, bool& evalAnd) {
    int value = dgEvalAtom(f, t) != 0;
    // There is no precedence: "A OR B AND C" is worked out as (A OR B) AND C. Atoms with no word
    // between them are joined by AND at first, later by the last word met.
    bool chainAnd = true;
    bool mustExist = false;
    for (;;) {
        // After a joining word the token is required, so a chain that ends in "AND" or "OR" raises
        // the reader's syntax error instead of ending quietly.
        char* n = f.nextToken(!mustExist);
        if (!n) {
            t = nullptr;
            return value;
        }
        if (isAnd(n) || isOr(n)) {
            chainAnd = isAnd(n);
            mustExist = true;
            continue;
        }
        mustExist = false;
        if (is(n, ")"))
            dgFail("Unexpected ')'");
        if (is(n, "(")) {
            // The "(" goes back unevaluated, so that the loop in dgEvalCondition hands it to
            // evalGroup.
            t = n;
            evalAnd = chainAnd;
            return value;
        }
        value = joinValues(chainAnd, value, dgEvalAtom(f, n));
    }
}

// A group at its "("; `t` comes back as the token after its ")" (null when there is none).
int evalGroup(dgFile& f, char*& t) {
    auto next = [&f]() {
        // The end is asked for as null, so that a group left open gets its own message and not the
        // reader's general one.
        char* n = f.nextToken(true);
        if (!n)
            dgFail("Expected ')' missing");
        return n;
    };
    int value = dgEvalAtom(f, next()) != 0;
    bool groupAnd = true;
    for (;;) {
        char* n = next();
        if (isAnd(n) || isOr(n)) {
            groupAnd = isAnd(n);
            n = next();
            if (isAnd(n) || isOr(n)) {
                // A second joining word in a row: it replaces the first.
                groupAnd = isAnd(n);
                continue;
            }
        }
        // Groups do not nest; a "(" behind the first atom of a group is a fault.
        if (is(n, "("))
            dgFail("Unexpected '('");
        if (is(n, ")")) {
            // A group may be the last thing in the condition, so here the end is no error and
            // leaves `t` null, which stops the caller's loop.
            t = f.nextToken(true);
            return value;
        }
        value = joinValues(groupAnd, value, dgEvalAtom(f, n));
    }
}

}  // namespace

// The operator must match exactly; there is no "!=", which raises the fault like any other unknown
// word.
int dgCompare(const char* op, int left, int right) {
    if (is(op, "=="))
        return left == right;
    if (is(op, ">"))
        return left > right;
    if (is(op, ">="))
        return left >= right;
    if (is(op, "<"))
        return left < right;
    if (is(op, "<="))
        return left <= right;
    dgFail("Wrong operation");
}

// Names are matched with their case, unlike the query kinds. The code equals the row except for
// the two swapped pairs: row 71 gives 72 and row 72 gives 71.
int dgDataCode(const char* name) {
    for (int row = 0; row < 97; ++row) {
        if (!is(name, dataNames[row]))
            continue;
        switch (row) {
        case 71: return 72;
        case 72: return 71;
        case 79: return 80;
        case 80: return 79;
        default: return row;
        }
    }
    return -1;
}

int dgQueryKind(const char* token) {
    for (int i = 0; i < static_cast<int>(sizeof(queryKinds) / sizeof(queryKinds[0])); ++i)
        if (strcasecmp(token, queryKinds[i]) == 0)
            return i;
    return -1;
}

int dgEvalAtom(dgFile& f, const char* kindToken) {
    const int kind = dgQueryKind(kindToken);
    if (kind < 0) {
        // An unknown word counts as 0 and takes no operands, so the tokens behind it are read by
        // the caller as further atoms.
        std::printf("Unknown query %s\n", kindToken);
        return 0;
    }
    if (kind == 0)
        return 1;
    // Operands before the comparison: the data name, the town, world or two letters, the modulus, the cycle.
    const char* first = nullptr;
    // "data BEEBS >= 100" has three tokens behind the kind, "zstatus == 2" only two. They are all
    // read before the value is looked at, so an early return still leaves the reader behind the
    // atom.
    if (kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 5 || kind == 12 || kind == 13 || kind == 14)
        first = f.nextToken();
    const char* op = f.nextToken();
    const char* right = f.nextToken();
    // Data atoms are handled apart because their right side may be a '$' word, which dgNumber
    // would read as 0.
    if (kind == 1) {
        const int n = dataArgument(right);
        const int code = dgDataCode(first);
        if (code < 0)
            dgFail("Unknown data", first);
        return dgCompare(op, ektDataValue(code), n);
    }
    const int n = dgNumber(right);
    int value = 0;
    switch (kind) {
    case 2: value = roomByLetter(first)->distinctVisits; break;
    case 3: value = getWorldVisitStats(first[0]); break;
    case 4: value = roomByLetter(first)->allVisits; break;
    case 5: {
        // Once a draw has succeeded, further singlerand atoms give 0 until the flag is set again.
        // With "singlerand 3 == 0" a draw of 7 gives 7 % 3 = 1, so the atom fails and the flag
        // stays set for another try.
        if (!dgRandomArmed)
            return 0;
        const int m = dgNumber(first);
        // A modulus of 0 gives 0 without a draw, which avoids a division by zero.
        const int r = m != 0 ? dgRandom() % m : 0;
        if (dgCompare(op, r, n)) {
            dgRandomArmed = 0;
            return 1;
        }
        return 0;
    }
    case 6: value = bStatus; break;
    case 7: value = zStatus; break;
    case 8: value = sStatus; break;
    case 9: value = dgEnterSStatus; break;
    case 10: value = dgLastChoice; break;
    case 11: value = ektNetGameType; break;
    case 12: value = isCycleExist(dgNumber(first), 0); break;
    case 13: value = getPassangerStats(first[0], first[0] ? first[1] : '\0'); break;
    case 14: value = ektTownPassengers(first[0]); break;
    case 15: value = spectorsTask(); break;
    case 16: value = infernalsTask(); break;
    case 17: value = universeSpot1FlagClear(); break;
    case 18: value = universeSignFlagClear(); break;
    // With a luck of 30 the draws 0 to 29 out of 0 to 99 give 1. The result is then compared like
    // any other value.
    case 19: value = dgRandom() % 100 < ektDataValue(codeLuck) ? 1 : 0; break;
    // The range here is 0 to 59: a luck of 30 gives 1 for the draws 30 to 59, and from 60 on it is
    // 0. It makes its own draw, so it is not the opposite of "success".
    case 20: value = dgRandom() % 60 >= ektDataValue(codeLuck) ? 1 : 0; break;
    case 21: value = universeDeathFlag(); break;
    case 22: value = interfaceCalls.worldLinkExist(0, 1, 0); break;
    case 23: value = interfaceCalls.worldLinkExist(2, 9, 0); break;
    case 24: value = interfaceCalls.worldLinkExist(2, 5, 0); break;
    case 25: value = dgRubeecated; break;
    default: break;
    }
    return dgCompare(op, value, n);
}

int dgEvalCondition(dgFile& f) {
    // The same reader is used at each evaluation and still stands where the last one stopped.
    f.rewind();
    // -1 means that nothing has been evaluated yet; the first chain or group then sets the result
    // without being joined to anything.
    int result = -1;
    bool evalAnd = true;
    // The first token is required, so an opened but empty condition raises a syntax error; only a
    // condition never opened counts as true, in evalQuery.
    char* t = f.nextToken();
    while (t) {
        if (isAnd(t) || isOr(t)) {
            evalAnd = isAnd(t);
            t = f.nextToken();
            continue;
        }
        const int value = is(t, "(") ? evalGroup(f, t) : evalChain(f, t, evalAnd);
        result = result < 0 ? (value != 0) : joinValues(evalAnd, result, value);
    }
    return result < 0 ? 0 : result;
}

int dgCell::evalQuery() {
    if (!condition.opened())
        return 1;
    try {
        return dgEvalCondition(condition);
    } catch (const DgFault& fault) {
        // A fault ends the program here, while a direct caller of dgEvalCondition receives the
        // DgFault itself.
        dgAbort(fault);
    }
}

// Gives 1 when every town letter has a nonzero count with some world letter and every world letter
// with some town. Not all 28 pairs are needed: PW, IK, VB, LA, OW, ZW and BW are enough.
int spectorsTask() {
    const char towns[] = "PIVLOZB";
    const char worlds[] = "WKBA";
    bool townSeen[7] = {}, worldSeen[4] = {};
    for (int t = 0; t < 7; ++t)
        for (int w = 0; w < 4; ++w)
            if (getPassangerStats(towns[t], worlds[w]) != 0)
                townSeen[t] = worldSeen[w] = true;
    for (bool b : townSeen)
        if (!b)
            return 0;
    for (bool b : worldSeen)
        if (!b)
            return 0;
    return 1;
}

// Gives 1 only when none of the nine pairs of a number 0 to 2 and a letter F, G or N exists; the
// first one found ends the search with 0.
int infernalsTask() {
    for (char w : {'F', 'G', 'N'})
        for (int c = 0; c < 3; ++c)
            if (isCycleExist(c, w))
                return 0;
    return 1;
}

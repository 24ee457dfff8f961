// The dialogue data values, the statistics of a town arrival, and the visit, passenger and cycle queries.
#include "universe/ekt_values.h"

#include <algorithm>

#include "core/current_world.h"
#include "core/world_open.h"
#include "universe/player_cash.h"
#include "universe/unit_links.h"
#include "world/ai_message.h"
#include "lib/zurur/xerrh.h"
#include "network/net_catalogue.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "network/net_players.h"
#include "universe/net_stats.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_travel_util.h"

int32_t effectiveLuck = 0, effectiveDominance = 0;

namespace {

// An alias, not a copy: each write through W changes the Gamer's record directly.
int32_t* const W = GamerResult.words;

// Where the arrival statistics keep the carried count of an item type (-1: not counted).
int countWord(int type) {
    // Types 24..29 map to words 12..17, so type 26 is counted in word 14, while types 45..50 use
    // their own number as the word. Types 30, 35 and 36 have no count word.
    switch (type) {
    case 24: case 25: case 26: case 27: case 28: case 29: return 12 + (type - 24);
    case 31: case 32: case 33: return 21 + (type - 31);
    case 34: return 11;
    case 37: return 20;
    case 38: return 51;
    case 39: return 52;
    case 40: return 56;
    case 41: return 55;
    case 42: return 53;
    case 43: return 54;
    case 44: return 40;
    case 45: case 46: case 47: case 48: case 49: case 50: return type;
    case 51: return 7;
    case 52: return 24;
    default: return -1;
    }
}

// Dialogue codes whose value is one word of the Gamer's record.
int wordOfCode(int code) {
    static const struct {
        int code, word;
    } table[] = {
        {2, 2},   {5, 3},   {8, 4},   {11, 5},  {12, 33}, {13, 34}, {14, 12}, {15, 13}, {16, 14}, {17, 15},
        {18, 16}, {19, 76}, {20, 17}, {21, 11}, {22, 7},  {23, 18}, {24, 19}, {25, 20}, {26, 24}, {30, 51},
        {31, 56}, {32, 53}, {33, 54}, {34, 55}, {35, 40}, {36, 45}, {37, 48}, {38, 47}, {39, 46}, {40, 49},
        {41, 50}, {42, 21}, {43, 22}, {44, 23}, {45, 61}, {46, 62}, {47, 65}, {48, 64}, {49, 63}, {50, 66},
        {51, 67}, {59, 38}, {60, 36}, {61, 37}, {69, 68}, {70, 75}, {85, 10}, {86, 59},
    };
    // A code missing from the table yields -1, and ektDataValue then computes its value in its
    // switch.
    for (const auto& e : table)
        if (e.code == code)
            return e.word;
    return -1;
}

// The treasure types of the HERE_ values, codes 52 to 58.
constexpr int hereTypes[7] = {44, 45, 48, 47, 46, 49, 50};

bool nameBegins(const std::string& name, char letter) { return !name.empty() && name[0] == letter; }

ektWorld* worldByLetter(char letter) {
    for (ektWorld* w = WorldList; w; w = ektNext(w))
        if (nameBegins(w->name, letter))
            return w;
    return nullptr;
}

// The range is half open: firstTask 10 with 5 tasks covers 10..14. A town without tasks matches no
// number.
bool inRange(const ektTown* t, int n) { return n >= t->firstTask && n < t->firstTask + t->taskCount; }


int carClass() {
    if (!Gamer || !Gamer->car || Gamer->car->type < 0 || Gamer->car->type >= MechosTypeCount)
        return 0;
    return MechosTypeTable[Gamer->car->type]->mclass;
}

// The variant of car type t (0 when the table has no such type).
int carVariant(int t) { return t >= 0 && t < MechosTypeCount ? MechosTypeTable[t]->variant : 0; }

// A cycle without a dolly counts as live; only a dolly in state 2 ends it.
bool cycleLive(const ektCycle& c) { return !c.dolly || c.dolly->state != 2; }

}  // namespace

// The sum is made in 64 bits, so a large bonus cannot overflow before the clamp: 95 + 10 gives
// 100.
int ektEffectiveLuck() { return std::clamp<int64_t>(static_cast<int64_t>(LUCK) + LuckBonus, 0, 100); }
int ektEffectiveDominance() {
    return std::clamp<int64_t>(static_cast<int64_t>(DOMINANCE) + DominanceBonus, -100, 100);
}

int ektTownNumber(const ektTown* town) {
    if (!town)
        return 0;
    if (town->taskCount > 0)
        return town->firstTask;
    // The place runs on from escaves to spots and also counts towns that have tasks. With 3
    // escaves, the first spot without tasks gets ektTasklessTownBase + 3.
    int place = 0;
    for (const ektEscave* e = EscaveList; e; e = ektNext(e), ++place)
        if (e == town)
            return ektTasklessTownBase + place;
    for (const ektSpot* s = SpotList; s; s = ektNext(s), ++place)
        if (s == town)
            return ektTasklessTownBase + place;
    return 0;
}

// The inverse of ektTownNumber. Task ranges are tried first, then places, and both functions must
// walk the lists in the same order or stored passenger numbers would name other towns.
ektTown* ektTownByNumber(int number) {
    for (ektEscave* e = EscaveList; e; e = ektNext(e))
        if (inRange(e, number))
            return e;
    for (ektSpot* s = SpotList; s; s = ektNext(s))
        if (inRange(s, number))
            return s;
    if (number < ektTasklessTownBase)
        return nullptr;
    int place = ektTasklessTownBase;
    for (ektEscave* e = EscaveList; e; e = ektNext(e), ++place)
        if (place == number)
            return e->taskCount > 0 ? nullptr : e;
    // The place found may belong to a town with tasks. Such a town is numbered by its range, so
    // its place number stands for nothing and gives null.
    for (ektSpot* s = SpotList; s; s = ektNext(s), ++place)
        if (place == number)
            return s->taskCount > 0 ? nullptr : s;
    return nullptr;
}

ektTown* ektTownByLetter(char letter) {
    for (ektEscave* e = EscaveList; e; e = ektNext(e))
        if (nameBegins(e->name, letter))
            return e;
    for (ektSpot* s = SpotList; s; s = ektNext(s))
        if (nameBegins(s->name, letter))
            return s;
    return nullptr;
}

int ektTownTreasureState(int type, int state) {
    // Goes through the whole treasure list of a town, not just its first item; type and state must
    // match on the same item.
    auto has = [&](const ektTown* t) {
        for (const ektItem* i = t->treasure; i; i = ektNext(i))
            if (i->type == type && i->param1 == state)
                return true;
        return false;
    };
    for (ektEscave* e = EscaveList; e; e = ektNext(e))
        if (has(e))
            return 1;
    for (ektSpot* s = SpotList; s; s = ektNext(s))
        if (has(s))
            return 1;
    return 0;
}

void ektArrivalStatistics() {
    // Passengers: the per-visit counts of their source towns, and those whose destination is this town.
    for (ektEscave* e = EscaveList; e; e = ektNext(e))
        e->visitPassengers = 0;
    for (ektSpot* s = SpotList; s; s = ektNext(s))
        s->visitPassengers = 0;
    W[68] = 0;
    // The goods counts of the last arrival (or departure), for the network trade game's statistics.
    int32_t goodsBefore[6];
    // Saved before the loop below clears the count words, because the network report compares old
    // and new counts.
    for (int i = 0; i < 6; ++i)
        goodsBefore[i] = W[12 + i];
    for (int t = 24; t <= 52; ++t)
        if (countWord(t) >= 0)
            W[countWord(t)] = 0;
    W[18] = W[19] = 0;
    W[76] = 0;
    W[37] = carClass();
    const ektItem* cargo = Gamer ? Gamer->cargo : nullptr;
    for (const ektItem* i = cargo; i; i = ektNext(i)) {
        const int word = countWord(i->type);
        if (word >= 0)
            ++W[word];
        // For types 36 and 35 the words add up param2 instead of counting items: two items with 3
        // and 4 give 7.
        if (i->type == 36)
            W[18] += i->param2;
        else if (i->type == 35)
            W[19] += i->param2;
        else if (i->type == 28 && i->param2 == UniquePoponkaColour)
            W[76] = 1;
        // A passenger's param2 packs two town numbers, the source in the low 16 bits and the
        // destination in the high 16. The value 0x0005000C means from town number 12 to town
        // number 5.
        if (i->type >= 31 && i->type <= 33) {
            if (ektTown* source = ektTownByNumber(i->param2 & 0xFFFF))
                ++source->visitPassengers;
            const ektTown* dest = ektTownByNumber((i->param2 >> 16) & 0xFFFF);
            // The destination is compared by name with CurrentTownName, so that name must be set
            // before this function runs.
            if (dest && dest->name == CurrentTownName)
                ++W[68];
        }
    }
    // Network game type 1: every goods type carried in greater number than before is reported.
    if (net_game_on && net_game_params.gameType == NET_GAME_WARES) {
        bool rose = false;
        for (int i = 0; i < 6; ++i)
            if (W[12 + i] > goodsBefore[i]) {
                // One event goes out for each type that rose, however large the rise; the player
                // body is sent once, after all of them.
                net_stat_event(NET_STAT_CHECK_POINT);
                rose = true;
            }
        if (rose)
            net_send_player_body(net_own_body.bytes);
    }
    // The thief values: a stolen treasure of the types 44..50.
    for (int t = 44; t <= 50; ++t)
        W[61 + (t - 44)] = ektTownTreasureState(t, 3);
    // A thief of the current world carrying that world's kind-7 item.
    bool thief = false;
    for (ektElement* e = ElementList; e && !thief; e = e->next) {
        // ElementList holds elements of several types, so the type has to be checked before the
        // cast to ektTovrel.
        if (e->type != 2)
            continue;
        auto* t = static_cast<ektTovrel*>(e);
        if (t->kind != EKT_THIEF || !t->world || t->world->index != CurrentWorld)
            continue;
        for (const ektItem* i = t->cargo; i; i = ektNext(i))
            if (ektItemKind(i->type) == 7 && i->param2 == CurrentWorld)
                thief = true;
    }
    // Word 31 marks a new appearance and compares with word 32 from the previous run, so it must
    // be set before word 32 is overwritten. Runs with thief yes, yes, no, yes give 1, 0, 0, 1.
    W[31] = thief && W[32] == 0 ? 1 : 0;
    W[32] = thief ? 1 : 0;
}

int ektDataValue(int code) {
    if (code < 0 || code > 96)
        return 0;
    const int word = wordOfCode(code);
    if (word >= 0)
        return W[word];
    switch (code) {
    case 0: case 3: case 6: case 9: return W[0];
    case 1: case 4: case 7: case 10: return W[1];
    case 27: return W[35] == 2 ? 1 : 0;
    case 28: return W[35] == 1 ? 1 : 0;
    case 29: return world_is_open ? universePlayerHasItem38() : W[52];
    // For these types, state 2 or state 0 in some town gives 1. Code 56, type 46, is handled apart
    // and accepts state 2 alone.
    case 52: case 53: case 54: case 55: case 57: case 58: {
        const int t = hereTypes[code - 52];
        return ektTownTreasureState(t, 2) || ektTownTreasureState(t, 0) ? 1 : 0;
    }
    case 56: return ektTownTreasureState(46, 2);
    case 62: return CurrentCycle;
    case 63: return aciCash;
    case 64: return ektEffectiveLuck();
    case 65: return ektEffectiveDominance();
    case 66: {
        const ektTown* t = ektGamerTown();
        return t ? t->tasksDone : 0;
    }
    case 67: {
        const ektTown* t = ektGamerTown();
        // The tasks done since the snapshot was taken, not the town's total, which is code 66.
        return t ? t->tasksDone - t->tasksDoneSnapshot : 0;
    }
    case 68: {
        const ektWorld* w = Gamer ? Gamer->world : nullptr;
        int sum = 0;
        for (int i = 0; w && i < w->escaveCount; ++i)
            sum += w->escaves[i]->tasksDone;
        for (int i = 0; w && i < w->spotCount; ++i)
            sum += w->spots[i]->tasksDone;
        return sum;
    }
    case 71: case 72: case 73: case 74: case 75: case 76: return W[25 + (code - 71)];
    case 77: {
        const ektBunch* b = Gamer ? ektMainBunch(Gamer->world) : nullptr;
        int sum = 0;
        for (int i = 0; b && i < b->cycleCount; ++i)
            sum += b->cycles[i].value2;
        return sum;
    }
    case 78: return 0;
    case 79: case 80: case 81: case 82: case 83: case 84: {
        const int i = code - 79;
        // The product is 64-bit so that it cannot overflow. With 3 in word 69, word 25 must reach
        // 60 for code 79 to give 1; with 0 there, 0 is already enough.
        return static_cast<int64_t>(W[25 + i]) >= 20 * static_cast<int64_t>(W[69 + i]) ? 1 : 0;
    }
    case 87: case 89: case 91: case 93: case 95: {
        // Each odd code stands for one car type: 87 gives type 19, 91 gives 21 and 95 gives 23.
        // Variant 3 satisfies both these codes and the even ones below.
        const int v = carVariant(19 + (code - 87) / 2);
        return v == 1 || v == 3 ? 1 : 0;
    }
    case 88: case 90: case 92: case 94: case 96: {
        const int v = carVariant(19 + (code - 88) / 2);
        return v == 2 || v == 3 ? 1 : 0;
    }
    default: return 0;
    }
}

int ektReturnWorldGamerVisit(int world) {
    if (world < 0 || world > 9)
        xtErrorLog.abort("ektReturnWorldGamerVisit : Bad world", 1, -1);
    // An index in range whose world is absent gives 0 rather than stopping the game.
    return WorldTable[world] ? WorldTable[world]->visits : 0;
}

int getWorldVisitStats(char letter) {
    const ektWorld* w = worldByLetter(letter);
    if (!w)
        xtErrorLog.abort("getWorldVisitStats :: Incorrect world name", 1, -1);
    return w->visits;
}

int getPassangerStats(char townLetter, char worldLetter) {
    const ektWorld* w = worldByLetter(worldLetter);
    if (!w)
        xtErrorLog.abort("getPassangerStats :: Incorrect world name", 1, -1);
    const ektTown* t = ektTownByLetter(townLetter);
    // The index is checked against 0..9 before it selects the town's passenger count.
    return t && w->index >= 0 && w->index < 10 ? t->passengers[w->index] : 0;
}

int ektTownPassengers(char letter) {
    const ektTown* t = ektTownByLetter(letter);
    return t ? t->visitPassengers : 0;
}

int isCycleExist(int cycle, char worldLetter) {
    const ektWorld* w = worldLetter ? worldByLetter(worldLetter) : (Gamer ? Gamer->world : nullptr);
    if (!w) {
        // An unknown letter is fatal, but a missing Gamer or a Gamer without a world just gives 0.
        if (worldLetter)
            xtErrorLog.abort("isCycleExist :: Incorrect world name", 1, -1);
        return 0;
    }
    const ektBunch* b = ektMainBunch(w);
    if (!b || cycle < 0 || cycle >= b->cycleCount)
        return 0;
    return cycleLive(b->cycles[cycle]) ? 1 : 0;
}

int ektPrevLiveCycle(int k) {
    const ektBunch* b = Gamer ? ektMainBunch(Gamer->world) : nullptr;
    if (!b || b->cycleCount <= 0)
        return -1;
    const int n = b->cycleCount;
    // Starts one below k and wraps to the last cycle. With 5 cycles, k = 3 looks at 2, 1, 0, 4, 3,
    // and k = 0 starts at 4. An out-of-range start also becomes the last cycle.
    int c = k - 1;
    if (c < 0 || c >= n)
        c = n - 1;
    // Looks at each cycle exactly once, k itself last, so the search ends even when none is live.
    for (int looked = 0; looked < n; ++looked) {
        if (cycleLive(b->cycles[c]))
            return c;
        c = c > 0 ? c - 1 : n - 1;
    }
    return -1;
}

// Outputs that a type does not use are left untouched, so callers should preset them. The names
// point into the towns' own strings and hold only as long as those do not change.
int ektItemInfo(int type, int param, int& kind, int& number, const char*& name, const char*& name2) {
    auto townName = [](int n) -> const char* {
        const ektTown* t = ektTownByNumber(n);
        return t ? t->name.c_str() : "";
    };
    switch (type) {
    case 28:
        kind = 0;
        number = param >= 0 && param < 4 ? param : 0;
        return 1;
    case 30: {
        kind = 1;
        const int task = param & 0xFFFF;
        const ektTown* t = ektTownByNumber(task);
        name = t ? t->name.c_str() : "";
        // The task's place within its town: task 12 of a town whose first task is 10 gives 2.
        number = t ? task - t->firstTask : 0;
        return 1;
    }
    case 31: case 32: case 33:
        kind = 2;
        name = townName(param & 0xFFFF);
        name2 = townName((param >> 16) & 0xFFFF);
        number = 0;
        return 1;
    default:
        return 0;
    }
}

namespace {

ektWorld* worldAt(int i) { return i >= 0 && i < 10 ? WorldTable[i] : nullptr; }

// The world beyond the only (first) passage of a world above 3, -1 when it has none.
int beyond(int w) {
    const ektWorld* world = worldAt(w);
    if (!world || world->passageCount < 1 || !world->passages[0]->to)
        return -1;
    return world->passages[0]->to->index;
}

// The world at position v of the world list, -1 when the list is shorter.
int worldListAt(int v) {
    // The position is counted along WorldList and may differ from the world's index, which is what
    // gets returned.
    int i = 0;
    for (ektWorld* w = WorldList; w; w = ektNext(w), ++i)
        if (i == v)
            return w->index;
    return -1;
}

// The next world of the route table from `from` toward `to` (both 0..3), nibble `step` of the entry.
int routeHop(int from, int to, int step) {
    // Both arguments must be 0..3 to index the table. Each step uses four bits from the low end,
    // and 15 means the target itself: an entry ending in 0xF2 leads first to the world at list
    // position 2, then to `to`.
    const uint32_t route = static_cast<uint32_t>(RouteTable[from][to]);
    const int v = static_cast<int>((route >> (4 * step)) & 15u);
    return v == 15 ? to : worldListAt(v);
}

}  // namespace

ektPassage* ektGetPassage(int a, int b) {
    if (a == b || !worldAt(a) || !worldAt(b))
        return nullptr;
    ektWorld* from = worldAt(a);
    // A world above 3 is left by its first passage, whatever the target.
    if (a > 3)
        return from->passageCount > 0 ? from->passages[0] : nullptr;
    if (b > 3) {
        // A target above 3 is reached through the world its first passage leads to. From that
        // neighbour the direct passage is taken; from elsewhere the neighbour becomes the target
        // of the route.
        const int nb = beyond(b);
        if (nb == a || nb < 0)
            return ektPassageBetween(from, worldAt(b));
        b = nb;
    }
    // RouteTable covers worlds 0..3 only, so a neighbour above 3 must not reach routeHop.
    if (b > 3)
        return nullptr;
    const int next = routeHop(a, b, 0);
    return next >= 0 ? ektPassageBetween(from, worldAt(next)) : nullptr;
}

int ektWayLength(int from, int to) {
    if (from == 7 || to == 7 || !worldAt(from) || !worldAt(to))
        return -1;
    int count = 0;
    if (from > 3) {
        // An end above 3 is replaced by its neighbour, and the passage between them counts as one.
        // If worlds 5 and 6 both adjoin world 2, the way between them is 1 + 1 = 2.
        from = beyond(from);
        ++count;
    }
    if (to > 3) {
        to = beyond(to);
        ++count;
    }
    // A world above 3 whose passage leads nowhere in the first four worlds has no way.
    if (from < 0 || from > 3 || to < 0 || to > 3)
        return -1;
    if (from == to)
        return count;
    int cur = from;
    // A 32-bit route entry holds eight steps of four bits, which bounds the loop.
    for (int step = 0; step < 8 && cur != to; ++step) {
        // The hop is looked up with the original ends and the step number, not with cur; cur
        // serves to check that a passage really joins each pair of worlds.
        const int next = routeHop(from, to, step);
        if (next < 0 || !ektPassageBetween(worldAt(cur), worldAt(next)))
            xtErrorLog.abort("buildWay:: not passage", 1, -1);
        ++count;
        cur = next;
    }
    return count;
}

void ektLuckMinus10() {
    const int before = LUCK;
    LUCK = std::max(LUCK - 10, 0);
    // Shows the change that took effect: from a luck of 4 it is -4, not -10.
    show_luck_change(LUCK - before);
}

void ektLuckAdd(int v) {
    const int before = LUCK;
    // Added in 64 bits before clamping, so an extreme v cannot overflow.
    LUCK = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(LUCK) + v, 0, 100));
    show_luck_change(LUCK - before);
}

// ektDataValue reads this word for code 70.
void ektBoorawchickReturnClear() { W[75] = 0; }

// The string belongs to the dolly's world and is not a copy. A dolly that is in no world gives
// null as well.
const char* ektCycleDollyWorld(int cycle) {
    const ektBunch* b = Gamer ? ektMainBunch(Gamer->world) : nullptr;
    if (!b || cycle < 0 || cycle >= b->cycleCount)
        return nullptr;
    const ektDolly* d = b->cycles[cycle].dolly;
    return d && d->world ? d->world->name.c_str() : nullptr;
}

ektTown* ektGamerTown() {
    if (!Gamer)
        return nullptr;
    if (Gamer->escave)
        return Gamer->escave;
    return Gamer->spot;
}

// The Gamer's side of the cycle games: its race finish or harvest delivery at a town, and the reward for a place.
#include <algorithm>
#include <cstring>

#include "world/ai_message.h"
#include "world/interface_calls.h"
#include "universe/cycle_game.h"
#include "universe/ekt_tabu_tasks.h"
#include "universe/ekt_town_visit.h"
#include "universe/ekt_travel_util.h"
#include "universe/ekt_values.h"
#include "universe/interface_lists.h"

namespace {

// Takes in the goods the Gamer brings to the current game's destination town and pays for the
// place reached. A race is ranked at once by raceFinish, which returns the place; a harvest only
// yields its amount and an order number, and is ranked when the cycle ends. Both remove the
// delivered goods from the interface, the records and the cargo. ektRaceReward runs separately: it
// needs the place in W[0], which nothing here stores, and the rating choice in W[42].
int32_t* const W = GamerResult.words;

// The records of the code leave the Gamer's goods list.
void dropGoodsRecords(int code) {
    for (ektActInt* r = aciGamerItems; r;) {
        ektActInt* next = ektNext(r);
        if (r->code == code) {
            ektUnlink(aciGamerItems, r);
            delete r;
        }
        r = next;
    }
}

int countType(const ektItem* cargo, int type) {
    int n = 0;
    for (const ektItem* i = cargo; i; i = ektNext(i))
        n += i->type == type;
    return n;
}

int raceFinish(ektTovrel* gamer, ektCycleGame* g, const char* townName) {
    const int d = ektCropAmount(gamer->cargo, g->finishGoods);
    // Arriving without goods normally gives 0, but a registered Gamer at B-Zone still counts as a
    // participant and gets the present number of finishers, which is not raised.
    if (d == 0) {
        if (std::strcmp(townName, "B-Zone") == 0 && g->registration != 0) {
            W[42] = 4;
            ++g->count;
            W[1] = g->count;
            return g->finishers;
        }
        return 0;
    }
    const int code = ektItemCode(g->finishGoods);
    interfaceCalls.changeItems(code, -1);
    const ektTown* dest = ektGameTown(g->destKind, g->destTown);
    if (dest && dest->shop && g->finishGoods >= 0 && g->finishGoods < dest->shop->typeCount)
        ektPayGamer(static_cast<int64_t>(d - 1) * const_cast<ektShop*>(dest->shop)->sellRow()[g->finishGoods]);
    dropGoodsRecords(code);
    ektDeleteItemsOfType(gamer->cargo, g->finishGoods);
    // The place is simply the order of arrival, so finishers must rise once per finish.
    const int p = ++g->finishers;
    ektCheckTabuTasks(EKT_TASK_EVENT_CYCLE_RESULT, d, p, g->finishGoods);
    if (p == 1) {
        // The bonus is the number of counted races not won, read before wins rises: count 4 and
        // wins 1 give 3.
        if (g->count > 0 && g->count > g->wins)
            ektLuckAdd(g->count - g->wins);
        ++g->wins;
    }
    if (p <= 6) {
        // Clearing W[9] also keeps raceEnd from treating goods 34 as missed on account of that
        // word.
        if (std::strcmp(townName, "Podish") == 0 && W[9] != 0) {
            W[42] = 1;
            W[9] = 0;
        } else if (std::strcmp(townName, "B-Zone") == 0) {
            W[42] = 4;
        }
        ++g->count;
        W[1] = g->count;
    }
    ++g->plays;
    // The count was raised above for places up to six, so place 3 with a count of 3 is last and
    // loses luck; place 1 never does.
    if (p >= g->count && p >= 2)
        ektLuckAdd(-5);
    return p;
}

int harvestDelivery(ektTovrel* gamer, ektCycleGame* g) {
    if (g->goods == -1)
        return 0;
    int64_t a = 0;
    for (const ektItem* i = gamer->cargo; i; i = ektNext(i))
        if (i->type == g->goods)
            a += i->param2;
    if (g->goods == 36) {
        W[42] = 2;
        // Each item of type 46 adds 5 to a delivery of goods 36, as type 47 does for goods 35: a
        // crop of 20 with three such items makes 35.
        a += 5 * countType(gamer->cargo, 46);
    } else if (g->goods == 35) {
        W[42] = 3;
        a += 5 * countType(gamer->cargo, 47);
    }
    const int amount = static_cast<int>(std::clamp<int64_t>(a, INT32_MIN, INT32_MAX));
    // The delivery is numbered after the entries already counted. harvestPlace uses this number to
    // settle ties, and 0 tells harvestEnd that there was no delivery.
    if (amount != 0)
        g->finishers = g->count + 1;
    if (countType(gamer->cargo, g->goods) > 0) {
        const int code = ektItemCode(g->goods);
        dropGoodsRecords(code);
        interfaceCalls.changeItems(code, -1);
        ektDeleteItemsOfType(gamer->cargo, g->goods);
    }
    return amount;
}

}  // namespace

int ektCycleGameResult(ektTovrel* gamer, const char* townName) {
    if (!gamer || !townName)
        return 0;
    ektCycleGame* g = ektCurrentGame(ektMainBunch(gamer->world));
    if (!g || (g->destKind != 1 && g->destKind != 0) || !ektGameTownIs(g->destKind, g->destTown, townName))
        return 0;
    if (g->kind == 0)
        return raceFinish(gamer, g, townName);
    if (g->kind == 1)
        return harvestDelivery(gamer, g);
    return 0;
}

void ektRaceReward() {
    // The place indexes the tables as p - 1, so values outside 1 to 6 must stop here. Place 2 with
    // W[42] at 3 adds 50 points to W[3] and pays 1000.
    const int p = W[0];
    if (p < 1 || p > 6)
        return;
    static const int points[6] = {100, 50, 30, 10, 5, 1};
    static const int elrPay[6] = {2000, 1000, 300, 100, 50, 0};
    static const int pipPay[6] = {1500, 1000, 500, 0, 0, 0};
    static const int kerPay[6] = {3000, 1000, 300, 0, 0, 0};
    static const int zykPay[6] = {5000, 0, 0, 0, 0, 0};
    int rating = -1;
    const int* pay = nullptr;
    switch (W[42]) {
    case 1: rating = 2, pay = elrPay; break;
    case 2: rating = 4, pay = pipPay; break;
    case 3: rating = 3, pay = kerPay; break;
    case 4: rating = 5, pay = zykPay; break;
    default: return;
    }
    W[rating] = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(W[rating]) + points[p - 1], INT32_MIN, INT32_MAX));
    if (pay[p - 1] != 0)
        ektPayGamer(pay[p - 1]);
}

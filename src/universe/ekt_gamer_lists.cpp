// The Gamer's car and cargo as the interface's priced lists, and the items that the interface and the map hand
// back to the universe (special records, returned items, freed dollies).
#include <climits>
#include <utility>
#include <vector>

#include "core/current_world.h"
#include "universe/player_cash.h"
#include "world/ai_message.h"
#include "world/interface_calls.h"
#include "universe/cycle_game.h"
#include "network/net_connect.h"
#include "universe/player_words.h"
#include "universe/diagen_model.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_town_visit.h"
#include "universe/ekt_travel_util.h"
#include "universe/ekt_values.h"
#include "universe/interface_lists.h"
#include "universe/ekt_tabu_tasks.h"

namespace {

// Turns the Gamer's car and cargo into priced records for the interface, and puts items and
// dollies handed back into the universe again. ektGamerLists prices the car, then the cargo,
// paying for delivered passengers on the way; next it runs the town's deliveries and the cycle
// game, and at the end frees the originals, so the records are what remains. The other entry
// points work on single items: they change bunch status, passenger counts, shop stock or a dolly's
// place.
ektWorld* worldAt(int i) { return i >= 0 && i < 10 ? WorldTable[i] : nullptr; }

// The product is formed in 128 bits and clamped to the int32 range, so 2000000000 x 2 gives
// 2147483647 instead of wrapping.
int64_t mul(int64_t a, int64_t b) {
    const __int128 v = static_cast<__int128>(a) * b;
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int64_t>(v);
}

// The payment of a passenger delivered to its destination.
int passengerFare(int type) { return type == 31 ? 6000 : type == 32 ? 2000 : 5000; }

// A passenger at its destination (unless the dialogue aborted) is paid and its cell of the hold is cleared.
bool passengerDelivered(const ektItem* it, int code) {
    // The high half of param2 is the destination's town number; the low half is the source, read
    // when a passenger is returned.
    const ektTown* dest = ektTownByNumber((it->param2 >> 16) & 0xFFFF);
    if (!dest || dest->name != CurrentTownName || dgAborted)
        return false;
    ektPayGamer(passengerFare(it->type));
    interfaceCalls.removeItemAt(code, it->x, it->y);
    return true;
}

// The price halving by age: x 2 at age 0, else / 2^(age - 1) with the shift kept at 30 or below.
int64_t agedSell(int64_t sell, int age) {
    // A price of 1000 becomes 2000 at age 0, 1000 at age 1, 500 at age 2 and 250 at age 3.
    if (age == 0)
        return mul(sell, 2);
    const int shift = age - 1 > 30 ? 30 : age - 1;
    return sell >> shift;
}

// The Gamer's car record (step 1).
void carRecord(bool net, bool dead, bool worldHasEscaves, ektCycleScale scale, int64_t dominance) {
    const ektMechos* car = Gamer->car;
    if (car->type < 0 || car->type >= MechosTypeCount)
        return;
    const ektMechosType* mt = MechosTypeTable[car->type];
    const int firstTwo = MechosGroupCount[0] + MechosGroupCount[1];
    int code;
    int64_t buy, sell = mt->sellPrice;
    // Types of the first two groups have one code each, later ones four, one per variant. With
    // firstTwo = 10, type 12 and variant 3 give 10 + 2 x 4 + 3 = 21.
    if (car->type < firstTwo) {
        code = car->type;
        buy = mt->price;
    } else {
        code = firstTwo + (car->type - firstTwo) * 4 + mt->variant;
        buy = mt->variant == 3 ? mt->price : 1;
    }
    if (!net) {
        if (worldHasEscaves)
            ektCycleScalePrices(buy, sell, scale);
        ektDominancePrices(buy, sell, dominance);
    }
    // A savedArmor of -1 leaves the price unscaled. Full armour keeps it whole, half armour gives
    // three quarters and zero armour one half.
    if (savedArmor != -1) {
        // sell x ((armor - max) / (2 max) + 1) = sell x (armor + max) / (2 max), max armour in 16.16.
        const int64_t max = static_cast<int64_t>(mt->params[1]) * 65536;
        if (max > 0)
            sell = static_cast<int64_t>(static_cast<__int128>(sell) * (static_cast<int64_t>(savedArmor) + max) /
                                        (2 * max));
    }
    // The cap follows all scaling, so a car never sells for more than its final buying price.
    if (sell > buy)
        sell = buy;
    if (dead)
        buy = sell = 0;
    ektLink(aciGamerCar, ektNewActInt(code, buy, sell, car->colour, car->kept));
}

}  // namespace

void ektPayGamer(int64_t amount) {
    const int32_t before = aciCash;
    const int64_t v = static_cast<int64_t>(aciCash) + amount;
    aciCash = static_cast<int>(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v);
    // The change really made is reported, not the amount asked: 1000 paid onto 2147483000 stops at
    // the limit and reports 647.
    if (aciCash != before)
        interfaceCalls.reportCash(static_cast<int>(static_cast<int64_t>(aciCash) - before));
}

void ektGamerLists(int isEscave, ektTown* town) {
    if (!Gamer)
        return;
    const bool net = net_game_on != 0;
    const ektBunch* main = ektMainBunch(Gamer->world);
    // Once the main bunch is finished, the car and all listed items are priced 0.
    const bool dead = main && ektBunchIsFinished(main);
    const ektWorld* current = worldAt(CurrentWorld);
    const bool currentHasEscaves = current && current->escaveCount > 0;
    const ektCycleScale scale = ektMainCycleScale(Gamer->world);
    const int64_t dominance = static_cast<int64_t>(DOMINANCE) + DominanceBonus;
    const ektShop* shop = town ? town->shop : nullptr;

    if (Gamer->car)
        carRecord(net, dead, currentHasEscaves, scale, dominance);
    // The records of cirt containers, which the cirt delivery may empty.
    std::vector<std::pair<const ektItem*, ektActInt*>> cirt;

    for (const ektItem* it = Gamer->cargo; it; it = ektNext(it)) {
        const int t = it->type;
        if (t < 0 || t >= ItemTypeCount)
            continue;
        const ektItemType* type = ItemTypeTable[t];
        const int code = ektSetItemType(it);
        const int p1 = it->param1, p2 = it->param2;
        int64_t buy = 1, sell = 1;
        if (currentHasEscaves) {
            // The shop's table holds typeCount buying prices followed by typeCount selling prices:
            // with 60 types, type 12 uses entries 12 and 72. Without a shop both prices start at
            // 0.
            buy = shop && t < shop->typeCount ? shop->prices[t] : 0;
            sell = shop && t < shop->typeCount ? shop->prices[shop->typeCount + t] : 0;
            if (type->kind == 5) {
                if (t == 30) {
                    const int n = p2 & 0xFFFF;
                    const ektTabuTaskType* task = n < TaskCount ? TaskTable[n] : nullptr;
                    // The low half of param2 is a task number, and the reward is offered only in
                    // the town whose range of tasks contains it.
                    const bool here = task && town && n >= town->firstTask && n < town->firstTask + town->taskCount;
                    sell = here && code == 'H' ? task->reward : 0;
                } else if (t >= 31 && t <= 33) {
                    if (passengerDelivered(it, code))
                        continue;
                } else if (t == 34 || t == 37) {
                    // The factor is p1 + 1 but at most 3, so p1 of 0, 1 and 5 gives 1, 2 and 3.
                    sell = mul(sell, p1 + 1 < 3 ? p1 + 1 : 3);
                } else {
                    // An item the town asks for loses value with age; another is scaled by demand
                    // in halves, so factor 2 keeps the price and 3 makes 100 into 150.
                    if (ektTownAsks(town, t)) {
                        sell = agedSell(sell, p1 & 0xFFFF);
                    } else {
                        const int factor = ektItemDemand(it);
                        if (factor < 0)
                            xtErrorLog.abort("ektItem :: dont have town", 1, -1);
                        sell = mul(sell, factor) / 2;
                    }
                    if (t == 35 || t == 36) {
                        buy = mul(buy, p2);
                        sell = mul(sell, p2);
                    }
                }
            } else {
                // Types 11 and 12 are priced by count. Others scale with what is left of L: at L =
                // 100, p2 = 60 keeps 80 percent and p2 = 0 keeps half.
                if (type->kind == 2 || type->kind == 3) {
                    if (t == 11 || t == 12) {
                        buy = mul(buy, p2);
                        sell = mul(sell, p2);
                    } else if (const int L = type->param2) {
                        // x (1 - (L - p2) / 2L) = x (L + p2) / 2L
                        buy = static_cast<int64_t>(static_cast<__int128>(buy) * (L + static_cast<int64_t>(p2)) / (2 * L));
                        sell = static_cast<int64_t>(static_cast<__int128>(sell) * (L + static_cast<int64_t>(p2)) / (2 * L));
                    }
                } else if (type->kind == 4) {
                    buy = mul(buy, p2);
                    sell = mul(sell, p2);
                }
                if (!net)
                    ektCycleScalePrices(buy, sell, scale);
            }
        } else if (t >= 31 && t <= 33) {
            // The delivery of a passenger does not depend on the world's towns.
            if (passengerDelivered(it, code))
                continue;
        }
        if (t != 30 && !net) {
            ektDominancePrices(buy, sell, dominance);
            if (sell > buy)
                sell = buy;
        }
        // Zero is raised to 1 here, so it must come before the two rules below, which set 0 on
        // purpose.
        if (buy == 0)
            buy = 1;
        if (sell == 0)
            sell = 1;
        if (code == ',' || (code >= 'L' && code <= 'N'))
            buy = sell = 0;
        if (dead)
            buy = sell = 0;
        ektActInt* r = ektNewActInt(code, buy, sell, p1, p2);
        r->ui[0] = it->x;
        r->ui[1] = it->y;
        ektLink(aciGamerItems, r);
        // The item is paired with its record because the delivery below changes the item after its
        // values were copied.
        if (t == ektCirtItemType)
            cirt.emplace_back(it, r);
    }

    if (main) {
        if (isEscave && town) {
            ektCirtDelivery(static_cast<ektEscave*>(town));
            for (auto& [item, r] : cirt)
                if (item->param1 == 0 && item->param2 == 0) {
                    // Both parameters at 0 mark an emptied container; its code is worked out again
                    // since the record still carries the one from before the delivery.
                    r->param1 = r->param2 = 0;
                    r->code = ektSetItemType(item);
                }
        }
        if (town)
            ektDeliverTaskItems(Gamer->cargo, town);
        // The cycle game's result of this arrival, none after an abort.
        GamerResult.words[0] = !dgAborted && town ? ektCycleGameResult(Gamer, town->name.c_str()) : 0;
    }
    // The Gamer gives up its car and cargo here. This must stay last, as the deliveries, the cycle
    // game and the pointers in cirt still use them.
    delete Gamer->car;
    Gamer->car = nullptr;
    ektFreeItemList(Gamer->cargo);
}

void ektApplyActIntItem(const ektActInt* r) {
    if (!r)
        return;
    if (r->code == '=') {
        int param2 = r->param2;
        // A local copy is passed as the second argument, so the const record stays untouched.
        ektTaskLetterReturn(r->param2 & 0xFFFF, param2);
        if (LUCK < 0)
            LUCK = 0;
        return;
    }
    if (r->code < 62 || r->code > 64)
        return;
    const ektTown* dest = ektTownByNumber((r->param2 >> 16) & 0xFFFF);
    ektTown* source = ektTownByNumber(r->param2 & 0xFFFF);
    if (dest && dest->name == CurrentTownName)
        return;
    // Half of the undelivered records have no effect. The draw comes before the source check, so a
    // record without a source uses one too.
    if (ektRandom(2) != 0)
        return;
    if (!source || source->name == CurrentTownName)
        return;
    ektBunch* b = nullptr;
    // The pointer comparison makes sure the escave found by name is the source itself; any other
    // town falls back to its world's main bunch.
    if (ektEscave* e = ektFindByName(EscaveList, source->name.c_str()); e == source)
        b = e->bunch;
    else
        b = ektMainBunch(source->world);
    if (b)
        b->status |= 1;
}

void ektReturnItem(int type, int param1, int param2) {
    if (type < 0 || type >= ItemTypeCount)
        return;
    if (type == 48) {
        const ektEscave* main = worldAt(1) ? worldAt(1)->mainTown() : nullptr;
        if (main && main->treasure)
            main->treasure->param1 = 4;
        return;
    }
    const int kind = ItemTypeTable[type]->kind;
    if (kind == 5) {
        if (type == 30 && (param2 & 0xFFFF) < TaskCount) {
            int letter = param2;
            ektTaskLetterReturn(param2 & 0xFFFF, letter);
        } else if (type >= 31 && type <= 33) {
            ektTown* source = ektTownByNumber(param2 & 0xFFFF);
            // The passenger goes back to its source town, into the count kept there for the
            // current world.
            if (source && CurrentWorld >= 0 && CurrentWorld < 10)
                ++source->passengers[CurrentWorld];
        }
        return;
    }
    if (kind != 1 && kind != 7 && kind != 8)
        return;
    const int gamerWorld = Gamer && Gamer->world ? Gamer->world->index : -1;
    // Picks one of worlds 0 to 2 other than the Gamer's. At least two of them qualify, so the loop
    // ends; with no Gamer world the first draw stands.
    int w = ektRandom(3);
    while (w == gamerWorld)
        w = ektRandom(3);
    ektWorld* world = worldAt(w);
    if (!world)
        return;
    ektShop* shop = nullptr;
    ektEscave* main = world->mainTown();
    const bool treasureType = main && main->treasure && main->treasure->type == type;
    // Kind 8 and the type of the main town's treasure go to a random spot's shop, as does
    // everything when there is no main town; the rest goes to the main town's shop.
    if (kind != 8 && main && !treasureType) {
        shop = main->shop;
    } else if (world->spotCount > 0) {
        shop = world->spots[ektRandom(world->spotCount)]->shop;
    }
    if (!shop)
        return;
    // The shop may give no item back; otherwise the old parameters carry over to the new one.
    if (ektItem* item = shop->addItem(type)) {
        item->param1 = param1;
        item->param2 = param2;
    }
}

void ektFreeDolly(int x, int y, int dollyId) {
    ektDolly* dolly = nullptr;
    for (ektDolly* d = DollyList; d && !dolly; d = ektNext(d))
        if (d->id == dollyId)
            dolly = d;
    if (!dolly)
        xtErrorLog.abort("ektFreeDolly : dont find dolly", 1, -1);
    // State 0 lets Quant step the dolly again and gives it a closeness code once more.
    dolly->state = 0;
    dolly->caught = 0;
    if (CurrentWorld > 3)
        ektCheckTabuTasks(EKT_TASK_EVENT_DOLLY_FREED, dolly->bios, 0, 0);
    // The dolly now belongs to the world where it was freed, not the one it was caught in; with no
    // valid current world it keeps its old one.
    if (ektWorld* w = worldAt(CurrentWorld))
        dolly->world = w;
    dolly->x = x;
    dolly->y = y;
    dolly->newDirection();
    ektLuckMinus10();
}

// The town offer to the Gamer with its prices, its return to the shop, and the demand level of goods.
#include <climits>
#include <cstring>
#include <vector>

#include "core/current_world.h"
#include "lib/zurur/xerrh.h"
#include "network/net_connect.h"
#include "universe/diagen_model.h"
#include "universe/ekt_random.h"
#include "universe/ekt_shop.h"
#include "universe/interface_lists.h"

namespace {

bool validItemType(int t) { return t >= 0 && t < ItemTypeCount; }
bool validCarType(int t) { return t >= 0 && t < MechosTypeCount; }

int64_t clamp64(__int128 v) {
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int64_t>(v);
}

const ektCycle* currentCycleOf(const ektWorld* world) {
    const ektEscave* main = world ? world->mainTown() : nullptr;
    const ektBunch* bunch = main ? main->bunch : nullptr;
    if (!bunch || bunch->currentCycle < 0 || bunch->currentCycle >= bunch->cycleCount)
        return nullptr;
    return &bunch->cycles[bunch->currentCycle];
}

ektWorld* currentWorld() { return CurrentWorld >= 0 && CurrentWorld < 10 ? WorldTable[CurrentWorld] : nullptr; }

int64_t ratingSum(int32_t value, int32_t bonus) { return static_cast<int64_t>(value) + bonus; }

// A cirt container is offered in world 1 to a Gamer rated above 99 in KER or PIP, in world 2 in ZYK, in
// world 0 once the game of the second cycle of world 0's main town has been played twice.
bool cirtOffered() {
    const ektWorld* w = Gamer ? Gamer->world : nullptr;
    if (!w)
        return false;
    const int32_t* r = GamerResult.words;
    switch (w->index) {
    case 0: {
        const ektEscave* main = WorldTable[0] ? WorldTable[0]->mainTown() : nullptr;
        const ektBunch* b = main ? main->bunch : nullptr;
        // A town without a second cycle with a game never offers it.
        if (!b || b->cycleCount < 2 || !b->cycles[1].game)
            return false;
        return b->cycles[1].game->plays > 1;
    }
    case 1:
        return r[3] > 99 || r[4] > 99;
    case 2:
        return r[5] > 99;
    default:
        return false;
    }
}

// The town whose shop this is (escaves first).
ektTown* townOf(const ektShop* shop) {
    for (ektEscave* e = EscaveList; e; e = ektNext(e))
        if (e->shop == shop)
            return e;
    for (ektSpot* s = SpotList; s; s = ektNext(s))
        if (s->shop == shop)
            return s;
    return nullptr;
}

}  // namespace

int32_t ektClampPrice(int64_t v) {
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

void ektCycleScalePrices(int64_t& price, int64_t& sell, ektCycleScale c) {
    // (1.5 price a + price (b - a)) / b = price (a + 2b) / 2b; (0.5 sell (b - a) + sell a) / b = sell (a + b) / 2b.
    const __int128 a = c.counter;
    const __int128 b = c.cirtQ > 0 ? c.cirtQ : 1;
    price = clamp64(price * (a + 2 * b) / (2 * b));
    sell = clamp64(sell * (a + b) / (2 * b));
}

void ektDominancePrices(int64_t& price, int64_t& sell, int64_t s) {
    if (s > 100)
        s = 100;
    if (s > 0) {
        int64_t d = clamp64(static_cast<__int128>(s) * (price - sell) / 200);
        price = clamp64(static_cast<__int128>(price) - d);
        sell = clamp64(static_cast<__int128>(sell) + d);
    } else if (s >= -100) {
        price = clamp64(static_cast<__int128>(price) * (100 - s) / 100);
        sell = clamp64(static_cast<__int128>(sell) * (100 + s) / 100);
    } else {
        price = clamp64(static_cast<__int128>(price) * 2);
        sell = 0;
    }
}

ektCycleScale ektMainCycleScale(const ektWorld* world) {
    ektCycleScale c;
    if (const ektCycle* cycle = currentCycleOf(world)) {
        c.counter = cycle->counter;
        c.cirtQ = cycle->cirtQ;
    }
    return c;
}

bool ektGamerWorldDead() {
    const ektEscave* main = Gamer && Gamer->world ? Gamer->world->mainTown() : nullptr;
    return main && main->bunch && ektBunchIsFinished(main->bunch);
}

namespace {

// What every price of one town offer is scaled by: the cycle of the town's world, the dominance, and whether
// the world is dead or the game networked.
struct OfferPricing {
    ektCycleScale cycle;
    bool dead = false;
    bool net = false;
    int64_t dominance = 0;
    int worldParam = -1;  // the cars' first parameter: the world's index when it has an escave

    // The cycle step, then the dominance step.
    void bothSteps(int64_t& price, int64_t& sell) const {
        ektCycleScalePrices(price, sell, cycle);
        ektDominancePrices(price, sell, dominance);
    }
    // The sell price is never above the price; a dead world gives everything away.
    void settle(int64_t& price, int64_t& sell) const {
        if (sell > price)
            sell = price;
        if (dead)
            price = sell = 0;
    }
};

// Step 1, cars: the first of each type (every car once production has ended) leaves the shop as an offer.
// Returns whether the shop had a car of class 0.
bool offerCars(ektShop& shop, ektActInt*& carList, const OfferPricing& pricing) {
    const int firstTwo = MechosGroupCount[0] + MechosGroupCount[1];
    std::vector<char> seenCar(MechosTypeCount > 0 ? MechosTypeCount : 0, 0);
    bool haveClass0 = false;
    for (ektMechos* m = shop.cars, *next; m; m = next) {
        next = ektNext(m);
        if (!validCarType(m->type))
            continue;
        const ektMechosType* t = MechosTypeTable[m->type];
        if (t->mclass == 0)
            haveClass0 = true;
        if (seenCar[m->type] && !pricing.dead)
            continue;
        seenCar[m->type] = 1;
        int code;
        int64_t price, sell = t->sellPrice;
        if (m->type < firstTwo) {
            code = m->type;
            price = t->price;
        } else {
            code = ektMechosModel(m->type);
            price = t->variant == 3 ? t->price : 1;
        }
        if (price != 1 && !pricing.net) {
            pricing.bothSteps(price, sell);
            pricing.settle(price, sell);
        }
        ektLink(carList, ektNewActInt(code, price, sell, pricing.worldParam, 0));
        ektUnlink(shop.cars, m);
        delete m;
    }
    return haveClass0;
}

// Step 2: an escave without a car of class 0 offers one more car of a random second-group type.
void offerExtraCar(ektActInt*& carList, const OfferPricing& pricing) {
    if (MechosGroupCount[1] <= 0)
        return;
    int type = MechosGroupCount[0] + ektRandom(MechosGroupCount[1]);
    if (!validCarType(type))
        return;
    int64_t price = MechosTypeTable[type]->price, sell = MechosTypeTable[type]->sellPrice;
    if (!pricing.net)
        pricing.bothSteps(price, sell);
    pricing.settle(price, sell);
    ektLink(carList, ektNewActInt(type, price, sell, pricing.worldParam, 0));
}

// Step 3, goods: every item leaves the shop as an offer (one of each kind-2 type), priced by its kind.
void offerGoods(ektShop& shop, ektActInt*& goodsList, const OfferPricing& pricing) {
    const bool dead = pricing.dead, net = pricing.net;
    const uint32_t spread = ektRandomValue();
    std::vector<char> seenType(ItemTypeCount > 0 ? ItemTypeCount : 0, 0);
    for (ektItem* it = shop.items, *next; it; it = next) {
        next = ektNext(it);
        const int t = it->type;
        if (!validItemType(t) || t >= shop.typeCount)
            continue;
        if (t == 22 && !net && !cirtOffered())
            continue;
        const ektItemType* type = ItemTypeTable[t];
        if (type->kind == 2 && !dead && t != 11 && t != 12) {
            if (seenType[t])
                continue;
            seenType[t] = 1;
        }
        int code = ektSetItemType(it);
        int64_t price = shop.priceRow()[t], sell = shop.sellRow()[t];
        int p1 = it->param1, p2 = it->param2;
        switch (type->kind) {
        case 2:
        case 3:
            if (!dead) {
                p1 = type->param1;
                p2 = type->param2;
            }
            if (t == 11 || t == 12) {
                price = clamp64(static_cast<__int128>(price) * p2);
                sell = clamp64(static_cast<__int128>(sell) * p2);
            }
            if (!net)
                ektCycleScalePrices(price, sell, pricing.cycle);
            break;
        case 4:
            p1 = type->param1;
            p2 = type->param2;
            price = clamp64(static_cast<__int128>(price) * type->param2);
            sell = clamp64(static_cast<__int128>(sell) * type->param2);
            if (!net)
                ektCycleScalePrices(price, sell, pricing.cycle);
            break;
        case 5:
            price = price * (spread % 11 + 95) / 100;
            sell = sell * (spread % 11 + 95) / 100;
            break;
        default:
            break;
        }
        if (!net) {
            ektDominancePrices(price, sell, pricing.dominance);
            if (sell == 0)
                sell = 1;
            if (price == 0)
                price = 1;
            pricing.settle(price, sell);
        }
        ektLink(goodsList, ektNewActInt(code, price, sell, p1, p2));
        ektUnlink(shop.items, it);
        delete it;
    }
}

// Steps 4 to 6: the treasure of the town the Gamer is in, found by luck, and the bonus of the spot "Ogorod",
// set aside until the Gamer leaves.
void offerFinds(int isEscave) {
    if (aciOfferItems)
        xtErrorLog.abort("ektShop::prepare_list_for_ActInt - unresolved treasure", 1, -1);
    ektActInt* offer = nullptr;
    const int64_t luck = ratingSum(LUCK, LuckBonus);
    ektTown* town = nullptr;
    if (Gamer)
        town = isEscave ? static_cast<ektTown*>(Gamer->escave) : static_cast<ektTown*>(Gamer->spot);
    if (town && town->treasure && town->treasure->param1 == 0 && ektRandom(100) < luck) {
        ektItem* treasure = town->treasure;
        ektLink(offer, ektNewActInt(ektSetItemType(treasure), 1, 1, 0, treasure->param2));
        treasure->param1 = 2;
    }

    int32_t& bonuses = GamerResult.words[60];
    if ((bonuses == 0 || (bonuses == 1 && bStatus > 0)) && !isEscave && Gamer && Gamer->spot &&
        Gamer->spot->name == "Ogorod" && ektRandom(30) < luck && validItemType(52)) {
        ektLink(offer, ektNewActInt(45, 1, 1, ItemTypeTable[52]->param1, ItemTypeTable[52]->param2));
        ++bonuses;
    }

    aciOfferItems = offer;
    ektUnresolvedTreasure = ektListCount(offer);
}

}  // namespace

void ektShop::prepare_list_for_ActInt(ektActInt*& carList, ektActInt*& goodsList, int isEscave) {
    const ektWorld* here = currentWorld();
    OfferPricing pricing;
    pricing.cycle = ektMainCycleScale(here);
    pricing.dead = ektGamerWorldDead();
    pricing.net = net_game_on != 0;
    pricing.dominance = ratingSum(DOMINANCE, DominanceBonus);
    pricing.worldParam = here && here->escaveCount > 0 ? here->index : -1;

    const bool haveClass0 = offerCars(*this, carList, pricing);
    if (isEscave && !haveClass0)
        offerExtraCar(carList, pricing);
    offerGoods(*this, goodsList, pricing);
    offerFinds(isEscave);
}

void ektShop::takeBack(ektActInt*& carList, ektActInt*& goodsList) {
    const int firstTwo = MechosGroupCount[0] + MechosGroupCount[1];
    const bool dead = ektGamerWorldDead();
    for (ektActInt* e = carList; e; e = ektNext(e)) {
        int type = e->code;
        int variant = -1;
        if (type >= firstTwo) {
            type = firstTwo + (e->code - firstTwo) / 4;
            variant = (e->code - firstTwo) % 4;
        }
        // A code that names no car type is dropped.
        if (!validCarType(type) || e->code < 0)
            continue;
        if (variant >= 0)
            MechosTypeTable[type]->variant = variant;
        auto* m = new ektMechos;
        m->type = type;
        m->colour = 0;
        m->update();
        ektLink(cars, m);
    }
    ektTown* town = townOf(this);
    for (ektActInt* e = goodsList; e; e = ektNext(e)) {
        int t = ektItemTypeByCode(e->code);
        if (!validItemType(t))
            continue;
        if (t >= 31 && t <= 33 && town)
            town->passengerLock = 0;
        if (ItemTypeTable[t]->kind == 5)
            continue;
        ektItem* item = addItem(t);
        if (item && (t == 23 || dead)) {
            item->param1 = e->param1;
            item->param2 = e->param2;
        }
    }
    for (ektItem* i = items; i; i = ektNext(i))
        if (i->type >= 0 && i->type < typeCount)
            flags[i->type] = 1;
    ektFreeActIntList(carList);
    ektFreeActIntList(goodsList);
}

int ektItemDemand(const ektItem* item) {
    static const int rows[2][3] = {{1, 2, 3}, {1, 3, 2}};
    if (!item)
        return 2;
    auto sends = [item](const ektTown* town) {
        for (const ektTradeItem* l = town->goods; l; l = ektNext(l))
            if (l->type == item->type)
                return true;
        return false;
    };
    const ektTown* town = nullptr;
    for (ektEscave* e = EscaveList; e && !town; e = ektNext(e))
        if (sends(e))
            town = e;
    for (ektSpot* s = SpotList; s && !town; s = ektNext(s))
        if (sends(s))
            town = s;
    if (!town || !town->shop || item->type < 0 || item->type >= town->shop->typeCount)
        return 2;
    const uint32_t v = static_cast<uint32_t>(town->shop->demandRow()[item->type]);
    const ektCycle* cycle = currentCycleOf(town->world);
    const ektEscave* main = town->world ? town->world->mainTown() : nullptr;
    int64_t current = cycle && main ? main->bunch->currentCycle : 0;
    // Bit 0 picks the row; the phase and the cycle pick the column, always 0 to 2.
    int64_t column = ((static_cast<int64_t>(v >> 16) + current) % 3 + 3) % 3;
    return rows[v & 1][column];
}

ektActInt* ektNewActInt(int code, int64_t price, int64_t sell, int p1, int p2) {
    auto* e = new ektActInt;
    e->code = code;
    e->price = ektClampPrice(price);
    e->sellPrice = ektClampPrice(sell);
    e->param1 = p1;
    e->param2 = p2;
    return e;
}

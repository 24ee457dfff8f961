// Item operations across the game: interface codes, the effects of gained items, cargo room, and new Gamers.
#include "universe/player_cash.h"
#include "world/ai_message.h"
#include "lib/zurur/xerrh.h"
#include "universe/ekt_random.h"
#include "universe/ekt_shop.h"

// Turns an item's type and parameters into its interface code, applies what a gained or lost item
// does to dominance and luck, checks cargo room and hands the Gamer role to another tovrel. The
// item functions index the shared type tables, so those have to be loaded first. The Gamer
// functions only set kind, status, id and countdown; the switch takes visible effect when the new
// Gamer is next stepped.
int ektSetItemType(int type, int param1, int param2) {
    // Only -1 is named; any other negative type has no code either.
    if (type < 0)
        return -1;
    if (type >= ItemTypeCount)
        xtErrorLog.abort("ektSetItemType :: type >= MAX_ITEM_TYPE", 1, -1);
    // Type 30 takes its code from two bits of param2, and bit 17 wins when both are set. With
    // neither bit set it falls through to the table like other types.
    if (type == 30) {
        if (param2 & (1 << 17))
            return 'H';
        if (param2 & (1 << 18))
            return 'G';
    }
    const ektItemType* t = ItemTypeTable[type];
    if ((param1 == 0 && param2 == 0) || t->kind == 5)
        return t->code;
    return t->altCode;
}

int ektSetItemType(const ektItem* item) { return ektSetItemType(item->type, item->param1, item->param2); }

// The special bonus is symmetric, so losing the item takes back what gaining it gave. The
// dominance rise further down happens once per item type and is not taken back.
void ektItemEffect(int type, int gained, int special) {
    if (type < 0 || type >= ItemTypeCount)
        return;
    if (special) {
        int32_t* bonus = nullptr;
        int amount = 0;
        bool luck = false;
        switch (type) {
        case 38: bonus = &LuckBonus, amount = 20, luck = true; break;
        case 39: bonus = &DominanceBonus, amount = 20; break;
        case 44: bonus = &LuckBonus, amount = 50, luck = true; break;
        case 48: bonus = &DominanceBonus, amount = 50; break;
        default: break;
        }
        if (bonus) {
            int delta = gained ? amount : -amount;
            *bonus += delta;
            if (luck)
                show_luck_change(delta);
            else
                show_dominance_change(delta);
            if (!gained)
                return;
        }
    }
    if (!gained)
        return;
    ektItemType* t = ItemTypeTable[type];
    // The flag sits on the type, not on the item: a second item of the same type raises nothing.
    if (t->gained)
        return;
    t->gained = 1;
    int rise = 0;
    switch (t->kind) {
    case 1: rise = 15; break;
    case 2:
    case 3: rise = 3; break;
    case 8: rise = 5; break;
    default: break;
    }
    if (rise) {
        DOMINANCE += rise;
        show_dominance_change(rise);
        // The cap comes after the display call: at 95, a kind 1 item shows a change of 15 while
        // the stored value ends at 100.
        if (DOMINANCE > 100)
            DOMINANCE = 100;
    }
}

// Returns 0 without linking the item, which then still belongs to the caller; on 1 the cargo list
// holds it. A forced add skips the car and room checks.
int ektTovrel::addCargo(ektItem* item, int forced) {
    if (!item)
        return 0;
    if (!forced) {
        if (!car || car->type < 0 || car->type >= MechosTypeCount)
            return 0;
        int count[4] = {0, 0, 0, 0};
        auto countItem = [&count](const ektItem* i) {
            if (i->type >= 0 && i->type < ItemTypeCount)
                ++count[ItemTypeTable[i->type]->sizeClass];
        };
        for (const ektItem* i = cargo; i; i = ektNext(i))
            countItem(i);
        // The new item is counted with the cargo, so the test below asks whether the whole load
        // would fit.
        countItem(item);
        const int* room = MechosTypeTable[car->type]->capacity;
        // Room left in a smaller class passes to the next one; nothing follows the last class.
        int64_t r = room[0];
        // With room 1, 2, 0, 0, three items of class 1 fit, because the unused place of class 0
        // carries over (1 - 0 + 2 = 3). Two items of class 0 do not fit, since room never passes
        // downwards.
        for (int c = 0; c < 4; ++c) {
            if (count[c] > r)
                return 0;
            r = r - count[c] + (c < 3 ? room[c + 1] : 0);
        }
    }
    ektLink(cargo, item);
    return 1;
}

void ektSwapGamer(ektTovrel* tovrel) {
    if (!tovrel || tovrel == Gamer)
        return;
    ektTovrel* old = Gamer;
    tovrel->kind = EKT_GAMER;
    tovrel->status = EKT_STATUS_TOOK_OVER;
    if (old) {
        tovrel->world = old->world;
        old->kind = EKT_FORMER_GAMER;
        old->status = EKT_STATUS_TRAVELLING;
        // The two trade ids, so this has to run before the new Gamer's id becomes 0.
        old->id = tovrel->id;
    }
    tovrel->id = 0;
    Gamer = tovrel;
}

void ektMakeNewGamer(ektEscave* escave, int takeTovrel) {
    ektTovrel* rest = nullptr;
    for (ektElement* e = ElementList; e && !rest; e = e->next) {
        if (e->type != 2)
            continue;
        auto* t = static_cast<ektTovrel*>(e);
        if (t != Gamer && (t->status == EKT_STATUS_IN_ESCAVE || t->status == EKT_STATUS_IN_SPOT))
            rest = t;
    }
    // A resting tovrel is required even when takeTovrel is 0 and only a car will change hands.
    if (!rest)
        xtErrorLog.abort("ektMakeNewGamer :: dont find free tovrel", 1, -1);
    if (!escave || !Gamer)
        return;
    if (takeTovrel) {
        // With a countdown of 1, the new Gamer's next step already puts it in the town.
        rest->countdown = 1;
        rest->kind = EKT_GAMER;
        rest->status = EKT_STATUS_ENTERING_TOWN;
        rest->escave = escave;
        rest->spot = nullptr;
        rest->world = escave->world;
        Gamer->kind = EKT_FORMER_GAMER;
        Gamer->id = rest->id;
        rest->id = 0;
        Gamer = rest;
    } else if (ektShop* shop = escave->shop) {
        shop->takeCar(Gamer->car, 0);
        ektMechos* cheapest = nullptr;
        for (ektMechos* m = shop->cars; m; m = ektNext(m)) {
            if (m->type < 0 || m->type >= MechosTypeCount)
                continue;
            // The strict comparison keeps the earlier car when prices are equal.
            if (!cheapest || MechosTypeTable[m->type]->price < MechosTypeTable[cheapest->type]->price)
                cheapest = m;
        }
        if (cheapest) {
            // A car has one pair of list links, so it must leave the shop's list before the Gamer
            // holds it.
            ektUnlink(shop->cars, cheapest);
            if (MechosGroupCount[1] > 0)
                cheapest->type = MechosGroupCount[0] + ektRandom(MechosGroupCount[1]);
            // The car the exchange handed out leaves the game in its place.
            delete Gamer->car;
            Gamer->car = cheapest;
        }
    }
    if (aciCash < 0)
        aciCash = 0;
}

// The Gamer's departure from a town: the shop takes its offer back, the purchases become the Gamer's car and
// cargo, the goods are accounted, the special items' bonuses follow the cargo, and the Gamer goes out.
#include <algorithm>
#include <cstring>

#include "core/current_world.h"
#include "core/game_switch.h"
#include "world/ai_message.h"
#include "core/sound_effects.h"
#include "lib/zurur/xerrh.h"
#include "network/net_catalogue.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "network/net_players.h"
#include "universe/net_stats.h"
#include "universe/player_words.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_town_visit.h"
#include "universe/ekt_travel_util.h"
#include "universe/ekt_values.h"
#include "universe/interface_lists.h"
#include "universe/ekt_tabu_tasks.h"
#include "universe/universe_state.h"

namespace {

int32_t* const W = GamerResult.words;

// The network statistics words of the own player's body that a town visit writes.
constexpr int BodyTrade1 = 28, BodyTrade2 = 32, BodyFinish = 36, BodyFrameFound = 36, BodyAssembled = 40;

bool netType(int type) { return net_game_on && net_game_params.gameType == type; }

// Seconds since the first town entry of the game, at least 1 (0 means "not yet" in the body).
int32_t sinceGameStart() {
    const int64_t d = netStatClock() - GameStartTime;
    return static_cast<int32_t>(std::clamp<int64_t>(d, 1, INT32_MAX));
}

int cargoCount(int type) {
    int n = 0;
    for (const ektItem* i = Gamer ? Gamer->cargo : nullptr; i; i = ektNext(i))
        n += i->type == type;
    return n;
}

// Removes the first shop item of the type; whether there was one.
bool removeShopItem(ektShop* shop, int type) {
    for (ektItem* i = shop->items; i; i = ektNext(i))
        if (i->type == type) {
            ektUnlink(shop->items, i);
            delete i;
            return true;
        }
    return false;
}

// Step 1: the shop takes its offer back; a treasure the Gamer sold to it goes home. Whether the shop holds a car
// of the timed type (network game type 5).
bool shopTakesBack(ektTown* town) {
    ektShop* shop = town->shop;
    shop->takeBack(aciShopCars, aciShopItems);
    shop->arrival = 0;
    town->tasksDoneSnapshot = town->tasksDone;
    if (net_game_on) {
        if (!netType(5))
            return false;
        for (const ektMechos* m = shop->cars; m; m = ektNext(m))
            if (m->type == NetTargetCarType)
                return true;
        return false;
    }
    if (town->treasure && removeShopItem(shop, town->treasure->type))
        town->treasure->param1 = 0;
    if (removeShopItem(shop, 48)) {
        const ektEscave* main = WorldTable[1] ? WorldTable[1]->mainTown() : nullptr;
        if (main && main->treasure)
            main->treasure->param1 = 4;
    }
    return false;
}

// Step 3: what was sold of the six goods counts toward the town's deliveries.
void goodsAccounting(const ektTown* town) {
    for (int t = 24; t <= 29; ++t) {
        const int i = t - 24;
        const int now = cargoCount(t);
        const int64_t sold = static_cast<int64_t>(W[12 + i]) - now;
        W[12 + i] = now;
        if (sold <= 0)
            continue;
        if (netType(1)) {
            // Types 24, 26 and 28 count toward the first trade score, 25, 27 and 29 toward the second.
            const int word = i % 2 == 0 ? BodyTrade1 : BodyTrade2;
            const int64_t score = static_cast<int64_t>(body_s32(net_own_body, word)) + sold;
            body_put32(net_own_body, word, static_cast<int32_t>(std::min<int64_t>(score, INT32_MAX)));
            net_send_player_body(net_own_body.bytes);
        }
        if (!ektTownAsks(town, t))
            continue;
        W[25 + i] = static_cast<int32_t>(std::min<int64_t>(W[25 + i] + sold, INT32_MAX));
        if (static_cast<int64_t>(W[25 + i]) >= 20 * static_cast<int64_t>(W[69 + i]))
            ++W[69 + i];
    }
}

// Step 4: the ends of the network trade games. Type 1: both trade scores at their targets finish the game. Type 5:
// the timed car type seen in a shop for the first time records the times of its first and its full assembly.
void netGameAccounting(bool targetCarSeen) {
    if (netType(1)) {
        // A game without trade targets is not won by trading.
        if (net_game_params.second <= 0 && net_game_params.third <= 0)
            return;
        if (body_s32(net_own_body, BodyTrade2) < net_game_params.third ||
            body_s32(net_own_body, BodyTrade1) < net_game_params.second)
            return;
        body_put32(net_own_body, BodyFinish, sinceGameStart());
        gameEndType = 8;
        pendingRTOID = RTO_LOADING3_ID;
        net_send_player_body(net_own_body.bytes);
    } else if (netType(5) && targetCarSeen && body_s32(net_own_body, BodyFrameFound) == 0) {
        body_put32(net_own_body, BodyFrameFound, sinceGameStart());
        if (NetTargetCarType >= 0 && NetTargetCarType < MechosTypeCount &&
            MechosTypeTable[NetTargetCarType]->variant == 3)
            body_put32(net_own_body, BodyAssembled, sinceGameStart());
        net_send_player_body(net_own_body.bytes);
    }
}

// Step 5: the ownership of the four special items and their bonuses.
void specialItems() {
    static const struct {
        int type, word;
        bool luck;
        int amount;
    } table[] = {{44, 40, true, 50}, {39, 52, false, 20}, {38, 51, true, 20}, {48, 48, false, 50}};
    for (const auto& s : table) {
        const bool had = W[s.word] != 0;
        const bool has = cargoCount(s.type) > 0;
        W[s.word] = has ? 1 : 0;
        if (had == has)
            continue;
        const int delta = has ? s.amount : -s.amount;
        if (s.luck) {
            LuckBonus += delta;
            show_luck_change(delta);
        } else {
            DominanceBonus += delta;
            show_dominance_change(delta);
        }
    }
}

// Step 7: a car of a new type.
void carChange() {
    ektMechos* car = Gamer->car;
    if (!car || car->type == ArrivalCarType || car->type < 0 || car->type >= MechosTypeCount)
        return;
    ektMechosType* mt = MechosTypeTable[car->type];
    if (mt->owned == 0) {
        ++W[36];
        const int rise = car->type >= MechosGroupCount[0] + MechosGroupCount[1] ? 9 : 5;
        DOMINANCE = std::min(DOMINANCE + rise, 100);
        show_dominance_change(rise);
    }
    savedArmor = -1;
    ++mt->owned;
    if (const ektBunch* b = ektMainBunch(Gamer->world))
        car->colour = b->bios;
}

}  // namespace

void ektApplyPurchases() {
    ektTown* town = ektGamerTown();
    for (ektActInt* r = aciGamerItems; r; r = ektNext(r)) {
        ektItem* item = ektNewCargoItem(ektItemTypeByCode(r->code));
        if (!item)
            continue;
        item->param1 = r->param1;
        item->param2 = r->param2;
        item->x = r->ui[0];
        item->y = r->ui[1];
        ektLink(Gamer->cargo, item);
        ektItemEffect(item->type, 1, 0);
    }
    ektFreeActIntList(aciGamerItems);
    if (ektActInt* r = aciGamerCar) {
        const int firstTwo = MechosGroupCount[0] + MechosGroupCount[1];
        int type = r->code, variant = -1;
        if (type >= firstTwo) {
            type = firstTwo + (r->code - firstTwo) / 4;
            variant = (r->code - firstTwo) % 4;
        }
        // A code that names no car type leaves the Gamer without a car.
        if (r->code >= 0 && type < MechosTypeCount) {
            ektMechosType* mt = MechosTypeTable[type];
            if (variant >= 0)
                mt->variant = variant;
            delete Gamer->car;
            Gamer->car = new ektMechos;
            Gamer->car->type = type;
            Gamer->car->colour = r->param1;
            Gamer->car->kept = r->param2;
            Gamer->car->update();
            soundSelectEngine(mt->name == "LawnMower" ? 6 : mt->mclass);
        }
    }
    ektFreeActIntList(aciGamerCar);
    // A letter that already carries its task's outcome starts nothing. The place of a letter whose task was not
    // yet active is noted for the interface (the last one wins).
    for (const ektItem* i = Gamer->cargo; i; i = ektNext(i))
        if (i->type == 30 && i->param2 >= 0 && i->param2 < TaskCount) {
            const bool inactive = TaskTable && TaskTable[i->param2]->state == EKT_TASK_OFFERED;
            ektActivateTask(i->param2);
            if (inactive) {
                aciActivatedLetterX = i->x;
                aciActivatedLetterY = i->y;
                aciActivatedLetterNoted = 1;
            }
        }

    // The treasure offer of the town's scenes: records of code '-' are settled.
    for (ektActInt* r = aciOfferItems, *next; r; r = next) {
        next = ektNext(r);
        if (r->code != '-')
            continue;
        ektUnlink(aciOfferItems, r);
        delete r;
        --ektUnresolvedTreasure;
    }
    ektItem* treasure = town ? town->treasure : nullptr;
    if (aciOfferItems) {
        if (treasure)
            treasure->param1 = 0;
        ektFreeActIntList(aciOfferItems);
        return;
    }
    if (treasure && treasure->param1 == 2) {
        if (ektBunch* b = ektMainBunch(town->world))
            b->status |= 1;
        const int before = DOMINANCE;
        DOMINANCE = std::max(DOMINANCE - 15, -100);
        show_dominance_change(DOMINANCE - before);
        treasure->param1 = 3;
    }
}

ektWorld* ektTownLeave() {
    if (CurrentWorld < 0 && Gamer && Gamer->world)
        CurrentWorld = Gamer->world->index;
    if (Gamer) {
        ektTown* town = ektGamerTown();
        const bool targetCarSeen = town && town->shop && shopTakesBack(town);
        ektApplyPurchases();
        goodsAccounting(town);
        netGameAccounting(targetCarSeen);
        specialItems();
        W[0] = W[1] = 0;
        W[68] = 0;
        W[9] = cargoCount(34);
        W[10] = cargoCount(37);
        Gamer->raceDeparture();
        carChange();
        if (!TownTransition.empty()) {
            Gamer->status = EKT_STATUS_ENTERING_TOWN;
            Gamer->countdown = 1;
            if (ektEscave* e = ektFindByName(EscaveList, TownTransition.c_str())) {
                Gamer->escave = e;
                Gamer->spot = nullptr;
            } else if (ektSpot* s = ektFindByName(SpotList, TownTransition.c_str())) {
                Gamer->spot = s;
                Gamer->escave = nullptr;
            } else {
                xtErrorLog.abort("ektTownName wrong ", 1, -1, TownTransition.c_str());
            }
        } else {
            Gamer->status = EKT_STATUS_TRAVELLING;
        }
    }
    ektWorld* world = CurrentWorld >= 0 && CurrentWorld < 10 ? WorldTable[CurrentWorld] : nullptr;
    CurrentTownName = world && world->mainTown() ? world->mainTown()->name : std::string();
    return world;
}

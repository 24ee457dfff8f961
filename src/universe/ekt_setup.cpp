// A new universe: the set-up steps, the network start, the Gamer and the rivals borrowed for other roles.
#include "universe/ekt_setup.h"

#include <cstdio>
#include <cstring>

#include "core/current_world.h"
#include "core/game_random.h"
#include "universe/player_cash.h"
#include "lib/zurur/xerrh.h"
#include "lib/zurur/xrto.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "universe/net_stats.h"
#include "universe/ekt_clock.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_random.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_travel_util.h"
#include "universe/universe_files.h"
#include "lib/zurur/xtrace.h"

std::string CurrentTownName;
std::string LastTownName;
int TownChanged = 0;
int ArrivalCarType = 0;
std::string TownTransition;
int GameStartTime = 0;
int NetStartWorldRandom = 0;
int NetTradeStep = 0;
int NetCycleDrift = 0;
int NetTargetCarType = 1;

namespace {

// Rivals are made four per car type and town.
constexpr int carsPerType = 4;
// The on-sale flag of a car in a shop.
constexpr int onSale = 16;

bool validWorld(int w) { return w >= 0 && w < 10 && WorldTable[w]; }

// A new rival resting in an escave: kind trader, status 1, the escave's world, bunch and position; its trade
// preference (below 3) and speed (10 to 21) are drawn in this order.
ektTovrel* newRival(ektEscave* escave) {
    auto* t = new ektTovrel;
    t->id = TovrelIdCounter++;
    t->kind = EKT_TRADER;
    t->status = EKT_STATUS_IN_ESCAVE;
    t->world = escave->world;
    t->escave = escave;
    t->bunch = escave->bunch;
    t->x = escave->x;
    t->y = escave->y;
    t->aggression = 1;
    t->random3 = ektRandom(3);
    t->speed = 10 + ektRandom(12);
    ektLinkElement(t);
    return t;
}

void addCarToShop(ektEscave* escave, int type) {
    if (!escave->shop)
        return;
    auto* car = new ektMechos;
    car->type = type;
    car->flags = onSale;
    ektLink(escave->shop->cars, car);
}

// Four cars of the type into the escave's shop, each with a new rival while fewer than `wanted` are made.
void stockRivals(ektEscave* escave, int type, int wanted, int& made, ektTovrel*& last) {
    for (int i = 0; i < carsPerType; ++i) {
        if (made < wanted) {
            last = newRival(escave);
            ++made;
        }
        addCarToShop(escave, type);
    }
}

// The rivals with the cars of the first two groups, then the third group's cars round the escaves.
ektTovrel* makeRivalsAndCars() {
    TovrelIdCounter = 1;
    const int wanted = TovrelCount;
    int made = 0;
    ektTovrel* last = nullptr;
    const int firstTwo = MechosGroupCount[0] + MechosGroupCount[1];
    for (int t = 0; t < firstTwo && t < MechosTypeCount; ++t) {
        const int w = ektRandom(3);
        ektEscave* main = validWorld(w) ? WorldTable[w]->mainTown() : nullptr;
        const ektMechosType* type = MechosTypeTable[t];
        if (type->mclass == 0 || type->name == "OxidizeMonk" || type->name == "Piercator" || net_game_on) {
            for (ektEscave* e = EscaveList; e; e = ektNext(e))
                stockRivals(e, t, wanted, made, last);
        } else if (main) {
            stockRivals(main, t, wanted, made, last);
        }
    }
    const int third = MechosGroupCount[2];
    int k = ektRandom(third);
    ektEscave* e = EscaveList;
    for (int i = 0; i < third && e; ++i) {
        const int type = firstTwo + k;
        if (type < MechosTypeCount)
            addCarToShop(e, type);
        e = ektNext(e) ? ektNext(e) : EscaveList;
        k = (k + 1) % third;
    }
    if (net_game_on && NetTargetCarType != 0)
        for (int t = firstTwo; t < MechosTypeCount; ++t)
            MechosTypeTable[t]->variant = 3;
    return last;
}

// The Gamer: the last tovrel made, in the current world's main escave with a car of its shop retyped to the
// start type.
XLoadStatus makeGamer(ektTovrel* last) {
    if (!validWorld(CurrentWorld))
        return XLoadStatus::failure("Wrong Parameter File", "worlds.prm");
    ektWorld* world = WorldTable[CurrentWorld];
    ++world->visits;
    ektEscave* main = world->mainTown();
    // With no rival made at all the Gamer is a tovrel of its own.
    ektTovrel* g = last;
    if (!g) {
        g = new ektTovrel;
        ektLinkElement(g);
    }
    g->id = 0;
    g->kind = EKT_GAMER;
    g->status = EKT_STATUS_IN_TOWN;
    g->world = world;
    g->escave = main;
    g->spot = nullptr;
    Gamer = g;
    const int type = net_game_on ? ektNetStartCarType(net_game_extra) : 0;
    if (main && main->shop)
        main->shop->takeCar(g->car, net_game_on ? type : 0);
    // A start world without a shop still gives the Gamer a car.
    if (!g->car)
        g->car = new ektMechos;
    g->car->type = type;
    g->car->update();
    // The start items of tovrels.prm: with no cell of their own the hold places them when the car first drives
    // (a gun where it fits first, the first weapon slot of the sample's holds).
    for (int i = 0; i < GamerStartItemCount; ++i)
        if (ektItem* item = ektNewCargoItem(GamerStartItems[i])) {
            item->x = item->y = -1;
            g->addCargo(item, 1);
        }
    return XLoadStatus::success();
}

}  // namespace

int ektNetStartCarType(int extra) {
    int type = 5;
    switch (extra) {
    case 3: type = 21; break;
    case 4: type = 5; break;
    case 5: type = 7; break;
    case 6: type = 16; break;
    case 7:
    case 8: type = 5; break;
    default: break;
    }
    // The car table read may be smaller than the server assumes: a type it lacks becomes type 0.
    return type < MechosTypeCount ? type : 0;
}

void ektNetworkStart() {
    if (!net_game_on)
        return;
    gameRandomState = static_cast<uint32_t>(xt_ticks()) * gameRandomState | 1u;
    NetStartWorldRandom = 0;
    NetTradeStep = 0;
    CurrentWorld = 0;
    NetCycleDrift = 0;
    const NetGameParams& p = net_game_params;
    // A world index from the server that names no world of this universe is taken as a random start world.
    auto setWorld = [](int w) {
        if (validWorld(w))
            CurrentWorld = w;
        else
            NetStartWorldRandom = 255;
    };
    switch (p.gameType) {
    case NET_GAME_KILLS:
        aciCash = p.startCash;
        if (p.world == 255 || p.world == -1)
            NetStartWorldRandom = p.world;
        else
            setWorld(p.world);
        if (p.third)
            NetCycleDrift = 1;
        break;
    case NET_GAME_WARES:
        aciCash = p.startCash;
        setWorld(p.world);
        NetTradeStep = p.fourth;
        NetCycleDrift = 1;
        break;
    case NET_GAME_CHECKPOINTS:
        aciCash = p.startCash;
        setWorld(p.second);
        break;
    case NET_GAME_CAR_PARTS:
        aciCash = p.startCash;
        break;
    case NET_GAME_CAR_ASSEMBLY: {
        aciCash = p.startCash;
        const int third = MechosGroupCount[2];
        // The world field picks a third-group type; outside that group it picks the group's first type.
        const int offset = p.world >= 0 && p.world < third ? p.world : 0;
        NetTargetCarType = third > 0 ? MechosTypeCount - third + offset : -1;
        break;
    }
    default:
        break;
    }
    if (NetStartWorldRandom)
        CurrentWorld = ektRandom(3);
}

XLoadStatus ektNewUniverse() {
    xt_trace("uniTovrPrepare\n");
    std::fflush(stdout);
    CurrentTownName.clear();
    LastTownName.clear();
    DollyIdCounter = 1;
    HalfStepToggle = 0;
    UniquePoponkaColour = static_cast<int>(ektRandomValue() & 3);
    ektFreeUniverse();
    CurrentWorld = 0;
    if (net_game_on) {
        net_stat_reset();
        net_stat_start();
        gameRandomState = static_cast<uint32_t>(net_game_params.seed) | 1u;
        if (net_game_params.gameType == NET_GAME_CAR_ASSEMBLY)
            NetTargetCarType = 0;
    }
    TownTransition.clear();
    ektTovrel* last = nullptr;
    XLoadStatus linked = XLoadStatus::success();
    ektNewUniverseSteps steps;
    steps.afterWorldArrays = [&linked] { linked = ektLinkAndStock(); };
    steps.afterTovrelCount = [&last, &linked] {
        if (linked)
            last = makeRivalsAndCars();
    };
    XLoadStatus read = ektReadNewUniverse(steps);
    // The first failure in file order: a goods link to no town comes before the files after the world arrays.
    if (!linked)
        return linked;
    if (!read)
        return read;
    ektNetworkStart();
    if (XLoadStatus s = makeGamer(last); !s)
        return s;
    const ektEscave* main = Gamer->escave;
    CurrentCycle = main && main->bunch ? main->bunch->currentCycle : 0;
    // Every bunch of a new universe is live.
    NoCycleLeft = 0;
    ektClock.init();
    GamerResult.reset();
    return XLoadStatus::success();
}

void uniTovrPrepare() { xtAbortOnFailure(ektNewUniverse()); }

void ektStub() {}

ektTovrel* ektFreeTovrel() {
    ektTovrel* t = nullptr;
    for (ektElement* e = ElementList; e && !t; e = e->next) {
        if (e->type != 2)
            continue;
        auto* c = static_cast<ektTovrel*>(e);
        if (c != Gamer && (c->status == EKT_STATUS_IN_SPOT || c->status == EKT_STATUS_IN_ESCAVE))
            t = c;
    }
    if (!t)
        return nullptr;
    ektWorld* gw = Gamer ? Gamer->world : nullptr;
    if (gw && gw->escaveCount > 0) {
        t->world = gw;
    } else {
        const int w = ektRandom(3);
        if (validWorld(w))
            t->world = WorldTable[w];
    }
    t->escave = Gamer ? Gamer->escave : nullptr;
    t->spot = Gamer ? Gamer->spot : nullptr;
    t->kind = EKT_TASK_RIVAL;
    const ektTown* town = t->escave ? static_cast<const ektTown*>(t->escave) : t->spot;
    if (town) {
        t->x = town->x + 1024;
        t->y = (ektRandomValue() & 1) ? town->y : town->y + 1000;
    }
    ektEscave* main = t->world ? t->world->mainTown() : nullptr;
    if (main && main->shop)
        main->shop->takeCar(t->car, 0);
    return t->car ? t : nullptr;
}

namespace {

template <class T> T* townHoldingTask(T* head, int task) {
    for (T* e = head; e; e = ektNext(e))
        if (task >= e->firstTask && task < e->firstTask + e->taskCount)
            return e;
    return nullptr;
}

}  // namespace

ektTovrel* ektCreateNetTovrel(int carType, int carColour, int passageWorld, int townNumber) {
    // Every rival busy: no vehicle for that player now (the caller tries again later); a peer's arrival never
    // stops the game.
    ektTovrel* t = ektFreeTovrel();
    if (!t)
        return nullptr;
    t->kind = EKT_NET_PLAYER;
    t->status = EKT_STATUS_TRAVELLING;
    // A car type from a peer that the car table lacks leaves the car's type as it was.
    if (carType >= 0 && carType < MechosTypeCount)
        t->car->type = carType;
    t->car->colour = carColour;
    t->world = validWorld(CurrentWorld) ? WorldTable[CurrentWorld] : t->world;
    t->bunch = nullptr;
    if (t->cargo)
        xtErrorLog.abort("ektCreateNetTovrel : Pitem not NULL", 1, -1);
    if (passageWorld == -1 && townNumber != -1) {
        t->escave = townHoldingTask(EscaveList, townNumber);
        t->spot = townHoldingTask(SpotList, townNumber);
    } else if (passageWorld != -1 && townNumber == -1) {
        t->escave = nullptr;
        t->spot = nullptr;
        t->passage = nullptr;
        if (ektWorld* w = validWorld(CurrentWorld) ? WorldTable[CurrentWorld] : nullptr)
            for (int i = 0; i < w->passageCount; ++i)
                if (w->passages[i]->to && w->passages[i]->to->index == passageWorld) {
                    t->passage = w->passages[i];
                    break;
                }
    } else {
        t->escave = nullptr;
        t->spot = nullptr;
        t->passage = nullptr;
    }
    return t;
}

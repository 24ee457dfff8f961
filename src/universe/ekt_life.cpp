// The tovrel life cycle: the emulated travel, the event reactions, the step by kind and status, passage jumps.
#include <cstdlib>

#include "game/messages/ai_message.h"
#include "core/current_world.h"
#include "game/flow/game_rto.h"
#include "game/data/loading_picture.h"
#include "game/sound/music_tracks.h"
#include "game/net/net_start.h"
#include "game/sound/sound_effects.h"
#include "game/data/world_life.h"
#include "core/world_open.h"
#include "network/net_connect.h"
#include "units/unit_creation.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_travel_util.h"
#include "universe/ekt_world_entry.h"
#include "universe/tabu_task_standin.h"

namespace {

constexpr int arriveNear = 12;

bool isTraveller(int kind) {
    return kind == EKT_TRADER || kind == EKT_BANDIT || kind == EKT_THIEF || kind == EKT_HUNTER ||
           kind == EKT_COURIER || kind == EKT_TASK_RIVAL;
}

bool randomBit() { return (ektRandomValue() & 1) != 0; }


// CurrentCycle and NoCycleLeft from a world's main town (0 and 0 without one).
void cycleGlobalsOf(const ektWorld* w) {
    const ektBunch* b = ektMainBunch(w);
    if (!b) {
        CurrentCycle = 0;
        NoCycleLeft = 0;
        return;
    }
    CurrentCycle = b->currentCycle;
    const ektBunch* gb = Gamer ? ektMainBunch(Gamer->world) : nullptr;
    NoCycleLeft = gb && ektBunchIsFinished(gb) ? 1 : 0;
}

void townNameOf(const ektWorld* w) {
    const ektEscave* main = w ? w->mainTown() : nullptr;
    CurrentTownName = main ? main->name : std::string();
}

// Counts the timer down; true when it reached 0 (a timer already at or below 0 fires at once).
bool timerDone(int& countdown) { return --countdown <= 0; }

}  // namespace

void ektGamerVisitsWorld(ektWorld* w) {
    if (!w || ++w->visits != 1)
        return;
    DOMINANCE += 10;
    show_dominance_change(10);
    if (DOMINANCE > 100)
        DOMINANCE = 100;
}

bool ektTovrel::onScreen() const { return world && world->index == CurrentWorld && world_is_open; }

void ektTovrel::clearOrders() {
    for (ektOrder& o : orders)
        ektSetOrder(o, 0, 1, EKT_TARGET_EMPTY, nullptr);
}

// ---- emulated travel ----

void ektTovrel::emuQuant() {
    if (onScreen() || !isTraveller(kind) || status < 11 || status > 16)
        return;
    if (status == 12 && ektRandom(3) != 0)
        return;
    // An order with no place to travel to is not followed.
    if (!orders[0].target)
        return;
    emuStep();
    emuCheck();
}

void ektTovrel::emuCheck() {
    if (kind == EKT_HUNTER)
        huntGamer();
    const ektOrder& o = orders[0];
    const ektTarget* t = o.target;
    if (!t || std::abs(t->y - y) > arriveNear)
        return;
    y = t->y;
    if (o.mode == 8) {
        if (std::abs(t->x - x) <= 2048)
            onEvent(15);
        return;
    }
    if (std::abs(t->x - x) > arriveNear)
        return;
    x = t->x;
    switch (o.mode) {
    case 2:
        spot = static_cast<ektSpot*>(o.target);
        onEvent(12);
        return;
    case 3:
        escave = static_cast<ektEscave*>(o.target);
        onEvent(13);
        return;
    case 4: onEvent(14); return;
    case 9:
    case 10: return;
    default: xtErrorLog.abort("emuCheck arrival to never.", 1, -1);
    }
}

// ---- events ----

void ektTovrel::onEvent(int code) {
    const bool gamer = kind == EKT_GAMER;
    switch (code) {
    case 5: go_from_escave(); break;
    case 6: go_from_spot(); break;
    case 8: huntDolly(); break;
    case 11:
        if (gamer)
            status = 20;
        else
            flee();
        break;
    case 12:
        arriveSpot();
        if (gamer)
            status = 17, countdown = 10;
        else
            status = 4;
        break;
    case 13:
        arriveEscave();
        if (gamer)
            status = 17, countdown = 10;
        else
            status = 1;
        break;
    case 14:
        status = 9;
        if (!gamer)
            shift();
        countdown = gamer ? 1 : 40;
        break;
    case 15: dollyReached(); break;
    case 16: thief_from_escave(escave); break;
    case 17: thief_from_shop(escave ? escave->shop : nullptr); break;
    case 18: status = 19; break;
    case 19: destroy(0); break;
    default: break;
    }
}

// ---- the universe step ----

void ektTovrel::leaveTown(int restStatus) {
    if (status == restStatus)
        return;
    if (bunch)
        bunch->timer = 200 + ektRandom(400);
    if (status < 11 || status > 16 || !onScreen())
        return;
    if (restStatus == 1 && escave)
        create_tovrel_from_escave(this, escave, 0);
    else if (restStatus == 4 && spot)
        create_tovrel_from_spot(this, spot, 0);
}

void ektTovrel::jumpDone() {
    if (!makeJump()) {
        countdown = 1;
        return;
    }
    if (status >= 11 && status <= 16 && onScreen() && passage)
        create_tovrel_from_passage(this, passage, 0);
}

void ektTovrel::Quant() {
    const bool restOver = !bunch || bunch->timer == 0;
    ektBunch* spotBunch = spot ? ektMainBunch(spot->world) : nullptr;
    ektCycleGame* game = nullptr;
    switch (kind) {
    case EKT_GAMER:
        switch (status) {
        case 9:
            if (timerDone(countdown))
                makeJump();
            break;
        case 17:
            if (timerDone(countdown)) {
                status = 18;
                pendingRTOID = 8;
            }
            break;
        case 19:
            soundOff();
            if (world) {
                ektGamerVisitsWorld(world);
                cycleGlobalsOf(world);
                townNameOf(world);
                change_world_with_picture(world->index, 1);
                create_tovrel_at_point(this, x, y, 1);
                ektPlaceWorldTovrels(world->index);
            }
            status = 11;
            break;
        case 20:
            if (world) {
                ektGamerVisitsWorld(world);
                cycleGlobalsOf(world);
                change_world_with_picture(world->index, 0);
            }
            status = 17;
            countdown = 1;
            break;
        case 21:
            change_world();
            create_tovrel_at_point(this, x, y, 1);
            if (world)
                ektPlaceWorldTovrels(world->index);
            status = 11;
            break;
        default: break;
        }
        return;
    case EKT_TRADER:
    case EKT_BANDIT:
    case EKT_THIEF:
    case EKT_COURIER:
        break;
    case EKT_HUNTER:
        if (status == 9 && timerDone(countdown))
            jumpDone();
        return;
    case EKT_TASK_RIVAL:
        if (status == 1) {
            onEvent(randomBit() ? 11 : 5);
            leaveTown(1);
        } else if (status == 4) {
            onEvent(6);
            leaveTown(4);
        } else if (status == 9 && timerDone(countdown)) {
            jumpDone();
        }
        return;
    default: return;
    }
    switch (status) {
    case 1:
        if (!restOver || !escave)
            return;
        if (kind == EKT_TRADER) {
            if (!escave->changeCar(car, 2))
                return;
            becomeHunter();
            if (kind == EKT_HUNTER) {
                leaveTown(1);
                return;
            }
            if (escave->bunch && escave->bunch->nextRaceStartsAt(escave->name.c_str()) && randomBit()) {
                status = 2;
            } else if (escave->bunch && escave->bunch->raceOpenAt(escave->name.c_str(), game)) {
                joinRace(game);
            } else {
                onEvent(randomBit() ? 8 : 5);
            }
        } else {
            if (escave->busy || (world && world->busy) || !car)
                return;
            if (escave->bunch && escave->bunch->nextRaceStartsAt(escave->name.c_str())) {
                status = 2;
            } else if (escave->bunch && escave->bunch->raceOpenAt(escave->name.c_str(), game)) {
                joinRace(game);
            } else if (kind != EKT_THIEF && ektRandom(48) == 0) {
                onEvent(16);
            } else if (kind != EKT_THIEF && ektRandom(5) == 0) {
                onEvent(17);
            } else {
                onEvent(randomBit() ? 11 : 5);
            }
        }
        leaveTown(1);
        return;
    case 4:
        if (!restOver || !spot || spot->busy)
            return;
        if (spotBunch && spotBunch->nextRaceStartsAt(spot->name.c_str()) &&
            (kind != EKT_TRADER || ektRandom(3) == 0)) {
            status = 3;
        } else if (spotBunch && spotBunch->raceOpenAt(spot->name.c_str(), game)) {
            joinRace(game);
        } else if (kind != EKT_TRADER && kind != EKT_THIEF && ektRandom(48) == 0) {
            thief_from_spot(spot);
        } else {
            onEvent(6);
        }
        leaveTown(4);
        return;
    case 5:
        if (escave && !escave->busy && timerDone(countdown)) {
            status = 14;
            if (onScreen())
                create_tovrel_from_escave(this, escave, 0);
        }
        return;
    case 6:
        if (spot && !spot->busy && timerDone(countdown)) {
            status = 14;
            if (onScreen())
                create_tovrel_from_spot(this, spot, 0);
        }
        return;
    case 7:
        if (escave && !escave->busy && !(world && world->busy) && escave->bunch &&
            escave->bunch->raceStartSignal(this) && timerDone(countdown)) {
            status = 15;
            if (onScreen())
                create_tovrel_from_escave(this, escave, 0);
        }
        return;
    case 8:
        if (spot && !spot->busy && !(world && world->busy) && spotBunch && spotBunch->raceStartSignal(this) &&
            timerDone(countdown)) {
            status = 15;
            if (onScreen())
                create_tovrel_from_spot(this, spot, 0);
        }
        return;
    case 9:
        if (timerDone(countdown))
            jumpDone();
        return;
    case 10:
        if (kind == EKT_TRADER && timerDone(countdown))
            onEvent(15);
        return;
    default: return;
    }
}

// ---- passages ----

int ektTovrel::makeJump() { return kind == EKT_GAMER ? gamerJump() : rivalJump(); }

// The passage the tovrel is in: the one it noted on entering, else its first order's.
static ektPassage* jumpPassage(ektTovrel* t) {
    if (t->passage)
        return t->passage;
    if (t->orders[0].targetType == EKT_TARGET_PASSAGE && t->orders[0].target)
        return static_cast<ektPassage*>(t->orders[0].target);
    return nullptr;
}

int ektTovrel::rivalJump() {
    ektPassage* p = jumpPassage(this);
    if (!p || !p->to)
        return 0;
    ektWorld* w = p->to;
    if (w->index > 3)
        xtErrorLog.abort("ektTovrel::makeJump - it not real world", 1, -1);
    ektPassage* back = ektPassageBetween(w, world);
    // A passage without a way back leaves the tovrel waiting in it.
    if (!back || back->closed || w->busy)
        return 0;
    ektCheckTovrelTasks(this, 0);
    ektFinishedWorldRule(this);
    world = w;
    x = back->x;
    y = back->y;
    passage = back;
    if (kind == EKT_HUNTER)
        huntGamer();
    ektOrder& o = orders[0];
    switch (o.mode) {
    case 2:
        spot = static_cast<ektSpot*>(o.target);
        status = 11;
        break;
    case 3:
        escave = static_cast<ektEscave*>(o.target);
        status = 11;
        break;
    case 4:
    case 8: status = 11; break;
    default: break;
    }
    speed = kind == EKT_THIEF ? 3 : 3 + ektRandom(12);
    return 1;
}

int ektTovrel::gamerJump() {
    ektPassage* p = jumpPassage(this);
    if (!p || !p->to)
        return 0;
    ektWorld* w = p->to;
    ektPassage* back = ektPassageBetween(w, world);
    if (!back)
        return 0;
    soundOff();
    passage = back;
    world = w;
    ektGamerVisitsWorld(w);
    cycleGlobalsOf(w);
    townNameOf(w);
    change_world_with_picture(w->index, 1);
    create_tovrel_from_passage(this, passage, 1);
    ektPlaceWorldTovrels(w->index);
    return 1;
}

void ektPlaceWorldTovrels(int i) {
    ektWorld* w = i >= 0 && i < 10 ? WorldTable[i] : nullptr;
    for (ektElement* e = ElementList; e && w; e = e->next) {
        if (e->type != 2)
            continue;
        auto* t = static_cast<ektTovrel*>(e);
        if (t->kind == EKT_GAMER || t->world != w || t->status < 10 || t->status > 16)
            continue;
        ektFinishedWorldRule(t);
        create_tovrel_at_point(t, t->x, t->y, 0);
    }
    CurrentWorld = i;
    cycleGlobalsOf(w);
    ektBunch* b = ektMainBunch(w);
    if (net_game_on && b && b->cycleCount > 0) {
        ektCycle& c = b->cycles[b->currentCycle];
        c.counter = c.cirtQ;
        send_object_event(b->netId, c.cirtQ, b->currentCycle);
    }
    musicPlayWorld();
}

// ---- destruction ----

void ektTovrel::destroy(int byPlayer) {
    if (kind == EKT_GAMER) {
        pendingRTOID = 4;
        return;
    }
    ektCheckTovrelTasks(this, byPlayer ? 2 : 1);
    aggression = 1;
    int w = ektRandom(3);
    auto live = [](int k) {
        const ektBunch* b = ektMainBunch(k);
        return b && !ektBunchIsFinished(b);
    };
    if (!live(w)) {
        w = -1;
        for (int k = 0; k < 3 && w < 0; ++k)
            if (live(k))
                w = k;
    }
    ektFreeItemList(cargo);
    clearOrders();
    spot = nullptr;
    passage = nullptr;
    countdown = 0;
    kind = EKT_TRADER;
    if (w < 0) {
        // No world 0 to 2 has a live town left: the rival stays dead.
        status = 0;
        return;
    }
    status = 1;
    ektEscave* home = WorldTable[w]->mainTown();
    world = WorldTable[w];
    escave = home;
    bunch = home->bunch;
    if (car && home->shop) {
        car->colour = bunch ? bunch->bios : car->colour;
        ektLink(home->shop->cars, car);
        car = nullptr;
    }
    x = home->x;
    y = home->y;
    random3 = ektRandom(3);
    speed = 3 + ektRandom(12);
}

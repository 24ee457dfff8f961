// The tovrel life cycle: the emulated travel, the event reactions, the step by kind and status, passage jumps.
#include <cstdlib>

#include "world/ai_message.h"
#include "core/current_world.h"
#include "core/game_switch.h"
#include "core/music_tracks.h"
#include "core/sound_effects.h"
#include "universe/ekt_quant.h"
#include "universe/universe_links.h"
#include "core/world_open.h"
#include "network/net_connect.h"
#include "universe/unit_links.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_travel_util.h"
#include "universe/ekt_world_entry.h"
#include "universe/ekt_tabu_tasks.h"

namespace {

// Moves tovrels through resting in towns, travelling, jumping between worlds, and being destroyed
// and starting again. Away from the open world, emuQuant steps a traveller towards its first order
// and emuCheck turns an arrival into an event; onEvent sets the status, and Quant acts on kind and
// status, often after a countdown. A tovrel that starts moving in the open world is also created
// on the map. The Gamer has its own step and jump, which switch the open world and set the cycle
// globals before each switch that shows a picture.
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
    // This flag looks at the Gamer's world rather than at w, so a jump must assign the Gamer's new
    // world before calling here.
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
    // Only the visit that brings the counter to 1 earns dominance; later visits are still counted.
    if (!w || ++w->visits != 1)
        return;
    DOMINANCE += 10;
    show_dominance_change(10);
    if (DOMINANCE > 100)
        DOMINANCE = 100;
}

// Emulated travel runs only while this is false, and rivals are created on the map from their
// steps only while it is true, so one tovrel is not moved in both ways.
bool ektTovrel::onScreen() const { return world && world->index == CurrentWorld && world_is_open; }

void ektTovrel::clearOrders() {
    for (ektOrder& o : orders)
        ektSetOrder(o, 0, 1, EKT_TARGET_EMPTY, nullptr);
}

// ---- emulated travel ----

void ektTovrel::emuQuant() {
    if (onScreen() || !isTraveller(kind) || !ektStatusMoving(status))
        return;
    // Slow travel steps only when the draw is 0, about one call in three.
    if (status == EKT_STATUS_TRAVELLING_SLOWLY && ektRandom(3) != 0)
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
    // Read after huntGamer, so that an order set by the hunt is the one checked.
    const ektOrder& o = orders[0];
    const ektTarget* t = o.target;
    if (!t || std::abs(t->y - y) > arriveNear)
        return;
    // The axes settle separately. For a target at (1000, 500), a tovrel at (900, 508) gets y = 500
    // at once, while x snaps to 1000 only when it is within 12.
    y = t->y;
    // For this mode being within 2048 in x is enough, and x itself is left alone.
    if (o.mode == 8) {
        if (std::abs(t->x - x) <= 2048)
            onEvent(EKT_EVENT_DOLLY_REACHED);
        return;
    }
    if (std::abs(t->x - x) > arriveNear)
        return;
    x = t->x;
    // The casts rely on the mode alone: mode 2 must come with a spot and mode 3 with an escave.
    // The town is stored before the event so that the arrival code and the later rest find it.
    switch (o.mode) {
    case 2:
        spot = static_cast<ektSpot*>(o.target);
        onEvent(EKT_EVENT_ARRIVE_SPOT);
        return;
    case 3:
        escave = static_cast<ektEscave*>(o.target);
        onEvent(EKT_EVENT_ARRIVE_ESCAVE);
        return;
    case 4: onEvent(EKT_EVENT_ENTER_PASSAGE); return;
    case 9:
    case 10: return;
    default: xtErrorLog.abort("emuCheck arrival to never.", 1, -1);
    }
}

// ---- events ----

void ektTovrel::onEvent(ektTovrelEvent code) {
    const bool gamer = kind == EKT_GAMER;
    switch (code) {
    case EKT_EVENT_LEAVE_ESCAVE: go_from_escave(); break;
    case EKT_EVENT_LEAVE_SPOT: go_from_spot(); break;
    case EKT_EVENT_HUNT_DOLLY: huntDolly(); break;
    case EKT_EVENT_FLEE:
        // For the Gamer only the status changes here; gamerStep does the world switch.
        if (gamer)
            status = EKT_STATUS_TO_OTHER_WORLD;
        else
            flee();
        break;
    case EKT_EVENT_ARRIVE_SPOT:
        arriveSpot();
        if (gamer)
            status = EKT_STATUS_ENTERING_TOWN, countdown = 10;
        else
            status = EKT_STATUS_IN_SPOT;
        break;
    case EKT_EVENT_ARRIVE_ESCAVE:
        arriveEscave();
        if (gamer)
            status = EKT_STATUS_ENTERING_TOWN, countdown = 10;
        else
            status = EKT_STATUS_IN_ESCAVE;
        break;
    case EKT_EVENT_ENTER_PASSAGE:
        status = EKT_STATUS_IN_PASSAGE;
        if (!gamer)
            shift();
        // The Gamer jumps on its next step, a rival on its 40th.
        countdown = gamer ? 1 : 40;
        break;
    case EKT_EVENT_DOLLY_REACHED: dollyReached(); break;
    case EKT_EVENT_ROB_ESCAVE: thief_from_escave(escave); break;
    case EKT_EVENT_ROB_SHOP: thief_from_shop(escave ? escave->shop : nullptr); break;
    case EKT_EVENT_WORLD_JUMP: status = EKT_STATUS_REAPPEAR; break;
    case EKT_EVENT_DESTROYED: destroy(0); break;
    default: break;
    }
}

// ---- the universe step ----

void ektTovrel::leaveTown(int restStatus) {
    // Called after a choice has been made; an unchanged status means no departure, so the bunch
    // timer keeps its value.
    if (status == restStatus)
        return;
    // The timer belongs to the bunch, so one departure also delays the others resting under the
    // same bunch. A rest ends only when it is back at 0.
    if (bunch)
        bunch->timer = 200 + ektRandom(400);
    if (!ektStatusMoving(status) || !onScreen())
        return;
    if (restStatus == EKT_STATUS_IN_ESCAVE && escave)
        universeCreateFromEscave(this, escave, 0);
    else if (restStatus == EKT_STATUS_IN_SPOT && spot)
        universeCreateFromSpot(this, spot, 0);
}

void ektTovrel::jumpDone() {
    // A jump that fails leaves the status alone, and the countdown of 1 makes the next step try
    // again.
    if (!makeJump()) {
        countdown = 1;
        return;
    }
    // By now passage is the way back in the new world, as set by rivalJump, so the tovrel appears
    // there.
    if (ektStatusMoving(status) && onScreen() && passage)
        universeCreateFromPassage(this, passage, 0);
}

void ektTovrel::Quant() {
    switch (kind) {
    case EKT_GAMER: gamerStep(); return;
    case EKT_TRADER:
    case EKT_BANDIT:
    case EKT_THIEF:
    case EKT_COURIER: rivalStep(); return;
    case EKT_HUNTER:
        // Waiting in a passage is the one thing a hunter does here; its pursuit is renewed in
        // emuCheck and rivalJump.
        if (status == EKT_STATUS_IN_PASSAGE && timerDone(countdown))
            jumpDone();
        return;
    case EKT_TASK_RIVAL: taskRivalStep(); return;
    default: return;
    }
}

// The Gamer's step: the jump through a passage, the entry into a town, and the world changes it waits for.
void ektTovrel::gamerStep() {
    switch (status) {
    case EKT_STATUS_IN_PASSAGE:
        if (timerDone(countdown))
            makeJump();
        break;
    case EKT_STATUS_ENTERING_TOWN:
        if (timerDone(countdown)) {
            // Leaving the entering status makes the request for the town screen happen once.
            status = EKT_STATUS_IN_TOWN;
            pendingRTOID = RTO_ESCAVE_ID;
        }
        break;
    case EKT_STATUS_REAPPEAR:
        soundOff();
        if (world) {
            ektGamerVisitsWorld(world);
            // The globals are set before the world switch, and the other tovrels are placed after
            // the Gamer, because ektPlaceWorldTovrels skips it.
            cycleGlobalsOf(world);
            townNameOf(world);
            universeChangeWorldWithPicture(world->index, 1);
            universeCreateAtPoint(this, x, y, 1);
            ektPlaceWorldTovrels(world->index);
        }
        status = EKT_STATUS_TRAVELLING;
        break;
    case EKT_STATUS_TO_OTHER_WORLD:
        if (world) {
            ektGamerVisitsWorld(world);
            cycleGlobalsOf(world);
            universeChangeWorldWithPicture(world->index, 0);
        }
        // No vehicle is created on this path: the Gamer goes straight into the town on its next
        // step.
        status = EKT_STATUS_ENTERING_TOWN;
        countdown = 1;
        break;
    // Set by ektSwapGamer, which gives the new Gamer the old one's world, so no visit is counted
    // here.
    case EKT_STATUS_TOOK_OVER:
        universeChangeWorld();
        universeCreateAtPoint(this, x, y, 1);
        if (world)
            ektPlaceWorldTovrels(world->index);
        status = EKT_STATUS_TRAVELLING;
        break;
    default: break;
    }
}

// A task's rival leaves its town at once and jumps through passages.
void ektTovrel::taskRivalStep() {
    if (status == EKT_STATUS_IN_ESCAVE) {
        onEvent(randomBit() ? EKT_EVENT_FLEE : EKT_EVENT_LEAVE_ESCAVE);
        leaveTown(EKT_STATUS_IN_ESCAVE);
    } else if (status == EKT_STATUS_IN_SPOT) {
        onEvent(EKT_EVENT_LEAVE_SPOT);
        leaveTown(EKT_STATUS_IN_SPOT);
    } else if (status == EKT_STATUS_IN_PASSAGE && timerDone(countdown)) {
        jumpDone();
    }
}

// A trader, bandit, thief or courier: rest in a town, wait for a race start, jump through a passage, reach a moving
// target.
void ektTovrel::rivalStep() {
    switch (status) {
    case EKT_STATUS_IN_ESCAVE: restInEscave(); return;
    case EKT_STATUS_IN_SPOT: restInSpot(); return;
    case EKT_STATUS_START_DELAY_ESCAVE:
        // The timer test stands last on purpose: short-circuiting stops the countdown while the
        // town is busy. The other start cases depend on the same order.
        if (escave && !escave->busy && timerDone(countdown)) {
            status = EKT_STATUS_RACING;
            if (onScreen())
                universeCreateFromEscave(this, escave, 0);
        }
        return;
    case EKT_STATUS_START_DELAY_SPOT:
        if (spot && !spot->busy && timerDone(countdown)) {
            status = EKT_STATUS_RACING;
            if (onScreen())
                universeCreateFromSpot(this, spot, 0);
        }
        return;
    case EKT_STATUS_RACE_START_ESCAVE:
        if (escave && !escave->busy && !(world && world->busy) && escave->bunch &&
            escave->bunch->raceStartSignal(this) && timerDone(countdown)) {
            status = EKT_STATUS_RACING_FROM_START;
            if (onScreen())
                universeCreateFromEscave(this, escave, 0);
        }
        return;
    case EKT_STATUS_RACE_START_SPOT: {
        // For a race at a spot, the bunch comes from the main town of the spot's world.
        ektBunch* spotBunch = spot ? ektMainBunch(spot->world) : nullptr;
        if (spot && !spot->busy && !(world && world->busy) && spotBunch && spotBunch->raceStartSignal(this) &&
            timerDone(countdown)) {
            status = EKT_STATUS_RACING_FROM_START;
            if (onScreen())
                universeCreateFromSpot(this, spot, 0);
        }
        return;
    }
    case EKT_STATUS_IN_PASSAGE:
        if (timerDone(countdown))
            jumpDone();
        return;
    case EKT_STATUS_TO_MOVING_TARGET:
        if (kind == EKT_TRADER && timerDone(countdown))
            onEvent(EKT_EVENT_DOLLY_REACHED);
        return;
    default: return;
    }
}

// The end of a rest in an escave: a trader changes its car and may turn hunter; then a race, the dolly, a theft or
// the road.
void ektTovrel::restInEscave() {
    // A tovrel without a bunch has no timer to wait for and may leave at once.
    const bool restOver = !bunch || bunch->timer == 0;
    ektCycleGame* game = nullptr;
    if (!restOver || !escave)
        return;
    if (kind == EKT_TRADER) {
        // Without a successful car change the trader stays, and tries again on its next step.
        if (!escave->changeCar(car, 2))
            return;
        becomeHunter();
        // becomeHunter can change the kind, so it is tested again before any trader choice is
        // made.
        if (kind == EKT_HUNTER) {
            leaveTown(EKT_STATUS_IN_ESCAVE);
            return;
        }
        // The coin is tossed only when a race is coming up; a trader that declines can still join
        // an open race below.
        if (escave->bunch && escave->bunch->nextRaceStartsAt(escave->name.c_str()) && randomBit()) {
            status = EKT_STATUS_RACE_WAIT_ESCAVE;
        } else if (escave->bunch && escave->bunch->raceOpenAt(escave->name.c_str(), game)) {
            joinRace(game);
        } else {
            onEvent(randomBit() ? EKT_EVENT_HUNT_DOLLY : EKT_EVENT_LEAVE_ESCAVE);
        }
    } else {
        if (escave->busy || (world && world->busy) || !car)
            return;
        if (escave->bunch && escave->bunch->nextRaceStartsAt(escave->name.c_str())) {
            status = EKT_STATUS_RACE_WAIT_ESCAVE;
        } else if (escave->bunch && escave->bunch->raceOpenAt(escave->name.c_str(), game)) {
            joinRace(game);
        } else if (kind != EKT_THIEF && ektRandom(48) == 0) {
            // With even draws, 1 in 48 robs the escave and 47 in 240 rob the shop, while the
            // remaining 188 in 240 split evenly between fleeing and leaving. A thief takes neither
            // robbery branch.
            onEvent(EKT_EVENT_ROB_ESCAVE);
        } else if (kind != EKT_THIEF && ektRandom(5) == 0) {
            onEvent(EKT_EVENT_ROB_SHOP);
        } else {
            onEvent(randomBit() ? EKT_EVENT_FLEE : EKT_EVENT_LEAVE_ESCAVE);
        }
    }
    leaveTown(EKT_STATUS_IN_ESCAVE);
}

// The end of a rest in a spot: a race, a theft or the road.
void ektTovrel::restInSpot() {
    const bool restOver = !bunch || bunch->timer == 0;
    ektBunch* spotBunch = spot ? ektMainBunch(spot->world) : nullptr;
    ektCycleGame* game = nullptr;
    if (!restOver || !spot || spot->busy)
        return;
    // A trader waits for the race on one draw in three; the other kinds always wait.
    if (spotBunch && spotBunch->nextRaceStartsAt(spot->name.c_str()) &&
        (kind != EKT_TRADER || ektRandom(3) == 0)) {
        status = EKT_STATUS_RACE_WAIT_SPOT;
    } else if (spotBunch && spotBunch->raceOpenAt(spot->name.c_str(), game)) {
        joinRace(game);
    } else if (kind != EKT_TRADER && kind != EKT_THIEF && ektRandom(48) == 0) {
        thief_from_spot(spot);
    } else {
        onEvent(EKT_EVENT_LEAVE_SPOT);
    }
    leaveTown(EKT_STATUS_IN_SPOT);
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
    // The failure exits come before any field changes, so a refused jump can be repeated from the
    // same state.
    if (!p || !p->to)
        return 0;
    ektWorld* w = p->to;
    if (w->index > 3)
        xtErrorLog.abort("ektTovrel::makeJump - it not real world", 1, -1);
    // Looked up while world still names the world being left; after the assignment below the
    // search would no longer find the way back.
    ektPassage* back = ektPassageBetween(w, world);
    // A passage without a way back leaves the tovrel waiting in it.
    if (!back || back->closed || w->busy)
        return 0;
    // The task check also runs before the move, while the tovrel still stands in the old world.
    // The 0 tells a jump from destruction, which passes 1 or 2.
    ektCheckTovrelTasks(this, 0);
    ektFinishedWorldRule(this);
    world = w;
    x = back->x;
    y = back->y;
    passage = back;
    if (kind == EKT_HUNTER)
        huntGamer();
    // The order survives the jump, and its destination is stored again for the new world. This is
    // read after huntGamer, which may have given a hunter a new target.
    ektOrder& o = orders[0];
    switch (o.mode) {
    case 2:
        spot = static_cast<ektSpot*>(o.target);
        status = EKT_STATUS_TRAVELLING;
        break;
    case 3:
        escave = static_cast<ektEscave*>(o.target);
        status = EKT_STATUS_TRAVELLING;
        break;
    case 4:
    case 8: status = EKT_STATUS_TRAVELLING; break;
    default: break;
    }
    // A thief always gets the lowest speed, 3; for the others a random amount is added.
    speed = kind == EKT_THIEF ? 3 : 3 + ektRandom(12);
    return 1;
}

int ektTovrel::gamerJump() {
    ektPassage* p = jumpPassage(this);
    if (!p || !p->to)
        return 0;
    ektWorld* w = p->to;
    ektPassage* back = ektPassageBetween(w, world);
    // Unlike rivalJump, a closed way back or a busy world does not hold the Gamer.
    if (!back)
        return 0;
    soundOff();
    passage = back;
    world = w;
    ektGamerVisitsWorld(w);
    cycleGlobalsOf(w);
    townNameOf(w);
    universeChangeWorldWithPicture(w->index, 1);
    universeCreateFromPassage(this, passage, 1);
    ektPlaceWorldTovrels(w->index);
    return 1;
}

void ektPlaceWorldTovrels(int i) {
    // An index outside 0 to 9 gives no world, and the loop then places nothing.
    ektWorld* w = i >= 0 && i < 10 ? WorldTable[i] : nullptr;
    for (ektElement* e = ElementList; e && w; e = e->next) {
        if (e->type != 2)
            continue;
        auto* t = static_cast<ektTovrel*>(e);
        // The Gamer is left out because its callers create it themselves before coming here.
        if (t->kind == EKT_GAMER || t->world != w || !ektStatusOnMap(t->status))
            continue;
        ektFinishedWorldRule(t);
        universeCreateAtPoint(t, t->x, t->y, 0);
    }
    CurrentWorld = i;
    cycleGlobalsOf(w);
    ektBunch* b = ektMainBunch(w);
    // The cycleCount test guards the index into cycles. In a network game the current cycle's
    // counter is refilled and the new value is sent out.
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
        // The Gamer is not reset here: its cargo, car and orders stay as they are and only a
        // screen is requested.
        pendingRTOID = RTO_LOADING3_ID;
        return;
    }
    // Must come before the cargo and orders are cleared, so that the task check still sees them.
    ektCheckTovrelTasks(this, byPlayer ? 2 : 1);
    aggression = 1;
    int w = ektRandom(3);
    auto live = [](int k) {
        const ektBunch* b = ektMainBunch(k);
        return b && !ektBunchIsFinished(b);
    };
    // A drawn world with no races left is replaced by the lowest live one: if 2 is drawn and only
    // 1 is live, the rival returns in world 1.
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
    // Whatever it was before, the rival comes back as a trader, so it may turn hunter again after
    // a rest.
    kind = EKT_TRADER;
    if (w < 0) {
        // No world 0 to 2 has a live town left: the rival stays dead.
        status = EKT_STATUS_NONE;
        return;
    }
    status = EKT_STATUS_IN_ESCAVE;
    ektEscave* home = WorldTable[w]->mainTown();
    world = WorldTable[w];
    escave = home;
    bunch = home->bunch;
    // The car passes to the home town's shop and the pointer is cleared, so that it has one owner.
    // The trader then needs changeCar at the end of its rest to get another.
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

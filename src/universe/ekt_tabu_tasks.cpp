// Tabu tasks: the event dispatcher with its table by target type, outcomes, letters, rival hooks, deliveries,
// expiry, activation, the offer test and the task towns.
#include "universe/ekt_tabu_tasks.h"

#include <algorithm>
#include <cstdint>

#include "core/current_world.h"
#include "core/world_open.h"
#include "world/ai_message.h"
#include "world/universe_calls.h"
#include "core/sound_effects.h"
#include "core/sound_ids.h"
#include "world/interface_calls.h"
#include "universe/unit_links.h"
#include "universe/diagen_model.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_travel_util.h"
#include "universe/ekt_values.h"
#include "universe/interface_lists.h"
#include "universe/universe_state.h"
#include "world/items_dispatcher.h"

// Moves tabu tasks from offered to active and on to done or failed. ektActivateTask starts a task;
// world events, the fate of rivals and cargo brought to a town then advance active tasks through
// the checking functions, which count progress and settle the result. A letter can also end its
// task by growing too old or by being returned. Letters are items whose second parameter holds the
// task index, with the outcome added from bit 16 up, so a result must be written to every place
// that holds letters. LUCK and the task table are shared by all of these paths.
void (*ektTaskEventTrace)(ektTaskEvent code, int a, int b, int c) = nullptr;

namespace {

constexpr int letterType = 30;

// Guards indices that come from letters and other callers. The loops over TaskCount index the
// table directly instead.
ektTabuTaskType* taskAt(int i) { return i >= 0 && i < TaskCount && TaskTable ? TaskTable[i] : nullptr; }

// Entry k of a task's array, `fallback` past its end (a record read with fewer entries).
int entry(const std::vector<int>& v, int k, int fallback = 0) {
    return k >= 0 && k < static_cast<int>(v.size()) ? v[k] : fallback;
}
int& progress0(ektTabuTaskType& t) {
    // The slot is created on demand, so a task read without progress can still be counted. The
    // reference is valid only until the vector grows.
    if (t.progress.empty()) t.progress.push_back(0);
    return t.progress[0];
}

void changeLuck(int outcome, int luck) {
    if (outcome == EKT_TASK_FAILED)
        ektLuckLower(luck);
    else
        ektLuckRaise(luck);
}

void done(int i) {
    ektTabuTaskType& t = *TaskTable[i];
    // The letters are settled before the state changes. Leaving the active state is what keeps
    // later events from counting for this task again.
    ektTaskOutcome(i, EKT_TASK_DONE);
    ektTaskCountAtTown(i);
    t.state = EKT_TASK_STATE_DONE;
    progress0(t) = 0;
}

void failed(int i) {
    ektTaskOutcome(i, EKT_TASK_FAILED);
    TaskTable[i]->state = EKT_TASK_STATE_FAILED;
}

void accumulate(int i, int v) {
    ektTabuTaskType& t = *TaskTable[i];
    int& p = progress0(t);
    // The sum is made in 64 bits and clamped, so a large step cannot wrap. With a goal of 5 and
    // progress 3, a step of 2 reaches 5 and finishes the task, after which done sets the counter
    // back to 0. A missing goal counts as 0.
    p = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(p) + v, INT32_MIN, INT32_MAX));
    if (p >= entry(t.amounts, 0)) done(i);
}

// Every bit of the low nibble of m must be in a; a must share one of m's bits of 0xF0 and of 0xF00 when m has any.
bool maskTest(int m, int a) {
    // With m = 0x35, a = 0x15 passes: both low bits of 5 are there, 0x10 is shared, and m asks
    // nothing of 0xF00. With a = 0x11 the low nibble gives 1 instead of 5 and the test fails.
    if ((m & 0xF & a) != (m & 0xF)) return false;
    if ((m & 0xF0) && !(m & 0xF0 & a)) return false;
    if ((m & 0xF00) && !(m & 0xF00 & a)) return false;
    return true;
}

int gamerWorldIndex() { return Gamer && Gamer->world ? Gamer->world->index : -1; }

int gamerCarType() { return Gamer && Gamer->car ? Gamer->car->type : -1; }

int carClass(int type) { return type >= 0 && type < MechosTypeCount ? MechosTypeTable[type]->mclass : -1; }

// The range is half open: a first task of 10 with a count of 3 covers 10 to 12. A town with a
// count of 0 holds no task, whatever its first index.
bool inRange(const ektTown* town, int n) { return town && n >= town->firstTask && n < town->firstTask + town->taskCount; }

// The task's target town (target types 1 and 2) as a town.
const ektTown* targetTown(const ektTabuTaskType& t) {
    // The place is an untyped pointer whose real type is told only by targetType, so it is cast to
    // the concrete town type before it becomes a base pointer.
    if (!t.place) return nullptr;
    if (t.targetType == EKT_TARGET_ESCAVE) return static_cast<const ektEscave*>(t.place);
    if (t.targetType == EKT_TARGET_SPOT) return static_cast<const ektSpot*>(t.place);
    return nullptr;
}

ektTovrel* targetTovrel(const ektTabuTaskType& t) {
    return t.targetType == EKT_TARGET_TOVREL && t.place ? static_cast<ektTovrel*>(t.place) : nullptr;
}

void rivalToTrader(const ektTabuTaskType& t) {
    // Only a rival still marked for a task is released; one whose kind has changed meanwhile keeps
    // it.
    if (ektTovrel* r = targetTovrel(t); r && r->kind == EKT_TASK_RIVAL) r->kind = EKT_TRADER;
}

// Whether some cycle 3..9 of the main bunch of a world 0..2 has a dolly not yet delivered.
bool someLateCycle() {
    for (int w = 0; w < 3; ++w) {
        const ektBunch* b = ektMainBunch(w);
        // A cycle without any dolly also counts as late. Worlds without a main bunch add nothing.
        for (int c = 3; b && c <= 9 && c < b->cycleCount; ++c)
            if (!b->cycles[c].dolly || b->cycles[c].dolly->state != 2) return true;
    }
    return false;
}

// Whether the item type is the goods of a cycle game whose dolly is caught or delivered.
bool goodsOfTakenDolly(int type) {
    for (const ektBunch* b = BunchList; b; b = ektNext(b))
        for (int c = 0; c < b->cycleCount; ++c) {
            const ektCycle& cy = b->cycles[c];
            if (cy.game && cy.game->goods == type && cy.dolly && cy.dolly->state != 0) return true;
        }
    return false;
}

// The letter's outcome in its second parameter, with LUCK; whether it was a letter of the task.
bool markLetter(int& param2, int task, int outcome) { return ektCheckTaskItem(param2, task, outcome) != 0; }

void expire(ektTabuTaskType& t, int& param2) {
    // Only the letter passed in is marked, and LUCK is lowered here directly, because this path
    // does not go through ektTaskOutcome. The OR relies on the upper half of the parameter still
    // being empty.
    param2 |= EKT_TASK_FAILED << 16;
    show_tabutask_result(-t.luck);
    ektLuckLower(t.luck);
    t.state = EKT_TASK_STATE_FAILED;
}

void doneByAge(int i, int& param2) {
    ektTabuTaskType& t = *TaskTable[i];
    param2 |= EKT_TASK_DONE << 16;
    ektTaskCountAtTown(i);
    show_tabutask_result(t.luck);
    ektLuckRaise(t.luck);
    t.state = EKT_TASK_STATE_DONE;
}

// The Gamer's goods record of a carried item (same cell and words), or null.
ektActInt* recordOf(const ektItem* item) {
    // Type alone would not do, since several items of one type may be carried; the cell and both
    // parameters pick out the one record that belongs to this item.
    for (ektActInt* r = aciGamerItems; r; r = ektNext(r))
        if (r->ui[0] == item->x && r->ui[1] == item->y && r->param1 == item->param1 && r->param2 == item->param2 &&
            ektItemTypeByCode(r->code) == item->type)
            return r;
    return nullptr;
}

// Up to n carried items of the type leave the cargo and the Gamer's goods.
void takeItems(ektItem*& cargo, int type, int n) {
    for (ektItem* i = cargo, *next; i && n > 0; i = next) {
        // The successor is read first because the item may be deleted below. The interface is
        // likewise told before the record is deleted, as the call takes its code and cell from
        // that record.
        next = ektNext(i);
        if (i->type != type) continue;
        if (ektActInt* r = recordOf(i)) {
            interfaceCalls.removeItemAt(r->code, r->ui[0], r->ui[1]);
            ektUnlink(aciGamerItems, r);
            delete r;
        }
        ektUnlink(cargo, i);
        delete i;
        --n;
    }
}

void deliverEntries(ektItem*& cargo, int i) {
    ektTabuTaskType& t = *TaskTable[i];
    // The shorter of the two arrays sets the number of entries, and progress is extended to match
    // so that each entry has a counter. With no entries, "all" starts false, so an empty list
    // cannot complete the task.
    const int n = static_cast<int>(std::min(t.items.size(), t.amounts.size()));
    if (t.progress.size() < static_cast<size_t>(n)) t.progress.resize(n, 0);
    bool any = false, all = n > 0;
    for (int k = 0; k < n; ++k) {
        int carried = 0;
        for (const ektItem* it = cargo; it; it = ektNext(it))
            carried += it->type == t.items[k];
        const int old = t.progress[k];
        // Only what is still missing is taken from the cargo, although the counter rises by
        // everything carried. With a goal of 5, progress 3 and 4 items carried, want is 2: two
        // items are taken and progress becomes 7, which counts as reached.
        const int64_t want = static_cast<int64_t>(t.amounts[k]) - old;
        t.progress[k] = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(old) + carried, INT32_MAX));
        if (want > 0) takeItems(cargo, t.items[k], static_cast<int>(std::min<int64_t>(want, carried)));
        const bool reached = t.progress[k] >= t.amounts[k];
        any = any || reached;
        all = all && reached;
    }
    if (t.work == EKT_WORK_DELIVER_OR ? any : all) done(i);
    // The counters are wiped after the test, so this kind of task completes only when the full
    // amounts arrive in a single visit.
    if (t.work == EKT_WORK_DELIVER_ONE) std::fill(t.progress.begin(), t.progress.end(), 0);
}

}  // namespace

// LUCK stays within 0 to 100, and the 64-bit sum keeps an extreme step from wrapping: 95 raised by
// 10 gives 100.
void ektLuckRaise(int v) { LUCK = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(LUCK) + v, 0, 100)); }
void ektLuckLower(int v) { LUCK = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(LUCK) - v, 0, 100)); }

ektEscave* ektTaskEscave(int task) {
    for (ektEscave* e = EscaveList; e; e = ektNext(e))
        if (inRange(e, task)) return e;
    return nullptr;
}

ektSpot* ektTaskSpot(int task) {
    for (ektSpot* s = SpotList; s; s = ektNext(s))
        if (inRange(s, task)) return s;
    return nullptr;
}

// Escaves are searched before spots. The first index is written only when a town is found, and the
// returned text belongs to that town's name, so it must not outlive it.
const char* ektFindTaskTown(int task, int& first) {
    const ektTown* town = ektTaskEscave(task);
    if (!town) town = ektTaskSpot(task);
    if (!town) return nullptr;
    first = town->firstTask;
    return town->name.c_str();
}

void ektTaskCountAtTown(int task) {
    if (ektTown* town = ektTownByNumber(task)) ++town->tasksDone;
}

int ektCheckTaskItem(int& param2, int task, int outcome) {
    const ektTabuTaskType* t = taskAt(task);
    // A letter matches only while its parameter is the bare task index. Once a nonzero outcome
    // sits above bit 16 the comparison fails, so the same letter cannot move LUCK twice. For task
    // 7, an outcome of 1 would turn the parameter into 65543.
    if (!t || param2 != task) return 0;
    changeLuck(outcome, t->luck);
    param2 = task | (outcome << 16);
    return param2;
}

void ektTaskOutcome(int task, int outcome) {
    const ektTabuTaskType* t = taskAt(task);
    // The task's state and the town's count are left to the caller. LUCK moves through markLetter,
    // once for each letter that matches.
    if (!t) return;
    show_tabutask_result(outcome == EKT_TASK_FAILED ? -t->luck : t->luck);
    const ektTown* here = ektGamerTown();
    for (ektActInt* r = aciGamerItems; r; r = ektNext(r)) {
        if (ektItemTypeByCode(r->code) != letterType || !markLetter(r->param2, task, outcome)) continue;
        // The old code is kept because the interface is told both the code being replaced and the
        // new one.
        const int before = r->code;
        if (outcome == EKT_TASK_DONE) {
            r->code = 'H';
            soundPlay(SOUND_SUCCESS, 0, 0);
            // The reward becomes the letter's sell price only while the Gamer is in the town that
            // holds the task. Elsewhere the price stays as it was.
            if (here && inRange(here, task) && here->name == CurrentTownName) r->sellPrice = t->reward;
        } else {
            r->code = 'G';
            soundPlay(SOUND_FAILED, 0, 0);
        }
        interfaceCalls.changeItemAt(before, r->code, r->ui[0], r->ui[1]);
    }
    if (world_is_open) refresh_type30_items(task, outcome);
    for (ektWorld* w = WorldList; w; w = ektNext(w))
        for (ektItem* i = w->items; i; i = ektNext(i))
            if (i->type == letterType) markLetter(i->param2, task, outcome);
}

void ektDeliverTask(int task) {
    if (!taskAt(task)) return;
    ektTaskOutcome(task, EKT_TASK_DONE);
    ektTaskCountAtTown(task);
}

void ektCheckTabuTasks(ektTaskEvent code, int a, int b, int c) {
    if (ektTaskEventTrace) ektTaskEventTrace(code, a, b, c);
    // One event may advance several tasks, so the loop does not stop at the first match. Finishing
    // a task changes its state but not the table, which keeps the walk valid.
    for (int i = 0; i < TaskCount; ++i) {
        ektTabuTaskType& t = *TaskTable[i];
        if (t.state != EKT_TASK_ACTIVE) continue;
        const int w = t.work;
        switch (t.targetType) {
        case EKT_TARGET_ESCAVE:
        case EKT_TARGET_SPOT:
            if ((code == EKT_TASK_EVENT_GRIB_HIT && w == EKT_WORK_GO_WITHOUT_GRIB) ||
                (code == EKT_TASK_EVENT_DAMAGE && w == EKT_WORK_GO_WITHOUT_DAMAGE))
                failed(i);
            else if (code == EKT_TASK_EVENT_FLY && w == EKT_WORK_GO_FLY)
                done(i);
            else if (code == EKT_TASK_EVENT_FOREIGN_CIRT && w == EKT_WORK_DELIVER_BAD_CIRT && targetTown(t) &&
                     targetTown(t) == ektGamerTown())
                done(i);
            break;
        case EKT_TARGET_PASSAGE:
            if (code == EKT_TASK_EVENT_WORLD9_PASSAGE) done(i);
            break;
        case EKT_TARGET_DOLLY:
            // The task index must lie in the range of the escave the Gamer is in, so cirt brought
            // to another escave does not finish it.
            if (code == EKT_TASK_EVENT_CYCLE_CIRT && w == EKT_WORK_CHANGE_CYCLE && Gamer && inRange(Gamer->escave, i))
                done(i);
            else if (code == EKT_TASK_EVENT_DOLLY_FREED && w == EKT_WORK_KILL && entry(t.amounts, 0) == a)
                done(i);
            break;
        case EKT_TARGET_BEEB:
            // A golden beeb counts for both kinds of beeb task, a plain one only for the general
            // kind.
            if ((code == EKT_TASK_EVENT_BEEB_CRUSHED && w == EKT_WORK_KILL_BEEB) ||
                (code == EKT_TASK_EVENT_GOLDEN_BEEB_CRUSHED &&
                 (w == EKT_WORK_KILL_BEEB || w == EKT_WORK_KILL_GOLD_BEEB)))
                accumulate(i, a);
            break;
        case EKT_TARGET_GRIB:
            if (code == EKT_TASK_EVENT_GRIB_HIT) accumulate(i, a);
            break;
        case EKT_TARGET_HIVE:
            if (code == EKT_TASK_EVENT_HIVE_DESTROYED) accumulate(i, a);
            break;
        case EKT_TARGET_CRYPT:
            if (code == EKT_TASK_EVENT_CRYPT) accumulate(i, a);
            break;
        case EKT_TARGET_TOVRELS:
            if (code == EKT_TASK_EVENT_VEHICLE_HIT && w == EKT_WORK_SHOT_ANY && maskTest(entry(t.items, 0), a))
                accumulate(i, 1);
            break;
        case EKT_TARGET_RACE:
            if (code == EKT_TASK_EVENT_CYCLE_RESULT) {
                // For a race the first progress entry is a condition and not a counter: -1 accepts
                // any b, another value must equal it.
                const int p = progress0(t);
                bool car;
                if (w == EKT_WORK_END_RACE_RAFFA)
                    car = carClass(gamerCarType()) == 0;
                else
                    car = t.carType == -1 || t.carType == gamerCarType();
                if (a >= entry(t.amounts, 0) && (p == -1 || p == b) && entry(t.items, 0, -1) == c && car) {
                    // These are the steps of done without its reset of progress, which would
                    // overwrite the condition kept there.
                    ektTaskOutcome(i, EKT_TASK_DONE);
                    ektTaskCountAtTown(i);
                    t.state = EKT_TASK_STATE_DONE;
                }
            } else if (code == EKT_TASK_EVENT_WEAPON_MOUNTED && w == EKT_WORK_END_RACE_WEAPON) {
                const int gw = gamerWorldIndex();
                // Only worlds 0 to 2 are looked up, and the current cycle is checked against the
                // count before it is used as an index. Without a game there is nothing to compare
                // and the task goes on.
                const ektBunch* bunch = gw >= 0 && gw <= 2 ? ektMainBunch(gw) : nullptr;
                const ektCycleGame* game = bunch && bunch->currentCycle >= 0 && bunch->currentCycle < bunch->cycleCount
                                               ? bunch->cycles[bunch->currentCycle].game
                                               : nullptr;
                if (game && game->finishGoods == entry(t.items, 0, -1)) failed(i);
            }
            break;
        case EKT_TARGET_WHIRLPOOL:
            if (code == EKT_TASK_EVENT_WHIRLPOOL) accumulate(i, a);
            break;
        case EKT_TARGET_SWAMP:
            if (code == EKT_TASK_EVENT_SWAMP) accumulate(i, a);
            break;
        case EKT_TARGET_SHEILD:
            if (code == EKT_TASK_EVENT_ENERGY_RESTORED) accumulate(i, a);
            break;
        default:
            break;
        }
    }
}

void ektCheckTovrelTasks(ektTovrel* tovrel, int how) {
    if (!tovrel) return;
    for (int i = 0; i < TaskCount; ++i) {
        ektTabuTaskType& t = *TaskTable[i];
        if (t.state != EKT_TASK_ACTIVE) continue;
        if (t.targetType == EKT_TARGET_RAFFA) {
            if (how == 2 && tovrel->car && carClass(tovrel->car->type) == 0) accumulate(i, 1);
        } else if (t.targetType == EKT_TARGET_TOVRELS) {
            if (how != 2 || t.work != EKT_WORK_KILL) continue;
            // The mask gets one bit for the rival's situation and one for its car's colour. If the
            // task asks for 0x120, a racing rival of colour 1 gives 256 + 32 = 0x120 and counts;
            // one of colour 2 gives 0x140, which shares no colour bit, and is passed over.
            int mask = 0;
            if (tovrel->status == EKT_STATUS_RACING)
                mask = 256;
            else if (tovrel->status == EKT_STATUS_RACING_FROM_START)
                mask = 2048;
            else if (CurrentWorld == 1)
                mask = CurrentCycle == 1 ? 512 : CurrentCycle == 2 ? 1024 : 0;
            const int colour = tovrel->car ? tovrel->car->colour : -1;
            mask += colour == 1 ? 32 : colour == 2 ? 64 : colour == 0 ? 16 : 0;
            const int m = entry(t.items, 0);
            const int r = mask & m;
            if ((m & 0xF0) && !(r & 0xF0)) continue;
            if ((m & 0xF00) && !(r & 0xF00)) continue;
            accumulate(i, 1);
        } else if (t.targetType == EKT_TARGET_TOVREL && t.place == tovrel) {
            // A rival to be protected decides the task either way: a positive "how" completes it,
            // anything else fails it. For a rival to be killed, a "how" of 0 or less leaves the
            // task active. The rival turns back into a trader whenever its task ends.
            if (t.work == EKT_WORK_DEFENSE || t.work == EKT_WORK_GO_OUT) {
                tovrel->kind = EKT_TRADER;
                if (how > 0)
                    done(i);
                else
                    failed(i);
            } else if (t.work == EKT_WORK_KILL && how > 0) {
                tovrel->kind = EKT_TRADER;
                done(i);
            }
        }
    }
}

void ektDeliverTaskItems(ektItem*& cargo, const ektTown* here) {
    if (!here) return;
    for (int i = 0; i < TaskCount; ++i) {
        ektTabuTaskType& t = *TaskTable[i];
        if (t.state != EKT_TASK_ACTIVE) continue;
        // Item tasks are delivered in the town that holds the task, town tasks in the town they
        // point to.
        const bool item = t.targetType == EKT_TARGET_ITEM && inRange(here, i);
        // The target town itself: towns without tasks all have the first index 0.
        const ektTown* town = targetTown(t);
        const bool townTask = town && town == here;
        if (!item && !townTask) continue;
        if (t.work == EKT_WORK_DELIVER || t.work == EKT_WORK_DELIVER_ONE || t.work == EKT_WORK_DELIVER_OR)
            deliverEntries(cargo, i);
        else if (townTask && (t.work == EKT_WORK_GO_WITHOUT_DAMAGE || t.work == EKT_WORK_GO_WITHOUT_GRIB))
            done(i);
    }
}

int ektTaskLetterAge(int task, int age, int& param2) {
    ektTabuTaskType* t = taskAt(task);
    if (!t || age <= t->timeLimit || t->state != EKT_TASK_ACTIVE) return 0;
    const int before = param2;
    const int tt = t->targetType;
    // The two range tests depend on the order of the target type constants; a constant inserted
    // between them would silently get this expiry too.
    if ((tt >= EKT_TARGET_ESCAVE && tt <= EKT_TARGET_PASSAGE) || (tt >= EKT_TARGET_BEEB && tt <= EKT_TARGET_SHEILD)) {
        expire(*t, param2);
    } else if (tt == EKT_TARGET_DOLLY) {
        // Running out of time is a success if the player is below the level at that moment,
        // otherwise a failure.
        if (t->work == EKT_WORK_END_CYCLE_IN_WATER && universePlayerBelowLevel())
            doneByAge(task, param2);
        else
            expire(*t, param2);
    } else if (tt == EKT_TARGET_TOVREL) {
        // Time works in opposite ways for rivals: a kill not made in time fails, while a rival
        // protected until the limit counts as done.
        if (t->work == EKT_WORK_KILL) {
            expire(*t, param2);
            rivalToTrader(*t);
        } else if (t->work == EKT_WORK_DEFENSE || t->work == EKT_WORK_GO_OUT) {
            doneByAge(task, param2);
            rivalToTrader(*t);
        }
    } else if (tt == EKT_TARGET_ITEM) {
        if (t->work == EKT_WORK_DELIVER || t->work == EKT_WORK_DELIVER_ONE || t->work == EKT_WORK_DELIVER_OR)
            expire(*t, param2);
    }
    // The result reports whether the letter changed. Tasks that match no branch above leave it
    // alone and stay active.
    return param2 != before ? 1 : 0;
}

int ektActivateTask(int task) {
    ektTabuTaskType* t = taskAt(task);
    // Only an offered task starts: an active one goes on, a done one stays done and a failed one waits for its reset.
    if (!t || t->state != EKT_TASK_OFFERED) return 0;
    const int tt = t->targetType;
    if (tt == EKT_TARGET_TOVREL) {
        progress0(*t) = 0;
        const int w = t->work;
        if (w != EKT_WORK_KILL && w != EKT_WORK_DEFENSE && w != EKT_WORK_GO_OUT) {
            t->state = EKT_TASK_ACTIVE;
            return 1;
        }
        // Without a free rival the task is not started and stays offered.
        ektTovrel* r = ektFreeTovrel();
        if (!r) return 0;
        ektWorld* world = r->world;
        if (w == EKT_WORK_DEFENSE) {
            ektTown* town = ektGamerTown();
            if (town) r->set_target(town, town == Gamer->escave ? EKT_TARGET_ESCAVE : EKT_TARGET_SPOT);
            if (world && world->passageCount > 0) {
                // The rival starts half of 2048 away from the first passage, wrapped round the
                // world. With width 2048 and a passage at 1500, 2524 & 2047 gives 476. The mask
                // wraps correctly only for widths that are powers of two.
                r->x = (world->passages[0]->x + 1024) & (world->width > 0 ? world->width - 1 : 2047);
                r->y = world->passages[0]->y;
            }
        } else if (w == EKT_WORK_GO_OUT) {
            r->flee();
        } else if (world) {
            // The first spot is the goal when the world has both kinds of town; with escaves alone
            // it is the main town.
            if (world->escaveCount > 0 && world->spotCount > 0)
                r->set_target(world->spots[0], EKT_TARGET_SPOT);
            else if (world->escaveCount > 0)
                r->set_target(world->mainTown(), EKT_TARGET_ESCAVE);
        }
        r->status = EKT_STATUS_TRAVELLING_SLOWLY;
        // ektCheckTovrelTasks recognises the rival by comparing this pointer, and rivalToTrader
        // uses it to release the rival.
        t->place = r;
        t->state = EKT_TASK_ACTIVE;
        return 1;
    }
    t->state = EKT_TASK_ACTIVE;
    // Race tasks must leave before the reset below, since their progress holds a condition that
    // the result check reads.
    if (tt == EKT_TARGET_NONE || tt == EKT_TARGET_RACE) return 1;
    if (tt == EKT_TARGET_DOLLY) {
        progress0(*t) = 0;
        if (t->work == EKT_WORK_CHANGE_CYCLE) {
            ektBunch* b = Gamer ? ektMainBunch(Gamer->world) : nullptr;
            const int next = b ? b->nextLiveCycle() : -1;
            // The cycle is stored plus one so that 0 can mean that none was found: cycle 2 is kept
            // as 3.
            progress0(*t) = next >= 0 ? next + 1 : 0;
        }
        return 1;
    }
    std::fill(t->progress.begin(), t->progress.end(), 0);
    return 1;
}

void ektTaskLetterReturn(int task, int& param2) {
    ektTabuTaskType* t = taskAt(task);
    if (!t || t->state != EKT_TASK_ACTIVE) return;
    const int tt = t->targetType, w = t->work;
    // What a returned letter costs depends on the target. Rival tasks mark it done and release the
    // rival without touching LUCK, deliveries leave it unmarked, and most others mark it failed
    // and lower LUCK. The empty delivery branch is needed to keep those tasks out of the last one.
    if (tt == EKT_TARGET_TOVREL) {
        if (w == EKT_WORK_KILL || w == EKT_WORK_DEFENSE || w == EKT_WORK_GO_OUT) {
            param2 |= EKT_TASK_DONE << 16;
            show_tabutask_result(t->luck);
            rivalToTrader(*t);
        }
    } else if (tt == EKT_TARGET_ITEM &&
               (w == EKT_WORK_DELIVER || w == EKT_WORK_DELIVER_ONE || w == EKT_WORK_DELIVER_OR)) {
    } else if (tt != EKT_TARGET_NONE && tt != EKT_TARGET_FLY_FARMER) {
        param2 |= EKT_TASK_FAILED << 16;
        show_tabutask_result(-t->luck);
        ektLuckLower(t->luck);
    }
    // Whatever the letter says, the task ends as failed, which lets ektResetFailedTasks offer it
    // again later.
    t->state = EKT_TASK_STATE_FAILED;
}

void ektResetFailedTasks() {
    for (int i = 0; i < TaskCount; ++i)
        if (TaskTable[i]->state == EKT_TASK_STATE_FAILED) TaskTable[i]->state = EKT_TASK_OFFERED;
}

int ektTaskAvailable(int task) {
    const ektTabuTaskType* t = taskAt(task);
    if (!t) return 0;
    // The count is tested first so that entry 20 is read only when the table reaches that far.
    if (t->work == EKT_WORK_DELIVER_OR && MechosTypeCount > 20 && MechosTypeTable[20]->variant == 3) return 0;
    // Tasks that depend on goods are withheld once the dolly of a cycle game with those goods is
    // no longer free.
    if (t->targetType == EKT_TARGET_RACE || t->work == EKT_WORK_DELIVER || t->work == EKT_WORK_DELIVER_ONE ||
        t->work == EKT_WORK_DELIVER_OR)
        for (int type : t->items)
            if (goodsOfTakenDolly(type)) return 0;
    const int w = gamerWorldIndex();
    const int zykTotal = ektDataValue(10);
    // Conditions 2 to 4 add demands that depend on the Gamer's world; any other value adds none.
    // In every case the task's own world must have been visited.
    switch (t->condition) {
    case 2:
        if (w == 0 && !isCycleExist(1, WorldTable[0] && !WorldTable[0]->name.empty() ? WorldTable[0]->name[0] : 0))
            return 0;
        if (w == 1 && bStatus <= 0) return 0;
        if (w == 2 && zykTotal == 0) return 0;
        break;
    case 3:
        if (w == 0 && !someLateCycle()) return 0;
        if (w == 1 && bStatus <= 1) return 0;
        if (w == 2 && (!someLateCycle() || zykTotal == 0)) return 0;
        break;
    case 4:
        if (w == 0 || w == 2) return 0;
        if (w == 1 && (bStatus <= 1 || !someLateCycle())) return 0;
        break;
    default:
        break;
    }
    return t->world && t->world->visits != 0 ? 1 : 0;
}

void ektActInt::fill(int n) {
    const ektTown* town = ektGamerTown();
    // The number n counts from 1 within the town, so with a first task of 10, n = 1 gives index
    // 10. Stored bare, it is the form ektCheckTaskItem looks for.
    const int task = n + (town ? town->firstTask : 0) - 1;
    param2 = task;
    param1 = gamerWorldIndex() << 16;
    price = sellPrice = 1;
    // The code is worked out last because it depends on both parameters set above.
    code = ektSetItemType(letterType, param1, param2);
}

// The world's objects report their task events by this.
static const bool worldTaskEventsLinked = [] {
    // Initialising the constant runs this at program start, so the hook is set without any
    // explicit call.
    worldUniverseCalls.checkTabuTasks = ektCheckTabuTasks;
    return true;
}();

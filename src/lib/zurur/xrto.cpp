// The run-time object table, the paced main loop, exit and per-pass functions.
#include "lib/zurur/xrto.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "lib/zurur/xerrh.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xtrace.h"

// Drives the program as a chain of run-time objects: xt_run_loop calls Init, repeats Quant at the
// object's own pace until it returns nonzero, calls Finit, and looks that result up with rto_get
// as the next object. The table must be created before objects are registered, and an object must
// be registered before its id is returned by a Quant. Clock, delay and presentation go through
// replaceable pointers. The exit and quant functions live in two lists of the same shape, filled
// by one shared helper.
XRuntimeTable* xtRuntimeObjects = nullptr;
double xtFrameRatio = 1.0;
XFunctionList xtExitFunctions;
XFunctionList xtQuantFunctions;

namespace {
int platformTicks() { return static_cast<int>(SDL_GetTicks()); }
void platformDelay(int ms) { SDL_Delay(static_cast<Uint32>(ms)); }
}  // namespace

int (*xtTicksFunction)() = platformTicks;
void (*xtDelayFunction)(int) = platformDelay;
void (*xtPresentFunction)() = nullptr;

int xt_ticks() { return xtTicksFunction(); }

namespace {
void clearFunctions(XFunctionList& list) {
    XFunctionEntry* e = list.first;
    while (e) {
        XFunctionEntry* next = e->next;
        delete e;
        e = next;
    }
    list = XFunctionList{};
}
}  // namespace

// The exit functions are dropped here without being called. The registered objects are left alone,
// since the table only points at them.
void xtRuntimeStateReset() {
    if (XRuntimeTable* t = xtRuntimeObjects) {
        delete[] t->table;
        delete t;
        xtRuntimeObjects = nullptr;
    }
    clearFunctions(xtExitFunctions);
    clearFunctions(xtQuantFunctions);
    xtFrameRatio = 1.0;
    xtTicksFunction = platformTicks;
    xtDelayFunction = platformDelay;
    xtPresentFunction = nullptr;
}

void XRuntimeObject::Init(int previousId) { xt_trace("Init pure virtual XRuntimeObject pID:%d\n", previousId); }

// The default follows the order of registration: with objects 3 and 5 registered in that order, 3
// returns 5, and 5 returns -1, which ends the loop. It never returns 0, so an object that keeps it
// runs a single step.
int XRuntimeObject::Quant() { return next ? next->ID : -1; }

void rto_table_create(int count) {
    if (count <= 0)
        count = 32;
    // A new table replaces the one before (the objects are not the table's: only the table goes).
    if (XRuntimeTable* old = xtRuntimeObjects) {
        delete[] old->table;
        delete old;
    }
    auto* t = new XRuntimeTable;
    t->count = count;
    // The trailing parentheses set every slot to null, so rto_get gives null for an id that was
    // never registered.
    t->table = new XRuntimeObject*[count]();
    xtRuntimeObjects = t;
}

void rto_register(XRuntimeObject* object) {
    XRuntimeTable* t = xtRuntimeObjects;
    // Ids run from 1 to count and sit in slot ID - 1; anything outside that range is fatal.
    if (!t || object->ID < 1 || object->ID > t->count)
        xtErrorLog.abort("ZUrur system error...", 1, -1, nullptr);
    object->next = nullptr;
    if (t->last)
        t->last->next = object;
    else
        t->first = object;
    t->last = object;
    t->table[object->ID - 1] = object;
}

XRuntimeObject* rto_get(int id) {
    // -1 is the regular "no next object" answer, so it is tested before the range check that would
    // make it fatal.
    if (id == -1)
        return nullptr;
    if (!xtRuntimeObjects || id < 1 || id > xtRuntimeObjects->count)
        xtErrorLog.abort("ZUrur system error...", 1, -1, nullptr);
    return xtRuntimeObjects->table[id - 1];
}

namespace {
void addFunction(XFunctionList& list, XFunction fn, int id) {
    // An id is held once: adding it again keeps the first function, even if the new one differs.
    for (XFunctionEntry* e = list.first; e; e = e->next)
        if (e->id == id)
            return;
    auto* e = new XFunctionEntry;
    e->id = id;
    e->fn = fn;
    if (!list.first) {
        list.first = list.last = e;
    } else {
        e->prev = list.last;
        list.last->next = e;
        list.last = e;
    }
    // The list is circular backwards only: first->prev is the last entry, while last->next stays
    // null.
    list.first->prev = list.last;
    ++list.count;
}
}  // namespace

void xt_add_exit_function(XFunction fn, int id) { addFunction(xtExitFunctions, fn, id); }
void xt_add_quant_function(XFunction fn, int id) { addFunction(xtQuantFunctions, fn, id); }

void xt_exit_function_done(int id) {
    for (XFunctionEntry* e = xtExitFunctions.first; e; e = e->next)
        if (e->id == id)
            e->flags |= 1;
}

void xt_remove_exit_function(int id) {
    XFunctionList& list = xtExitFunctions;
    for (XFunctionEntry* e = list.first; e; e = e->next) {
        if (e->id != id)
            continue;
        if (e == list.first)
            list.first = e->next;
        else
            e->prev->next = e->next;
        if (e == list.last)
            list.last = e == list.first ? nullptr : e->prev;
        else if (e->next)
            e->next->prev = e->prev;
        // For a sole entry, prev is the entry itself, so list.last still points at it here and
        // must be cleared before the delete.
        if (list.first)
            list.first->prev = list.last;
        else
            list.last = nullptr;
        --list.count;
        delete e;
        return;
    }
}

void xt_run_exit_functions() {
    if (!xtExitFunctions.first)
        return;
    // Runs from the newest entry to the oldest, so what was set up last is taken down first. The
    // count is taken once, and functions added meanwhile go behind the starting point and are not
    // run.
    XFunctionEntry* e = xtExitFunctions.last;
    for (int n = xtExitFunctions.count; n > 0 && e; --n) {
        // Read before the call, because the function may remove its own entry. The first entry has
        // to be tested for, as its prev leads back to the last.
        XFunctionEntry* prev = e == xtExitFunctions.first ? nullptr : e->prev;
        if (!(e->flags & 1))
            e->fn();
        e = prev;
    }
}

void xt_run_quant_functions() {
    for (XFunctionEntry* e = xtQuantFunctions.first; e; e = e->next)
        e->fn();
}

void xt_quit() {
    xt_trace("Exit!\n");
    std::fflush(stdout);
    SDL_Quit();
    std::exit(0);
}

void xt_run_loop(int firstId) {
    XRuntimeObject* current = rto_get(firstId);
    int previousId = 0;
    while (current) {
        current->Init(previousId);
        int paceRef = xt_ticks();
        int frameRef = paceRef;
        int result = 0;
        do {
            if (current->Timer) {
                int elapsed = xt_ticks() - paceRef;
                if (elapsed < current->Timer)
                    xtDelayFunction(current->Timer - elapsed);
                int t = xt_ticks();
                // The delay may wake early; then Quant is skipped, the pass still pumps events and
                // presents, and key presses stay uncleared until a Quant has had them.
                if (t - paceRef >= current->Timer) {
                    int m = xt_ticks();
                    // 100 ms since the last step gives 0.1 / 0.05 = 2.0. Objects with Timer 0
                    // leave the ratio as it was.
                    xtFrameRatio = ((m - frameRef) / 1000.0) / 0.05;
                    result = current->Quant();
                    xt_clear_key_presses();
                    frameRef = m;
                    // The period counts from before Quant, so its own time is part of the wait:
                    // with a Timer of 50, a pass that takes 15 ms is followed by a delay of 35.
                    paceRef = t;
                } else {
                    result = 0;
                }
            } else {
                result = current->Quant();
                xt_clear_key_presses();
            }
            xt_event_pump();
            if (xtPresentFunction)
                xtPresentFunction();
        } while (result == 0);
        current->Finit();
        XRuntimeObject* nextObject = rto_get(result);
        previousId = current->ID;
        current = nextObject;
    }
}

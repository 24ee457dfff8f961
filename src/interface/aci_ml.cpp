// The animation layer's dispatcher: scene selection, loading, start and release, the event ring, the flush ring,
// switching the layer off and on, and its connections to the menus' town screens.
#include "interface/aci_ml.h"

#include <algorithm>

#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "lib/zurur/xerrh.h"
#include "menus/imap.h"
#include "menus/iml_object.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_records.h"
#include "interface/iscreen_town.h"

// Runs the animation layer of a town scene: a set is selected, its objects and items are loaded,
// then started, and finally freed. Other code talks to it through an event ring, and changed map
// areas are gathered and shown together by flush. The global dispatcher may be null, so the free
// functions and installed calls test it each time. Select_set must come before iML_LoadSet, which
// works on the current set and does nothing without one.
iML_Dispatcher* iMLDispatcher = nullptr;
int32_t iMLBrushFlag = 0;
int32_t iMLShutdownIdle = 0;
int32_t aciTownSoundFlag = 0;

// ---- records ----

bool iML_Event::has_key(int key) const { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

// Mode 0 looks for the value among the event's keys, modes 1 and 2 compare it with the startup
// data, and other modes never match.
bool iML_Event::matches(int value, int mode) const {
    if (mode == 1 || mode == 2)
        return startupData == value;
    if (mode == 0)
        return has_key(value);
    return false;
}

// The table is used as a ring: last is the next free slot, and count tells a full ring from an
// empty one. A full queue refuses the event and returns false.
bool iML_ChannelQueue::put(iML_Event* e) {
    if (count >= iML_ChannelSize)
        return false;
    table[last] = e;
    last = (last + 1) % iML_ChannelSize;
    ++count;
    return true;
}

void iML_ChannelQueue::drop_front() {
    if (!count)
        return;
    first = (first + 1) % iML_ChannelSize;
    --count;
}

void iML_ChannelQueue::drop_back() {
    if (!count)
        return;
    // Adding the size less one steps back without going negative: in a ring of 8, slot 0 becomes
    // (0 + 7) % 8 = 7.
    last = (last + iML_ChannelSize - 1) % iML_ChannelSize;
    --count;
}

iML_Data* iML_DataSet::get_data(int wanted) const {
    for (const auto& d : data)
        if (d->id == wanted)
            return d.get();
    return nullptr;
}

iML_EventSeq* iML_DataSet::get_seq(int wanted) const {
    // A sequence answers to its own id and to each id in its extra list; the first match in set
    // order wins.
    for (const auto& s : sequences)
        if (s->id == wanted || std::find(s->ids.begin(), s->ids.end(), wanted) != s->ids.end())
            return s.get();
    return nullptr;
}

iML_Event* iML_DataSet::find_event(int value, int mode) const {
    for (const auto& d : data)
        for (const auto& e : d->events)
            if (e->matches(value, mode))
                return e.get();
    return nullptr;
}

void iML_DataSet::reset_events() {
    for (const auto& d : data) {
        // Only the run-time flags are cleared, so a set can be played again with its other flags
        // intact.
        d->flags &= ~ML_RANDOM_OFF;
        for (const auto& e : d->events)
            e->flags &= ~(ML_EV_ACTIVE | ML_EV_FINISHED | ML_EV_COUNTDOWN);
    }
}

// ---- the dispatcher ----

iML_DataSet* iML_Dispatcher::select_set(int wanted) {
    // Cleared first, so an unknown id leaves no current set rather than the earlier one.
    curSet = nullptr;
    for (const auto& s : sets)
        if (s->id == wanted) {
            curSet = s.get();
            break;
        }
    return curSet;
}

void iML_LoadSet() {
    iML_Dispatcher* d = iMLDispatcher;
    if (!d || !d->curSet)
        return;
    iML_DataSet& set = *d->curSet;
    // The order matters: the old objects are reset, each object of the set is loaded, and only
    // then is the allocation made for them together.
    iml_objects_reset();
    for (const auto& obj : set.data)
        iml_object_load(obj->name.c_str(), obj->id, obj->channel);
    iml_objects_alloc();
    set.reset_events();
    d->clear_events();
    for (const auto& item : set.items)
        xtAbortOnFailure(item->load());
}

void iML_Dispatcher::start() {
    flags |= ML_STARTUP;
    iMLBrushFlag = 0;
    phaseCounter = 0;
    // With nothing to play, the dialogue is told to go on at once instead of waiting for a scene.
    if (!curSet || curSet->data.empty())
        aciSendEvent(ACI_EVENT_DIALOGUE_NEXT);
    for (iML_ChannelQueue& q : channels)
        q.clear();
    flags &= ~ML_OFF;
}

void iML_Dispatcher::free_set() {
    iml_objects_free();
    if (curSet)
        for (const auto& item : curSet->items)
            item->free();
    for (iML_ChannelQueue& q : channels)
        q.clear();
    clear_events();
    // Cleared last, because the item loop above still needs the set.
    curSet = nullptr;
}

void iML_Dispatcher::redraw() {
    if (!curSet || !imapMap)
        return;
    for (const auto& item : curSet->items)
        item->redraw();
}

void iML_Dispatcher::put_event(int code, int a, int b) {
    if (eventCount >= iML_EventRingSize)
        xtErrorLog.abort("iML Event buffer overflow...", 1, -1);
    // The write position wraps: with a ring of 8, first 6 and count 3, the event goes to slot (6 +
    // 3) % 8 = 1. A full ring ends the program instead of overwriting an event.
    eventRing[(eventFirst + eventCount) % iML_EventRingSize] = {code, a, b};
    ++eventCount;
}

void iML_Dispatcher::run_events() {
    while (eventCount) {
        // The event is copied and its slot released before it runs, so a handler may put new
        // events; the loop runs those too before it returns.
        const Event e = eventRing[eventFirst];
        eventFirst = (eventFirst + 1) % iML_EventRingSize;
        --eventCount;
        run_event(e.code, e.a, e.b);
    }
}

void iML_Dispatcher::flush_rect(int x, int y, int w, int h) {
    if (flushCount >= flushRingSize)
        xtErrorLog.abort("iML Flush buffer overflow...", 1, -1);
    // This buffer does not wrap: it fills from 0 until flush empties it, and an overflow is fatal.
    flushRing[flushCount++] = {x, y, w, h};
}

void iML_Dispatcher::flush() {
    if (imapMap)
        for (int i = 0; i < flushCount; ++i)
            imap_show_window(flushRing[i].x, flushRing[i].y, flushRing[i].w, flushRing[i].h);
    // Reset even without a map, so rectangles for a map that is gone are dropped.
    flushCount = 0;
}

// ---- global operations ----

void iML_Off() {
    iml_objects_suspend();
    if (iMLDispatcher)
        iMLDispatcher->flags |= ML_OFF;
}

void iML_On() {
    iml_objects_resume();
    if (iMLDispatcher)
        iMLDispatcher->flags &= ~ML_OFF;
}

void aciML_SendEvent(int code, int a, int b) {
    if (iMLDispatcher)
        iMLDispatcher->put_event(code, a, b);
}

void aciLeaveTownScreen() {
    if (iscreen_dispatcher) {
        // Only the exit request and its code are set here; the screen is not closed in this call.
        iscreen_dispatcher->flags |= ISCR_D_EXIT;
        iscreen_dispatcher->exitCode = 1;
    }
}

void iML_Replace(bool make) {
    // The old dispatcher is deleted before the new one is made, so pointers into its sets must not
    // be kept across this call.
    delete iMLDispatcher;
    iMLDispatcher = make ? new iML_Dispatcher : nullptr;
    iMLShutdownIdle = 0;
    aciTownSoundFlag = 0;
}

void iML_InstallCalls() {
    iScreenGameCalls& g = iscreen_game_calls;
    // The calls look up iMLDispatcher when they run, so they stay valid after iML_Replace and need
    // not be installed again.
    g.mlKeyTrap = [](int code) {
        if (iMLDispatcher)
            iMLDispatcher->key_trap(code, 0);
    };
    g.mlFlush = [] {
        if (iMLDispatcher)
            iMLDispatcher->flush();
    };
    g.mlRedraw = [] {
        if (iMLDispatcher)
            iMLDispatcher->redraw();
    };
    g.townSoundOn = [] { return static_cast<int>(aciTownSoundFlag); };
    g.playTownSound = [] { iscreen_play_ml_sound(0); };
    iscreen_calls.mlSendEvent = aciML_SendEvent;
    iscreen_calls.setBrushFlag = [](int on) { iMLBrushFlag = on; };
}

// The animation layer's step: event starts by key, phase and chance, busy channels and their queues, event
// commands and sequences, the event ring's codes and the start-up and shut-down phases.
#include <cstdlib>

#include "interface/aci_dispatcher.h"
#include "interface/aci_dialogue.h"
#include "interface/aci_events.h"
#include "interface/aci_ml.h"
#include "menus/imap.h"
#include "menus/imap_brush.h"
#include "menus/iml_object.h"
#include "menus/iscreen_mouse.h"
#include "interface/iscreen_town.h"

namespace {

// The scene's events of the channel: a busy one of higher priority refuses; the others are stopped and the
// channel's random countdowns restarted.
bool releaseChannel(iML_DataSet& set, int channel, int priority) {
    // The refusal is settled in a pass of its own before anything is changed, so a refused start
    // disturbs no event. Equal priority does not refuse: a running 5 turns away a 4 but gives way
    // to another 5.
    for (const auto& d : set.data)
        for (const auto& e : d->events)
            if (e->channel == channel && (e->flags & ML_EV_ACTIVE) && e->priority > priority)
                return false;
    for (const auto& d : set.data)
        for (const auto& e : d->events) {
            if (e->channel != channel)
                continue;
            // The finished flag also lets quant drop a stopped event from the front of its channel
            // queue.
            if (e->flags & ML_EV_ACTIVE)
                e->flags = (e->flags & ~ML_EV_ACTIVE) | ML_EV_FINISHED;
            if (e->flags & ML_EV_COUNTDOWN)
                e->counter = e->startupData;
        }
    return true;
}

void startEvent(iML_Event& e) {
    // Commands are issued once per run, so their marks must be cleared for the event to play
    // again.
    for (const auto& c : e.commands)
        c->issued = 0;
    e.flags = (e.flags & ~ML_EV_FINISHED) | ML_EV_ACTIVE;
    e.counter = 0;
}

void finishEvent(iML_Event& e) { e.flags = (e.flags & ~ML_EV_ACTIVE) | ML_EV_FINISHED; }

// Whether a sequence step's command is done.
bool commandDone(const iML_EvComm& c, const iML_DataSet& set) {
    if (!c.issued)
        return false;
    // A slot outside the 32 answers false to all three questions, so codes 2, 14 and 15 count as
    // done at once for it.
    auto running = [](int slot) { return iML_SlotOk(slot) && iml_object_running(slot); };
    auto locked = [](int slot) { return iML_SlotOk(slot) && iml_object_locked(slot); };
    auto linked = [](int channel, int slot) { return iML_SlotOk(slot) && iml_object_linked(channel, slot); };
    switch (c.code) {
    // Code 1 is done as soon as its object runs, while 2, 14 and 15 are done only when theirs has
    // stopped.
    case 1: return running(c.a);
    case 2: case 14: case 15: return !running(c.a);
    case 3: return running(c.b);
    case 4: return locked(c.b) || !linked(c.a, c.b);
    case 5: return locked(c.b) || (!linked(c.a, c.b) && running(c.b));
    // Done when the channel has no active event. The waiting event counts too if it belongs to
    // that channel.
    case 27:
        for (const auto& d : set.data)
            for (const auto& e : d->events)
                if ((e->flags & ML_EV_ACTIVE) && e->channel == c.a)
                    return false;
        return true;
    default: return true;
    }
}

}  // namespace

// ---- starting events ----

void iML_Data::key_trap(int key, int mode) {
    iML_Dispatcher* d = iMLDispatcher;
    if (!d || !d->curSet)
        return;
    const bool slotOk = iML_SlotOk(id);
    const bool locked = slotOk && iml_object_locked(id);
    // Keys -1 and -2 depend on the mouse position: the object reacts only if it is hit there. The
    // window offset turns the screen position into the one the hit test uses.
    if (mode == 0 && (key == -1 || key == -2)) {
        if (!slotOk || !iml_object_hit(id, iscreen_mouse_x + iscreen_window_x, iscreen_mouse_y, flags & ML_FRAME_CHECK))
            return;
    }
    // One key can start several events. If two of them share a channel and a priority, the later
    // one in the list stops the earlier one just started.
    for (const auto& ep : events) {
        iML_Event& e = *ep;
        if (mode == 1 || mode == 2) {
            if (e.startup != mode || e.startupData != key)
                continue;
        } else if (mode == 0) {
            if (e.startup != 0 || !e.has_key(key))
                continue;
        } else {
            continue;
        }
        // An object whose slot is outside the 32 counts as not locked here.
        if (((e.flags & ML_EV_IF_NOT_LOCKED) && locked) || ((e.flags & ML_EV_IF_LOCKED) && !locked))
            continue;
        // For a key, a protected running event ends the search, so events after it in the list do
        // not start; for a phase step only this event is passed over.
        if ((e.flags & ML_EV_ACTIVE) && (e.flags & ML_EV_NO_DEACTIVATE)) {
            if (mode == 0)
                return;
            continue;
        }
        // Channel 0 is not exclusive: its events start without stopping others. A refusal on
        // another channel ends the loop, but events started before it keep running.
        if (e.channel && !releaseChannel(*d->curSet, e.channel, e.priority))
            return;
        startEvent(e);
    }
}

void iML_Dispatcher::key_trap(int key, int mode) {
    if (mode == -1)
        mode = (flags & ML_STARTUP) ? 1 : (flags & ML_SHUTDOWN) ? 2 : 0;
    if (!curSet)
        return;
    for (const auto& d : curSet->data)
        d->key_trap(key, mode);
    // Map pieces get the click after the objects, and only with the window at 0, because click
    // takes the mouse position without an offset.
    if (mode == 0 && (key == -1 || key == -2) && iscreen_window_x == 0)
        curSet->click(iscreen_mouse_x, iscreen_mouse_y);
}

// ---- sequences ----

void iML_Dispatcher::put_seq(int queue, int wanted) {
    if (queue < 0 || queue >= iML_Channels || !curSet)
        return;
    put_seq(queue, curSet->get_seq(wanted));
}

void iML_Dispatcher::put_seq(int queue, iML_EventSeq* s) {
    if (queue < 0 || queue >= iML_Channels || !s || !curSet)
        return;
    iML_ChannelQueue& q = channels[queue];
    const int n = static_cast<int>(s->values.size());
    // The sequence is refused whole rather than cut short, and counted before any waiting event is
    // dropped. With 4 events waiting at most 5 steps are accepted, and an empty queue takes 9.
    if (n >= iML_ChannelSize - q.count)
        return;
    // Waiting events of the channel at the newest end are dropped, one priority value after the other.
    bool dropped[iML_SeqPriorities] = {};
    // With priorities 3, 2, first the newest waiting events of priority 3 go, then those of 2
    // behind them. A running event is not dropped, and a priority that drops nothing ends the
    // search.
    for (int p = 0; p < iML_SeqPriorities; ++p) {
        while (iML_Event* e = q.back()) {
            if ((e->flags & ML_EV_ACTIVE) || e->channel != s->channel || e->priority != s->priority[p])
                break;
            e->flags |= ML_EV_FINISHED;
            q.drop_back();
            dropped[p] = true;
        }
        if (!dropped[p])
            break;
    }
    s->events.assign(static_cast<size_t>(n), nullptr);
    for (int i = 0; i < n; ++i)
        s->events[static_cast<size_t>(i)] = curSet->find_event(s->values[static_cast<size_t>(i)],
                                                                s->modes[static_cast<size_t>(i)]);
    // Leading steps of the dropped priorities are left out.
    int from = 0;
    // For steps of priorities 3, 2, 2, 5 and dropped priorities 3 and 2, only the last step is
    // queued; if just 3 was dropped, the last three are. A step without a matching event also ends
    // the skipping.
    for (int p = 0; p < iML_SeqPriorities && dropped[p]; ++p) {
        const int before = from;
        while (from < n && s->events[static_cast<size_t>(from)] &&
               s->events[static_cast<size_t>(from)]->priority == s->priority[p])
            ++from;
        if (from == before)
            break;
    }
    for (int i = from; i < n; ++i)
        if (iML_Event* e = s->events[static_cast<size_t>(i)])
            q.put(e);
}

// ---- the step ----

void iML_Dispatcher::start_channels() {
    // The front event is started through key_trap rather than directly, so lock conditions and
    // channel priorities apply, and other events with the same key or phase step may start as
    // well.
    for (iML_ChannelQueue& q : channels) {
        iML_Event* e = q.front();
        if (!e || (e->flags & ML_EV_ACTIVE))
            continue;
        if (e->startup)
            key_trap(e->startupData, e->startup);
        else if (!e->keys.empty())
            key_trap(e->keys.front(), 0);
        // An event that could not start is dropped, not tried again; the next one in the queue
        // gets its turn in the following quant.
        if (!(e->flags & ML_EV_ACTIVE))
            q.drop_front();
    }
}

void iML_Dispatcher::random_events() {
    if (!curSet)
        return;
    for (const auto& d : curSet->data) {
        if (d->flags & ML_RANDOM_OFF)
            continue;
        for (const auto& ep : d->events) {
            iML_Event& e = *ep;
            if ((e.flags & ML_EV_ACTIVE) || e.rnd <= 0)
                continue;
            // The first visit only sets the countdown. With startupData 20 and rnd 4, the draw
            // comes 20 visits later and succeeds one time in four.
            if (!(e.flags & ML_EV_COUNTDOWN)) {
                e.flags |= ML_EV_COUNTDOWN;
                e.counter = e.startupData;
                continue;
            }
            if (--e.counter > 0)
                continue;
            if (std::rand() % e.rnd == 0 && !e.keys.empty()) {
                key_trap(e.keys.front(), e.startup);
                // The counter now holds the event's step, so the countdown flag must go. Once the
                // event has ended, a fresh countdown is set from startupData.
                if (e.flags & ML_EV_ACTIVE) {
                    e.flags &= ~ML_EV_COUNTDOWN;
                    continue;
                }
            }
            // A failed draw or a refused start begins the whole countdown again.
            e.counter = e.startupData;
        }
    }
}

void iML_Dispatcher::issue_commands() {
    if (!curSet)
        return;
    for (const auto& d : curSet->data)
        for (const auto& ep : d->events) {
            iML_Event& e = *ep;
            if (!(e.flags & ML_EV_ACTIVE))
                continue;
            for (const auto& cp : e.commands) {
                iML_EvComm& c = *cp;
                // The issued mark keeps a sequence event that waits several quants on one step
                // from posting that step's commands again.
                if (c.issued || c.startTime != e.counter)
                    continue;
                bool holds = false;
                switch (c.code) {
                case 18: holds = iML_SlotOk(c.a) && iml_object_locked(c.a); break;
                case 19: holds = iML_SlotOk(c.a) && !iml_object_locked(c.a); break;
                case 20: holds = iML_SlotOk(c.a) && iml_object_running(c.a); break;
                case 21:
                    // The condition holds if an active event matches value b in mode a; the search
                    // includes the event that asks.
                    for (const auto& d2 : curSet->data)
                        for (const auto& e2 : d2->events)
                            if ((e2->flags & ML_EV_ACTIVE) && e2->matches(c.b, c.a))
                                holds = true;
                    break;
                default:
                    put_event(c.code, c.a, c.b);
                    break;
                }
                // Codes 18 to 21 are conditions to stop: when one holds, the event ends here and
                // its remaining commands are not issued. Those already posted in this step still
                // run.
                if (holds) {
                    finishEvent(e);
                    break;
                }
                c.issued = 1;
            }
        }
}

void iML_Dispatcher::advance_events() {
    if (!curSet)
        return;
    for (const auto& d : curSet->data)
        for (const auto& ep : d->events) {
            iML_Event& e = *ep;
            if (!(e.flags & ML_EV_ACTIVE))
                continue;
            if (e.flags & ML_EV_SEQUENCE) {
                bool waiting = false;
                // The step stays where it is until its commands are all done; commands of other
                // steps are not asked.
                for (const auto& c : e.commands)
                    if (c->startTime == e.counter && !commandDone(*c, *curSet))
                        waiting = true;
                if (waiting)
                    continue;
            }
            // activeTime is the last step, not a count: with 1, steps 0 and 1 are both played
            // before the event finishes.
            if (++e.counter > e.activeTime)
                finishEvent(e);
        }
}

void iML_Dispatcher::start_shutdown() {
    // The idle count must start from 0, or quants left from an earlier shut-down would end this
    // one too soon. Starting again during a shut-down restarts the phase.
    iMLShutdownIdle = 0;
    flags = (flags & ~ML_STARTUP) | ML_SHUTDOWN;
    phaseCounter = 0;
}

void iML_Dispatcher::next_phase(int running) {
    ++phaseCounter;
    if (flags & ML_STARTUP) {
        // The counter has already moved on, so a startupTime of 3 plays steps 0, 1 and 2.
        if (phaseCounter >= startupTime) {
            flags &= ~ML_STARTUP;
            phaseCounter = 0;
        }
    } else if (flags & ML_SHUTDOWN) {
        // Idle quants are counted once the time is up, or earlier if nothing runs after step 9.
        // With shutdownTime 30 and objects at rest, counts 10, 11 and 12 end the phase; with
        // objects still running, 30, 31 and 32 do.
        if (phaseCounter >= shutdownTime || (!running && phaseCounter > 9))
            ++iMLShutdownIdle;
        if (iMLShutdownIdle > 2) {
            flags = (flags & ~ML_SHUTDOWN) | ML_SHUT_DOWN | ML_OFF;
            phaseCounter = 0;
            // Events and ring are cleared so that no half-played event or pending command is
            // carried over when the layer is switched on again.
            if (curSet)
                curSet->reset_events();
            clear_events();
        }
    }
}

void iML_Dispatcher::quant() {
    if (flags & ML_OFF)
        return;
    if (flags & ML_STARTUP) {
        key_trap(phaseCounter, 1);
    } else if (flags & ML_SHUTDOWN) {
        key_trap(phaseCounter, 2);
    } else if (iscreen_window_x == 0 && iMLBrushFlag) {
        // Brushing is possible only outside both phases and with the window at 0, where the mouse
        // position is used as the map position unchanged.
        terrain_brush_apply(iscreen_mouse_x, iscreen_mouse_y);
        if (aciCurrentDispatcher)
            aciCurrentDispatcher->redraw_near(iscreen_mouse_x, iscreen_mouse_y);
    }
    // The order matters: commands issued now run in this same quant before the objects move, so
    // advance_events judges them by the objects' new state.
    start_channels();
    random_events();
    issue_commands();
    run_events();
    const int running = iml_objects_quant();
    advance_events();
    // Finished events leave after the advance, so the next one in a queue starts in the following
    // quant at the earliest.
    for (iML_ChannelQueue& q : channels)
        if (iML_Event* e = q.front(); e && (e->flags & ML_EV_FINISHED))
            q.drop_front();
    next_phase(running);
}

// ---- the event ring's codes ----

void iML_Dispatcher::run_event(int code, int a, int b) {
    switch (code) {
    case 5:
        // The chain is requested only if the object is neither linked nor running; commandDone
        // then waits for the link to be gone and the object to run.
        if (iML_SlotOk(b) && !iml_object_linked(a, b) && !iml_object_running(b))
            iml_object_event(IML_EV_CHAIN, a, b);
        break;
    case 9: iML_Off(); break;
    case 10: iML_On(); break;
    case 11:
        if (iML_SlotOk(a))
            iml_object_lock(a);
        break;
    case 12:
        if (iML_SlotOk(a))
            iml_object_unlock(a);
        break;
    case 13:
        if (aciGame.dialogueEvent)
            aciGame.dialogueEvent(ACI_EVENT_DIALOGUE_NEXT);
        break;
    case 14:
        // Code 14 does nothing if b is already the object's next frame, whereas code 15 still
        // sends the event then, with 0 in place of b.
        if (iML_SlotOk(a) && b != iml_object_next_frame(a))
            iml_object_event(IML_EV_PLAY_TO, a, b);
        break;
    case 15:
        if (iML_SlotOk(a))
            iml_object_event(IML_EV_PLAY_TO, a, b == iml_object_next_frame(a) ? 0 : b);
        break;
    case ACI_ML_START_SHUTDOWN: start_shutdown(); break;
    // The ring entry carries the mode in a and the key in b, the reverse of key_trap's parameters.
    case ACI_ML_KEY_TRAP: key_trap(b, a); break;
    case 22: aciSendEventValue(static_cast<aciEventCode>(a + 16), b); break;  // the animation script's code
    case 23: iml_object_unlink(a); break;
    case 25: iscreen_play_ml_sound(a); break;
    case 26: put_seq(a, b); break;
    case 29:
        // The current quant still runs to its end; the next one returns at once.
        flags |= ML_OFF;
        aciLeaveTownScreen();
        break;
    case 30: aciDialogueStartFlag = 1; break;
    case 31: aciTownSoundFlag = 1; break;
    case 32: aciTownSoundFlag = 0; break;
    case 33:
    case 34:
        // random_events skips an object with this flag, so its countdowns stand still; events
        // already running go on.
        if (curSet)
            if (iML_Data* d = curSet->get_data(a))
                d->flags = code == 33 ? (d->flags | ML_RANDOM_OFF) : (d->flags & ~ML_RANDOM_OFF);
        break;
    default: {
        // Codes that name a slot in a (and in b for 3, 4) pass only with slots of the 32.
        const bool slotA = code == 1 || code == 2 || code == 3 || code == 6 || code == 8 || code == 24;
        const bool slotB = code == 3 || code == 4;
        if ((slotA && !iML_SlotOk(a)) || (slotB && !iML_SlotOk(b)))
            break;
        iml_object_event(code, a, b);
        break;
    }
    }
}

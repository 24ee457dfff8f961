// One step of a running menu event: the commands' start and step actions over the event's timeline.
#include "menus/iscreen_events.h"

#include <algorithm>
#include <array>
#include <string>

#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xerrh.h"
#include "menus/imap.h"
#include "menus/iscreen_input.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_window.h"

// Picks which commands of an ISCR_EV_MULTI event run. "set_event_line" and "reset_texts" change it
// while an event is being walked.
int32_t iscreen_event_line = 0;
// Set by run_event() around a command's first and last step; the hook called at the first step can
// read the command from here.
int32_t iscreen_command_code = 0;
iScrCommand* iscreen_current_command = nullptr;
int32_t interfaceLanguage = 0;
// Calls into the rest of the game. Any of them may be empty, so each use tests its pointer first.
iScreenCalls iscreen_calls;

void iscreen_events_reset() {
    iscreen_event_line = 0;
    iscreen_command_code = 0;
    iscreen_current_command = nullptr;
}

namespace {

// Levels run from -256 to 256, the sign telling raised from lowered relief.
int clampLevel(int v) { return std::clamp(v, -256, 256); }

// The object a command works on: its target, or the selected object for the level commands without one.
iScrObject* objectOf(const iScrCommand* c) {
    // A target of another kind yields nothing; it does not fall back to the selected object.
    if (c->target)
        return c->targetKind == ISCR_TARGET_OBJECT ? static_cast<iScrObject*>(c->target) : nullptr;
    if (c->targetKind == ISCR_TARGET_NONE || c->targetKind == ISCR_TARGET_OBJECT)
        return iscreen_dispatcher->curScreen ? iscreen_dispatcher->curScreen->selected : nullptr;
    return nullptr;
}

// A real object target only.
iScrObject* realObject(const iScrCommand* c) {
    // Unlike objectOf() this has no fallback, so jumps, locks and triggers without a target do
    // nothing instead of hitting the selection.
    return c->target && c->targetKind == ISCR_TARGET_OBJECT ? static_cast<iScrObject*>(c->target) : nullptr;
}

iScrTrigger* triggerOf(const iScrCommand* c) {
    iScrObject* o = realObject(c);
    // isTrigger is tested before the downcast, since plain objects arrive here with the same
    // target kind.
    return o && o->isTrigger ? static_cast<iScrTrigger*>(o) : nullptr;
}

iScrElement* elementOf(const iScrCommand* c) {
    // A scroller is an element as well, so both target kinds lead to the same cast; callers test
    // the element's kind before casting further.
    return c->target && (c->targetKind == ISCR_TARGET_ELEMENT || c->targetKind == ISCR_TARGET_SCROLLER)
               ? static_cast<iScrElement*>(c->target)
               : nullptr;
}

iScrAviElement* videoOf(const iScrCommand* c) {
    iScrElement* e = elementOf(c);
    return e && e->kind == ISCR_AVI ? static_cast<iScrAviElement*>(e) : nullptr;
}

iScrScreen* screenOf(const iScrCommand* c) {
    return c->target && c->targetKind == ISCR_TARGET_SCREEN ? static_cast<iScrScreen*>(c->target) : nullptr;
}

iScrElement* stateElement(const iScrTrigger* t, int n) {
    // A state number outside the list gives null, and triggerStep() then moves just the other side
    // of the change.
    return n >= 0 && static_cast<size_t>(n) < t->states.size() ? t->states[n] : nullptr;
}

// Fades the element of the previous state out and that of the new state in. Equal states mean that
// there is no change under way, which startSetTrigger() uses to cancel the steps that follow.
void triggerStep(iScreenDispatcher* d, iScrTrigger* t, bool last) {
    if (!t || t->state == t->prevState)
        return;
    iScrElement* prev = stateElement(t, t->prevState);
    iScrElement* cur = stateElement(t, t->state);
    // The last step writes the end values outright, so they do not depend on the single steps
    // adding up exactly.
    if (last) {
        if (prev) {
            prev->level = 0;
            prev->flags |= ISCR_EL_HIDDEN;
            // The previous side is handled first. When both states are videos, the flag set here
            // is cleared again by the new one below, and the object ends up not held.
            if (prev->kind == ISCR_AVI)
                t->flags |= ISCR_OBJ_VIDEO_HELD;
        }
        if (cur) {
            cur->level = 256;
            cur->flags &= ~ISCR_EL_STATE_CHANGE;
            if (cur->kind == ISCR_AVI)
                t->flags &= ~ISCR_OBJ_VIDEO_HELD;
        }
    } else {
        if (prev)
            prev->level = clampLevel(prev->level + prev->levelStep);
        if (cur) {
            cur->level = clampLevel(cur->level + cur->levelStep);
            // The incoming video has to play during the fade already, so the hold ends with the
            // first step and not the last.
            if (cur->kind == ISCR_AVI)
                t->flags &= ~ISCR_OBJ_VIDEO_HELD;
        }
    }
    d->queue_redraw(t);
}

// Spreads the blur change over the command's length. From 0 to 4 in 20 steps the period is 5 and
// the counter starts at 2, so the blur changes at steps 3, 8, 13 and 18: starting half-way centres
// the changes within the time.
void startSmooth(iScrObject* o, int goal, int d) {
    // Without this the division below would be by zero. A direction of 0 also tells stepSmooth()
    // to do nothing.
    if (goal == o->blur) {
        o->blurPeriod = o->blurDir = o->blurCounter = 0;
        return;
    }
    // The direction follows the goal (a period that truncates to 0 would otherwise always count upwards).
    int period = d / (goal - o->blur);
    o->blurDir = goal > o->blur ? 1 : -1;
    o->blurPeriod = period < 0 ? -period : period;
    o->blurCounter = o->blurPeriod / 2;
}

void stepSmooth(iScrObject* o) {
    if (!o->blurDir)
        return;
    // A period of 0 passes this test at each step, so a change with more blur levels than steps
    // moves one level per step.
    if (++o->blurCounter >= o->blurPeriod) {
        o->blur = std::clamp(o->blur + o->blurDir, 0, 4);
        o->blurCounter = 0;
    }
}

void startRiseScreen(iScreenDispatcher* disp, int d) {
    // Set before the screen is looked up, so the transition is marked even when there is no
    // current screen.
    disp->flags |= ISCR_D_TRANSITION;
    iScrScreen* s = disp->curScreen;
    if (!s)
        return;
    iscreen_each<iScrObject>(s->terrainObjects, [d](iScrObject* o) {
        iScrTerrainElement* t = o->terrain_element();
        o->flags |= ISCR_OBJ_CHANGING;
        o->level = 0;
        const bool hidden = (o->flags & ISCR_OBJ_SELECTABLE) && !(o->flags & ISCR_OBJ_SELECTED);
        // A selectable object that is not selected sinks towards -255 while the others rise.
        // Visible terrain rises towards its own scale, or stays put when the object has no terrain
        // element. The division by d relies on run_event() passing at least 1.
        o->levelStep = (hidden ? -255 : t ? t->scale : 0) / d;
        if (t)
            t->nullLevelStep = (t->targetNullLevel - t->nullLevel) / d;
    });
    iscreen_each<iScrObject>(s->objects, [d](iScrObject* o) {
        o->flags |= ISCR_OBJ_CHANGING;
        o->level = 0;
        const bool hidden = (o->flags & ISCR_OBJ_SELECTABLE) && !(o->flags & ISCR_OBJ_SELECTED);
        // The same split as for terrain, with the full 256 as the goal of the visible objects.
        // Over 8 steps this gives 32 a step.
        o->levelStep = (hidden ? -255 : 256) / d;
    });
}

void stepRiseScreen(iScreenDispatcher* disp, bool last) {
    // Raised without regard to the screen, so that a transition begun with none still gets its end
    // mark.
    if (last)
        disp->flags |= ISCR_D_TRANSITION_END;
    iScrScreen* s = disp->curScreen;
    if (!s)
        return;
    iscreen_each<iScrObject>(s->objects, [last](iScrObject* o) {
        o->step_level();
        if (last)
            o->flags &= ~ISCR_OBJ_CHANGING;
    });
    iscreen_each<iScrObject>(s->terrainObjects, [last](iScrObject* o) {
        o->step_level();
        if (last) {
            if (iScrTerrainElement* t = o->terrain_element())
                t->nullLevel = t->targetNullLevel;
            o->flags &= ~ISCR_OBJ_CHANGING;
        }
    });
    disp->queue_screen(s);
}

void startHideScreen(iScreenDispatcher* disp, int d) {
    disp->flags |= ISCR_D_TRANSITION;
    iScrScreen* s = disp->curScreen;
    if (!s)
        return;
    iscreen_each<iScrObject>(s->objects, [d](iScrObject* o) {
        // Starts from whatever level the object has now, raised or lowered, and heads for 0 from
        // either side.
        o->levelStep = -o->level / d;
        o->flags |= ISCR_OBJ_CHANGING;
    });
    iscreen_each<iScrObject>(s->terrainObjects, [d](iScrObject* o) {
        o->levelStep = -o->level / d;
        o->flags |= ISCR_OBJ_CHANGING;
        if (iScrTerrainElement* t = o->terrain_element())
            t->nullLevelStep = -t->nullLevel / d;
    });
}

void stepHideScreen(iScreenDispatcher* disp, bool last) {
    if (last)
        disp->flags |= ISCR_D_TRANSITION_END;
    iScrScreen* s = disp->curScreen;
    if (!s)
        return;
    iscreen_each<iScrObject>(s->objects, [last](iScrObject* o) {
        // The last step writes 0 instead of stepping. From 256 in 10 steps the step is -25, which
        // would leave the object standing at 6.
        if (last)
            o->level = 0;
        else
            o->step_level();
    });
    iscreen_each<iScrObject>(s->terrainObjects, [last](iScrObject* o) {
        if (last) {
            // The null level steps are cut to integers in the same way, so this too is set to 0
            // and not stepped.
            if (iScrTerrainElement* t = o->terrain_element())
                t->nullLevel = 0;
            o->level = 0;
        } else {
            o->step_level();
        }
    });
    disp->queue_screen(s);
}

// "rise_obj", "low_obj", "scale_obj"
bool startLevelChange(iScreenDispatcher*, iScrEvent*, iScrCommand* c, int&, int d) {
    iScrObject* o = objectOf(c);
    if (!o)
        return false;
    // Code 1 rises to 256, code 3 sinks to -255, and the remaining user of this action, code 9,
    // takes its goal from the command.
    const int goal = c->code == 1 ? 256 : c->code == 3 ? -255 : c->param[0];
    o->levelStep = (goal - o->level) / d;
    return false;
}

// "hide_obj"
bool startHideObj(iScreenDispatcher*, iScrEvent*, iScrCommand* c, int&, int d) {
    if (iScrObject* o = objectOf(c)) {
        // ISCR_OBJ_CHANGING is set here so that redraw() passes it on to the elements while the
        // object sinks.
        o->levelStep = -o->level / d;
        o->flags |= ISCR_OBJ_CHANGING;
    }
    return false;
}

// "rise_scr"
bool startRiseScr(iScreenDispatcher* disp, iScrEvent*, iScrCommand*, int&, int d) {
    startRiseScreen(disp, d);
    return false;
}

// "hide_scr"
bool startHideScr(iScreenDispatcher* disp, iScrEvent*, iScrCommand*, int&, int d) {
    startHideScreen(disp, d);
    return false;
}

// "jump_obj"
bool startJumpObj(iScreenDispatcher* disp, iScrEvent*, iScrCommand* c, int&, int) {
    if (iScrObject* o = realObject(c); o && disp->curScreen) {
        // The old selection is cleared before the new one is marked. When both are the same
        // object, this order leaves it selected.
        if (disp->curScreen->selected)
            disp->curScreen->selected->flags &= ~ISCR_OBJ_SELECTED;
        disp->curScreen->selected = o;
        o->flags |= ISCR_OBJ_SELECTED;
    }
    return false;
}

// "jump_scr"
bool startJumpScr(iScreenDispatcher* disp, iScrEvent*, iScrCommand* c, int&, int) {
    if (iScrScreen* s = screenOf(c)) {
        // The old screen is closed while it is still current; the new one is reset before it
        // opens.
        if (disp->curScreen)
            disp->curScreen->close();
        disp->curScreen = s;
        s->reset();
        s->open();
    }
    return false;
}

// "smooth_obj"
bool startSmoothObj(iScreenDispatcher*, iScrEvent*, iScrCommand* c, int&, int d) {
    if (iScrObject* o = objectOf(c))
        startSmooth(o, c->param[0], d);
    return false;
}

// "change_scroller"
bool startChangeScroller(iScreenDispatcher*, iScrEvent*, iScrCommand* c, int&, int d) {
    if (iScrElement* e = elementOf(c); e && e->kind == ISCR_SCROLLER) {
        auto* sc = static_cast<iScrScrollerElement*>(e);
        // The mouse gives screen coordinates. The window moves sideways over the map, so only x
        // needs its offset added.
        const int px = xgrMouse.x + iscreen_window_x, py = xgrMouse.y;
        if (sc->check_xy(px, py)) {
            sc->set_from_point(px, py);
            // The way from -256 to 256 is 512, so with 8 steps phase moves by 64 a step.
            // set_from_point() has just put phase at the matching end.
            sc->step = sc->value > sc->shownValue ? 512 / d : -512 / d;
        } else {
            // A point outside the scroller leaves the value alone. Equal values and a step of 0
            // also stop whatever was left of an earlier change.
            sc->shownValue = sc->value;
            sc->step = 0;
        }
    }
    return false;
}

// "change_trigger"
bool startChangeTrigger(iScreenDispatcher*, iScrEvent*, iScrCommand* c, int&, int d) {
    if (iScrTrigger* t = triggerOf(c))
        t->start_state_change(d, -1);
    return false;
}

// "change_avi"
bool startChangeAvi(iScreenDispatcher*, iScrEvent*, iScrCommand* c, int&, int) {
    if (iScrAviElement* v = videoOf(c)) {
        (void)v->change_file(c->stringParam.c_str());
        // Another file can have other dimensions, so the size is brought up to date before the
        // element is aligned.
        v->update_size();
        v->align();
    }
    return false;
}

// "next_avi", "prev_avi"
bool startStepAvi(iScreenDispatcher*, iScrEvent*, iScrCommand* c, int&, int) {
    // Code 15 goes forwards, code 16 backwards; size and alignment follow as for a changed file.
    if (iScrAviElement* v = videoOf(c)) {
        (void)(c->code == 15 ? v->next_file() : v->prev_file());
        v->update_size();
        v->align();
    }
    return false;
}

// "jump_ext_scr"
bool startJumpExtScr(iScreenDispatcher* disp, iScrEvent*, iScrCommand* c, int&, int) {
    if (disp->curScreen)
        disp->curScreen->close();
    // The screen is looked up by the name in the command. A name that is not found ends the
    // program with that name in the message, so s is not null below.
    iScrScreen* s = disp->find_ext_screen(c->stringParam.c_str());
    if (!s)
        xtErrorLog.abort("Can't find screen...", 1, 0, c->stringParam.c_str());
    disp->curScreen = s;
    s->reset();
    s->open();
    // Unlike "jump_scr", this lays the new screen out flat: its objects start at level 0 and
    // marked as changing.
    auto flat = [](iScrObject* o) {
        o->flags |= ISCR_OBJ_CHANGING;
        o->level = 0;
    };
    iscreen_each<iScrObject>(s->terrainObjects, flat);
    iscreen_each<iScrObject>(s->objects, flat);
    return false;
}

// "input_string"
bool startInputString(iScreenDispatcher* disp, iScrEvent*, iScrCommand* c, int&, int) {
    // An input that is under way or just finished is not begun a second time. stepAction() clears
    // both flags at the command's last step, after which a new input can start.
    if (!(disp->flags & (ISCR_D_INPUT | ISCR_D_INPUT_DONE))) {
        if (iScrElement* e = elementOf(c)) {
            disp->begin_input(e);
            disp->inputLimit = c->param[0];
        }
    }
    return false;
}

// "move_screen"
bool startMoveScreen(iScreenDispatcher*, iScrEvent*, iScrCommand* c, int& T, int d) {
    iscreen_move_window(c->param[0], d);
    // Puts the event's clock on the command's last step. With start 5 and length 10, T becomes 14,
    // this pass counts as the last step and the next one runs at 15. Commands further down the
    // list that start at 6 to 13 are not started.
    T = c->startTime + d - 1;
    return false;
}

// "move2screen"
bool startMove2screen(iScreenDispatcher* disp, iScrEvent*, iScrCommand* c, int& T, int d) {
    if (iScrScreen* s = screenOf(c))
        disp->move_to_screen(s, d);
    // The clock moves on even when the target is not a screen, so the event's timing does not
    // depend on it.
    T = c->startTime + d - 1;
    return false;
}

// "send2actint"
bool startSend2actint(iScreenDispatcher*, iScrEvent*, iScrCommand* c, int&, int) {
    if (iscreen_calls.sendEventValue)
        iscreen_calls.sendEventValue(c->param[0] + 16, 0);
    return false;
}

// "send_aci_data"
bool startSendAciData(iScreenDispatcher*, iScrEvent*, iScrCommand* c, int&, int) {
    if (iscreen_calls.sendEventValue)
        iscreen_calls.sendEventValue(static_cast<uint16_t>(c->param[0] + 16), c->param[0] < 0 ? 65535 : 0);
    // The first value is cut to 16 bits and the second tells the sign. A parameter of -20 gives
    // -4, sent as 65532 with 65535; a parameter of 4 is sent as 20 with 0.
    return false;
}

// "set_trigger"
bool startSetTrigger(iScreenDispatcher*, iScrEvent*, iScrCommand* c, int&, int d) {
    if (iScrTrigger* t = triggerOf(c)) {
        // The trigger already stands in the wanted state. Making both states equal turns the
        // following calls of triggerStep() into no-ops.
        if (t->state == c->param[0])
            t->prevState = t->state;
        else
            t->start_state_change(d, c->param[0]);
    }
    return false;
}

// "set_event_line"
bool startSetEventLine(iScreenDispatcher*, iScrEvent*, iScrCommand* c, int&, int) {
    // Takes effect within the same pass: run_event() compares the line anew for each command
    // further down the list.
    iscreen_event_line = c->param[0];
    return false;
}

// "end_event"
bool startEndEvent(iScreenDispatcher*, iScrEvent* ev, iScrCommand*, int& T, int) {
    // Moving the clock to the event's length makes run_event() finish the event at the end of this
    // pass. It still walks the rest of the list, but with the new time.
    T = ev->time;
    return false;
}

// "stop_avi", "play_avi"
bool startStopOrPlayAvi(iScreenDispatcher*, iScrEvent*, iScrCommand* c, int&, int) {
    if (iScrElement* e = elementOf(c)) {
        // Code 26 stops the video. drawAvi() then returns without drawing, and the held flag makes
        // redraw() show the area from the map, which it leaves out for a running video.
        if (c->code == 26) {
            e->flags |= ISCR_EL_STOPPED;
            if (e->owner)
                e->owner->flags |= ISCR_OBJ_VIDEO_HELD;
        } else {
            e->flags &= ~ISCR_EL_STOPPED;
            if (e->owner)
                e->owner->flags &= ~ISCR_OBJ_VIDEO_HELD;
        }
    }
    return false;
}

// "exit_event"
bool startExitEvent(iScreenDispatcher*, iScrEvent* ev, iScrCommand*, int& T, int) {
    T = ev->time;
    if (iscreen_calls.resetShopMode)
        iscreen_calls.resetShopMode();
    return false;
}

// "check_credits"
bool startCheckCredits(iScreenDispatcher*, iScrEvent* ev, iScrCommand*, int& T, int) {
    // Ends the event early when the check says no. With no check provided, the event goes on.
    if (iscreen_calls.canAfford && !iscreen_calls.canAfford())
        T = ev->time;
    return false;
}

// "send2mldisp"
bool startSend2mldisp(iScreenDispatcher*, iScrEvent*, iScrCommand* c, int&, int) {
    if (iscreen_calls.mlSendEvent)
        iscreen_calls.mlSendEvent(c->param[0], 0, 0);
    return false;
}

// "ml_event"
bool startMlEvent(iScreenDispatcher*, iScrEvent*, iScrCommand* c, int&, int) {
    if (iscreen_calls.mlSendEvent)
        iscreen_calls.mlSendEvent(c->param[0], c->param[1], c->param[2]);
    return false;
}

// "reset_texts"
bool startResetTexts(iScreenDispatcher* disp, iScrEvent*, iScrCommand*, int&, int) {
    disp->curText = nullptr;
    iscreen_event_line = 1;
    return false;
}

// "next_text", "prev_text"
bool startTextPage(iScreenDispatcher* disp, iScrEvent*, iScrCommand* c, int&, int) {
    if (iScrScreen* s = screenOf(c)) {
        // When the paging reports that it has ended, true stops the walk at once. The event's
        // counter is then not advanced, so the next run_event() starts over at the same time.
        const int ended = c->code == 33 ? disp->next_text_page(s, c->param[0]) : disp->prev_text_page(s, c->param[0]);
        if (ended)
            return true;
    }
    return false;
}

// "ext_event"
bool startExtEvent(iScreenDispatcher*, iScrEvent*, iScrCommand* c, int&, int) {
    if (iscreen_calls.gameCommand)
        iscreen_calls.gameCommand(c->param[0], c->param[1]);
    return false;
}

// "lock_obj"
bool startLockObj(iScreenDispatcher*, iScrEvent*, iScrCommand* c, int&, int) {
    // Works on a named object only; the selected object is not locked by a command without a
    // target.
    if (iScrObject* o = realObject(c))
        o->flags |= ISCR_OBJ_LOCKED;
    return false;
}

// "unlock_obj"
bool startUnlockObj(iScreenDispatcher*, iScrEvent*, iScrCommand* c, int&, int) {
    if (iScrObject* o = realObject(c))
        o->flags &= ~ISCR_OBJ_LOCKED;
    return false;
}

// "prev_trigger"
bool startPrevTrigger(iScreenDispatcher*, iScrEvent*, iScrCommand* c, int&, int d) {
    if (iScrTrigger* t = triggerOf(c))
        t->start_state_change(d, -2);
    return false;
}

// The start action of each command code; codes without one start nothing ("list_change_avi": nothing provides
// its list). Each returns true when the walk of the event stops at once (counter kept).
using StartHandler = bool (*)(iScreenDispatcher* disp, iScrEvent* ev, iScrCommand* c, int& T, int d);
// Covers codes 0 to 39. run_event() carries the same limit as a number of its own, so a new code
// means changing both.
constexpr int startCodeCount = 40;
const std::array<StartHandler, startCodeCount>& startHandlers() {
    // Built once, at the first call. Entries not assigned below stay null, which startAction()
    // reads as "nothing to start"; code 8 is one of these and acts in stepAction() instead.
    static const std::array<StartHandler, startCodeCount> table = [] {
        std::array<StartHandler, startCodeCount> t{};
        t[1] = startLevelChange;
        t[2] = startHideObj;
        t[3] = startLevelChange;
        t[4] = startRiseScr;
        t[5] = startHideScr;
        t[6] = startJumpObj;
        t[7] = startJumpScr;
        t[9] = startLevelChange;
        t[10] = startSmoothObj;
        t[11] = startChangeScroller;
        t[12] = startChangeTrigger;
        t[13] = startChangeAvi;
        t[15] = startStepAvi;
        t[16] = startStepAvi;
        t[17] = startJumpExtScr;
        t[18] = startInputString;
        t[19] = startMoveScreen;
        t[20] = startMove2screen;
        t[21] = startSend2actint;
        t[22] = startSendAciData;
        t[23] = startSetTrigger;
        t[24] = startSetEventLine;
        t[25] = startEndEvent;
        t[26] = startStopOrPlayAvi;
        t[27] = startStopOrPlayAvi;
        t[28] = startExitEvent;
        t[29] = startCheckCredits;
        t[30] = startSend2mldisp;
        t[31] = startMlEvent;
        t[32] = startResetTexts;
        t[33] = startTextPage;
        t[34] = startTextPage;
        t[36] = startExtEvent;
        t[37] = startLockObj;
        t[38] = startUnlockObj;
        t[39] = startPrevTrigger;
        return t;
    }();
    return table;
}

// The start action of a command; returns true when the walk of the event stops at once (counter kept).
bool startAction(iScreenDispatcher* disp, iScrEvent* ev, iScrCommand* c, int& T, int d) {
    // The code indexes the table, so values outside it are turned away first.
    if (c->code < 0 || c->code >= startCodeCount)
        return false;
    const StartHandler start = startHandlers()[static_cast<size_t>(c->code)];
    return start ? start(disp, ev, c, T, d) : false;
}

// Runs at each step of a command, the first included, after its start action. Codes not listed
// here have done their work at the start.
void stepAction(iScreenDispatcher* disp, iScrCommand* c, bool last) {
    switch (c->code) {
    case 1: case 3: case 9:
        if (iScrObject* o = objectOf(c)) {
            o->step_level();
            // The mark is dropped before the redraw is queued, so the last drawing is that of an
            // object at rest.
            if (last)
                o->flags &= ~ISCR_OBJ_CHANGING;
            disp->queue_redraw(o);
        }
        break;
    case 2:
        if (iScrObject* o = objectOf(c)) {
            // As with a hidden screen, the end level is set exactly because the integer steps may
            // stop short of 0.
            if (last)
                o->level = 0;
            else
                o->step_level();
            disp->queue_redraw(o);
        }
        break;
    case 4: stepRiseScreen(disp, last); break;
    case 5: stepHideScreen(disp, last); break;
    case 8: {
        const int p1 = c->param[0];
        const bool vehicle = iscreen_calls.hasVehicle && iscreen_calls.hasVehicle();
        // In town without a vehicle, an exit with a code other than 0 is ignored: code 2 leaves
        // the menu elsewhere or with a vehicle, but does nothing here. An absent vehicle check
        // counts as having none.
        if (!iscreen_in_town || vehicle) {
            disp->flags |= ISCR_D_EXIT;
            disp->exitCode = p1;
        } else if (p1 == 0) {
            disp->flags |= ISCR_D_EXIT;
            disp->exitCode = 0;
        }
        break;
    }
    case 10:
        if (iScrObject* o = objectOf(c)) {
            stepSmooth(o);
            disp->queue_redraw(o);
        }
        break;
    case 11:
        if (iScrElement* e = elementOf(c); e && e->kind == ISCR_SCROLLER) {
            auto* sc = static_cast<iScrScrollerElement*>(e);
            // Making both values equal leaves no cell between them, so drawScroller() stops using
            // phase and draws the cells in their final position.
            if (last)
                sc->shownValue = sc->value;
            else
                sc->phase = std::clamp(sc->phase + sc->step, -256, 256);
            if (sc->owner)
                disp->queue_redraw(sc->owner);
        }
        break;
    // The three trigger commands differ only in how they choose the new state; the fade itself is
    // shared.
    case 12: case 23: case 39: triggerStep(disp, triggerOf(c), last); break;
    case 18:
        if (last)
            disp->flags &= ~(ISCR_D_INPUT | ISCR_D_INPUT_DONE);
        break;
    default: break;
    }
}

}  // namespace

// Moves the object one step along its level change. A terrain element takes its null level along,
// and that one is not clamped here.
void iScrObject::step_level() {
    level = clampLevel(level + levelStep);
    if (iScrTerrainElement* t = terrain_element())
        t->nullLevel += t->nullLevelStep;
}

iScrTerrainElement* iScrObject::terrain_element() const {
    iScrTerrainElement* found = nullptr;
    iscreen_each<iScrElement>(elements, [&](iScrElement* e) {
        // The walk visits all elements, so the test of found is what keeps the first terrain
        // element instead of the last.
        if (!found && e->kind == ISCR_TERRAIN)
            found = static_cast<iScrTerrainElement*>(e);
    });
    return found;
}

// Runs one time step of an event. T is a working copy of the counter that start actions may move
// forwards; it is written back only when the whole list has been walked.
void iScreenDispatcher::run_event(iScrEvent* ev) {
    int T = ev->counter;
    for (iScrListItem* p = ev->commands.head; p; p = p->next) {
        auto* c = static_cast<iScrCommand*>(p);
        const int s = c->startTime;
        // A command of no length runs as one step (every level command divides by it).
        const int d = c->time < 1 ? 1 : c->time;
        if ((ev->flags & ISCR_EV_MULTI) && c->eventLine != 0 && c->eventLine != iscreen_event_line)
            continue;
        // True at the last step: a command starting at 5 with length 10 runs from 5 to 14, and 15
        // equals T + 1 at 14.
        if (s + d == T + 1) {
            iscreen_command_code = c->code;
            iscreen_current_command = c;
        }
        if (s == T) {
            iscreen_command_code = c->code;
            iscreen_current_command = c;
            if (iscreen_calls.extScreenHook)
                iscreen_calls.extScreenHook();
            // Cleared before the start action, so the code marks a starting command for the hook
            // alone. The command pointer stays set.
            iscreen_command_code = 0;
            if (startAction(this, ev, c, T, d))
                return;
        }
        // Tested after the start action on purpose, as T may have moved. After "end_event" the
        // clock usually lies past the command, which then gets no step.
        if (s > T || T >= s + d || c->code > 39)
            continue;
        // The last step is worked out again from the present T, so a command that jumped to its
        // own end finishes in this same pass.
        stepAction(this, c, s + d == T + 1);
    }
    ev->counter = T + 1;
    // With a length of 20 the pass at T = 19 is the last one.
    if (ev->counter >= ev->time) {
        ev->flags &= ~ISCR_EV_RUNNING;
        // The event being run need not be the one recorded as running, so the record is cleared
        // only if it is this event.
        if (runningEvent == ev)
            runningEvent = nullptr;
    }
}

// Stops the running event where it stands. Its counter is left as it is, and the commands under
// way get no last step.
void iScreenDispatcher::end_event() {
    if (runningEvent)
        runningEvent->flags &= ~ISCR_EV_RUNNING;
    runningEvent = nullptr;
}

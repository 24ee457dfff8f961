// The in-game menu's engine: the rings, events, screens, the dispatcher's step, keys, text input and sliders.
#include "interface/acs_engine.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "interface/aci_texts.h"
#include "interface/acs_menu.h"
#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xerrh.h"
#include "menus/hfont.h"
#include "menus/iscreen_mouse.h"

// Drives the menu screens in steps. Keys start events, events put commands into a ring when their
// counters reach the start times, and the dispatcher's quant() carries the commands out, advances
// frame sequences, redraws and flushes the screen areas. The helpers reach all this through one
// global dispatcher pointer, and open_screen() has to choose the current screen before a step does
// anything with its objects. Text input edits a field's own buffer, where the cursor is the last
// character until the input is accepted or cancelled.
aciScreenDispatcher* aciScreenDispatcherPtr = nullptr;
// While this is null, menu commands are taken from the ring and dropped.
int (*acsCommandHandler)(int code, int a, int b, int c) = nullptr;

namespace {

constexpr int keyEnter = 13, keyEscape = 27, keyBackspace = 8;
// Counted in dispatcher steps: the cursor changes on every third one.
constexpr int blinkPeriod = 3;

aciScreenDispatcher* D() { return aciScreenDispatcherPtr; }

// A missing dispatcher or object counts as not running, so an event waiting for it goes on instead
// of hanging.
bool sequenceRunning(int objId) {
    const aciScreenObject* o = D() ? D()->find_object(objId) : nullptr;
    return o && o->sequence;
}

// Tells whether an issued command still holds its event back. Sequences last until their final
// frame and text input until it ends; the three flip commands wait for the sequence of their
// trigger object, and the others are done at once.
bool finished(const acsEvComm& c) {
    switch (c.code) {
    case ACS_CMD_SET_SEQUENCE: return !sequenceRunning(c.args[0]);
    case ACS_CMD_START_INPUT: return !D() || !D()->input;
    case ACS_CMD_MENU_COMMAND:
        if (c.args[0] == ACS_COMMAND_FLIP_SOUND) return !sequenceRunning(ACS_SOUND_TRIG);
        if (c.args[0] == ACS_COMMAND_FLIP_MUSIC) return !sequenceRunning(ACS_MUSIC_TRIG);
        if (c.args[0] == ACS_COMMAND_FLIP_TUTORIAL) return !sequenceRunning(ACS_TUTORIAL_TRIG);
        return true;
    default: return true;
    }
}

void stopEvents(std::vector<acsEvent>& events) {
    for (acsEvent& e : events) e.stop();
}

void startOn(std::vector<acsEvent>& events, int code) {
    for (acsEvent& e : events)
        if (!e.active && e.has_key(code)) e.start();
}

}  // namespace

// ---- rings ----

void acsRing::put(int kind, int a, int b, int c, int d) {
    // A full ring ends the program instead of overwriting its oldest entry. The count is needed
    // because the two indexes are equal both when the ring is empty and when it is full.
    if (count >= acsRingSize) xtErrorLog.abort("Event buffer overflow...", 1, -1);
    Entry& e = entries[writeIndex];
    e.kind = kind;
    e.v[0] = a;
    e.v[1] = b;
    e.v[2] = c;
    e.v[3] = d;
    writeIndex = (writeIndex + 1) % acsRingSize;
    ++count;
}

bool acsRing::get(Entry& out) {
    if (count <= 0) return false;
    out = entries[readIndex];
    readIndex = (readIndex + 1) % acsRingSize;
    --count;
    return true;
}

// Only queues the area; the dispatcher's step sends it to the screen after the drawing is done.
void aciScreenFlushRect(int x, int y, int w, int h) {
    if (D()) D()->flushes.put(0, x, y, w, h);
}

// ---- events ----

bool acsEvent::has_key(int code) const { return std::find(keys.begin(), keys.end(), code) != keys.end(); }

void acsEvent::start() {
    active = 1;
    counter = 0;
    for (acsEvComm& c : commands) c.issued = 0;
}

void acsEvent::stop() {
    active = 0;
    for (acsEvComm& c : commands) c.issued = 0;
}

// Issues the commands due at the current counter, and moves the counter on only when none of them
// holds it. With time 2 and one instant command at 0, the first step issues it, the next two raise
// the counter to 1 and 2, and the fourth passes the limit and stops the event.
void acsEvent::quant() {
    bool hold = false;
    for (acsEvComm& c : commands) {
        if (c.startTime != counter) continue;
        if (!c.issued) {
            c.issued = 1;
            if (D()) D()->commands.put(c.code, c.args[0], c.args[1], c.args[2], c.args[3]);
            // Even an instant command holds for this step: it is only in the ring so far, and
            // finished() would judge the state before it ran.
            hold = true;
        } else if (!finished(c)) {
            hold = true;
        }
    }
    if (hold) return;
    if (++counter > time) stop();
}

// ---- screens ----

acsScreen::~acsScreen() {
    for (aciScreenObject* o : objects) delete o;
    for (aciScreenResource* r : resources) {
        r->free();
        delete r;
    }
}

void acsScreen::key_trap(int code) {
    // Negative codes are mouse codes and reach only objects under the pointer. The screen's own
    // events get every code wherever the pointer is.
    const bool mouse = code < 0;
    startOn(events, code);
    for (aciScreenObject* o : objects) {
        if (mouse && !o->check_xy(iscreen_mouse_x, iscreen_mouse_y)) continue;
        startOn(o->events, code);
    }
}

void acsScreen::redraw(int full, int regrab) {
    // The background goes first, since it would paint over the objects.
    if (full && backgroundResource) backgroundResource->redraw(-1, -1, 0);
    if (regrab)
        for (aciScreenResource* r : resources)
            if (r->flags & ACS_RES_BUILD) {
                r->free();
                xtAbortOnFailure(r->load());
            }
    for (aciScreenObject* o : objects)
        if (full || (o->flags & ACS_OBJ_REDRAW)) o->redraw();
}

// ---- dispatcher ----

aciScreenDispatcher::~aciScreenDispatcher() {
    for (acsScreen* s : screens) delete s;
    for (aciScreenResource* r : resources) {
        r->free();
        delete r;
    }
}

acsScreen* aciScreenDispatcher::find_screen(int sid) const {
    for (acsScreen* s : screens)
        if (s->id == sid) return s;
    return nullptr;
}

// The dispatcher's own resources are searched first, so one of them hides a resource of the
// current screen with the same id.
aciScreenResource* aciScreenDispatcher::find_resource(int resId) const {
    for (aciScreenResource* r : resources)
        if (r->id == resId) return r;
    if (current)
        for (aciScreenResource* r : current->resources)
            if (r->id == resId) return r;
    return nullptr;
}

aciScreenObject* aciScreenDispatcher::find_object(int objId) const {
    if (!current) return nullptr;
    for (aciScreenObject* o : current->objects)
        if (o->id == objId) return o;
    return nullptr;
}

// A resource with 5 frames gives 4; an unknown or empty one gives 0.
int aciScreenLastFrame(int resId) {
    const aciScreenResource* r = D() ? D()->find_resource(resId) : nullptr;
    return r && r->frames() > 0 ? r->frames() - 1 : 0;
}

void aciScreenDispatcher::open_screen() {
    for (aciScreenResource* r : resources) xtAbortOnFailure(r->load());
    current = find_screen(screenId);
    if (current) {
        stopEvents(current->events);
        for (aciScreenResource* r : current->resources) xtAbortOnFailure(r->load());
        for (aciScreenObject* o : current->objects) {
            o->init();
            // Drops a sequence left from an earlier opening, so it does not go on by itself.
            o->sequence = nullptr;
            stopEvents(o->events);
            for (acsFrameSeq& q : o->sequences) {
                // An end of -1 stands for the last frame. It is replaced for good here, after the
                // resources are loaded and the current screen is set, because the lookup searches
                // both.
                if (q.first == -1) q.first = aciScreenLastFrame(q.resourceId);
                if (q.last == -1) q.last = aciScreenLastFrame(q.resourceId);
            }
        }
        current->backgroundResource = find_resource(current->background);
    }
    flags &= ~ACS_EXIT_SET;
    flags |= ACS_FULL_REDRAW | ACS_REGRAB;
    // Has to follow the stopping of all events above, which would otherwise end the ones this key
    // starts.
    key(acsScreenOpenKey);
    acsLoadFonts();
}

void aciScreenDispatcher::close_screen() {
    // Puts the saved text back, so closing during input discards the unfinished edit.
    if (input) cancel_input();
    for (aciScreenResource* r : resources) r->free();
    acsFreeFonts();
}

void aciScreenDispatcher::move_screen(int dx, int dy) {
    if (!current) return;
    for (aciScreenResource* r : current->resources) r->change_coords(dx, dy);
}

void aciScreenDispatcher::key(int code) {
    // The field gets the key first, but the screen's events see it too, even while text is being
    // typed.
    if (input) input_key(code);
    if (current) current->key_trap(code);
}

void aciScreenDispatcher::execute(const acsRing::Entry& e) {
    const int* v = e.v;
    switch (e.kind) {
    case ACS_CMD_SET_RESOURCE: SetResource(v[0], v[1], v[2]); break;
    case ACS_CMD_SET_SEQUENCE: SetSequence(v[0], v[1]); break;
    case ACS_CMD_MENU_COMMAND:
        if (acsCommandHandler) acsCommandHandler(v[0], v[1], v[2], v[3]);
        break;
    case ACS_CMD_EXIT:
        exitCode = v[0];
        // Only sets the flag: the step still runs to its end and redraws.
        flags |= ACS_EXIT_SET;
        break;
    case ACS_CMD_SCROLLER_FROM_X: set_scroller_from_x(v[0], iscreen_mouse_x); break;
    case ACS_CMD_START_INPUT: start_input(v[0]); break;
    case ACS_CMD_TOGGLE: acsToggle(v[0]); break;
    default: break;
    }
}

// The order matters: events fill the command ring, commands may start sequences or change objects,
// sequences then set frames, and the redraw shows the result within the same step.
int aciScreenDispatcher::quant(int flush) {
    if (current) {
        for (acsEvent& e : current->events)
            if (e.active) e.quant();
        for (aciScreenObject* o : current->objects)
            for (acsEvent& e : o->events)
                if (e.active) e.quant();
    }
    acsRing::Entry e;
    while (commands.get(e)) execute(e);
    if (current) {
        for (aciScreenObject* o : current->objects) {
            acsFrameSeq* q = o->sequence;
            if (!q) continue;
            o->resourceId = q->resourceId;
            o->resource = find_resource(q->resourceId);
            o->frame = q->current;
            // The current frame is shown before the end test, so the last frame appears too. The
            // test is for equality, so the step has to land on the last frame exactly: 0 to 4 by 2
            // shows 0, 2 and 4.
            if (o->frame == q->last)
                o->sequence = nullptr;
            else
                q->current += q->step;
            o->flags |= ACS_OBJ_REDRAW;
        }
        for (aciScreenObject* o : current->objects) o->quant();
    }
    if (input && ++blinkCounter >= blinkPeriod) {
        blinkCounter = 0;
        const int n = input->length();
        if (n > 0) {
            // During input the last character is the cursor, so blinking swaps it between an
            // underscore and a blank in the text itself.
            char& last = input->text[static_cast<size_t>(n - 1)];
            last = last == '_' ? ' ' : '_';
        }
        input->flags |= ACS_OBJ_REDRAW;
    }
    const int full = flags & ACS_FULL_REDRAW, regrab = flags & ACS_REGRAB;
    // Cleared before drawing, so that a request made while drawing is kept for the next step.
    flags &= ~(ACS_FULL_REDRAW | ACS_REGRAB);
    if (current) current->redraw(full, regrab);
    acsRing::Entry r;
    // The ring is emptied even when nothing is to be flushed; otherwise the areas would pile up
    // until the ring overflows.
    while (flushes.get(r))
        if (flush) xgrScreen.flush_rect(r.v[0], r.v[1], r.v[2], r.v[3]);
    return exitCode;
}

// ---- commands of kinds ACS_CMD_SET_RESOURCE, ACS_CMD_SET_SEQUENCE, ACS_CMD_TOGGLE ----

void SetResource(int objId, int resId, int frame) {
    aciScreenObject* o = D() ? D()->find_object(objId) : nullptr;
    aciScreenResource* r = D() ? D()->find_resource(resId) : nullptr;
    if (!o || !r) xtErrorLog.abort("SetResource() failed...", 1, -1);
    o->resourceId = resId;
    o->resource = r;
    o->frame = frame == -1 ? aciScreenLastFrame(resId) : frame;
    o->sx = r->size_x();
    o->sy = r->size_y();
    // A resource with a position of its own moves the object there; otherwise the object stays
    // where it is.
    if (r->has_position()) {
        o->x = r->pos_x();
        o->y = r->pos_y();
    }
    r->flags |= ACS_RES_BOUND;
    o->flags |= ACS_OBJ_REDRAW;
}

void SetSequence(int objId, int seqId) {
    aciScreenObject* o = D() ? D()->find_object(objId) : nullptr;
    if (!o) xtErrorLog.abort("SetSequence() failed...", 1, -1);
    acsFrameSeq* q = o->find_sequence(seqId);
    // An unknown sequence is ignored and the running one goes on, while an unknown object is
    // fatal.
    if (!q) return;
    q->current = q->first;
    o->sequence = q;
}

namespace {

// Checks the type before the cast, so callers get null for any other kind of object.
aciScreenInputField* fieldOf(int objId) {
    aciScreenObject* o = D() ? D()->find_object(objId) : nullptr;
    return o && o->type == ACS_INPUT_FIELD ? static_cast<aciScreenInputField*>(o) : nullptr;
}

}  // namespace

// A toggle has no separate value: its state is the text it shows, so set, get and flip all have to
// use the same two texts.
void acsSetToggle(int objId, int on) {
    if (aciScreenInputField* f = fieldOf(objId)) {
        f->set_text(aciText(on ? ACI_TEXT_ON : ACI_TEXT_OFF));
        f->flags |= ACS_OBJ_REDRAW;
    }
}

int acsGetToggle(int objId) {
    const aciScreenInputField* f = fieldOf(objId);
    // Only the exact "off" text reads as 0; a missing field or any other text reads as 1.
    return f && std::strcmp(f->str(), aciText(ACI_TEXT_OFF)) == 0 ? 0 : 1;
}

void acsToggle(int objId) {
    if (aciScreenInputField* f = fieldOf(objId)) acsSetToggle(objId, std::strcmp(f->str(), aciText(ACI_TEXT_OFF)) == 0);
}

// ---- text input ----

void aciScreenDispatcher::start_input(int objId) {
    aciScreenInputField* f = fieldOf(objId);
    if (!f || f->text.empty()) return;
    // Moving to another field drops the edit in the first one: its saved text comes back and its
    // events stop.
    if (input && input != f) {
        stopEvents(input->events);
        cancel_input();
    }
    // The field already has its cursor, and going on would add a second one.
    if (input == f) return;
    // Saved before the cursor is added, so that cancelling restores the text without it.
    if (!hasSavedText) {
        savedText = f->str();
        hasSavedText = true;
    }
    const int n = f->length();
    // The cursor takes the place after the text; the buffer keeps room for it and the terminator.
    if (n <= f->stringLen) {
        // With stringLen 8 and eight characters, the cursor goes to index 8 and the terminator to
        // 9, so the buffer needs stringLen + 2 bytes.
        f->text[static_cast<size_t>(n)] = '_';
        f->text[static_cast<size_t>(n) + 1] = 0;
    }
    f->flags |= ACS_FIELD_EDITED | ACS_OBJ_REDRAW;
    input = f;
    blinkCounter = 0;
}

void aciScreenDispatcher::accept_input() {
    if (!input) return;
    const int n = input->length();
    // Cuts off the cursor, leaving just the typed text.
    if (n > 0) input->text[static_cast<size_t>(n - 1)] = 0;
    input->flags = (input->flags & ~ACS_FIELD_EDITED) | ACS_OBJ_REDRAW;
    input = nullptr;
    savedText.clear();
    hasSavedText = false;
}

void aciScreenDispatcher::cancel_input() {
    if (!input) return;
    input->set_text(savedText.c_str());
    input->flags = (input->flags & ~ACS_FIELD_EDITED) | ACS_OBJ_REDRAW;
    input = nullptr;
    savedText.clear();
    hasSavedText = false;
}

namespace {

// A relief font glyph without data of its own cannot be typed (blanks excepted).
bool refusedGlyph(const aciScreenInputField& f, int code) {
    if (!(f.flags & ACS_FIELD_HFONT) || code == ' ') return false;
    const int n = f.font;
    if (n < 0 || n > 1 || !acsFonts[n]) return false;
    const HFont& font = *acsFonts[n];
    if (code > font.last - font.first) return false;
    const HFontChar* g = font.glyph(static_cast<unsigned char>(code));
    return g && (g->flags & 1);
}

}  // namespace

void aciScreenDispatcher::input_key(int scanCode) {
    // Negative mouse codes also arrive here and must not be taken for scan codes.
    if (!input || scanCode < 0 || scanCode >= SDL_NUM_SCANCODES) return;
    const int code = static_cast<int>(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scanCode)));
    // SDL gives arrows, function keys and the like codes far above this range, so they never enter
    // the text. The conversion ignores Shift, so letters arrive in lower case.
    if (code < 1 || code > 126) return;
    if (code == keyEnter) {
        accept_input();
        return;
    }
    if (code == keyEscape) {
        cancel_input();
        return;
    }
    aciScreenInputField& f = *input;
    const int n = f.length();  // the text and the cursor
    if (code == keyBackspace) {
        // A length of 1 is the cursor alone, with nothing to delete. Otherwise the cursor moves
        // over the last character: "abc_" becomes "ab_".
        if (n > 1) {
            f.text[static_cast<size_t>(n - 2)] = f.text[static_cast<size_t>(n - 1)];
            f.text[static_cast<size_t>(n - 1)] = 0;
            f.flags |= ACS_OBJ_REDRAW;
        }
        return;
    }
    // One of the n characters is the cursor, so n - 1 is compared with the limit.
    if (n - 1 >= f.stringLen || refusedGlyph(f, code)) return;
    // The cursor moves right before the new character takes its place: typing c into "ab_" gives
    // "abc_". The cursor lands on the old terminator, so a new one is written after it.
    f.text[static_cast<size_t>(n)] = f.text[static_cast<size_t>(n - 1)];
    f.text[static_cast<size_t>(n - 1)] = static_cast<char>(code);
    f.text[static_cast<size_t>(n) + 1] = 0;
    f.flags |= ACS_OBJ_REDRAW;
}

// ---- values ----

void aciScreenDispatcher::set_scroller_from_x(int objId, int px) {
    aciScreenObject* o = find_object(objId);
    if (!o || o->type != ACS_SCROLLER) return;
    auto* s = static_cast<aciScreenScroller*>(o);
    // A scroller without width or range stands at 0.
    int v = 0;
    if (s->sx > 0 && s->maxValue > 0) {
        // With a maximum of 100, a left edge at 50 and a width of 200, the pointer at 100 gives
        // 25. The wide type keeps the product from overflowing, and the clamp handles a pointer
        // beyond either end.
        const long long raw = static_cast<long long>(s->maxValue) * (px - s->x) / s->sx;
        v = static_cast<int>(std::clamp<long long>(raw, 0, s->maxValue));
    }
    s->value = v;
    s->flags |= ACS_OBJ_REDRAW;
}

// Scales v from 0..range to the scroller's own range: 3 of 4 with a maximum of 100 gives 75. A
// range of 0 becomes 1 to avoid dividing by zero. The result is not clamped, so v has to lie
// within the range.
void aciScreenDispatcher::set_scroller_value(int objId, int v, int range) {
    aciScreenObject* o = find_object(objId);
    if (!o || o->type != ACS_SCROLLER) return;
    auto* s = static_cast<aciScreenScroller*>(o);
    if (range == 0) range = 1;
    s->value = static_cast<int>(static_cast<long long>(v) * s->maxValue / range);
    s->flags |= ACS_OBJ_REDRAW;
}

int aciScreenDispatcher::get_value(int objId, int which) const {
    const aciScreenObject* o = find_object(objId);
    if (!o) return 0;
    // A plain object works as a switch here: frame 0 reads as 0 and any other frame as 1, whatever
    // `which` is.
    if (o->type == ACS_OBJECT) return o->frame != 0 ? 1 : 0;
    if (o->type == ACS_SCROLLER) {
        const auto* s = static_cast<const aciScreenScroller*>(o);
        return which == 0 ? s->value : which == 1 ? s->maxValue : 0;
    }
    return 0;
}

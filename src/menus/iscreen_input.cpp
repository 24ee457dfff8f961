// Keys and mouse codes reaching the menu screens' events, and text input into a STRING or S_STRING element.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/sound_effects.h"
#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xerrh.h"
#include "menus/hfont.h"
#include "menus/imap.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_input.h"
#include "menus/iscreen_game.h"

// Turns key and mouse codes into started menu events and edits text inside an element's own
// buffer. A code goes to the global objects first, then to the current screen's objects and last
// to the screen's own events; the search ends as soon as runningEvent is set. Text input starts
// with begin_input, which saves the old text and adds a '_' cursor. After that input_step drains
// the key ring until Enter, Escape or, in a key field, a named key ends the input. The last
// captured key is left in iscreen_last_input_key for the key-binding code.
char iscreen_saved_input[256] = {};
// Written only by key fields, Escape included; ordinary text input leaves it alone.
int32_t iscreen_last_input_key = 0;
// While nonzero, the next input step that changes no text toggles the cursor; the step then clears
// it.
int32_t iscreen_cursor_blink = 0;

namespace {

bool hasKey(const iScrEvent* e, int code) {
    for (const iScrListItem* p = e->keys.head; p; p = p->next)
        if (static_cast<const iScrKey*>(p)->code == code)
            return true;
    return false;
}

// Whether the event moves the selection to the object that is selected already.
bool jumpsToSelected(const iScrEvent* e) {
    const iScrScreen* s = iscreen_dispatcher->curScreen;
    const iScrObject* sel = s ? s->selected : nullptr;
    if (!sel)
        return false;
    for (const iScrListItem* p = e->commands.head; p; p = p->next) {
        const auto* c = static_cast<const iScrCommand*>(p);
        // The target is matched by id, not by pointer, and a command with a null target never
        // matches.
        if (c->code == 6 && c->targetKind == ISCR_TARGET_OBJECT && c->target && c->targetId == sel->id)
            return true;
    }
    return false;
}

// An event that is already running, or that would select the selected object again, is dropped
// without a sound and leaves runningEvent as it was. Otherwise the event restarts its counter and
// becomes runningEvent, which stops the search loops. The remainder 0 to 2 picks one of three
// consecutive select sounds.
void startEvent(iScrEvent* e) {
    iScreenDispatcher* d = iscreen_dispatcher;
    if (jumpsToSelected(e) || (e->flags & ISCR_EV_RUNNING))
        return;
    e->flags |= ISCR_EV_RUNNING;
    e->counter = 0;
    d->runningEvent = e;
    soundPlay(static_cast<SoundID>(SOUND_SELECT0 + std::rand() % 3), 0, 0);
}

// Returns the element's own buffer, so writing to it edits the element. Other kinds give null and
// leave `size` untouched.
char* textOf(iScrElement* e, int& size) {
    if (e->kind == ISCR_STRING) {
        size = iscreenStringSize;
        return static_cast<iScrStringElement*>(e)->text;
    }
    if (e->kind == ISCR_S_STRING) {
        size = iscreenSStringSize;
        return static_cast<iScrSStringElement*>(e)->text;
    }
    return nullptr;
}

// Cuts the text to size - 1 bytes and always terminates it, so `size` must be at least 1. The
// source must not overlap the target because of the memcpy.
void setText(char* text, int size, const char* s) {
    const size_t n = strnlen(s, static_cast<size_t>(size - 1));
    std::memcpy(text, s, n);
    text[n] = '\0';
}

// Whether the STRING element's relief font has a glyph for the character.
bool fontHas(const iScrElement* e, int ch) {
    // S_STRING elements accept any character here. The blank passes at once, since an empty glyph
    // counts as missing below.
    if (e->kind != ISCR_STRING || ch == ' ')
        return true;
    const int font = static_cast<const iScrStringElement*>(e)->font;
    if (font < 0 || font >= iscreenHFontCount || !iscreen_hfonts[font] || !iscreen_hfonts[font]->loaded())
        return false;
    const HFontChar* g = iscreen_hfonts[font]->glyph(static_cast<unsigned char>(ch));
    return g && !g->is_empty();
}

// Clearing ISCR_D_INPUT also ends the key loop of input_step, which tests it before each pop.
void endInput(iScreenDispatcher* d) {
    d->flags &= ~ISCR_D_INPUT;
    d->flags |= ISCR_D_INPUT_DONE;
}

}  // namespace

void iScrScreen::start_event(iScrEvent* e) { startEvent(e); }
void iScreenDispatcher::start_event(iScrEvent* e) { startEvent(e); }

void iScrScreen::process_key(int code) {
    iScreenDispatcher* d = iscreen_dispatcher;
    // Objects lie in map coordinates, so the window's horizontal offset is added to the pointer;
    // there is no vertical one.
    const int px = xgrMouse.x + iscreen_window_x, py = xgrMouse.y;
    for (iScrListItem* p = objects.head; p && !d->runningEvent; p = p->next) {
        auto* o = static_cast<iScrObject*>(p);
        // A negative code needs the pointer over the object, while other codes reach objects
        // wherever the pointer is.
        if (code < 0 && !o->check_xy(px, py))
            continue;
        const bool locked = o->flags & ISCR_OBJ_LOCKED;
        for (iScrListItem* q = o->events.head; q && !d->runningEvent; q = q->next) {
            auto* e = static_cast<iScrEvent*>(q);
            // A locked object answers only to events marked ISCR_EV_IF_LOCKED, an unlocked one
            // only to events without that mark.
            if (locked != bool(e->flags & ISCR_EV_IF_LOCKED))
                continue;
            if (!hasKey(e, code))
                continue;
            if ((e->flags & ISCR_EV_IF_SELECTED) && !(o->flags & ISCR_OBJ_SELECTED))
                continue;
            // If the event is dropped, runningEvent stays null and the search goes on to the next
            // candidate.
            start_event(e);
        }
    }
    // The screen's own events come last and are tested for the key alone, without position, lock
    // or selection.
    for (iScrListItem* q = events.head; q && !d->runningEvent; q = q->next) {
        auto* e = static_cast<iScrEvent*>(q);
        if (hasKey(e, code))
            start_event(e);
    }
}

void iScreenDispatcher::process_global_key(int code) {
    // A current screen with flag bit 1 shuts the global objects off.
    if (curScreen && (curScreen->flags & 1))
        return;
    const int px = xgrMouse.x + iscreen_window_x, py = xgrMouse.y;
    for (iScrListItem* p = globalObjects.head; p && !runningEvent; p = p->next) {
        auto* o = static_cast<iScrObject*>(p);
        if (code < 0 && !o->check_xy(px, py))
            continue;
        const bool selected = o->flags & ISCR_OBJ_SELECTED;
        for (iScrListItem* q = o->events.head; q && !runningEvent; q = q->next) {
            auto* e = static_cast<iScrEvent*>(q);
            if (!hasKey(e, code))
                continue;
            // Unlike on a screen, the lock is not looked at here, but an event can also demand
            // that its object is not selected.
            if ((e->flags & ISCR_EV_IF_SELECTED) && !selected)
                continue;
            if ((e->flags & ISCR_EV_IF_NOT_SELECTED) && selected)
                continue;
            start_event(e);
        }
    }
}

// A started global event keeps the screen from acting on the same code, because the screen's loops
// test runningEvent too.
void iScreenDispatcher::process_key(int code) {
    if (!iscreen_in_town)
        process_global_key(code);
    if (curScreen)
        curScreen->process_key(code);
}

// Blocking also forgets the running event; unblocking only lowers the flag and does not bring the
// event back.
void iScreenDispatcher::block_screen_keys() {
    runningEvent = nullptr;
    flags |= ISCR_D_KEYS_BLOCKED;
}

void iScreenDispatcher::unblock_screen_keys() { flags &= ~ISCR_D_KEYS_BLOCKED; }

void iScreenDispatcher::begin_input(iScrElement* e) {
    int size = 0;
    char* text = textOf(e, size);
    if (!text)
        xtErrorLog.abort("Bad input string type...", 1, -1);
    // This copy must be taken before the cursor goes in, as Escape puts it back.
    setText(iscreen_saved_input, sizeof iscreen_saved_input, text);
    // A key field shows the cursor alone, since the key's name will replace the whole text.
    if (e->flags & ISCR_EL_KEY_TEXT) {
        setText(text, size, "_");
    } else {
        const size_t n = std::strlen(text);
        // The cursor needs one byte beside the terminator. In a buffer of 10, a text of 8 gets it
        // at index 8; a text of 9 loses its last character to it.
        if (n + 1 < static_cast<size_t>(size)) {
            text[n] = '_';
            text[n + 1] = '\0';
        } else {
            text[size - 2] = '_';
        }
    }
    if (e->owner) {
        e->owner->flags |= ISCR_OBJ_RELAYOUT;
        queue_redraw(e->owner);
    }
    inputElement = e;
    flags |= ISCR_D_INPUT;
}

void iScreenDispatcher::input_step() {
    if (!(flags & ISCR_D_INPUT))
        return;
    iScrElement* e = inputElement;
    int size = 0;
    char* text = e ? textOf(e, size) : nullptr;
    if (!text)
        xtErrorLog.abort("Bad input string type...", 1, -1);
    // The limit counts the text with its cursor and never passes the element's buffer.
    const int limit = inputLimit < size - 1 ? inputLimit : size - 1;
    bool changed = false;
    // The loop stops once the input has ended, so codes still in the ring stay there for the next
    // reader.
    for (int code; iscreen_key_buffer && (flags & ISCR_D_INPUT) && (code = iscreen_key_buffer->pop()) != -1;) {
        if (code & keyReleaseBit)
            continue;
        if (e->flags & ISCR_EL_KEY_TEXT) {
            // Escape brings back the old name but is still recorded as the last key, which
            // iscreen_bind_key takes as a cancel.
            if (code == SDL_SCANCODE_ESCAPE) {
                setText(text, size, iscreen_saved_input);
                endInput(this);
                iscreen_last_input_key = code;
                changed = true;
                continue;
            }
            const std::string name = controls_key_name(code, interfaceLanguage);
            // A key without a name is ignored and the field goes on waiting.
            if (name.empty())
                continue;
            // A joystick field refuses codes below 256; Escape still works because it is tested
            // earlier.
            if ((e->flags & ISCR_EL_JOYSTICK_TEXT) && code < 256)
                continue;
            setText(text, size, name.c_str());
            endInput(this);
            iscreen_last_input_key = code;
            changed = true;
            continue;
        }
        size_t n = std::strlen(text);  // the text with its cursor at the end
        if (code == SDL_SCANCODE_BACKSPACE || code == SDL_SCANCODE_LEFT) {
            // The last character sits at n - 2, before the cursor: "AB_" becomes "A_". A lone
            // cursor has nothing to delete.
            if (n >= 2) {
                text[n - 2] = '_';
                text[n - 1] = '\0';
                changed = true;
            }
        } else if (code == SDL_SCANCODE_RETURN) {
            if (n >= 1)
                text[n - 1] = '\0';  // the cursor (a blank while it blinks)
            endInput(this);
            changed = true;
        } else if (code == SDL_SCANCODE_ESCAPE) {
            setText(text, size, iscreen_saved_input);
            endInput(this);
            changed = true;
        } else {
            // The range is checked before SDL is asked; a code outside it becomes key 0 and is
            // refused below.
            const SDL_Keycode key = code >= 0 && code < SDL_NUM_SCANCODES
                                        ? SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code))
                                        : 0;
            // Only keycodes 1 to 255 type a character.
            if (key <= 0 || key > 255)
                continue;
            const int ch = key;
            if ((e->flags & ISCR_EL_NUMBER_TEXT) && (ch < '0' || ch > '9'))
                continue;
            if (!fontHas(e, ch))
                continue;
            // A text with its cursor at the limit takes no more characters.
            if (n == 0 || static_cast<int>(n) >= limit)
                continue;
            // The character takes the cursor's place and the cursor moves right. As n is below the
            // limit, the terminator still fits: with a buffer of 10 the limit is at most 9, n at
            // most 8, and the last write is at index 9.
            text[n - 1] = static_cast<char>(ch);
            text[n] = '_';
            text[n + 1] = '\0';
            changed = true;
        }
    }
    if (e->owner) {
        if (changed) {
            e->owner->flags |= ISCR_OBJ_RELAYOUT;
        } else if (iscreen_cursor_blink) {
            const size_t n = std::strlen(text);
            if (n)
                text[n - 1] = text[n - 1] == '_' ? ' ' : '_';
        }
        queue_redraw(e->owner);
    }
    iscreen_cursor_blink = 0;
}

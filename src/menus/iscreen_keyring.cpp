// The key ring, the names of binding codes and the key-binding fields of the menus.
#include <SDL.h>
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "core/controls.h"
#include "lib/zurur/xevent.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_input.h"

// Queues key events for the menus, names binding codes and keeps the key-binding fields in step
// with the control bindings. The key handlers put presses and releases into one ring, which
// readers empty with pop. The fields are found by name on the control screens and kept in a table
// indexed by action * 2 + slot, so an index also gives its action and slot back. Changing,
// clearing or resetting bindings goes to the controls module, and the texts are then written from
// there.
KeyEventBuffer* iscreen_key_buffer = nullptr;
// Actions 1 to 36 fill indexes 2 to 73, so entries 0 and 1 stay null.
iScrElement** iscreen_key_objects = nullptr;

// A full ring drops the new event and keeps the older ones. The count is needed because the two
// indexes are equal both when the ring is empty and when it is full.
void KeyEventBuffer::put(int32_t code, int kind) {
    if (count >= keyRingSize)
        return;
    codes[writeIndex] = code;
    kinds[writeIndex] = static_cast<uint8_t>(kind);
    if (++writeIndex >= keyRingSize)
        writeIndex = 0;
    ++count;
}

int32_t KeyEventBuffer::pop() {
    if (count <= 0)
        return -1;
    const int32_t code = codes[readIndex];
    const int kind = kinds[readIndex];
    if (++readIndex >= keyRingSize)
        readIndex = 0;
    --count;
    // A release of code 41 (0x29) comes out as 0x1029; input_step skips codes with that bit.
    return kind == 2 ? code | keyReleaseBit : code;
}

// The recording flag is left as it is; old codes stay in the array but cannot be read with a count
// of 0.
void KeyEventBuffer::clear() { count = readIndex = writeIndex = 0; }

int iscreen_key_press(int code) {
    // Flag 4 gates presses only; releases are stored whatever the flags say.
    if (iscreen_key_buffer && (iscreen_key_buffer->flags & 4))
        iscreen_key_buffer->put(code, 1);
    return 0;
}

int iscreen_key_release(int code) {
    if (iscreen_key_buffer)
        iscreen_key_buffer->put(code, 2);
    return 0;
}

void iscreen_init_keybuf() {
    if (!iscreen_key_buffer)
        iscreen_key_buffer = new KeyEventBuffer;
    // The handlers are set on each call, even when the ring exists already, so a repeated call
    // installs them again and keeps the queued events.
    xt_set_key_handlers(iscreen_key_press, iscreen_key_release);
}

void iscreen_keybuf_reset() {
    if (iscreen_key_buffer)
        iscreen_key_buffer->clear();
}

namespace {

// "НЕТ" in code page 866, the code page of the menus' Russian texts and fonts.
const char noneRussian[] = "\x8d\x85\x92";

// Indexed by SDL's hat bits: up 1, right 2, down 4, left 8. So 3 is right and up, 6 right and
// down, 9 left and up; 5 and 7 are no real directions.
const char* const hatNames[10] = {"jhat_centered", "jhat_up",       "jhat_right", "jhat_rightup", "jhat_down",
                                  "jhat_unknow",   "jhat_rightdown", "jhat_unknow", "jhat_left",   "jhat_leftup"};

const char* noneWord() { return interfaceLanguage ? noneRussian : "NONE"; }

// A text into a key-binding element, cut to its buffer; the owner is laid out and drawn again.
void setFieldText(iScrElement* e, const char* text) {
    if (e->kind == ISCR_STRING)
        static_cast<iScrStringElement*>(e)->set_text(text);
    else if (e->kind == ISCR_S_STRING)
        static_cast<iScrSStringElement*>(e)->set_text(text);
    else
        return;
    if (e->owner)
        e->owner->flags |= ISCR_OBJ_RELAYOUT | ISCR_OBJ_REDRAW_NEXT;
}

// Null marks an element without text; iscreen_make_key_objects keeps such elements out of the
// table, so the refresh can compare the result directly.
const char* fieldText(const iScrElement* e) {
    if (e->kind == ISCR_STRING)
        return static_cast<const iScrStringElement*>(e)->text;
    if (e->kind == ISCR_S_STRING)
        return static_cast<const iScrSStringElement*>(e)->text;
    return nullptr;
}

// The element of the screen registered under the name, or null when the name is none or another record's.
iScrElement* elementNamed(const iScrScreen* s, const char* name) {
    iScrListItem* item = s->find(name);
    iScrElement* found = nullptr;
    // The name may belong to another sort of record, so the pointer is looked for among the
    // screen's elements before it is used as one.
    if (item)
        iscreen_each<iScrObject>(s->objects, [&](iScrObject* o) {
            iscreen_each<iScrElement>(o->elements, [&](iScrElement* e) {
                if (e == item)
                    found = e;
            });
        });
    return found;
}

iScrObject* objectNamed(const iScrScreen* s, const char* name) {
    iScrListItem* item = s->find(name);
    iScrObject* found = nullptr;
    if (item)
        iscreen_each<iScrObject>(s->objects, [&](iScrObject* o) {
            if (o == item)
                found = o;
        });
    return found;
}

// Guards the index action * 2 + slot as well as the binding table.
bool validBinding(int action, int slot) {
    return action >= 0 && action < CONTROL_ACTION_COUNT && slot >= 0 && slot < CONTROL_SLOT_COUNT;
}

}  // namespace

std::string controls_key_name(int32_t code, int russian) {
    if (code == 0)
        return russian ? noneRussian : "NONE";
    if (code & 0x10000000) {
        // Buttons are stored from 0 and shown from 1: 0x10000003 gives "jbutton_4". Numbers above
        // 19 have no name of their own.
        const int n = code & ~0x10000000;
        if (n < 0 || n > 19)
            return "jbutton_unknow";
        return "jbutton_" + std::to_string(n + 1);
    }
    if (code & 0x8000000) {
        const char* s = SDL_GameControllerGetStringForButton(
            static_cast<SDL_GameControllerButton>(code & ~0x8000000));
        // An empty name makes the key field in input_step ignore the button.
        return s ? s : "";
    }
    if (code & 0x4000000) {
        const int v = code & ~0x4000000;
        // The first hat's left-down (value 12) is named as such rather than like the second hat's right.
        if (v == 12)
            return "jhat_leftdown";
        // The last decimal digit picks the direction, so 11 reads as 1, "jhat_up". Adding 10 keeps
        // the index from 0 to 9 for a negative remainder too.
        return hatNames[(v % 10 + 10) % 10];
    }
    SDL_Keycode key = code;
    // A code without the keycode flag is a scancode and goes through the current keyboard layout
    // first.
    if (!(code & CONTROL_SDL_KEYCODE))
        key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(code));
    const char* s = SDL_GetKeyName(key);
    return s ? s : "";
}

void iscreen_make_key_objects() {
    // Without a dispatcher no table is made, so a later call can still build it.
    if (iscreen_key_objects || !iscreen_dispatcher)
        return;
    // The parentheses zero the entries, which the search below relies on to tell free ones from
    // found ones.
    iscreen_key_objects = new iScrElement*[keyObjectCount]();
    static const char* const screens[] = {"Controls screen",   "Controls screen 2", "Controls screen 3",
                                          "Controls screen 4", "Controls screen 5", "Controls screen 6",
                                          "Controls screen 7", "Joystick screen"};
    for (const char* name : screens) {
        iScrScreen* screen = iscreen_screen_named(name);
        if (!screen)
            continue;
        for (int action = 1; action <= 36; ++action)
            for (int slot = 0; slot < 2; ++slot) {
                iScrElement*& entry = iscreen_key_objects[action * 2 + slot];
                // The first screen in the list that has the field wins.
                if (entry)
                    continue;
                char id[32];
                // Action 5 gives "KeyID5" for slot 0 (entry 10) and "KeyID5_1" for slot 1 (entry
                // 11).
                std::snprintf(id, sizeof id, slot ? "KeyID%d_1" : "KeyID%d", action);
                iScrElement* e = elementNamed(screen, id);
                if (e && fieldText(e))
                    entry = e;
            }
    }
}

void iscreen_free_key_objects() {
    // Only the table is freed, not the elements it points to.
    delete[] iscreen_key_objects;
    iscreen_key_objects = nullptr;
}

void iscreen_refresh_key_names() {
    if (!iscreen_key_objects)
        return;
    for (int i = 0; i < keyObjectCount; ++i) {
        iScrElement* e = iscreen_key_objects[i];
        if (!e)
            continue;
        std::string name = controls_key_name(controls_binding(i / 2, i % 2), interfaceLanguage);
        // An unchanged name, compared without case, is not written, which spares its object a new
        // layout.
        if (strcasecmp(fieldText(e), name.c_str()) != 0)
            setFieldText(e, name.c_str());
    }
}

// Bindings read from "controls.dat" refresh the names shown here.
static const bool keyNamesLinked = [] {
    // Runs during static initialisation, so the refresh is hooked up without any call; the
    // constant exists only for that.
    controlsKeyNamesRefresh = iscreen_refresh_key_names;
    return true;
}();

void iscreen_unbind_code(int32_t code, int keptIndex) {
    if (!iscreen_key_objects)
        return;
    for (int i = 0; i < keyObjectCount; ++i) {
        // Only bindings with a field in the table are examined; the kept index protects the
        // binding just made.
        if (i == keptIndex || !iscreen_key_objects[i])
            continue;
        if (controls_binding(i / 2, i % 2) == code) {
            // Code 0 stands for no binding, which controls_key_name shows as the same word.
            controls_set_binding(i / 2, 0, i % 2);
            setFieldText(iscreen_key_objects[i], noneWord());
        }
    }
}

void iscreen_bind_key(int action, int slot) {
    // An action or slot out of the table does nothing.
    if (!validBinding(action, slot) || iscreen_last_input_key == 41)
        return;
    // The binding is stored first, then its duplicates are cleared. The field's own text needs no
    // update here, because input_step has already written the key's name into it.
    controls_set_binding(action, iscreen_last_input_key, slot);
    iscreen_unbind_code(iscreen_last_input_key, action * 2 + slot);
}

void iscreen_clear_key(int action, int slot) {
    if (!validBinding(action, slot))
        return;
    // The binding is cleared even when the table or the field does not exist.
    controls_clear_binding(action, slot);
    if (iscreen_key_objects && iscreen_key_objects[action * 2 + slot])
        setFieldText(iscreen_key_objects[action * 2 + slot], noneWord());
}

void iscreen_reset_keys() {
    // The defaults must be in place first, since the refresh reads the names from the current
    // bindings.
    controls_reset_defaults();
    iscreen_refresh_key_names();
}

void iscreen_joystick_option_lock(int joystickPresent) {
    if (!iscreen_dispatcher)
        return;
    iScrScreen* screen = iscreen_screen_named("Controls screen2");
    if (!screen)
        return;
    iScrObject* o = objectNamed(screen, "Joystick Option");
    if (!o)
        return;
    // While locked, the object reacts only to events marked for locked objects.
    if (joystickPresent)
        o->flags &= ~ISCR_OBJ_LOCKED;
    else
        o->flags |= ISCR_OBJ_LOCKED;
}

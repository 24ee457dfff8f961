// The shared key ring of the menus and the interface, key names, the key-binding fields, and text input state.
#pragma once

#include <cstdint>
#include <string>

#include "menus/iscreen_records.h"

constexpr int keyRingSize = 500;
constexpr int32_t keyReleaseBit = 0x1000;

// The ring of key events filled by the key hooks and read by the menu code.
struct KeyEventBuffer {
    int32_t codes[keyRingSize] = {};
    uint8_t kinds[keyRingSize] = {};  // 1 press, 2 release
    int32_t count = 0;
    int32_t readIndex = 0, writeIndex = 0;
    int32_t flags = 4;  // 4: record presses

    // Appends one event; nothing when the ring is full.
    void put(int32_t code, int kind);
    // The oldest code (a release with 0x1000 added), or -1 when empty.
    int32_t pop();
    void clear();
};

// The one ring (made by iscreen_init_keybuf, never freed).
extern KeyEventBuffer* iscreen_key_buffer;
void iscreen_init_keybuf();
int iscreen_key_press(int code);
int iscreen_key_release(int code);
// Empties the ring (nothing while it does not exist).
void iscreen_keybuf_reset();

// Text input globals.
extern char iscreen_saved_input[256];
extern int32_t iscreen_last_input_key;
extern int32_t iscreen_cursor_blink;

// The display name of a binding code ("NONE", "НЕТ" with russian set, joystick and hat names, SDL key names).
std::string controls_key_name(int32_t code, int russian);

// The 74 key-binding text elements (action * 2 + slot), null until made; entries may be null.
constexpr int keyObjectCount = 74;
extern iScrElement** iscreen_key_objects;
void iscreen_make_key_objects();
void iscreen_free_key_objects();
void iscreen_refresh_key_names();
// Binds the last input key to the action's slot (Escape cancels); other bindings of that code are cleared.
void iscreen_bind_key(int action, int slot);
void iscreen_unbind_code(int32_t code, int keptIndex);
void iscreen_clear_key(int action, int slot);
// Game command 18: the default bindings, then the names.
void iscreen_reset_keys();
void iscreen_joystick_option_lock(int joystickPresent);

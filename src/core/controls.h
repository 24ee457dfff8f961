// Key bindings: the 37 game actions with two binding codes each, their defaults and "controls.dat".
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "lib/zurur/xreader.h"

constexpr int CONTROL_ACTION_COUNT = 37;
constexpr int CONTROL_SLOT_COUNT = 2;
constexpr int CONTROL_BINDING_COUNT = CONTROL_ACTION_COUNT * CONTROL_SLOT_COUNT;

// Bit of a binding code that holds an SDL keycode rather than a scancode.
constexpr int32_t CONTROL_SDL_KEYCODE = 0x40000000;
// Bit 1 of an action's keep set: its bindings survive a reset to the defaults.
constexpr int32_t CONTROL_KEEP_ON_RESET = 2;

// The game actions with a role of their own (the others are read by the interface and the vehicles).
enum ControlAction : int {
    ACTION_TURN_LEFT = 1,
    ACTION_TURN_RIGHT = 2,
    ACTION_FORWARD = 3,
    ACTION_BACKWARD = 4,
    ACTION_SIDE_LEFT = 5,
    ACTION_SIDE_RIGHT = 6,
    ACTION_UP = 7,
    ACTION_DOWN = 8,
    ACTION_JUMP = 9,
    ACTION_TURBO = 10,
    ACTION_ZOOM_IN = 26,
    ACTION_ZOOM_OUT = 27,
    ACTION_ZOOM_RESET = 28,
    ACTION_HAND_BRAKE = 29,
    ACTION_JOYSTICK_DIRECTION = 31,
    ACTION_LEAVE = 36,
};

// Binding codes: an SDL scancode; 0x10000000 + joystick button; 0x8000000 + game controller button;
// 0x4000000 + hat * 10 + hat position; or an SDL keycode (bit 0x40000000). 0 is unbound.
// Action a, slot s is entry 2a + s.
struct ControlsTable {
    int32_t current[CONTROL_BINDING_COUNT];   // the bindings in use
    int32_t defaults[CONTROL_BINDING_COUNT];  // the default bindings
    int32_t keep[CONTROL_ACTION_COUNT];       // bit 1: kept on reset
};

// The one table, null until controls_create; never freed.
extern ControlsTable* controlsTable;
// Set by the first reset of the run.
extern int32_t controlsResetDone;

// Where the held keys are read from: SDL_GetKeyboardState (tests put a state of their own).
extern const Uint8* (*controlsKeyboardState)(int* length);
// Refreshes the key-binding screen's names after the bindings were read from "controls.dat": set by the menus as
// the program starts; while null nothing is refreshed. A link to code, not state: the program reset leaves it.
extern void (*controlsKeyNamesRefresh)();

void controls_create();
void controls_reset_defaults();
void controls_set_binding(int action, int code, int slot);
void controls_clear_binding(int action, int slot);
int controls_binding(int action, int slot);
int controls_has_key(int action, int code);
int controls_action_pressed(int action);
int controls_action_of_key(int code);
// Writes "controls.dat": int32 37, int32 2, the 74 current bindings. A file that cannot be created is fatal.
void controls_save();
// Reads "controls.dat" when it exists and its counts are 37 and 2: the bindings it holds replace the current
// ones (a short file replaces only its whole entries), then the key-binding screen's names are refreshed.
void controls_load();

// Reads the bindings of a "controls.dat" image into `current`; fails ("Bad controls file") without touching
// it when the counts are not 37 and 2. `entriesRead` is the number of bindings replaced.
XLoadStatus controls_read(XReader& in, int32_t current[CONTROL_BINDING_COUNT], int& entriesRead);

// Key bindings: the table, its defaults and resets, the held-state test and "controls.dat".
#include "core/controls.h"

#include <cstring>

#include "lib/joystick/xjoystick.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xstream.h"

ControlsTable* controlsTable = nullptr;
int32_t controlsResetDone = 0;
const Uint8* (*controlsKeyboardState)(int* length) = SDL_GetKeyboardState;
void (*controlsKeyNamesRefresh)() = nullptr;

namespace {

const char* const CONTROLS_FILE = "controls.dat";

// Default bindings (SDL scancodes), slot 0 and slot 1 of actions 0..36.
constexpr int32_t DEFAULT_BINDINGS[CONTROL_BINDING_COUNT] = {
    0,   0,    // 0
    80,  0,    // 1 Left
    79,  0,    // 2 Right
    82,  0,    // 3 Up
    81,  0,    // 4 Down
    77,  54,   // 5 End, Comma
    78,  55,   // 6 PageDown, Period
    75,  0,    // 7 PageUp
    74,  0,    // 8 Home
    73,  56,   // 9 Insert, Slash
    225, 0,    // 10 Left Shift
    0,   0,    // 11
    40,  0,    // 12 Return
    44,  0,    // 13 Space
    30,  0,    // 14 key 1
    31,  0,    // 15 key 2
    32,  0,    // 16 key 3
    33,  0,    // 17 key 4
    224, 228,  // 18 Left Ctrl, Right Ctrl
    43,  0,    // 19 Tab
    58,  0,    // 20 F1
    59,  0,    // 21 F2
    60,  0,    // 22 F3
    62,  0,    // 23 F5
    63,  0,    // 24 F6
    64,  0,    // 25 F7
    87,  0,    // 26 Keypad Plus
    86,  0,    // 27 Keypad Minus
    48,  0,    // 28 Right Bracket
    6,   0,    // 29 C
    34,  0,    // 30 key 5
    257, 0,    // 31 Mode
    43,  0,    // 32 Tab
    53,  0,    // 33 Grave
    22,  0,    // 34 S
    69,  0,    // 35 F12
    67,  0,    // 36 F10
};

bool validIndex(int action, int slot) {
    return action >= 0 && action < CONTROL_ACTION_COUNT && slot >= 0 && slot < CONTROL_SLOT_COUNT;
}

// The held state of a keyboard scancode; a scancode outside the keyboard state is not held. A key pressed since the
// last frame counts as held, even when it was let go before this frame looked.
int scancodeHeld(long long scancode) {
    int length = 0;
    const Uint8* state = controlsKeyboardState ? controlsKeyboardState(&length) : nullptr;
    if (!state || scancode < 0 || scancode >= length)
        return 0;
    return state[scancode] ? state[scancode] : xt_key_pressed_since_frame(static_cast<int>(scancode));
}

int joystickButtonHeld(SDL_Joystick* joystick, int button) {
    if (button < 0 || button >= SDL_JoystickNumButtons(joystick))
        return 0;
    return SDL_JoystickGetButton(joystick, button);
}

int controllerButtonHeld(SDL_GameController* controller, int button) {
    if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX)
        return 0;
    return SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button));
}

int hatHeld(SDL_Joystick* joystick, int value) {
    const int hat = value / 10;
    if (value < 0 || hat >= SDL_JoystickNumHats(joystick))
        return 0;
    return SDL_JoystickGetHat(joystick, hat) == value % 10 ? 1 : 0;
}

// The held state of one binding code.
int codeHeld(int32_t c, SDL_Joystick* joystick, SDL_GameController* controller) {
    if ((c & XT_KEY_JOYSTICK_BUTTON) && joystick)
        return joystickButtonHeld(joystick, c ^ XT_KEY_JOYSTICK_BUTTON);
    if ((c & XT_KEY_CONTROLLER_BUTTON) && controller)
        return controllerButtonHeld(controller, c ^ XT_KEY_CONTROLLER_BUTTON);
    if ((c & XT_KEY_JOYSTICK_HAT) && joystick)
        return hatHeld(joystick, c ^ XT_KEY_JOYSTICK_HAT);
    if (c & CONTROL_SDL_KEYCODE) {
        // A keycode the keymap does not know names no key.
        const SDL_Scancode scancode = SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(c));
        return scancode == SDL_SCANCODE_UNKNOWN ? 0 : scancodeHeld(scancode);
    }
    if (c & (XT_KEY_JOYSTICK_BUTTON | XT_KEY_CONTROLLER_BUTTON | XT_KEY_JOYSTICK_HAT))
        return 0;  // a device code whose device is not open
    return scancodeHeld(c);
}

}  // namespace

void controls_create() {
    if (controlsTable)
        return;
    controlsTable = new ControlsTable{};
    std::memcpy(controlsTable->defaults, DEFAULT_BINDINGS, sizeof DEFAULT_BINDINGS);
    controlsTable->keep[ACTION_JOYSTICK_DIRECTION] |= CONTROL_KEEP_ON_RESET;
    controls_reset_defaults();
}

void controls_reset_defaults() {
    ControlsTable* t = controlsTable;
    if (!t)
        return;
    if (!controlsResetDone) {
        std::memcpy(t->current, t->defaults, sizeof t->current);
        controlsResetDone = 1;
        return;
    }
    for (int a = 0; a < CONTROL_ACTION_COUNT; ++a)
        if (!(t->keep[a] & CONTROL_KEEP_ON_RESET))
            for (int s = 0; s < CONTROL_SLOT_COUNT; ++s)
                t->current[2 * a + s] = t->defaults[2 * a + s];
}

void controls_set_binding(int action, int code, int slot) {
    if (controlsTable && validIndex(action, slot))
        controlsTable->current[2 * action + slot] = code;
}

void controls_clear_binding(int action, int slot) { controls_set_binding(action, 0, slot); }

int controls_binding(int action, int slot) {
    if (!controlsTable || !validIndex(action, slot))
        return 0;
    return controlsTable->current[2 * action + slot];
}

int controls_has_key(int action, int code) {
    if (!controlsTable || !validIndex(action, 0))
        return 0;
    return controlsTable->current[2 * action] == code || controlsTable->current[2 * action + 1] == code ? 1 : 0;
}

int controls_action_pressed(int action) {
    if (!controlsTable || !validIndex(action, 0))
        return 0;
    SDL_Joystick* joystick = JoystickGetDevice();
    SDL_GameController* controller = JoystickGetController();
    for (int s = 0; s < CONTROL_SLOT_COUNT; ++s) {
        const int32_t c = controlsTable->current[2 * action + s];
        if (!c)
            continue;
        if (int held = codeHeld(c, joystick, controller))
            return held;
    }
    return 0;
}

int controls_action_of_key(int code) {
    if (!controlsTable)
        return -1;
    for (int i = 0; i < CONTROL_BINDING_COUNT; ++i)
        if (controlsTable->current[i] == code)
            return i / CONTROL_SLOT_COUNT;
    return -1;
}

void controls_save() {
    if (!controlsTable)
        return;
    XStream out(CONTROLS_FILE, XSTREAM_WRITE);
    out < int32_t(CONTROL_ACTION_COUNT) < int32_t(CONTROL_SLOT_COUNT);
    for (int32_t code : controlsTable->current)
        out < code;
    out.close();
}

XLoadStatus controls_read(XReader& in, int32_t current[CONTROL_BINDING_COUNT], int& entriesRead) {
    entriesRead = 0;
    const int32_t actions = in.s32();
    const int32_t slots = in.s32();
    if (in.failed() || actions != CONTROL_ACTION_COUNT || slots != CONTROL_SLOT_COUNT)
        return XLoadStatus::failure("Bad controls file", CONTROLS_FILE, 1, actions);
    while (entriesRead < CONTROL_BINDING_COUNT && in.remaining() >= 4)
        current[entriesRead++] = in.s32();
    return XLoadStatus::success();
}

void controls_load() {
    if (!controlsTable)
        return;
    // Only the two counts and the 74 entries are read; whatever follows them is ignored.
    XStream file(0);
    if (!file.open(CONTROLS_FILE, XSTREAM_READ))
        return;
    uint8_t bytes[8 + 4 * CONTROL_BINDING_COUNT];
    const unsigned got = file.read(bytes, sizeof bytes);
    file.close();
    XReader in(bytes, got);
    int entries = 0;
    if (controls_read(in, controlsTable->current, entries).ok() && controlsKeyNamesRefresh)
        controlsKeyNamesRefresh();
}

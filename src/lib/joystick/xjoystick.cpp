// XJoystick: detection of one joystick or game controller, polled button and axis state, direction codes.
#include "lib/joystick/xjoystick.h"

#include <cstdio>

#include "lib/zurur/xrto.h"
#include "lib/zurur/xtrace.h"

// Opens one device and keeps its polled state in globals. JoystickDetect must succeed before the
// queries answer anything; they then poll through refreshIfDue, which limits how often
// XJoystickInput reads the device. Stick directions count only while the button in
// JoystickDirectionButton is held. JoystickClose drops the device and its state, and
// JoystickDetect can then search again.
int JoystickActive = 0;
unsigned char JoystickButtons[32] = {};
int JoystickAxisX = 0;
int JoystickAxisY = 0;
int JoystickDirection = 0;
int JoystickDirectionButton = 258;
int JoystickNextRefresh = 0;
int joystickType = 0;

namespace {

SDL_GameController* controller = nullptr;
// With a controller open this is the controller's own joystick, not a separately opened one.
SDL_Joystick* joystick = nullptr;

constexpr int kDeadZone = 15;

bool inDeadZone(int v) { return v >= -kDeadZone && v <= kDeadZone; }

// Turns two axis values into one of nine codes; negative y is up. An axis within -15 to 15 counts
// as centred, so (-200, 10) gives left and (10, -200) gives up.
int directionOf(int x, int y) {
    const bool xIn = inDeadZone(x), yIn = inDeadZone(y);
    if (yIn)
        return xIn ? JOYSTICK_CENTER : (x < 0 ? JOYSTICK_LEFT : JOYSTICK_RIGHT);
    // Zeroing x lets the comparisons below treat a nearly centred stick as straight up or down.
    if (xIn)
        x = 0;
    if (y < 0)
        return x < 0 ? JOYSTICK_UP_LEFT : (x == 0 ? JOYSTICK_UP : JOYSTICK_UP_RIGHT);
    return x < 0 ? JOYSTICK_DOWN_LEFT : (x == 0 ? JOYSTICK_DOWN : JOYSTICK_DOWN_RIGHT);
}

void refreshIfDue() {
    const int now = xt_ticks();
    // The comparison is strict: after a poll at tick 100 the next refresh is set to 120, and a
    // query polls again from 121 on.
    if (JoystickNextRefresh < now) {
        XJoystickInput();
        JoystickNextRefresh = now + 20;
    }
}

}  // namespace

// Prefers a game controller and falls back to the first plain joystick that opens. Returns true
// and sets JoystickActive only with a device in hand.
bool JoystickDetect() {
    SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    // If the joint start did not bring up the joystick part, it is tried alone, so plain joysticks
    // can still work without controller support.
    if (!SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        xt_trace("Unable to initialize the joystick subsystem\n");
        return false;
    }
    SDL_JoystickEventState(SDL_ENABLE);
    SDL_GameControllerEventState(SDL_ENABLE);

    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n && !controller; ++i) {
        if (SDL_IsGameController(i)) {
            xt_trace("Index '%i' is a compatible controller, named '%s'\n", i, SDL_GameControllerNameForIndex(i));
            controller = SDL_GameControllerOpen(i);
            if (controller)
                joystick = SDL_GameControllerGetJoystick(controller);
            // The search ends at the first compatible controller even if opening it failed; the
            // joystick loop below then gets its turn.
            break;
        }
        const char* name = SDL_JoystickNameForIndex(i);
        xt_trace("Index '%s' is not a compatible controller.\n", name ? name : "");
    }
    if (!controller) {
        for (int i = 0; i < n && !joystick; ++i) {
            joystick = SDL_JoystickOpen(i);
            if (joystick) {
                const char* name = SDL_JoystickName(joystick);
                xt_trace("Index '%i' is a compatible joystick, named '%s'\n", i, name ? name : "");
            }
        }
    }
    if (!joystick && !controller)
        return false;
    JoystickActive = 1;
    return true;
}

SDL_GameController* JoystickGetController() { return controller; }
SDL_Joystick* JoystickGetDevice() { return joystick; }

// Returns 1 after a poll and 0 when there is no active device, in which case the stored state is
// left as it was.
int XJoystickInput() {
    xt_trace("XJoystickInput\n");
    if (!JoystickActive || !joystick)
        return 0;
    SDL_JoystickUpdate();
    int buttons = SDL_JoystickNumButtons(joystick);
    // JoystickButtons has 32 entries, so further buttons are not read.
    if (buttons > 32)
        buttons = 32;
    for (int i = 0; i < buttons; ++i)
        JoystickButtons[i] = SDL_JoystickGetButton(joystick, i) ? 1 : 0;
    const int axes = SDL_JoystickNumAxes(joystick);
    if (axes > 0)
        JoystickAxisX = SDL_JoystickGetAxis(joystick, 0);
    if (axes > 1)
        JoystickAxisY = SDL_JoystickGetAxis(joystick, 1);

    JoystickDirection = 0;
    const int b = JoystickDirectionButton - JOYSTICK_BUTTON_BASE;
    // Without the direction button held, or with its code set to 0, the direction stays 0 though
    // the axes were read. The range test keeps the index inside the button array.
    if (JoystickDirectionButton == 0 || b < 0 || b >= 32 || !JoystickButtons[b])
        return 1;
    JoystickDirection = directionOf(JoystickAxisX, JoystickAxisY);
    return 1;
}

// Button codes carry bit 0x100 and direction codes 0x200, with the button bit tested first. A
// direction matches only exactly, so a diagonal does not count as either of its sides.
bool isJoystickButtonPressed(int code) {
    xt_trace("isJoystickButtonPressed %d\n", code);
    if (!JoystickActive)
        return false;
    refreshIfDue();
    if (code & 0x100) {
        const int b = code - JOYSTICK_BUTTON_BASE;
        return b >= 0 && b < 32 && JoystickButtons[b];
    }
    if (code & 0x200)
        return code == JoystickDirection;
    return false;
}

int JoystickWhatsPressedNow() {
    xt_trace("JoystickWhatsPressedNow \n");
    if (!JoystickActive)
        return 0;
    refreshIfDue();
    // A non-zero direction wins over buttons, so the held direction button does not hide it.
    // Otherwise the lowest pressed button is reported.
    if (JoystickDirection)
        return JoystickDirection;
    for (int i = 0; i < 32; ++i)
        if (JoystickButtons[i])
            return JOYSTICK_BUTTON_BASE + i;
    return 0;
}

// The device stays open; only the polling and the answers stop.
void JoystickDisable() { JoystickActive = 0; }

void JoystickClose() {
    // Closing the controller also releases the joystick taken from it, so just one of the two is
    // closed.
    if (controller)
        SDL_GameControllerClose(controller);
    else if (joystick)
        SDL_JoystickClose(joystick);
    controller = nullptr;
    joystick = nullptr;
    JoystickActive = 0;
    JoystickDirection = 0;
    JoystickAxisX = JoystickAxisY = 0;
    JoystickNextRefresh = 0;
    // A poll writes only the buttons the device has, so old presses would otherwise linger with a
    // smaller device.
    for (unsigned char& b : JoystickButtons)
        b = 0;
}

void JoystickStateReset() {
    JoystickClose();
    JoystickDirectionButton = 258;
    joystickType = 0;
}

// The joystick or game controller found at start-up: polled state, direction codes and button queries.
#pragma once

#include <SDL.h>

// Polling codes: 0x101 + button n; 0x201..0x209 directions laid out like a numeric keypad.
enum : int {
    JOYSTICK_BUTTON_BASE = 0x101,
    JOYSTICK_DOWN_LEFT = 0x201,
    JOYSTICK_DOWN = 0x202,
    JOYSTICK_DOWN_RIGHT = 0x203,
    JOYSTICK_LEFT = 0x204,
    JOYSTICK_CENTER = 0x205,
    JOYSTICK_RIGHT = 0x206,
    JOYSTICK_UP_LEFT = 0x207,
    JOYSTICK_UP = 0x208,
    JOYSTICK_UP_RIGHT = 0x209,
};

extern int JoystickActive;  // 1 after a device was opened at start-up
extern unsigned char JoystickButtons[32];
extern int JoystickAxisX;
extern int JoystickAxisY;
extern int JoystickDirection;
extern int JoystickDirectionButton;  // button code that must be held for a direction; 0 = never
extern int JoystickNextRefresh;      // time (ms) of the next allowed refresh of the polling queries
// The joystick mode (option "JoyTypeID"; 2 when a device was found at start-up), read by the joystick driving.
extern int joystickType;

bool JoystickDetect();
SDL_GameController* JoystickGetController();
SDL_Joystick* JoystickGetDevice();
int XJoystickInput();
bool isJoystickButtonPressed(int code);
int JoystickWhatsPressedNow();
void JoystickDisable();
// Closes the devices and returns to the state before detection.
void JoystickClose();
// As at start-up: no device, the default direction button and type.
void JoystickStateReset();

// The key-press hook that is active while the player drives: pause, camera toggles, screenshot, debug overlay,
// frame pacing and the zoom keys; every key then goes on to the interface's key ring.
#pragma once

// SDL scancodes the handler reads itself.
enum : int {
    GAME_KEY_ESCAPE = 41,
    GAME_KEY_F5 = 62,
    GAME_KEY_F6 = 63,
    GAME_KEY_F7 = 64,
    GAME_KEY_F11 = 68,
    GAME_KEY_PRINT_SCREEN = 70,
    GAME_KEY_KEYPAD_DIVIDE = 84,
};

// The game frame's pace after the first keypad-divide toggle (ms); the second toggle runs it unpaced.
constexpr int GAME_FRAME_SLOW_TIMER = 500;

// Installed as the key-press hook (no release hook); the result is unused by the event pump.
int gameKeyHandler(int KeyCode);

// Moves of the 800-pixel window over the menu map.
#pragma once

// The window x always stays in 0 .. 2048 - 800.
constexpr int iscreenWindowMaxX = 1248;

// Moves the window by `distance` in `steps` steps, copying each position to the screen and polling events
// (outside towns).
void iscreen_scroll_window(int distance, int steps);
// The same, presenting the whole screen at each step (in a town with the interface's redraw around it).
void iscreen_move_window(int distance, int steps);
// Called at each step of the moves with the new window x (tests watch the moves through it).
extern void (*iscreen_window_step_hook)(int windowX);

// The whole program's state back to what a fresh process has, every layer in order.
#pragma once

// Resets the base library (pump, clock hooks, function lists, fonts, prompt output, full-screen flag, the screen's
// size and clip, cursor, joystick, request timer), then core, network (with its send, clock and frame hooks),
// terrain, dynamics, world, units (with the contact index switch and the statistics clock), universe (with the
// dialogue), the game's own subsystems, menus and the interface, each through its own reset. What the program holds from start to end
// (the open window, the sound device, the started network layer) stays.
void programStateReset();

// The player's driving controls for one frame: a plain record the game fills once at the frame's start from
// the keys, the bindings and the menus, and the player's vehicle turns into driving commands.
#pragma once

struct VehicleControls {
    bool forward = false, backward = false;
    bool turbo = false;  // already combined with the inverted-turbo option
    bool handBrake = false;
    bool turnLeft = false, turnRight = false;
    bool sideLeft = false, sideRight = false;
    bool jump = false;
    bool up = false, down = false;
    bool keysTaken = false;  // a menu or the chat line has the keyboard: the vehicle reads no controls
};

// The record of the current frame; the program reset puts it back to no keys.
extern VehicleControls playerControls;

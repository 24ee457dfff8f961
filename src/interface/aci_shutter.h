// aciShutter: a sliding picture that closes over a town's gate or a trade matrix and opens again, moving from a
// start point to a target point in fixed steps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/zurur/xreader.h"

// Coded point coordinates, replaced once the picture's size is known (the screen taken as 800 by 600).
constexpr int ACI_SHUTTER_OFF_START = -1001;  // just off the left (top) edge
constexpr int ACI_SHUTTER_FLUSH_END = -1002;  // flush with the right (bottom) edge
constexpr int ACI_SHUTTER_CENTRE = -1003;     // centred

struct aciShutter {
    int32_t x = 0, y = 0;
    int32_t targetX = 0, targetY = 0;
    int32_t pointX[4] = {}, pointY[4] = {};  // motion 0: point 0 to 1; motion 1: point 2 to 3
    int32_t dx = 0, dy = 0;                  // step sizes, not negative
    int32_t stepX = 0, stepY = 0;            // signed steps of the current motion
    int32_t sizeX = 0, sizeY = 0;
    int32_t motion = 0;
    std::string fname;
    std::vector<uint8_t> pixels;  // sizeX x sizeY while loaded

    // Reads the picture's width and height from its file (raw BMP form) and replaces the coded coordinates; a
    // motion that must move along an axis whose step is 0 fails with "Bad shutter delta...".
    XLoadStatus resolve_points();
    // Reads the pixels; a picture of another size than the resolved one fails with "Bad shutter BMP size...".
    XLoadStatus load();
    void free() { std::vector<uint8_t>().swap(pixels); }
    // Starts motion 0 or 1 from its start point; another value keeps the position and target.
    void set_dir(int motion);
    // One step toward the target, never past it; 1 once the shutter stands at its target.
    int quant();
    // Draws the pixels at (x, y), byte 0 transparent, cut to the clip rectangle.
    void redraw() const;
};

// Stand-in: the game view's record and the game frame's pause state, until the game view is built.
#pragma once

#include <cstdint>

// The game view: the rectangle of the screen in which the world is drawn (fields in their fixed order).
class iGameMap {
public:
    int32_t xc = 0, yc = 0;            // screen centre of the view
    int32_t xside = 0, yside = 0;      // half width and half height
    int32_t xsize = 0, ysize = 0;      // width and height
    int32_t xcenter = 0, ycenter = 0;  // requested centre
    int32_t flags = 0;                 // bit 4: debug overlay
    int32_t xsize2 = 0, ysize2 = 0;
    int32_t left = 0, top = 0;
};

// The game view while a game runs, else null.
extern iGameMap* iGameMapPtr;
// 0 running; 1 pause requested (Escape); 2 and more paused.
extern int32_t pauseState;

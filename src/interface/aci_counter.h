// The interface's counters: a number (the player's cash) drawn digit by digit in a row of hexagonal cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/aci_buffer_draw.h"
#include "interface/aci_list.h"
#include "media/aci_picture.h"

// aciCounter kinds (swapped against the buttons' INV and INF).
enum : int32_t { INT_COUNTER = 0, INF_COUNTER = 1, INV_COUNTER = 2 };

// aciCounter flags.
enum : int32_t { CN_REDRAW = 1, CN_FLUSH = 2, CN_RANGE_FONT = 4 };

// A pixel buffer of a town screen object that an element draws into, and the object's changed mark (set when the
// element draws). A buffer without pixels is not ready: nothing is drawn.
struct iScrBitmapElement;

struct aciTownTarget {
    aciBuffer buffer;
    int* changed = nullptr;
    int32_t* objectFlags = nullptr;  // the screen object's flags: drawn into, it is reshaded and redrawn next
    // The screen's picture whose pixels the buffer shows: a screen that closes frees them, and the target is not
    // drawn into until they are there again.
    iScrBitmapElement* source = nullptr;
};

// The buffer an element redraws into: the town object's (marking it changed), or `own` cleared to the element's
// sizeX x sizeY. False when there is nothing to draw into.
bool aciRedrawBuffer(const aciTownTarget* town, int sizeX, int sizeY, std::vector<uint8_t>& own, aciBuffer& buf);

struct aciCounter : aciElement {
    int32_t id = 1;  // 1 the player's cash, 2 a value that stays 0
    int32_t type = INT_COUNTER;
    int32_t x = 0, y = 0, sizeX = 0, sizeY = 0;
    int32_t maxDigits = 6;
    int32_t flags = 0;
    int32_t font = 0;
    int32_t setting1 = 30, setting2 = 2;
    const int32_t* value = nullptr;
    int32_t lastValue = -1;
    ibsObject ibs;
    std::string ibsName;
    std::string text;
    aciTownTarget* town = nullptr;

    // Its picture, its size from the cell size and its value source by id; the caller ends the program on a failure
    // of the picture with the reader's record.
    XLoadStatus prepare();
    void free_picture();
    // The value now shown by its source (0 without one).
    int32_t current() const { return value ? *value : 0; }
    void redraw();
    void flush();
    void mark_redraw() { flags |= CN_REDRAW; }
};

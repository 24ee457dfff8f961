// The interface's buttons: animated frame sequences with keys and an event, and their press and release steps.
#pragma once

#include <cstdint>
#include <string>

#include "interface/aci_list.h"
#include "media/aci_picture.h"

// aciButton kinds: each has its own list in the dispatcher.
enum : int32_t { INT_BUTTON = 0, INV_BUTTON = 1, INF_BUTTON = 2 };

// aciButton flags.
enum : int32_t {
    B_REDRAW = 1,
    B_FLUSH = 2,
    B_PRESSED = 8,     // the animation runs
    B_BACKWARD = 0x10, // ... backwards
    B_UNPRESS = 0x20,  // plays forward and back in one run
    B_LOADED = 0x40,   // the frames are in memory
};

struct aciButton : aciElement {
    int32_t id = 0;
    int32_t controlID = 0;  // a control action whose two bindings become the keys; 0 none
    int32_t x = 0, y = 0;
    int32_t type = INT_BUTTON;
    int32_t flags = 0;
    int32_t activeTime = 0;  // flushes a pressed button stays pressed; 0 none
    int32_t flushCount = 0;
    int32_t eventCode = 0, eventValue = 0;
    int32_t sizeX = 0, sizeY = 0, numFrames = 0;
    std::string framesName;
    int32_t curFrame = 0;
    bmlObject frames;
    std::string promptText;
    aciKeyList keys;

    aciButton() = default;
    aciButton(const aciButton&) = delete;
    aciButton& operator=(const aciButton&) = delete;

    void set_frames_name(const char* name) { framesName = name ? name : ""; }
    // Reads the frame set (short form) once; the caller ends the program on a failure with the reader's record.
    XLoadStatus load_frames();
    void free_frames();
    // The frames, and the keys of its control action when it has one.
    XLoadStatus prepare();
    // One step of the animation.
    void step();
    void draw() const;
    void flush();
    void mark_redraw() { flags |= B_REDRAW; }
    void mark_flush() { flags |= B_FLUSH; }
};

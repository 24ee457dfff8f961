// The animated menu-map objects of the town screens: 32 slots of relief objects read from ML3 files, played
// frame by frame into the menu map (absolute heights or gradual signed changes), with channels and links.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"

constexpr int IML_SLOTS = 32;

// Event codes of iml_object_event.
enum : int {
    IML_EV_PLAY = 1,        // a slot: play on without end
    IML_EV_PLAY_TO = 2,     // a slot, b frame: play until b is next
    IML_EV_LINK = 3,        // a slot, b slot: finish the cycle, then start b
    IML_EV_CHAIN = 4,       // a channel, b slot: the channel's running object finishes, then b; or b at once
    IML_EV_STOP = 6,        // a slot
    IML_EV_STOP_ALL = 7,    // a channel
    IML_EV_SEEK = 8,        // a slot, b frame
    IML_EV_REWIND = 24,     // a slot
};

struct IMLFrame {
    int32_t x = 0, y = 0, sx = 0, sy = 0;
    int32_t size = 0;
    int32_t signWords = 0;
    int32_t heightPackedSize = 0, planePackedSize = 0;
    std::vector<uint8_t> heights;   // rle-packed
    std::vector<uint8_t> plane;     // rle-packed terrain bytes (type x 4), only when terrain > 15
    std::vector<uint32_t> signBits; // delta objects only
    int32_t steps = 0;
    int32_t terrain = -1;
};

struct IMLObject {
    char name[17] = {};
    int32_t stored[5] = {};
    int32_t frameCount = 0;
    int32_t currentFrame = 0;
    std::vector<IMLFrame> frames;
    std::vector<int32_t> accumulator;  // 16.16 heights of the widest x highest box; empty unless a frame has steps >= 2
    std::vector<int32_t> counters;     // one step counter per frame
    int32_t absolute = 0;
    int32_t maxSx = 0, maxSy = 0;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box, inclusive
    int32_t target = -1;
    int32_t going = 0;
    int32_t fast = 0;

    // Reads an ML3 image; a bad one comes back as "ML-VOT invalid format". Notes the largest frame size.
    XLoadStatus read(XReader& in);
    // One step; 0 when the object has arrived at its target (and stops), else 1.
    int step(int redraw);
    void seek(int frame);
};

// Reads an ML3 file into `out` (a missing file or a bad image comes back as its record).
XLoadStatus iml_object_read_file(const char* file, IMLObject& out);

// Loads the file into the slot ("Wrong IML object ID" for a slot outside 0..31); channel stored, running 0,
// link -1, lock 0. A slot that holds an object frees it first. Failures are fatal.
void iml_object_load(const char* file, int slot, int channel);
// The two work buffers at the largest frame size + 2 of the loaded objects.
void iml_objects_alloc();
// Deletes every object and frees the work buffers.
void iml_objects_free();
// Every slot: channel 0, running 0, link -1, saved running 0, lock 0 (objects kept).
void iml_objects_reset();
void iml_object_event(int code, int a, int b);
// One step of every loaded running object, starting the links of those that stop; returns how many stepped.
int iml_objects_quant();
int iml_object_linked(int channel, int slot);
void iml_object_unlink(int channel);
int iml_object_hit(int slot, int x, int y, int exact);
void iml_objects_suspend();
void iml_objects_resume();
int iml_object_next_frame(int slot);
int iml_object_running(int slot);
void iml_object_lock(int slot);
void iml_object_unlock(int slot);
int iml_object_locked(int slot);

// Queries for the layer and the tests: the slot's object (or null), its channel, link and current frame
// (-1 without an object).
IMLObject* iml_object_get(int slot);
int iml_object_channel(int slot);
int iml_object_link(int slot);
int iml_object_frame(int slot);

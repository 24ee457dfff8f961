// Sprite sets (fire balls, bursts, the typing cursor) and deformation sets (screen displacement frames).
#pragma once

#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"

// Limits of the set files: larger sizes are refused as damaged.
constexpr int SPRITE_SET_MAX_SIDE = 1024;
constexpr int SPRITE_SET_MAX_FRAMES = 4096;
constexpr int DEFORM_SET_MAX_SIDE = 1024;
constexpr int DEFORM_SET_MAX_ROWS = 2048;  // rows a frame's steps may reach below (or above) its top

// A run of equal-sized 8-bit frames; byte 0 is transparent.
class SpriteSet {
public:
    int32_t frameCount = 0;
    int32_t width = 0, height = 0;
    int32_t frameSize = 0;  // width * height
    int32_t totalSize = 0;  // frameCount * frameSize
    uint8_t* data = nullptr;
    int32_t colorTable = 0;  // 0: the light blend table, n: terrain blend table n (none built: nothing drawn)

    // Reads a sprite-set file; on failure the set stays empty and the status says why.
    XLoadStatus load(const char* fileName);
    XLoadStatus loadBytes(const uint8_t* bytes, size_t size, const char* fileName);
    void free();

    // The frame at `position` centred at the screen point, drawn scale * width >> 16 pixels wide.
    void draw(int x, int y, int z, int scale, int position) const;
    // The frame at `position` unscaled with its top-left corner at the point, added through the blend table.
    void drawAdd(int left, int top, int position) const;
    // Advances the position by one frame; true (and position 0) when it wrapped.
    bool nextFrame(int& position) const;
    // The mixing table of the set (null when that table does not exist).
    const uint8_t* table() const;
};

// A run of displacement frames: each step walks from one fetched frame-buffer byte to the next.
class DeformSet {
public:
    int16_t width = 0, height = 0;
    int32_t frameCount = 0;
    int16_t* steps = nullptr;      // as read: steps in an address space baseWidth bytes wide
    int32_t* prepared = nullptr;   // the same steps in frame-buffer bytes (after prepare)
    uint8_t* capture = nullptr;    // width * height bytes
    int32_t frameSize = 0;         // width * height
    int32_t totalSize = 0;         // frameCount * frameSize
    int32_t baseWidth = 0;
    int32_t kept = 0;              // the fifth header value
    int32_t maxRow = 0;            // the lowest row (from the frame's top) any frame's walk reaches
    int32_t preparedStride = 0;    // the row stride the prepared steps are for (0: not prepared)
    int64_t reachLow = 0;          // the lowest and highest offsets from the start that the prepared walks reach
    int64_t reachHigh = 0;

    XLoadStatus load(const char* fileName);
    XLoadStatus loadBytes(const uint8_t* bytes, size_t size, const char* fileName);
    void free();

    // Converts the steps to the frame buffer's current row stride.
    void prepare();
    // True when the position is at or past the last frame.
    bool isDone(int position) const { return position >= totalSize - frameSize; }
    // Bends the picture around the screen point with the frame at `position` (mode 1 opaque, 0 over water
    // only) and advances the position; returns the frame size.
    int draw(int x, int y, int& position, int mode);
};

// The interface's typewriter text: lines drawn whole while their running length stays within twice the
// typed length, the first line past it cut and followed by the typing cursor (fire-ball set 2).
void drawTypedText(int lineCount, const int* xs, const int* ys, int font, const char* const* texts, int typedLength,
                   int colour, int spacing, const int* colours);

// What drawTypedText draws: per line the number of characters (-1: not drawn) and the colour; the line that
// carries the cursor (-1: none).
struct TypedTextPlan {
    std::vector<int> lengths;
    std::vector<int> colours;
    int cursorLine = -1;
};
TypedTextPlan planTypedText(int lineCount, const char* const* texts, int typedLength, int colour,
                            const int* colours);

// The typing cursor's own frame position.
extern int typedTextCursorPosition;

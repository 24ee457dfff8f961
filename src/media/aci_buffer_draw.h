// The interface's byte-buffer drawing: lines, flood fill, the hexagon cell mask, colour replacement, sprite
// copies, span pictures and frames. Every routine keeps its writes inside its buffer (or the screen's frame).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A byte buffer of `height` rows, `pitch` bytes apart; its width is `width`, or the pitch when `width` is 0.
struct aciBuffer {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    int height = 0;
    int width = 0;
    int columns() const { return width > 0 && width < pitch ? width : pitch; }
    bool inside(int x, int y) const { return pixels && x >= 0 && y >= 0 && x < columns() && y < height; }
    void put(int x, int y, int colour) const {
        if (inside(x, y))
            pixels[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(colour);
    }
    uint8_t get(int x, int y) const {
        return inside(x, y) ? pixels[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x)] : 0;
    }
};

// An ordinary (8-connected) Bresenham line from (x0, y0) to (x1, y1), both ends drawn.
void aciLine(int x0, int y0, int x1, int y1, int colour, const aciBuffer& buf);
// A 4-connected line: before each diagonal step the pixel one step along x is set too, so no diagonal gap remains.
void aciLine4(int x0, int y0, int x1, int y1, int colour, const aciBuffer& buf);

// Sets (x, y) to `newColour`, then sweeps the buffer row by row giving `newColour` to every pixel of `oldColour`
// with a 4-neighbour of `newColour`, until a sweep changes nothing. A start outside the buffer does nothing.
void aciFloodFill(int x, int y, int oldColour, int newColour, int width, int height, uint8_t* buffer);

// The hexagon mask of a matrix cell of size a: (a + 1) x (a + 1) bytes, 0 outside a pointed-top hexagon, 1 on its
// outline and 2 inside. Sizes outside 1..1024 give an empty mask.
std::vector<uint8_t> aciMakeHexMask(int a);

// Every byte equal to `oldColour` becomes `newColour`.
void aciRecolour(int oldColour, int newColour, int width, int height, uint8_t* buffer);

// Copies a width x height source into the buffer at (x, y), skipping source bytes 0.
void aciPutSprite(int x, int y, int width, int height, const uint8_t* source, const aciBuffer& buf);
// The same, copying a source byte only when it is nonzero and greater than the byte below it.
void aciPutSpriteAbove(int x, int y, int width, int height, const uint8_t* source, const aciBuffer& buf);

// Copies a span picture (int32 length n, then per span int32 dx, int32 dy, n bytes and the next length; 0 ends
// it) into the screen's frame at (x, y). The walk stops at the end of the `size` bytes; spans are cut to the frame.
void aciPutSpans(int x, int y, const uint8_t* picture, size_t size);

// The border rectangle in `border` and, when `filled` and the width is at least 3, the inside rows in `fill`.
void aciFrame(int x, int y, int width, int height, int fill, int border, int filled, const aciBuffer& buf);

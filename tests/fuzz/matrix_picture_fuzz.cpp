// Fuzz target: a matrix picture read into an element of a fixed size; a picture is taken only at that size, and
// a failed read leaves the buffer as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "menus/iscreen_records.h"
#include "interface/iscreen_town.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    iScrBitmapElement e;
    e.picSizeX = 7;
    e.picSizeY = 5;
    e.nullLevel = 40;
    e.alloc();
    e.pixels.assign(35, 1);
    const XLoadStatus s = iscreen_read_matrix_picture(data, size, "mt00.bmp", e);
    if (e.pixels.size() != 35)
        std::abort();
    if (!s.ok())
        for (uint8_t v : e.pixels)
            if (v != 1)
                std::abort();
    return 0;
}

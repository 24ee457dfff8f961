// The crater pictures that the terrain marks stamp into the map ("resource/bml/mole.bml").
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"

// File: int16 width, int16 height, int16 frame count, then the frames, width x height bytes each, row by row.
struct MoleImageSet {
    int16_t width = 0;
    int16_t height = 0;
    int16_t frames = 0;
    std::vector<uint8_t> pixels;  // frames x width x height bytes

    // Frame i (0 <= i < frames).
    const uint8_t* frame(int i) const { return pixels.data() + static_cast<size_t>(i) * width * height; }
};

extern MoleImageSet MoleImages;

// Reads a crater picture file image. Negative sizes or counts, or frames that do not fit in the image, are
// refused with "Bad mole image file" and leave `out` unchanged.
XLoadStatus moleImagesRead(const uint8_t* data, size_t size, MoleImageSet& out);
// Loads the file into MoleImages; a file that cannot be read fails with the stream's "CREATE/OPEN FAILURE".
XLoadStatus moleImagesLoad(const char* fileName);

// Fuzz target of the shared ML3 reader: an image read with the world's plane threshold and with the menus', and
// every frame of one that loads checked against the bounds the reader promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "terrain/ml3_file.h"
#include "terrain/rle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const int32_t planeAbove : {7, 15}) {
        Ml3Image image;
        XReader in(data, size);
        if (!ml3Read(in, planeAbove, image).ok()) {
            if (!image.frames.empty()) std::abort();
            continue;
        }
        for (const Ml3Frame& f : image.frames) {
            if (f.width < 1 || f.width > ML3_MAX_FRAME_WIDTH || f.height < 1 || f.height > ML3_MAX_FRAME_HEIGHT ||
                int64_t(image.maxWidth) * image.maxHeight > ML3_MAX_BOX_CELLS || f.steps > ML3_MAX_STEPS)
                std::abort();
            // Every kept picture unpacks to exactly its frame.
            std::vector<uint8_t> out(static_cast<size_t>(f.size));
            if (rleDecode(out.data(), f.size, f.heights.data(), static_cast<int>(f.heights.size())) != RLE_OK)
                std::abort();
            if (f.terrain > planeAbove &&
                rleDecode(out.data(), f.size, f.plane.data(), static_cast<int>(f.plane.size())) != RLE_OK)
                std::abort();
        }
    }
    return 0;
}

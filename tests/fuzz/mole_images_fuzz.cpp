// Fuzz target: a crater picture file read; every frame lies within the pixels read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "terrain/mole_images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    MoleImageSet set;
    if (!moleImagesRead(data, size, set).ok())
        return 0;
    const size_t frameBytes = static_cast<size_t>(set.width) * set.height;
    if (set.width < 0 || set.height < 0 || set.frames < 0 || set.pixels.size() != frameBytes * set.frames ||
        set.pixels.size() + 6 > size)
        std::abort();
    unsigned sum = 0;
    for (int i = 0; i < set.frames; ++i)
        for (size_t b = 0; b < frameBytes; ++b)
            sum += set.frame(i)[b];
    return static_cast<int>(sum & 0);
}

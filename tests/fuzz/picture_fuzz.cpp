// Fuzz target: a picture file read, then drawn into a small frame the way the picture screen does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fixtures/memory_frame.h"
#include "game/flow/picture_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    PictureImage picture;
    if (!pictureRead(data, size, picture).ok())
        return 0;
    // An accepted file is exactly a 4-byte header and one byte per pixel: a 3 by 2 picture takes
    // 10 bytes.
    if (picture.width > PICTURE_MAX_WIDTH || picture.height > PICTURE_MAX_HEIGHT ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height ||
        size != 4 + picture.pixels.size())
        std::abort();
    fixtures::MemoryFrame frame(64, 48, 0);
    xgrScreen.putspr(0, 0, picture.width, picture.height, picture.pixels.data(), XGR_BLACK_FON);
    // The raw row copy does no clipping, so both extents are cut to the frame: a 100 by 20 picture
    // copies 20 rows of 64 bytes.
    const int rows = std::min(picture.height, frame.height());
    const int columns = std::min(picture.width, frame.width());
    // The source steps by the picture's full width, even when fewer columns are copied.
    for (int y = 0; y < rows; ++y)
        std::memcpy(xgrScreen.line(y), picture.pixels.data() + static_cast<size_t>(y) * picture.width,
                    static_cast<size_t>(columns));
    return 0;
}

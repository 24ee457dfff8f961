// Fuzz target of a menu picture element's files: the first byte picks the element's flags (bit 0: a flat picture,
// bit 1: a hidden background), the next two its size for the border shape (0 to 63 each), the rest is the file,
// read as the element's picture (its size, then its pixels) and as its border shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fixtures/tempdir.h"
#include "menus/iscreen_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > (1u << 16))
        return 0;
    static fixtures::TempDir dir;
    static fixtures::ScopedChdir here{dir.path()};
    fixtures::writeFile("pic.bmp", std::vector<uint8_t>(data + 3, data + size));
    iScrBitmapElement e;
    e.name = "pic";
    e.add_file("pic.bmp");
    e.shapeFile = "pic.bmp";
    if (data[0] & 1)
        e.flags |= ISCR_EL_PICTURE;
    if (data[0] & 2)
        e.flags |= ISCR_EL_HIDDEN_FON;
    e.sizeX = data[1] & 63;
    e.sizeY = data[2] & 63;
    const int16_t shapeX = e.sizeX, shapeY = e.sizeY;
    if (e.load_shape().ok()) {
        if (e.shapeSizeX != shapeX || e.shapeSizeY != shapeY ||
            e.shape.size() != static_cast<size_t>(shapeX) * static_cast<size_t>(shapeY))
            std::abort();
    }
    if (e.read_size().ok() && (e.sizeX < 0 || e.sizeY < 0))
        std::abort();
    if (e.load().ok() && (e.flags & ISCR_EL_LOADED) &&
        e.pixels.size() != static_cast<size_t>(e.picSizeX) * static_cast<size_t>(e.picSizeY))
        std::abort();
    return 0;
}

// Fuzz target: an interface raw BMP picture read through bmlObject and drawn at the edges of a small frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fixtures/memory_frame.h"
#include "fixtures/tempdir.h"
#include "media/aci_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    aciPictureHeader h;
    std::vector<uint8_t> pixels;
    if (aciReadPicture(data, size, aciPictureForm::Bmp, "fuzz.bmp", h, pixels) &&
        pixels.size() != static_cast<size_t>(h.width) * static_cast<size_t>(h.height))
        std::abort();
    fixtures::TempFile file(data, size);
    if (!file.ok())
        return 0;
    bmlObject b;
    if (!b.load(file.path().c_str(), 1))
        return 0;
    if (b.SizeZ != 1 || b.frames.size() != b.frameSize())
        std::abort();
    fixtures::MemoryFrame frame(16, 16);
    b.draw_at(-3, -3);
    b.draw_at(12, 12);
    return 0;
}

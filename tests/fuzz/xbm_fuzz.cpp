// Fuzz target: an XBM span picture read through ibsObject and its spans drawn into a small frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fixtures/memory_frame.h"
#include "media/aci_buffer_draw.h"
#include "media/aci_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    fixtures::MemoryFrame frame(40, 30);
    ibsObject x;
    if (x.read(data, size, "fuzz.xbm")) {
        if (x.dataSize != static_cast<int32_t>(x.data.size()))
            std::abort();
        if (!x.data.empty() && !aciSpansFit(x.data.data(), x.data.size(), x.SizeX, x.SizeY))
            std::abort();
        x.redraw();
        x.PosX = -5;
        x.PosY = 25;
        x.redraw();
    }
    // The span walk alone, on the raw bytes.
    aciPutSpans(3, 3, data, size);
    return 0;
}

// Fuzz target of the C3D model readers: the first byte picks the reader, the rest is the file image.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "lib/zurur/xbuffer.h"
#include "terrain/c3d_model.h"
#include "terrain/heap.h"
#include "terrain/object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    std::vector<uint8_t> image(data + 1, data + size);
    XBuffer file(image.data(), static_cast<unsigned>(image.size()));
    switch (data[0] % 4) {
    case 0: {
        Object o;
        o.read_m3d(file);
        o.free_models();
        break;
    }
    case 1: {
        Object o;
        o.read_a3d(file);
        o.free_models();
        break;
    }
    default: {
        Model m;
        m.init();
        if (m.read(file, data[0] % 4 == 3) && (file.tell() < 0 || file.tell() > static_cast<int>(image.size())))
            std::abort();
        m.free();
        break;
    }
    }
    // A reader never leaves a block in the load heap.
    if (loadMemHeap.size != 0)
        std::abort();
    return 0;
}

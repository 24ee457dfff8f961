// Fuzz target: a BML frame set read in the full and the short form through bmlObject, then every frame drawn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fixtures/memory_frame.h"
#include "fixtures/tempdir.h"
#include "media/aci_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    fixtures::TempFile file(data, size);
    if (!file.ok())
        return 0;
    fixtures::MemoryFrame frame(32, 24);
    for (int32_t flags : {int32_t(0), int32_t(BML_NO_OFFSET)}) {
        bmlObject b;
        b.flags = flags;
        if (!b.load(file.path().c_str()))
            continue;
        if (b.frames.size() != b.frameSize() * static_cast<size_t>(b.SizeZ))
            std::abort();
        for (int n = -1; n <= b.SizeZ && n < 8; ++n)
            b.draw(n);
        b.recolour(1, 2);
        std::vector<uint8_t> room(b.frames.size());
        b.flags &= ~BML_NO_OFFSET;
        (void)b.load_into(room.data(), room.size());
    }
    return 0;
}

// Fuzz target: a shutter picture sized, resolved, loaded, stepped and drawn at the edges of a small frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fixtures/memory_frame.h"
#include "fixtures/tempdir.h"
#include "interface/aci_shutter.h"

// Loads the input as a shutter picture through a temporary file, steps it until quant reports the
// end, and aborts if it rests anywhere but its target.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    fixtures::TempFile file(data, size);
    if (!file.ok())
        return 0;
    aciShutter s;
    s.fname = file.path();
    s.pointX[0] = -1001;
    s.pointY[0] = -1002;
    s.pointX[1] = -1003;
    s.pointY[1] = -1003;
    s.dx = 7;
    s.dy = 5;
    if (!s.resolve_points())
        return 0;
    if (!s.load())
        return 0;
    if (s.pixels.size() != static_cast<size_t>(s.sizeX) * static_cast<size_t>(s.sizeY))
        std::abort();
    fixtures::MemoryFrame frame(16, 16);
    s.set_dir(0);
    // The cap ends a run that never finishes, and the check below then aborts if the shutter is
    // still short of its target.
    for (int i = 0; i < 100000 && !s.quant(); ++i)
        if (i % 64 == 0)
            s.redraw();
    if (s.x != s.targetX || s.y != s.targetY)
        std::abort();
    s.redraw();
    return 0;
}

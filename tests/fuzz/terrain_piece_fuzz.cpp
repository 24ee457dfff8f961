// Fuzz target: a terrain piece read and put into the menu map.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "media/aci_picture.h"
#include "menus/imap_draw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    aciTerrainPiece p;
    if (!aciReadTerrainPiece(data, size, "fuzz.dat", p))
        return 0;
    const size_t plane = static_cast<size_t>(p.width) * static_cast<size_t>(p.height);
    // An accepted piece holds exactly width * height bytes for each plane: 4 by 3 with 2 planes
    // must give 24.
    if (p.data.size() != plane * static_cast<size_t>(p.planes))
        std::abort();
    // A piece of zero area may return null planes, so the pointers are checked only when there are
    // bytes behind them.
    for (int n = 0; n < p.planes && n < 4; ++n)
        if (plane && !p.plane(n))
            std::abort();
    aciPutTerrainPiece(p);
    return 0;
}

// Fuzz target: a map piece's frame data read, cut to the menu map, and its layers checked against its rectangle.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "interface/aci_ml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    aciML_ItemData piece;
    piece.level = size ? data[0] : 128;
    if (!piece.read(data, size))
        return 0;
    const size_t area = static_cast<size_t>(piece.sx) * static_cast<size_t>(piece.sy);
    if (piece.sx < 0 || piece.sy < 0 || piece.closed.size() != area * 2 || piece.open.size() != area * 2)
        std::abort();
    if (area && (piece.x < 0 || piece.y < 0 || piece.x + piece.sx > 2048))
        std::abort();
    return 0;
}

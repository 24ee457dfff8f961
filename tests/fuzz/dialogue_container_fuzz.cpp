// Fuzz target of the dialogue container: the input is the container's content; a load either fails with a status
// or gives the nine rooms with grids that match their sizes.
#include <cstddef>
#include <cstdint>

#include "universe/diagen_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18))
        return 0;
    DiagenDispatcher d;
    if (d.init(reinterpret_cast<const char*>(data), size).ok()) {
        if (d.rooms.size() != 9 || !d.inventory)
            __builtin_trap();
        for (const auto& r : d.rooms)
            if (r->grid.size() != static_cast<size_t>(r->width) * static_cast<size_t>(r->height) ||
                r->state.size() != r->grid.size())
                __builtin_trap();
    }
    return 0;
}

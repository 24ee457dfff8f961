// Fuzz target of the saved game's head as the slot lists read it: arbitrary bytes give a head whose name and info
// line have the lengths of its header word, or a refusal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "menus/aci_slot_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    aciSlotHeader h;
    const XLoadStatus s = aciReadSlotHeader(data, size, h);
    if (s.ok()) {
        if (h.name.size() > static_cast<size_t>(h.name_length()) || h.info.size() > static_cast<size_t>(h.info_length()))
            std::abort();
        if (size < 4 + static_cast<size_t>(h.name_length() + h.info_length())) std::abort();
    } else if (!s.message) {
        std::abort();
    }
    return 0;
}

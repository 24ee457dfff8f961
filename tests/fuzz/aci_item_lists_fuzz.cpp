// Fuzz target of the interface's six saved record lists: a form that loads is written again and must give the
// same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "interface/aci_universe_items.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XReader in(data, size);
    if (aciLoadActIntLists(in).ok()) {
        std::vector<uint8_t> again;
        aciSaveActIntLists(again);
        if (again.size() != in.tell() || !std::equal(again.begin(), again.end(), data))
            __builtin_trap();
    }
    for (ektActInt** l : {&aciShopItems, &aciShopCars, &aciGamerItems, &aciGamerCar, &aciPendingItems, &aciOfferItems})
        aciFreeActIntList(*l);
    return 0;
}

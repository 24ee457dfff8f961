// The saved form of one interface record of the universe: seven little-endian int32.
#include "universe/ekt_items.h"

// load tests this version for old item records; save writes the same seven words whatever it
// holds.
int ektActIntVersion = 14;

namespace {
void putS32(std::vector<uint8_t>& out, int32_t v) {
    // The shifts work on the unsigned form, so -2 goes out as FE FF FF FF on any host.
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; i++)
        out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}
}  // namespace

void ektActInt::save(std::vector<uint8_t>& out) const {
    for (int32_t v : {ui[0], ui[1], code, price, sellPrice, param1, param2})
        putS32(out, v);
}

void ektActInt::load(XReader& in, int itemFlag) {
    ui[0] = in.s32();
    ui[1] = in.s32();
    code = in.s32();
    price = in.s32();
    sellPrice = in.s32();
    const int32_t a = in.s32();
    const int32_t b = in.s32();
    param1 = a;
    param2 = b;
    // For item records up to version 2 the two last words of a kind 3 item are taken in the
    // opposite order.
    if (itemFlag && ektActIntVersion <= 2) {
        const int type = ektItemTypeByCode(code);
        if (type >= 0 && type < ItemTypeCount && ItemTypeTable && ItemTypeTable[type] && ItemTypeTable[type]->kind == 3) {
            param1 = b;
            param2 = a;
        }
    }
}

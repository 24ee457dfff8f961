// Fuzz target: an item event from a peer (the first byte picks the code and the identity's class, the rest is the
// body) applied to a small items dispatcher, twice, so that known items are updated and deleted as well.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/item_prototypes.h"
#include "fixtures/world_builder.h"
#include "lib/zurur/xreader.h"
#include "universe/ekt_items.h"
#include "world/items_dispatcher.h"
#include "world/items_net.h"

namespace {

void setUp() {
    static bool done = false;
    if (done) return;
    done = true;
    static fixtures::WorldBuilder map(6);
    map.fill(40);
    static std::vector<ektItemType> types(4);
    static std::vector<ektItemType*> ptrs;
    for (size_t i = 0; i < types.size(); ++i) {
        types[i].name = "T" + std::to_string(i);
        types[i].code = 'a' + static_cast<int>(i);
        types[i].altCode = 'a';
        ptrs.push_back(&types[i]);
    }
    ItemTypeTable = ptrs.data();
    ItemTypeCount = static_cast<int>(ptrs.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    setUp();
    fixtures::makeItemPrototypes({0, 2}, 4);
    static const int codes[] = {2, 4, 8, 8};
    const int code = codes[data[0] & 3];
    const bool byStuff = (data[0] & 4) != 0;
    const int32_t id = byStuff ? 0x04010001 : 0x040B0001;
    for (int pass = 0; pass < 2; ++pass) {
        XReader in(data + 1, size - 1);
        item_net_receive(pass ? code : 8, id, byStuff, in, 1000, 40);
    }
    itemsDispatcher.free();
    return 0;
}

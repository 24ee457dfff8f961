// Fuzz target of the device list "device.lst": the input is the file's text, read against a universe of eight
// item types ("Type0" .. "Type7") and a model list of one model ("m0").
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "terrain/model_catalogue.h"
#include "terrain/parser.h"
#include "universe/ekt_items.h"
#include "world/items_dispatcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    static std::vector<ektItemType> types(8);
    static std::vector<ektItemType*> pointers;
    if (pointers.empty())
        for (size_t i = 0; i < types.size(); ++i) {
            types[i].name = "Type" + std::to_string(i);
            types[i].code = static_cast<int>(i) + 1;
            pointers.push_back(&types[i]);
        }
    ItemTypeTable = pointers.data();
    ItemTypeCount = static_cast<int>(pointers.size());
    static char name[] = "m0";
    static char* names[1] = {name};
    static Object models[1];
    modelList.names = names;
    modelList.models = models;
    modelList.count = 1;

    Parser p(data, static_cast<int>(size), nullptr);
    const XLoadStatus s = itemsDispatcher.read_devices(p);
    // Every line read stands in both tables; no type points at another type's line.
    if (itemsDispatcher.deviceCount > DEVICE_TYPE_MAX) __builtin_trap();
    const size_t n = itemsDispatcher.prototypeByType.size();
    if (n != 0 && n != types.size()) __builtin_trap();
    for (size_t t = 0; t < itemsDispatcher.prototypeByType.size(); ++t) {
        const StuffObject* proto = itemsDispatcher.prototypeByType[t];
        if (proto && (proto->itemType != static_cast<int>(t) || proto->model != 0)) __builtin_trap();
    }
    if (s.ok() && static_cast<int32_t>(itemsDispatcher.prototypes.size()) != itemsDispatcher.deviceCount)
        __builtin_trap();
    itemsDispatcher.free();
    modelList.count = 0;
    modelList.names = nullptr;
    modelList.models = nullptr;
    ItemTypeTable = nullptr;
    ItemTypeCount = 0;
    return 0;
}

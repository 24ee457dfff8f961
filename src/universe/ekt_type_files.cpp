// Readers of item.prm and car.prm: the item type and car type tables.
#include <vector>

#include "universe/ekt_items.h"
#include "terrain/prmfile.h"
#include "universe/universe_files.h"

namespace {

// The cast keeps bytes above 127 positive where char is signed. An empty token gives 0, its
// terminator.
int firstChar(const char* token) { return static_cast<unsigned char>(token[0]); }

template <class T> void freeAll(std::vector<T*>& v) {
    for (T* t : v)
        delete t;
}

}  // namespace

// The fields are positional, so the order of these reads is the file format and must not change.
XLoadStatus ektItemType::load(PrmFile& file) {
    name = file.take();
    kind = file.take_int();
    altCode = firstChar(file.take());
    code = firstChar(file.take());
    sizeClass = file.take_int();
    stock = file.take_int();
    param1 = file.take_int();
    param2 = file.take_int();
    gained = 0;
    // The size class picks one of the four cargo capacities of a car.
    if (file.cut || sizeClass < 0 || sizeClass > 3)
        return file.wrong_file();
    return XLoadStatus::success();
}

// Reads in file order too. The three fields zeroed at the end are not in the file, so loading a
// table resets them.
XLoadStatus ektMechosType::load(PrmFile& file) {
    name = file.take();
    mclass = file.take_int();
    price = file.take_int();
    sellPrice = file.take_int();
    for (int& c : capacity)
        c = file.take_int();
    for (int& p : params)
        p = file.take_int();
    variant = owned = kills = 0;
    return file.cut ? file.wrong_file() : XLoadStatus::success();
}

XLoadStatus ektReadItemTypes(PrmFile& file) {
    if (!file.header_ok())
        return file.wrong_file();
    int n = file.take_int();
    // The universe names item types up to index 52 by number.
    if (file.cut || n < ektMinItemTypes)
        return file.wrong_file();
    // The new types gather here first, so a failed read leaves the current table untouched.
    std::vector<ektItemType*> types;
    for (int i = 0; i < n; ++i) {
        auto* t = new ektItemType;
        // Stored before loading, so that freeAll also releases the entry whose load fails.
        types.push_back(t);
        XLoadStatus s = t->load(file);
        if (!s) {
            freeAll(types);
            return s;
        }
    }
    // The old table goes only now, when every new entry has loaded; pointers to old item types
    // become invalid here.
    ektFreeItemTypes();
    ItemTypeTable = new ektItemType*[types.size()];
    for (size_t i = 0; i < types.size(); ++i)
        ItemTypeTable[i] = types[i];
    ItemTypeCount = n;
    return XLoadStatus::success();
}

XLoadStatus ektReadMechosTypes(PrmFile& file) {
    if (!file.header_ok())
        return file.wrong_file();
    int groups[3];
    // Three int counts can add up to more than an int holds, so the sum is 64-bit and is limited
    // before it is narrowed below.
    long long total = 0;
    for (int& g : groups) {
        g = file.take_int();
        if (g < 0)
            return file.wrong_file();
        total += g;
    }
    // The universe names car types up to index 23 by number.
    if (file.cut || total < ektMinMechosTypes || total > (1 << 24))
        return file.wrong_file();
    std::vector<ektMechosType*> types;
    for (long long i = 0; i < total; ++i) {
        auto* t = new ektMechosType;
        types.push_back(t);
        XLoadStatus s = t->load(file);
        if (!s) {
            freeAll(types);
            return s;
        }
    }
    // As with the item types, the old table is replaced only after the last entry has loaded; the
    // group counts are set together with it.
    ektFreeMechosTypes();
    MechosTypeTable = new ektMechosType*[types.size()];
    for (size_t i = 0; i < types.size(); ++i)
        MechosTypeTable[i] = types[i];
    MechosTypeCount = static_cast<int>(total);
    for (int g = 0; g < 3; ++g)
        MechosGroupCount[g] = groups[g];
    return XLoadStatus::success();
}

// Readers of tovrels.prm and price.prm, and the order in which a new or loaded universe reads its files.
#include "universe/universe_files.h"

#include "universe/universe_state.h"

XLoadStatus ektReadTovrelCount(PrmFile& file) {
    if (!file.header_ok())
        return file.wrong_file();
    int n = file.take_int();
    if (file.cut)
        return file.wrong_file();
    // The Gamer is one of the tovrels.
    if (n < 1)
        return XLoadStatus::failure("Wrong Value in Parameter File", "tovrels");
    TovrelCount = n;
    // After the count the file may name item types: the Gamer of a new game carries one item of each from the
    // start. A file with the count alone starts the Gamer with an empty cargo.
    GamerStartItemCount = 0;
    while (const char* token = file.next()) {
        const int type = ektItemTypeByName(token);
        if (type < 0 || GamerStartItemCount >= ektMaxStartItems)
            return XLoadStatus::failure("Wrong Value in Parameter File", "tovrels");
        GamerStartItems[GamerStartItemCount++] = type;
    }
    return XLoadStatus::success();
}

XLoadStatus ektReadPrices(PrmFile& file) {
    if (!file.header_ok())
        return file.wrong_file();
    bool haveTown = false;
    ektShop* shop = nullptr;
    while (const char* token = file.next()) {
        int type = ektItemTypeByName(token);
        if (type >= 0) {
            if (!haveTown)
                return XLoadStatus::failure("Wrong Parameter File", "None Town Name");
            int price = file.take_int();
            int sell = file.take_int();
            if (file.cut)
                return file.wrong_file();
            // A town without a shop (a spot of a world without escaves) has no prices to set.
            if (shop && type < shop->typeCount) {
                shop->priceRow()[type] = price;
                shop->sellRow()[type] = sell;
            }
            continue;
        }
        ektTown* town = ektFindByName(EscaveList, token);
        if (!town)
            town = ektFindByName(SpotList, token);
        if (!town)
            return XLoadStatus::failure("Wrong Parameter File", "Bad ITEM or Town NAME");
        haveTown = true;
        shop = town->shop;
    }
    return XLoadStatus::success();
}

XLoadStatus ektOpenParameterFile(PrmFile& file, const char* fileName) {
    XLoadStatus s = file.load(fileName);
    if (!s)
        return s;
    return file.header_ok() ? XLoadStatus::success() : file.wrong_file();
}

XLoadStatus ektReadFile(const char* fileName, XLoadStatus (*reader)(PrmFile&)) {
    PrmFile file;
    XLoadStatus s = file.load(fileName);
    if (!s)
        return s;
    return reader(file);
}

XLoadStatus ektReadNewUniverse(const ektNewUniverseSteps& steps) {
    struct {
        const char* name;
        XLoadStatus (*reader)(PrmFile&);
    } const first[] = {
        {"item.prm", ektReadItemTypes}, {"worlds.prm", ektReadWorlds},     {"escaves.prm", ektReadEscaves},
        {"spots.prm", ektReadSpots},    {"passages.prm", ektReadPassages}, {"car.prm", ektReadMechosTypes},
        {"tabutask.prm", ektReadTasks},
    };
    for (const auto& f : first)
        if (XLoadStatus s = ektReadFile(f.name, f.reader); !s)
            return s;
    if (XLoadStatus s = ektBuildWorldArrays(); !s)
        return s;
    if (steps.afterWorldArrays)
        steps.afterWorldArrays();
    if (XLoadStatus s = ektReadFile("bunches.prm", ektReadBunches); !s)
        return s;
    if (XLoadStatus s = ektReadFile("tovrels.prm", ektReadTovrelCount); !s)
        return s;
    if (steps.afterTovrelCount)
        steps.afterTovrelCount();
    return ektReadFile("price.prm", ektReadPrices);
}

void ektReadNewUniverseOrAbort(const ektNewUniverseSteps& steps) { xtAbortOnFailure(ektReadNewUniverse(steps)); }

XLoadStatus ektReadTypesAgain() {
    if (XLoadStatus s = ektReadFile("item.prm", ektReadItemTypes); !s)
        return s;
    return ektReadFile("car.prm", ektReadMechosTypes);
}

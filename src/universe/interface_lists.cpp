// The interface's lists of universe records, their release and their block of the saved game.
#include "universe/interface_lists.h"

#include <utility>

ektActInt* aciShopItems = nullptr;
ektActInt* aciShopCars = nullptr;
ektActInt* aciGamerItems = nullptr;
ektActInt* aciGamerCar = nullptr;
ektActInt* aciPendingItems = nullptr;
ektActInt* aciOfferItems = nullptr;

int ektUnresolvedTreasure = 0;
int aciActivatedLetterX = 0, aciActivatedLetterY = 0, aciActivatedLetterNoted = 0;

void (*ektRecordReleased)(const void* record) = nullptr;

void ektFreeActIntList(ektActInt*& head) {
    // Whatever above still points at these records lets go of them first.
    if (ektRecordReleased)
        for (const ektActInt* r = head; r; r = ektNext(r))
            ektRecordReleased(r);
    ektFreeList(head);
}

namespace {

// Bytes of one saved record.
constexpr size_t actIntBytes = 28;

// The lists in the block's order, with the item flag their records are read with.
struct SavedList {
    ektActInt** list;
    int itemFlag;
};
const SavedList savedLists[] = {{&aciShopItems, 1},    {&aciShopCars, 0},     {&aciGamerItems, 1},
                                {&aciGamerCar, 0},     {&aciPendingItems, 1}, {&aciOfferItems, 1}};
constexpr int listCount = static_cast<int>(sizeof savedLists / sizeof savedLists[0]);
constexpr int gamerItemsIndex = 2;

// The lists read, in the block's order, waiting for the whole save.
ektActInt* readLists[listCount] = {};
bool listsRead = false;

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

void ektWriteInterfaceLists(std::vector<uint8_t>& out) {
    for (const SavedList& l : savedLists) {
        put32(out, static_cast<uint32_t>(ektListCount(*l.list)));
        for (const ektActInt* r = *l.list; r; r = ektNext(r))
            r->save(out);
    }
}

XLoadStatus ektReadInterfaceLists(XReader& in) {
    ektDiscardInterfaceLists();
    for (int k = 0; k < listCount; ++k) {
        const uint32_t n = in.count32(UINT32_MAX >> 1, actIntBytes);
        for (uint32_t i = 0; i < n; ++i) {
            auto* r = new ektActInt;
            r->load(in, savedLists[k].itemFlag);
            ektLink(readLists[k], r);
        }
    }
    if (in.failed()) {
        ektDiscardInterfaceLists();
        return XLoadStatus::failure("Bad save file...", "interface lists");
    }
    listsRead = true;
    return XLoadStatus::success();
}

bool ektInterfaceListsRead() { return listsRead; }

ektActInt*& ektReadGamerItems() { return readLists[gamerItemsIndex]; }

void ektCommitInterfaceLists() {
    for (int k = 0; k < listCount; ++k) {
        ektFreeActIntList(*savedLists[k].list);
        *savedLists[k].list = std::exchange(readLists[k], nullptr);
    }
    listsRead = false;
}

void ektDiscardInterfaceLists() {
    for (ektActInt*& l : readLists)
        ektFreeActIntList(l);
    listsRead = false;
}

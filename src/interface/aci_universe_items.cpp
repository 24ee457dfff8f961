// The saved form of the interface's six lists of universe records.
#include "interface/aci_universe_items.h"

namespace {
// Saves and loads linked lists of item records, one list at a time or all six by walking one table
// in both directions. Each list is stored as a count with its lowest byte first, then the records
// from head to tail. Loading appends to whatever the head already holds, so lists that must match
// the saved data have to be emptied first.
constexpr size_t recordBytes = 7 * 4;

struct SavedList {
    ektActInt** head;
    int flag;
};

// Row order is the order of the saved bytes, so moving a row changes how existing data is read.
const SavedList savedLists[6] = {
    {&aciShopItems, 1}, {&aciShopCars, 0},     {&aciGamerItems, 1},
    {&aciGamerCar, 0},  {&aciPendingItems, 1}, {&aciOfferItems, 1},
};
}  // namespace

void aciSaveActIntList(std::vector<uint8_t>& out, const ektActInt* head) {
    uint32_t count = 0;
    for (const ektActInt* r = head; r; r = static_cast<const ektActInt*>(r->next))
        count++;
    for (int i = 0; i < 4; i++)
        out.push_back(static_cast<uint8_t>(count >> (8 * i)));
    for (const ektActInt* r = head; r; r = static_cast<const ektActInt*>(r->next))
        r->save(out);
}

XLoadStatus aciLoadActIntList(XReader& in, ektActInt*& head, int flag) {
    // The record size is 28 bytes, so a count of 3 needs 84 more bytes of data.
    const uint32_t count = in.count32(aciMaxActIntRecords, recordBytes);
    if (in.failed())
        return XLoadStatus::failure("Bad item list");
    for (uint32_t i = 0; i < count; i++) {
        auto* r = new ektActInt;
        r->load(in, flag);
        ektLink(head, r);
    }
    return XLoadStatus::success();
}

void aciFreeActIntList(ektActInt*& head) {
    ektFreeActIntList(head);
}

void aciSaveActIntLists(std::vector<uint8_t>& out) {
    for (const SavedList& l : savedLists)
        aciSaveActIntList(out, *l.head);
}

XLoadStatus aciLoadActIntLists(XReader& in) {
    for (const SavedList& l : savedLists) {
        XLoadStatus s = aciLoadActIntList(in, *l.head, l.flag);
        // Lists read before the failing one keep their new records.
        if (!s.ok())
            return s;
    }
    return XLoadStatus::success();
}

void aciItemRecordCell(void* record, int column, int row) {
    if (auto* r = static_cast<ektActInt*>(record)) {
        r->ui[0] = column;
        r->ui[1] = row;
    }
}

void aciItemRecordCode(void* record, int code) {
    if (auto* r = static_cast<ektActInt*>(record))
        r->code = code;
}

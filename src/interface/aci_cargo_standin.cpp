// Stand-in: the cargo matrix as a list of items at cells of an 8 by 8 grid, one cell each.
#include "interface/aci_cargo_standin.h"

#include <vector>

#include "world/items_dispatcher.h"

// Keeps the cargo as a flat list of entries, each with an item code, a cell and an optional link
// to a game item. Placing adds an unlinked entry, a later re-init call ties a game item to the
// first unlinked entry of its code, and cell lookup and removal by pointer work only through that
// link. Unlinking keeps entries and cells, so items can be linked again. Choosing a matrix empties
// the list.
int aciWorldJumpRequest = -1;
int aciVehicleRequest = 0;

namespace {

struct Entry {
    int code = 0, x = 0, y = 0;
    StuffObject* link = nullptr;
};

constexpr int side = 8;
int matrixId = -1;
std::vector<Entry> entries;

bool busy(int x, int y) {
    for (const Entry& e : entries)
        if (e.x == x && e.y == y) return true;
    return false;
}

}  // namespace

int aciPutItem(int code, int x, int y) {
    if (matrixId < 0) return 1;
    // The search for a free cell ignores y and runs row by row: an empty grid fills (0, 0), (1, 0)
    // up to (7, 0), then (0, 1). With all 64 cells taken the result is 0.
    if (x == -1) {
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c)
                if (!busy(c, r)) {
                    entries.push_back({code, c, r, nullptr});
                    return 1;
                }
        return 0;
    }
    if (x < 0 || x >= side || y < 0 || y >= side || busy(x, y)) return 0;
    entries.push_back({code, x, y, nullptr});
    return 1;
}

int aciReInitItem(StuffObject* item) {
    for (Entry& e : entries)
        if (!e.link && item && e.code == item->itemCode) {
            e.link = item;
            return 1;
        }
    return 0;
}

int aciReInitItemXY(StuffObject* item, int x, int y) {
    for (Entry& e : entries)
        if (!e.link && item && e.code == item->itemCode && e.x == x && e.y == y) {
            e.link = item;
            return 1;
        }
    return 0;
}

void aciGetItemCell(StuffObject* item, int& x, int& y) {
    for (const Entry& e : entries)
        if (e.link == item && item) {
            x = e.x;
            y = e.y;
            return;
        }
}

bool aciGetItemCellByType(int code, int& x, int& y) {
    for (const Entry& e : entries)
        if (e.code == code) {
            x = e.x;
            y = e.y;
            return true;
        }
    return false;
}

void aciRemoveItem(StuffObject* item) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].link == item && item) {
            entries.erase(entries.begin() + static_cast<long>(i));
            return;
        }
}

int aciRemoveItemAt(int code, int x, int y) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].code == code && entries[i].x == x && entries[i].y == y) {
            entries.erase(entries.begin() + static_cast<long>(i));
            return 1;
        }
    return 0;
}

void aciUnlinkItems() {
    for (Entry& e : entries) e.link = nullptr;
}

void aciCargoCellsForMatrix(int id) {
    entries.clear();
    matrixId = id;
}

void aciDropItemInHand() {}

int aciMatrixItemCount() { return static_cast<int>(entries.size()); }

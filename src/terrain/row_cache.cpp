// Row cache of the terrain map: slot pools, resident and window modes, loading and evicting rows.
#include "terrain/row_cache.h"

#include <algorithm>

#include "core/view_state.h"
#include "terrain/require_initialised.h"
#include "terrain/terrain_edit.h"
#include "terrain/vmap.h"

namespace {

// The row tables exist for the current row count.
bool tablesReady(const vrtMap& map) {
    return static_cast<int>(map.rowData.size()) == MapRows && static_cast<int>(map.rowColor.size()) == MapRows &&
           static_cast<int>(map.rowChanged.size()) == MapRows;
}

int poolSize(const vrtMap& map) {
    return static_cast<int>(std::min({map.freeList.size(), map.colorFreeList.size(),
                                      map.slotMemory.size() / MAP_ROW_BYTES, map.colorSlotMemory.size() / MAP_WIDTH}));
}

// One of the map's two slot pools (row data or colour rows): its memory, slot size and free list, of which
// the first n slots are in use.
struct SlotPool {
    MapMemory& memory;
    size_t slotBytes;
    std::vector<int>& freeList;
    int& freeHead;
    int& freeSlots;
    int n;

    bool canTake() const { return freeSlots >= 1 && freeHead >= 0 && freeHead < n; }
    // Unlinks the head slot; canTake() must hold.
    uint8_t* take() {
        int slot = freeHead;
        freeHead = freeList[slot];
        freeSlots--;
        return memory.data() + static_cast<size_t>(slot) * slotBytes;
    }
    // Links p's slot back in front; a pointer that is not into the pool is left alone.
    void give(const uint8_t* p) {
        const uint8_t* base = memory.data();
        if (!p || p < base || p >= base + static_cast<size_t>(n) * slotBytes)
            return;
        int slot = static_cast<int>((p - base) / slotBytes);
        freeList[slot] = freeHead;
        freeHead = slot;
        freeSlots++;
    }
};

SlotPool dataPool(vrtMap& map) {
    return {map.slotMemory, MAP_ROW_BYTES, map.freeList, map.freeHead, map.freeSlots, poolSize(map)};
}
SlotPool colorPool(vrtMap& map) {
    return {map.colorSlotMemory, MAP_WIDTH, map.colorFreeList, map.colorFreeHead, map.colorFreeSlots, poolSize(map)};
}

// Takes one slot of each pool; false when either pool is empty.
bool takeSlots(vrtMap& map, uint8_t*& data, uint8_t*& color) {
    SlotPool dataSlots = dataPool(map), colorSlots = colorPool(map);
    if (!dataSlots.canTake() || !colorSlots.canTake())
        return false;
    data = dataSlots.take();
    color = colorSlots.take();
    return true;
}

// Returns the slots of a row to their pools. A row that does not live in the pools (rows set up by other
// means) just loses its pointers.
void returnSlots(vrtMap& map, uint8_t* data, uint8_t* color) {
    dataPool(map).give(data);
    colorPool(map).give(color);
}

// Reads row y into fresh slots and builds its colour row; false when no slot is left.
bool loadRow(vrtMap& map, int y) {
    uint8_t *data = nullptr, *color = nullptr;
    if (!takeSlots(map, data, color))
        return false;
    map.readRow(y, data);
    map.rowData[y] = data;
    map.rowColor[y] = color;
    map.rowChanged[y] = 0;
    buildColorRow(y);
    return true;
}

void unloadRow(vrtMap& map, int y) {
    if (!map.rowData[y] && !map.rowColor[y])
        return;
    map.keepRow(y);          // written to the kept-changes file when kept and edited
    map.rowChanged[y] = 0;   // otherwise the change is gone with the row
    returnSlots(map, map.rowData[y], map.rowColor[y]);
    map.rowData[y] = nullptr;
    map.rowColor[y] = nullptr;
}

int loadRows(vrtMap& map, int index, int last, int step) {
    if (mapIsResident() || !tablesReady(map))
        return 0;
    step = step < 0 ? -1 : 1;
    int count = step > 0 ? spanLength(index, last) : spanLength(last, index);
    int loaded = 0;
    for (int i = 0; i < count; i++) {
        int y = (index + i * step) & MapRowMask;
        if (map.rowColor[y])
            continue;
        if (map.freeSlots < 2 || !loadRow(map, y))
            break;
        loaded++;
    }
    return loaded;
}

}  // namespace

bool mapIsResident() { return MapPowerY <= 11; }

int spanLength(int first, int last) { return ((last - first) & MapRowMask) + 1; }

int shorterRowDistance(int d) {
    d &= MapRowMask;
    if (d > MapRows / 2)
        d -= MapRows;
    return d;
}

void vrtMapInitCache(vrtMap& map) {
    map.allocRowTables();
    int n = std::max(rowSlotCount, 0);
    map.slotMemory.assign(static_cast<size_t>(n) * MAP_ROW_BYTES, 0);
    map.colorSlotMemory.assign(static_cast<size_t>(n) * MAP_WIDTH, 0);
    map.freeList.assign(n, 0);
    map.colorFreeList.assign(n, 0);
    if (n > 0)
        map.resetSlotPools();
    map.windowFirst = map.windowLast = 0;
}

void vrtMapInitCache() {
    if (vMap)
        vrtMapInitCache(*vMap);
}

void vrtMap::loadSpan(int first, int last) {
    requireInitialised(tablesReady(*this), "Map row tables", "vrtMap::loadSpan");
    bool resident = mapIsResident();
    if (!resident) {
        first += -(rowSlotCount / 2) + 4;
        last += rowSlotCount / 2 - 4;
    }
    first &= MapRowMask;
    last &= MapRowMask;
    int count = spanLength(first, last);
    if (!resident) {
        // Rows left from an earlier window would hold slots the new span needs.
        for (int y = 0; y < MapRows; y++)
            if (((y - first) & MapRowMask) >= count)
                unloadRow(*this, y);
    }
    for (int i = 0; i < count; i++) {
        int y = (first + i) & MapRowMask;
        if (rowData[y] && rowColor[y])
            continue;  // kept as it is, edits included
        if (!loadRow(*this, y))
            break;
    }
    windowFirst = first;
    windowLast = last;
}

void loadWorldRows(vrtMap& map) {
    if (mapIsResident())
        map.loadSpan(0, MapRows - 1);
    else
        map.loadSpan(ViewState::cameraY, ViewState::cameraY);
}

int vrtMap::loadRowsRaw(int index, int last, int step) { return loadRows(*this, index, last, step); }

int vrtMap::loadRowsPacked(int index, int last, int step) { return loadRows(*this, index, last, step); }

void vrtMap::unloadRows(int first, int last) {
    if (mapIsResident() || !tablesReady(*this))
        return;
    int count = spanLength(first, last);
    for (int i = 0; i < count; i++)
        unloadRow(*this, (first + i) & MapRowMask);
}

// The loaders of the map's file kind.
static int loadMissing(vrtMap& map, int index, int last, int step) {
    return map.compressed ? map.loadRowsPacked(index, last, step) : map.loadRowsRaw(index, last, step);
}

int vrtMap::moveWindow(int first, int last) {
    int f = shorterRowDistance(windowFirst - first);
    int g = shorterRowDistance(windowLast - last);
    int r = std::max(f, -g);
    if (r > 0 && r + 1 >= freeSlots) {
        if (f < 0) {
            unloadRows(windowFirst, windowFirst + r - 1);
            windowFirst = (windowFirst + r) & MapRowMask;
        }
        if (g > 0) {
            unloadRows(windowLast - r + 1, windowLast);
            windowLast = (windowLast - r) & MapRowMask;
        }
    }
    int loaded = 0;
    if (f > 0) {
        loaded += loadMissing(*this, first, windowFirst - 1, 1);
        windowFirst = first & MapRowMask;
    }
    if (g < 0) {
        loaded += loadMissing(*this, windowLast + 1, last, 1);
        windowLast = last & MapRowMask;
    }
    return loaded;
}

int vrtMap::requestRows(int first, int last, int, int) { return moveWindow(first, last); }

int vrtMap::centerWindow() {
    int F = windowFirst, L = windowLast;
    int centre = (F + ((L + MapRows - F) & MapRowMask) / 2) & MapRowMask;
    int e = shorterRowDistance(centre - ViewState::cameraY);
    int first, last;
    if (e > -2 && e < 2) {
        first = F - 1;
        last = L + 1;
    } else {
        first = F - e / 4;
        last = L - e / 4;
    }
    first &= MapRowMask;
    last &= MapRowMask;
    for (int guard = 0; ((last + MapRows - first) & MapRowMask) >= rowSlotCount - 4 && guard < MapRows; guard++) {
        first = (first + 1) & MapRowMask;
        last = (last - 1) & MapRowMask;
    }
    return moveWindow(first, last);
}

// The units of the drivers' dispatcher by square cell of the map, for the computer drivers' contact scan.
#include "units/unit_sight_grid.h"

#include <algorithm>
#include <cstdlib>

#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/track_network.h"
#include "units/tovrel_unit.h"

// Keeps the dispatcher's units sorted into map cells so that a contact scan reads only the cells
// near a position. sync numbers the units in list order and files each number under its cell,
// refresh moves one number when its unit crosses into another cell, and search gathers the numbers
// near a point. A search relies on a sync that returned true. `cells` or `outside`, `cellOf` and
// the `occupied` bits describe the same placement and must change together.
uint32_t unitSightFrame = 0;
UnitSightGrid unitSightGrid;
bool aiContactGridOn = true;

// The bounds use the row count stored by sync, not MapRows. Position (300, 130) lies in column 2
// of row 1, so its cell is cellsAcross + 2.
int32_t UnitSightGrid::cell_of(int32_t x, int32_t y) const {
    if (x < 0 || x >= MAP_WIDTH || y < 0 || y >= rows) return -1;
    return (y >> CellShift) * cellsAcross + (x >> CellShift);
}

namespace {

void setBit(std::vector<uint64_t>& bits, int32_t rowWords, int32_t cellsAcross, int32_t cell, bool on) {
    const int32_t row = cell / cellsAcross, column = cell % cellsAcross;
    // Each row of cells starts on a fresh word: column 70 is bit 6 of its row's second word.
    uint64_t& word = bits[static_cast<size_t>(row * rowWords + column / 64)];
    const uint64_t bit = uint64_t{1} << (column % 64);
    word = on ? word | bit : word & ~bit;
}

}  // namespace

bool UnitSightGrid::occupied_bit(int32_t cell) const {
    const int32_t row = cell / cellsAcross, column = cell % cellsAcross;
    return (occupied[static_cast<size_t>(row * rowWords + column / 64)] >> (column % 64)) & 1;
}

bool UnitSightGrid::sync() {
    const ActionDispatcher& d = actionDispatcher;
    if (built && listChanges == d.changes && listCount == d.count && listTail == d.tail && rows == MapRows &&
        frame == unitSightFrame)
        return true;
    // Cleared before the row test, so a failed sync also stops refresh from touching the old
    // cells.
    built = false;
    if (MapRows <= 0 || MapRows % (1 << CellShift) != 0) return false;
    rows = MapRows;
    cellsAcross = MAP_WIDTH >> CellShift;
    cellsDown = rows >> CellShift;
    cells.resize(static_cast<size_t>(cellsAcross) * static_cast<size_t>(cellsDown));
    // The lists are emptied in place, which lets them keep their storage from one rebuild to the
    // next.
    for (auto& c : cells) c.clear();
    rowWords = (cellsAcross + 63) / 64;
    occupied.assign(static_cast<size_t>(rowWords) * static_cast<size_t>(cellsDown), 0);
    units.clear();
    cellOf.clear();
    outside.clear();
    for (BaseObject* p = d.tail; p; p = p->older) {
        auto* unit = static_cast<TovrelUnit*>(p);
        const int32_t entry = static_cast<int32_t>(units.size());
        const int32_t cell = cell_of(unit->x, unit->y);
        units.push_back(unit);
        cellOf.push_back(cell);
        // The unit remembers its number, so refresh finds it without a search.
        unit->sightEntry = entry;
        if (cell < 0)
            outside.push_back(entry);
        else {
            cells[static_cast<size_t>(cell)].push_back(entry);
            setBit(occupied, rowWords, cellsAcross, cell, true);
        }
    }
    listChanges = d.changes;
    listCount = d.count;
    listTail = d.tail;
    frame = unitSightFrame;
    built = true;
    return true;
}

void UnitSightGrid::refresh(const TovrelUnit* unit) {
    const ActionDispatcher& d = actionDispatcher;
    // The frame is not compared here: a grid from an earlier frame still follows its units until
    // sync makes it again.
    if (!built || listChanges != d.changes || listCount != d.count || listTail != d.tail || rows != MapRows)
        return;
    const int32_t entry = unit->sightEntry;
    // A unit's number may date from another list, so it counts only if that entry still points to
    // this very unit.
    if (entry < 0 || static_cast<size_t>(entry) >= units.size() || units[static_cast<size_t>(entry)] != unit) return;
    const int32_t cell = cell_of(unit->x, unit->y);
    int32_t& was = cellOf[static_cast<size_t>(entry)];
    if (cell == was) return;
    std::vector<int32_t>& from = was < 0 ? outside : cells[static_cast<size_t>(was)];
    from.erase(std::find(from.begin(), from.end(), entry));
    // The bit goes only with the cell's last entry; clearing it sooner would hide the remaining
    // units from search.
    if (was >= 0 && from.empty()) setBit(occupied, rowWords, cellsAcross, was, false);
    (cell < 0 ? outside : cells[static_cast<size_t>(cell)]).push_back(entry);
    if (cell >= 0) setBit(occupied, rowWords, cellsAcross, cell, true);
    // `was` refers into cellOf and is written last, since the old cell is needed for the removal
    // above.
    was = cell;
}

namespace {

// The cells along one side that hold the positions within `sight` of `at` (exclusive, the shorter way round over
// `size`): first and count, every cell when the span covers the whole side.
void sightCellSpan(int32_t at, int32_t sight, int32_t size, int32_t cellCount, int32_t& first, int32_t& count) {
    if (int64_t{sight} * 2 > size) {
        first = 0;
        count = cellCount;
        return;
    }
    // With at 100, sight 200 and 16 cells, the positions -99 to 299 give cells -1 to 2: count 4,
    // first 15, so the walk visits 15, 0, 1 and 2.
    const int32_t lo = at - sight + 1, hi = at + sight - 1;
    const int32_t cellLo = lo >> UnitSightGrid::CellShift, cellHi = hi >> UnitSightGrid::CellShift;  // floor
    // The cap keeps a span that starts and ends in the same cell, after going round, from visiting
    // it twice.
    count = std::min(cellHi - cellLo + 1, cellCount);
    first = ((cellLo % cellCount) + cellCount) % cellCount;
}

}  // namespace

// The result is the grid's own `found` list, so the next search overwrites it.
const std::vector<int32_t>& UnitSightGrid::search(const TovrelUnit* self, int32_t x, int32_t y, int32_t sight) {
    found.clear();
    if (sight <= 0) return found;
    auto take = [&](int32_t entry) {
        const TovrelUnit* other = units[static_cast<size_t>(entry)];
        if (other == self) return;
        // Cells only narrow the choice; the exact test uses the unit's present position.
        if (std::llabs(track_dx(int64_t(other->x) - x)) < sight && std::llabs(track_dy(int64_t(other->y) - y)) < sight)
            found.push_back(entry);
    };
    int32_t firstX = 0, countX = 0, firstY = 0, countY = 0;
    sightCellSpan(x, sight, MAP_WIDTH, cellsAcross, firstX, countX);
    sightCellSpan(y, sight, rows, cellsDown, firstY, countY);
    for (int32_t j = 0; j < countY; ++j) {
        const int32_t row = (firstY + j) % cellsDown;
        const uint64_t* bits = &occupied[static_cast<size_t>(row * rowWords)];
        for (int32_t i = 0; i < countX; ++i) {
            const int32_t column = (firstX + i) % cellsAcross;
            if (!((bits[column / 64] >> (column % 64)) & 1)) continue;  // an empty cell
            for (int32_t entry : cells[static_cast<size_t>(row * cellsAcross + column)]) take(entry);
        }
    }
    for (int32_t entry : outside) take(entry);
    // Cells are visited by place, and refresh appends at a list's end, so sorting the numbers is
    // what restores the list's order.
    std::sort(found.begin(), found.end());
    return found;
}

void unit_sight_moved(const TovrelUnit* unit) {
    if (aiContactGridOn) unitSightGrid.refresh(unit);
}

// The units of the drivers' dispatcher by square cell of the map: what the computer drivers' contact scan reads
// instead of walking the whole list, with the same units in the same order.
#pragma once

#include <cstdint>
#include <vector>

class BaseObject;
class TovrelUnit;

// Entries are the dispatcher's units in the order of its list (the newest first); every cell lists the entries
// whose position lies in it. Made again by the first scan after the list changed, the map's row count changed or
// a new frame of the dispatcher began; a unit's cell follows its position when the unit runs its AI step, ends a
// direct-drive step and ends its frame (the dispatcher's). A unit off the map stands in the list of the outside,
// which every search reads.
struct UnitSightGrid {
    static constexpr int CellShift = 7;  // cells of 128 x 128
    bool built = false;
    uint32_t listChanges = 0, frame = 0;
    int32_t listCount = 0, rows = 0, cellsAcross = 0, cellsDown = 0;
    const BaseObject* listTail = nullptr;
    std::vector<std::vector<int32_t>> cells;  // per cell: its entries
    std::vector<TovrelUnit*> units;           // the entries
    std::vector<int32_t> cellOf;              // per entry: its cell, -1 off the map
    std::vector<int32_t> outside;             // the entries off the map
    std::vector<int32_t> found;               // a search's entries, then sorted into the list's order
    // Per row of cells, one bit per cell that holds an entry (`rowWords` words a row), kept in step with `cells`
    // wherever an entry comes or goes: a search reads these few words rather than every cell's list.
    int32_t rowWords = 0;
    std::vector<uint64_t> occupied;

    // Whether the grid answers for the dispatcher's list now (made again when it does not fit it); false when the
    // map's rows make no whole number of cells.
    bool sync();
    // Moves the unit's entry to the cell of its position (nothing when the grid does not hold it as it stands).
    void refresh(const TovrelUnit* unit);
    // The entries of every unit other than `self` in the square of half side `sight` (exclusive) around (x, y),
    // differences taken the shorter way round, in the list's order. (x, y) must lie on the map.
    const std::vector<int32_t>& search(const TovrelUnit* self, int32_t x, int32_t y, int32_t sight);
    // The cell of a position, -1 off the map.
    int32_t cell_of(int32_t x, int32_t y) const;
    // Whether a cell's bit says it holds an entry.
    bool occupied_bit(int32_t cell) const;
};

// The dispatcher's frames: counted by the dispatcher before its units' frames, so that a grid made in an earlier
// frame is made again.
extern uint32_t unitSightFrame;
extern UnitSightGrid unitSightGrid;
// On: the contact scan reads the grid; off: it walks the dispatcher's list. Both list the same units in the same
// order; off only to compare the two.
extern bool aiContactGridOn;
// The scan's upkeep of a unit's cell (with the switch on).
void unit_sight_moved(const TovrelUnit* unit);

// The vehicles' slot matrices: their table of "game.lst", reading, the size sort, the children table, node counts.
#include "units/unit_matrix.h"

#include <vector>

#include "terrain/parser.h"

// Turns parsed slot-matrix records into a linked graph in two phases. Reading fills one record at
// a time and keeps its children as table indices, since a child may stand later in the table.
// Linking then needs the whole table: it turns the indices into pointers, refuses cycles and
// stores the node counts that count returns afterwards. A record owns its arrays but not the
// matrices its child pointers lead to.
int32_t unitMatrixCount = 0;
UnitMatrix* unitMatrices = nullptr;

namespace {

const char* const badMatrixKey = "Parser: Name not found";

// On a miss the status names the missing key, so the caller can return it at once.
bool findKey(Parser& parser, const char* key, XLoadStatus& status) {
    if (parser.try_find_key(key)) return true;
    status = XLoadStatus::failure(badMatrixKey, key, 1, 0);
    return false;
}

}  // namespace

XLoadStatus UnitMatrix::read(UnitMatrix& r, Parser& parser) {
    XLoadStatus status;
    // Drops the arrays of an earlier read, so a record can be read again without leaking them.
    free(r);
    if (!findKey(parser, "UnitMatrixID", status)) return status;
    parser >= r.id;
    if (!findKey(parser, "NumID", status)) return status;
    int32_t n = 0;
    parser >= n;
    // A child count of zero or less ends the read successfully before the slot keys, leaving the
    // matrix without slots too.
    if (n <= 0) return status;
    if (n > UNIT_MATRIX_MAX_CHILDREN) return XLoadStatus::failure("Bad UnitMatrix NumID", nullptr, 1, n);
    r.childCount = n;
    r.childIndices = new int32_t[static_cast<size_t>(n)];
    // The trailing parentheses zero the pointers, so count can skip children that are not linked
    // yet.
    r.children = new UnitMatrix*[static_cast<size_t>(n)]();
    if (!findKey(parser, "DataID", status)) return status;
    for (int i = 0; i < n; ++i) parser >= r.childIndices[i];
    if (!findKey(parser, "NumSlot", status)) return status;
    int32_t m = 0;
    parser >= m;
    if (m <= 0) return status;
    if (m > UNIT_MATRIX_MAX_SLOTS) return XLoadStatus::failure("Bad UnitMatrix NumSlot", nullptr, 1, m);
    r.slotCount = m;
    r.slotSizes = new int32_t[static_cast<size_t>(2 * m)];
    // Sizes and numbers share one block of 2 * m values; the numbers start right after the last
    // size.
    r.slotNumbers = r.slotSizes + m;
    if (!findKey(parser, "SlotSize", status)) return status;
    for (int i = 0; i < m; ++i) parser >= r.slotSizes[i];
    if (!findKey(parser, "nSlot", status)) return status;
    for (int i = 0; i < m; ++i) {
        int32_t v = 0;
        parser >= v;
        if (v < 1 || v > UNIT_MATRIX_MAX_SLOTS) return XLoadStatus::failure("Bad UnitMatrix nSlot", nullptr, 1, v);
        r.slotNumbers[i] = v - 1;
    }
    // Exchange sort, largest first; only strictly smaller neighbours are swapped.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < m; ++i)
            if (r.slotSizes[i] < r.slotSizes[i + 1]) {
                // Both arrays swap together to keep each number beside its size: sizes 1, 3, 2
                // with numbers 0, 1, 2 end as 3, 2, 1 with 1, 2, 0. Equal sizes keep their file
                // order.
                std::swap(r.slotSizes[i], r.slotSizes[i + 1]);
                std::swap(r.slotNumbers[i], r.slotNumbers[i + 1]);
                swapped = true;
            }
    }
    return status;
}

void UnitMatrix::load(UnitMatrix& record, Parser& parser) { xtAbortOnFailure(read(record, parser)); }

int UnitMatrix::count(UnitMatrix& record) {
    if (record.nodeCount > 0) return record.nodeCount;  // stored once the table was linked
    if (record.childCount <= 0 || !record.children) return 1;
    int total = 1;
    for (int i = 0; i < record.childCount; ++i)
        if (record.children[i]) total += count(*record.children[i]);
    return total;
}

// The slot numbers lie inside the slotSizes block, so they get no delete of their own. Nulling the
// pointers makes a second call harmless.
void UnitMatrix::free(UnitMatrix& r) {
    delete[] r.children;
    delete[] r.childIndices;
    delete[] r.slotSizes;
    r.children = nullptr;
    r.childIndices = nullptr;
    r.slotSizes = r.slotNumbers = nullptr;
    r.childCount = r.slotCount = 0;
    r.nodeCount = 0;
}

XLoadStatus link_unit_matrices(UnitMatrix* table, int32_t n) {
    for (int i = 0; i < n; ++i) {
        UnitMatrix& m = table[i];
        for (int k = 0; k < m.childCount; ++k) {
            const int32_t c = m.childIndices[k];
            // This check covers the whole table before the walk starts, so the walk can use the
            // indices unchecked.
            if (c < 0 || c >= n) return XLoadStatus::failure("Bad UnitMatrix DataID", nullptr, 1, c);
            m.children[k] = &table[c];
        }
    }
    // Depth-first walk with colours: 1 on the current path, 2 done; an edge back into the path is a cycle.
    // Node counts are summed on the way back (they can exceed int32 only through absurd sharing: capped).
    std::vector<uint8_t> colour(static_cast<size_t>(n), 0);
    std::vector<int64_t> nodes(static_cast<size_t>(n), 1);
    struct Frame { int32_t index; int32_t next; };
    std::vector<Frame> stack;
    for (int root = 0; root < n; ++root) {
        if (colour[static_cast<size_t>(root)]) continue;
        stack.push_back({root, 0});
        colour[static_cast<size_t>(root)] = 1;
        while (!stack.empty()) {
            Frame& f = stack.back();
            UnitMatrix& m = table[f.index];
            if (f.next < m.childCount) {
                const int32_t c = m.childIndices[f.next++];
                if (colour[static_cast<size_t>(c)] == 1)
                    return XLoadStatus::failure("Cyclic UnitMatrix DataID", nullptr, 1, c);
                if (colour[static_cast<size_t>(c)] == 0) {
                    colour[static_cast<size_t>(c)] = 1;
                    // This push may move the stack's storage and leave f dangling, so f.next is
                    // advanced beforehand and f is not used again in this pass.
                    stack.push_back({c, 0});
                }
                continue;
            }
            int64_t total = 1;
            // The children are finished by now, so their counts are final. A child shared or
            // listed twice is counted each time: two entries for one leaf give 3.
            for (int k = 0; k < m.childCount; ++k) total += nodes[static_cast<size_t>(m.childIndices[k])];
            if (total > 0x7fffffff) total = 0x7fffffff;
            nodes[static_cast<size_t>(f.index)] = total;
            colour[static_cast<size_t>(f.index)] = 2;
            stack.pop_back();
        }
    }
    // Counts are stored after the whole table has passed, so a failure above writes none.
    for (int i = 0; i < n; ++i) table[i].nodeCount = static_cast<int32_t>(nodes[static_cast<size_t>(i)]);
    return XLoadStatus::success();
}

// Types 0 to 13 map by offset (5 gives 14), 14 to 18 share matrix 23, and the rest are listed
// singly because their order is irregular.
int unit_matrix_of_car_type(int carType) {
    if (carType >= 0 && carType <= 13) return carType + 9;
    if (carType >= 14 && carType <= 18) return 23;
    switch (carType) {
    case 19: return 25;
    case 20: return 26;
    case 21: return 24;
    case 22: return 27;
    case 23: return 28;
    default: return -1;
    }
}

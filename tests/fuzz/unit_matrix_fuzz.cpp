// Fuzz target of the unit matrices of "game.lst": the input is the text of the matrices' block; a first line
// "NumUnitMatrix n" (n up to 64) gives the count, else 4 matrices are read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "terrain/parser.h"
#include "units/unit_matrix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    Parser p(data, static_cast<int>(size), nullptr);
    int n = 4;
    if (p.try_find_key("NumUnitMatrix")) {
        p >= n;
        if (n < 0 || n > 64) return 0;
    }
    std::vector<UnitMatrix> table(static_cast<size_t>(n));
    bool ok = true;
    for (UnitMatrix& m : table)
        if (!UnitMatrix::read(m, p)) {
            ok = false;
            break;
        }
    if (ok && link_unit_matrices(table.data(), n).ok())
        for (UnitMatrix& m : table) {
            int c = UnitMatrix::count(m);
            (void)c;
            for (int i = 0; i < m.slotCount; ++i)
                if (m.slotNumbers[i] < 0 || m.slotNumbers[i] > 7) __builtin_trap();
        }
    for (UnitMatrix& m : table) UnitMatrix::free(m);
    return 0;
}

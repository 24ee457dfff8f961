// Fuzz target of the AI factor records of "jungle.lst": the input is the file's text; the 13 records are read in
// a row, the first failure ends the reading, and the records read are layered onto one record by their groups.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "terrain/parser.h"
#include "units/ai_factor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    Parser p(data, static_cast<int>(size), nullptr);
    aiFactorType records[AI_FACTOR_COUNT];
    for (aiFactorType& r : records) r.aiSpare[1] = 12345;
    int read = 0;
    for (aiFactorType& r : records) {
        if (!aiFactorType::read(r, p).ok()) break;
        ++read;
    }
    aiFactorType unit;
    for (int i = 0; i < read; ++i) unit.apply(records[i]);
    // The kept fields are never written, neither by the reader nor by a group copy.
    for (const aiFactorType& r : records)
        if (r.aiSpare[1] != 12345) __builtin_trap();
    if (unit.aiSpare[1] != 0 || unit.type != 0) __builtin_trap();
    return 0;
}

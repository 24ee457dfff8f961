// Fuzz target of the shot kind records of "game.lst": the input is the text of the records; up to 16 records
// are read in a row, the first failure ends the reading.
#include <cstddef>
#include <cstdint>

#include "terrain/parser.h"
#include "world/bullet_control.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    Parser p(data, static_cast<int>(size), nullptr);
    BulletControlType records[16];
    for (BulletControlType& r : records) {
        if (!BulletControlType::read(r, p, 200).ok()) break;
        // The names always land inside their tables and the spare field is cleared.
        if (r.bulletId < 0 || r.bulletId > 7 || r.reserved != 0) __builtin_trap();
        if (r.showId < 0 || r.showId > 6 || r.targetMode < 0 || r.targetMode > 5) __builtin_trap();
        if (r.bulletMode < 0 || r.bulletMode > 255) __builtin_trap();
    }
    return 0;
}

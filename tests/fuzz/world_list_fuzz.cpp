// Fuzz target of the world list ("wrlds.dat"): the input is the list file's image (plain, scrambled or packed),
// cut into tokens and read into world records.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "terrain/parser.h"
#include "terrain/vmap.h"
#include "terrain/prmfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    Parser image(data, static_cast<int>(size), nullptr);
    int length = 0;
    char* text = image.release(length);
    PrmFile list;
    std::vector<WorldRecord> worlds;
    if (list.load(text, length, "wrlds.dat").ok() && worldListRead(list, "wrlds.dat", worlds).ok()) {
        for (const WorldRecord& w : worlds)
            if (w.name.empty() || w.iniPath.empty())
                __builtin_trap();  // a record always holds two tokens
    }
    return 0;
}

// Fuzz target: a compiled script loaded from arbitrary bytes and read to the end, keys and strings mixed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "menus/script_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    ScriptFile f;
    script_reader = &f;
    if (f.load_bytes("fuzz.scb", std::vector<uint8_t>(data, data + size))) {
        // A key decides what comes next, as a loader's keyword does: odd keys are followed by a string,
        // read one of three ways, even ones by a value.
        for (int step = 0; !f.endFlag && step < (1 << 16); ++step) {
            int key = f.read_key();
            if (key == scriptEndCode)
                break;
            switch (key & 7) {
            case 1: f.read_string(); break;
            case 3: {
                char* made = nullptr;
                f.read_string_to(&made, 1);
                if (!made || std::strlen(made) >= scriptStringBufferSize)
                    std::abort();
                f.copy_string(&made, 0, std::strlen(made) + 1);
                delete[] made;
                break;
            }
            case 5: {
                char small[16];
                char* target = small;
                f.read_string_to(&target, 0, sizeof small);
                if (std::strlen(small) >= sizeof small)
                    std::abort();
                break;
            }
            case 7: {
                f.read_string();
                char* copy = nullptr;
                f.copy_string(&copy, 1);
                delete[] copy;
                break;
            }
            default: f.read_int(); break;
            }
            if (f.offset() > f.size() || std::strlen(f.string()) >= scriptStringBufferSize)
                std::abort();
        }
    }
    f.free();
    script_reader = nullptr;
    return 0;
}

// Fuzz target of the parameter-file tokenizer: cut a hostile buffer into tokens and walk them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "terrain/prmfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    char* buffer = new char[size + 1];
    if (size)
        std::memcpy(buffer, data, size);
    buffer[size] = 0;
    if (prmTokenize(buffer, static_cast<int>(size)) != 0) {
        delete[] buffer;
        return 0;
    }
    // A tokenized buffer is walked as PrmFile::open leaves it.
    PrmFile f;
    f.buf = buffer;
    f.len = static_cast<int>(size);
    size_t total = 0;
    while (char* t = f.next()) {
        size_t n = std::strlen(t);
        if (n == 0 || t + n > buffer + size)
            std::abort();
        total += n;
    }
    if (total > size)
        std::abort();
    return 0;
}

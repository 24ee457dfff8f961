// Fuzz target of the memory buffer's readers over outside bytes: number scans, string gets and text searches.
#include <cstdint>
#include <cstring>
#include <vector>

#include "lib/zurur/xbuffer.h"

namespace {

template <class T> void scanAll(XBuffer& b) {
    b.set(0);
    T value{};
    for (int guard = 0; guard < 4096 && b.offset < b.size; ++guard) {
        const int before = b.offset;
        b.scan(value);
        if (b.offset == before)
            b.set(1, 1);  // no number here: step over one byte
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The bytes as they come from a file: not terminated, exactly `size` long.
    std::vector<char> memory(data, data + size);
    XBuffer b(memory.data(), static_cast<unsigned>(memory.size()));
    scanAll<int>(b);
    scanAll<unsigned char>(b);
    scanAll<short>(b);
    scanAll<unsigned long>(b);
    scanAll<float>(b);
    scanAll<double>(b);
    // Strings one after the other until the end, into a target of exactly its size (a longer string is cut).
    std::vector<char> out(1 + (size ? data[0] % 16 : 0));
    b.set(0);
    for (int guard = 0; guard < 4096 && b.offset < b.size; ++guard)
        b.get(out.data(), out.size());
    // Searches for texts taken from the input, in every mode, from every kind of offset.
    if (size > 2) {
        char key[8] = {};
        std::memcpy(key, data, size < 7 ? size - 2 : 5);
        for (int mode = 0; mode < 3; ++mode)
            for (int at : {0, static_cast<int>(size / 2), static_cast<int>(size), static_cast<int>(size) + 5}) {
                b.set(at);
                b.search(key, mode, data[size - 1] & 1);
            }
    }
    // Binary gets across the end.
    b.set(size > 3 ? static_cast<int>(size) - 3 : 0);
    int i = 0;
    double d = 0;
    b.get(i).get(d);
    return 0;
}

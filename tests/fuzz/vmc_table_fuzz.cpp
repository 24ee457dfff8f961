// Fuzz target of the packed map's row table and trees: the first byte picks the map's height (2 to 64 rows),
// the rest is the .vmc file; every accepted row must lie inside the file and fit the row buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fixtures/tempdir.h"
#include "terrain/vmap.h"
#include "terrain/vmc_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20))
        return 0;
    int rows = 1 << (1 + data[0] % 6);
    fixtures::TempFile file(data + 1, size - 1);
    if (!file.ok())
        return 0;
    XStream stream(0);
    if (!stream.open(file.path().c_str(), XSTREAM_READ))
        return 0;
    std::vector<uint32_t> offsets;
    std::vector<int16_t> sizes;
    if (vmcReadTable(stream, rows, offsets, sizes).ok()) {
        // Decode every row as the row cache would, from a buffer of exactly the row's size.
        for (int y = 0; y < rows; ++y) {
            std::vector<uint8_t> packed(static_cast<size_t>(sizes[y]));
            if (offsets[y] + static_cast<long long>(sizes[y]) > static_cast<long long>(size - 1))
                __builtin_trap();
            std::copy(data + 1 + offsets[y], data + 1 + offsets[y] + sizes[y], packed.begin());
            uint8_t row[vmcRowBytes];
            vmcDecodeRow(packed.data(), sizes[y], row);
        }
    }
    stream.close();
    return 0;
}

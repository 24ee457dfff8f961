// Fuzz target of the kept-changes file's flag table: the first byte picks the map's height (1 to 8 rows), the
// rest is the .vmt file; a kept flag must always name a row inside the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fixtures/tempdir.h"
#include "terrain/vmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20))
        return 0;
    int rows = 1 + data[0] % 8;
    fixtures::TempFile file(data + 1, size - 1);
    if (!file.ok())
        return 0;
    XStream stream(0);
    if (!stream.open(file.path().c_str(), XSTREAM_READ))
        return 0;
    std::vector<uint8_t> kept;
    vmtReadFlags(stream, rows, kept);
    if (static_cast<int>(kept.size()) != rows)
        __builtin_trap();
    for (int y = 0; y < rows; ++y)
        if (kept[y] && static_cast<size_t>(y + 1) * MAP_ROW_BYTES > size - 1)
            __builtin_trap();
    stream.close();
    return 0;
}

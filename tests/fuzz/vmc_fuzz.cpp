// Fuzz target of the .vmc row decoder: two trees (4096 bytes, zero-padded when short), then a packed row.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "terrain/vmc_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t trees[2 * vmcTreeBytes] = {};
    size_t treeBytes = size < sizeof trees ? size : sizeof trees;
    if (treeBytes)
        std::memcpy(trees, data, treeBytes);
    VmcTree heights, attributes;
    // A tree that fails its check is still walked: the decoder must guard itself.
    vmcParseTree(trees, heights);
    vmcParseTree(trees + vmcTreeBytes, attributes);
    // The packed row in a buffer of its exact size, so that any read past it is caught.
    size_t rowSize = size - treeBytes;
    std::vector<uint8_t> packed(data + treeBytes, data + size);
    uint8_t row[vmcRowBytes];
    vmcDecodeRowChecked(heights, attributes, packed.data(), rowSize, row);
    size_t pos = 0;
    vmcDecodeStream(attributes, packed.data(), rowSize, &pos, row, 1);
    return 0;
}

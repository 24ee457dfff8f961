// Decoder of the packed rows of .vmc map files.
#include "terrain/vmc_codec.h"

#include <cstring>

#include "lib/zurur/xreader.h"

VmcTree* vmcHeightTree = nullptr;
VmcTree* vmcAttrTree = nullptr;

// All 512 entries are stored before the check, so a refused tree has still been overwritten.
VmcStatus vmcParseTree(const uint8_t* bytes, VmcTree& tree) {
    XReader r(bytes, vmcTreeBytes);
    for (int i = 0; i < 512; ++i) {
        uint32_t u = r.u32();
        tree.entry[i] = static_cast<int32_t>(u);
        // Leaf symbol: low byte of the negated entry (computed unsigned, so INT32_MIN is harmless).
        tree.symbol[i] = static_cast<uint8_t>(0u - u);
    }
    // Only what a walk from node 1 can reach is checked: junk in an entry no walk reaches is never read.
    bool seen[256] = {};
    // Room for 256 is enough because seen lets each node in only once; that also ends the walk
    // when entries form a loop.
    int pending[256];
    int top = 0;
    pending[top++] = 1;
    seen[1] = true;
    while (top > 0) {
        int node = pending[--top];
        for (int b = 0; b < 2; ++b) {
            int32_t e = tree.entry[node * 2 + b];
            if (e <= 0)
                continue;
            if (e > 255)
                return VMC_BAD_TREE;
            if (!seen[e]) {
                seen[e] = true;
                pending[top++] = e;
            }
        }
    }
    return VMC_OK;
}

VmcStatus vmcDecodeStream(const VmcTree& tree, const uint8_t* data, size_t size, size_t* pos, uint8_t* out,
                          int xorMode) {
    size_t byte = *pos;
    int bit = 7;
    int node = 1;
    uint8_t acc = 0;
    int produced = 0;
    while (produced < 2048) {
        // Every step uses up one bit, so even a looping tree ends here at the latest.
        if (byte >= size)
            return VMC_SHORT_STREAM;
        int b = (data[byte] >> bit) & 1;
        if (--bit < 0) {
            bit = 7;
            ++byte;
        }
        // Each node owns two neighbouring entries, one per bit value: node 1 uses entries 2 and 3.
        int index = node * 2 + b;
        int32_t e = tree.entry[index];
        if (e > 0) {
            // Repeated here for trees that did not pass vmcParseTree, since a larger node would
            // index past the table.
            if (e > 255)
                return VMC_BAD_TREE;
            node = e;
            continue;
        }
        uint8_t s = tree.symbol[index];
        // Symbols are differences from the previous output: 5, 3, 254 give 5, 8, 6 in sum mode.
        acc = xorMode ? static_cast<uint8_t>(acc ^ s) : static_cast<uint8_t>(acc + s);
        out[produced++] = acc;
        node = 1;
    }
    *pos = bit == 7 ? byte : byte + 1;
    return VMC_OK;
}

VmcStatus vmcDecodeRowChecked(const VmcTree& heights, const VmcTree& attributes, const uint8_t* packed,
                              size_t size, uint8_t* row) {
    if (size > static_cast<size_t>(vmcMaxPacked))
        return VMC_BAD_SIZE;
    // Carried from the first stream to the second, so the attributes start at the first whole byte
    // after the heights.
    size_t pos = 0;
    VmcStatus s = vmcDecodeStream(heights, packed, size, &pos, row, 0);
    if (s != VMC_OK)
        return s;
    return vmcDecodeStream(attributes, packed, size, &pos, row + 2048, 1);
}

VmcStatus vmcDecodeRow(const unsigned char* packed, int size, unsigned char* row) {
    if (!vmcHeightTree || !vmcAttrTree)
        return VMC_BAD_TREE;
    // Tested before the cast, which would turn a negative size into a huge one.
    if (size < 0)
        return VMC_BAD_SIZE;
    return vmcDecodeRowChecked(*vmcHeightTree, *vmcAttrTree, packed, static_cast<size_t>(size), row);
}

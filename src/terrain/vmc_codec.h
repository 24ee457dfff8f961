// Decoder of the packed rows of .vmc map files: two prefix-code trees, bit-packed rows, no file access.
#pragma once

#include <cstddef>
#include <cstdint>

// One decode tree: 512 int32 entries walked from node 1 (a positive entry is the next node, an entry <= 0
// a leaf holding minus the symbol), plus the leaf symbol of every entry. 2560 bytes.
struct VmcTree {
    int32_t entry[512];
    uint8_t symbol[512];
};

constexpr int vmcTreeBytes = 2048;   // on-disk size of one tree
constexpr int vmcRowBytes = 4096;    // heights then attributes
constexpr int vmcMaxPacked = 4095;   // largest packed row

enum VmcStatus {
    VMC_OK = 0,
    VMC_BAD_TREE,       // a reachable tree entry names a node whose children lie past the 512 entries
    VMC_SHORT_STREAM,   // a stream ended before its 2048 symbols were decoded
    VMC_BAD_SIZE,       // a packed size below 0 or above vmcMaxPacked
};

// Builds a tree from its 2048 little-endian bytes. Checks every entry a walk from node 1 can reach: a
// positive one must be at most 255 (its children then lie within the table); entries no walk reaches are
// not looked at. Returns VMC_OK or VMC_BAD_TREE.
VmcStatus vmcParseTree(const uint8_t* bytes, VmcTree& tree);

// Decodes 2048 symbols from `data` (`size` bytes, most significant bit first) starting at byte `*pos`;
// on return `*pos` is the first whole byte after the stream. `xorMode` 0: out is the running sum of the
// symbols modulo 256; 1: the running exclusive-or. Never reads past data + size.
VmcStatus vmcDecodeStream(const VmcTree& tree, const uint8_t* data, size_t size, size_t* pos, uint8_t* out,
                          int xorMode);

// Decodes one packed row of `size` bytes into 4096 bytes: 2048 heights then 2048 attributes.
VmcStatus vmcDecodeRowChecked(const VmcTree& heights, const VmcTree& attributes, const uint8_t* packed,
                              size_t size, uint8_t* row);

// The one pair of trees in force (the world map's or the menu map's, whichever was opened last);
// allocated by the first vmcLoadTrees and kept to the end of the program.
extern VmcTree* vmcHeightTree;
extern VmcTree* vmcAttrTree;

// Decodes a packed row of `size` bytes with the trees in force. Returns VMC_OK or why it failed
// (VMC_BAD_TREE too when no trees were loaded yet).
VmcStatus vmcDecodeRow(const unsigned char* packed, int size, unsigned char* row);

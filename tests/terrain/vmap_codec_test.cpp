// Tests of the .vmc row decoder: tree walking, running sum and XOR, stream alignment, malformed input.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixtures/vmc_writer.h"
#include "fixtures/world_writer.h"
#include "terrain/vmc_codec.h"

using fixtures::VmcTreeEntries;

namespace {

VmcTree parsed(const VmcTreeEntries& entries) {
    VmcTree t;
    std::vector<uint8_t> bytes = fixtures::vmcTreeBytes(entries);
    EXPECT_EQ(vmcParseTree(bytes.data(), t), VMC_OK);
    return t;
}

// Height tree: "0" -> 0, "10" -> 200, "11" -> 100. Attribute tree: "0" -> 0x48, "1" -> 0.
VmcTreeEntries smallHeightTree() {
    VmcTreeEntries t{};
    t[2] = 0;
    t[3] = 2;
    t[4] = -200;
    t[5] = -100;
    return t;
}
VmcTreeEntries smallAttrTree() {
    VmcTreeEntries t{};
    t[2] = -0x48;
    t[3] = 0;
    return t;
}

// Height symbols 200, 100, then 2046 zeros: 2 + 2 + 2046 = 2050 bits, so the stream ends in byte 256
// after two bits; the attribute stream (0x48, 0x48, zeros: 2048 bits) must start at byte 257.
std::vector<uint8_t> midBytePacked(uint8_t leftoverFill) {
    std::vector<uint8_t> hs(2048, 0), as(2048, 0);
    hs[0] = 200;
    hs[1] = 100;
    as[0] = 0x48;
    as[1] = 0x48;
    std::vector<uint8_t> h = fixtures::vmcPackSymbols(hs, fixtures::vmcCodesOf(smallHeightTree()));
    std::vector<uint8_t> a = fixtures::vmcPackSymbols(as, fixtures::vmcCodesOf(smallAttrTree()));
    h.back() |= leftoverFill;  // bits after the last code of the height stream
    h.insert(h.end(), a.begin(), a.end());
    return h;
}

}  // namespace

TEST(VmcCodec, HeightStreamEndingMidByteStartsAttributesAtNextByte) {
    VmcTree ht = parsed(smallHeightTree()), at = parsed(smallAttrTree());
    for (uint8_t fill : {uint8_t(0x00), uint8_t(0x3F)}) {
        std::vector<uint8_t> packed = midBytePacked(fill);
        ASSERT_EQ(packed.size(), 257u + 256u);
        uint8_t row[4096];
        std::memset(row, 0xCD, sizeof row);
        ASSERT_EQ(vmcDecodeRowChecked(ht, at, packed.data(), packed.size(), row), VMC_OK) << int(fill);
        // Running sum modulo 256: 200, 300 & 255 = 44, then unchanged.
        EXPECT_EQ(row[0], 200);
        EXPECT_EQ(row[1], 44);
        for (int x = 2; x < 2048; ++x)
            ASSERT_EQ(row[x], 44) << x;
        // Running XOR: 0x48, 0x48 ^ 0x48 = 0, then unchanged.
        EXPECT_EQ(row[2048], 0x48);
        EXPECT_EQ(row[2049], 0x00);
        for (int x = 2; x < 2048; ++x)
            ASSERT_EQ(row[2048 + x], 0) << x;
    }
}

TEST(VmcCodec, StreamReportsTheFirstByteAfterIt) {
    VmcTree ht = parsed(smallHeightTree());
    std::vector<uint8_t> packed = midBytePacked(0);
    uint8_t out[2048];
    size_t pos = 0;
    ASSERT_EQ(vmcDecodeStream(ht, packed.data(), packed.size(), &pos, out, 0), VMC_OK);
    EXPECT_EQ(pos, 257u);
    // A stream ending exactly on a byte boundary: 2048 one-bit codes are 256 bytes.
    std::vector<uint8_t> zeros(256, 0);
    pos = 0;
    ASSERT_EQ(vmcDecodeStream(ht, zeros.data(), zeros.size(), &pos, out, 0), VMC_OK);
    EXPECT_EQ(pos, 256u);
}

TEST(VmcCodec, EncodedPatternRowsRoundTrip) {
    fixtures::World w = fixtures::makeWorld("w", "", 4, true, 7);
    fixtures::VmcImage image = fixtures::vmcEncode(w.rows.data(), w.rowCount());
    VmcTree ht = parsed(image.heightTree), at = parsed(image.attrTree);
    for (int y = 0; y < w.rowCount(); ++y) {
        uint8_t row[4096];
        const auto& p = image.packed[y];
        ASSERT_EQ(vmcDecodeRowChecked(ht, at, p.data(), p.size(), row), VMC_OK) << y;
        ASSERT_EQ(std::memcmp(row, w.row(y), 4096), 0) << y;
    }
}

TEST(VmcCodec, SingleSymbolTreeSpendsOneBitPerSymbol) {
    std::array<uint64_t, 256> counts{};
    counts[9] = 5;
    VmcTreeEntries entries = fixtures::vmcBuildTree(counts);
    VmcTree t = parsed(entries);
    std::vector<uint8_t> zeros(256, 0);
    uint8_t out[2048];
    size_t pos = 0;
    ASSERT_EQ(vmcDecodeStream(t, zeros.data(), zeros.size(), &pos, out, 0), VMC_OK);
    for (int x = 0; x < 2048; ++x)
        ASSERT_EQ(out[x], static_cast<uint8_t>(9 * (x + 1))) << x;
}

TEST(VmcCodec, TreeEntriesPastTheTableAreRejected) {
    struct Case {
        int index;
        int32_t value;
        VmcStatus expected;
    } cases[] = {
        {2, 255, VMC_OK},           // node 255's children are entries 510 and 511
        {2, 256, VMC_BAD_TREE},     // node 256's children would be 512 and 513
        {511, 0x7fffffff, VMC_OK},  // junk that no walk reaches (node 1's entries 2 and 3 are leaves)
        {3, 0x7fffffff, VMC_BAD_TREE},
        {0, 1000, VMC_OK},          // entries 0 and 1 are never reached
        {1, 1000, VMC_OK},
        {7, INT32_MIN, VMC_OK},     // a leaf: symbol = low byte of the negation, 0
    };
    for (const Case& c : cases) {
        VmcTreeEntries e{};
        e[c.index] = c.value;
        std::vector<uint8_t> bytes = fixtures::vmcTreeBytes(e);
        VmcTree t;
        EXPECT_EQ(vmcParseTree(bytes.data(), t), c.expected) << c.index << " " << c.value;
        EXPECT_EQ(t.entry[c.index], c.value);
    }
    VmcTreeEntries e{};
    e[7] = INT32_MIN;
    e[8] = -0x101;  // minus 257: the symbol is the low byte, 1
    std::vector<uint8_t> bytes = fixtures::vmcTreeBytes(e);
    VmcTree t;
    vmcParseTree(bytes.data(), t);
    EXPECT_EQ(t.symbol[7], 0);
    EXPECT_EQ(t.symbol[8], 1);
}

// Only entries a walk from node 1 reaches are checked: junk behind a leaf does not refuse the tree, the same
// junk behind a chain of inner nodes does.
TEST(VmcCodec, OnlyReachableTreeEntriesAreChecked) {
    VmcTreeEntries e{};
    e[2] = 0;
    e[3] = 255;          // node 1, bit 1: node 255
    e[510] = -7;         // node 255's children: two leaves
    e[511] = -9;
    e[300] = 4000;       // node 150 is never reached
    e[301] = -1;
    std::vector<uint8_t> bytes = fixtures::vmcTreeBytes(e);
    VmcTree t;
    EXPECT_EQ(vmcParseTree(bytes.data(), t), VMC_OK);
    e[2] = 150;          // now node 150 is reached through node 1, bit 0
    bytes = fixtures::vmcTreeBytes(e);
    EXPECT_EQ(vmcParseTree(bytes.data(), t), VMC_BAD_TREE);
    e[2] = 0;
    e[511] = 256;        // a reachable entry past the table
    bytes = fixtures::vmcTreeBytes(e);
    EXPECT_EQ(vmcParseTree(bytes.data(), t), VMC_BAD_TREE);
}

TEST(VmcCodec, WalkingAnUncheckedBadEntryFailsCleanly) {
    // A tree taken without its check: node 1's right child is 4000.
    VmcTree t{};
    t.entry[2] = 0;
    t.entry[3] = 4000;
    std::vector<uint8_t> ones(300, 0xFF);
    uint8_t out[2048];
    size_t pos = 0;
    EXPECT_EQ(vmcDecodeStream(t, ones.data(), ones.size(), &pos, out, 0), VMC_BAD_TREE);
}

TEST(VmcCodec, TruncatedRowsFailWithoutReadingPastTheirBytes) {
    VmcTree ht = parsed(smallHeightTree()), at = parsed(smallAttrTree());
    std::vector<uint8_t> packed = midBytePacked(0);
    for (size_t cut : {size_t(0), size_t(1), size_t(256), size_t(257), size_t(400), packed.size() - 1}) {
        // An exact-size heap copy so that the sanitizer sees any read past it.
        std::vector<uint8_t> part(packed.begin(), packed.begin() + static_cast<long>(cut));
        uint8_t* exact = new uint8_t[cut ? cut : 1];
        if (cut)
            std::memcpy(exact, part.data(), cut);
        uint8_t row[4096];
        EXPECT_EQ(vmcDecodeRowChecked(ht, at, exact, cut, row), VMC_SHORT_STREAM) << cut;
        delete[] exact;
    }
}

TEST(VmcCodec, LoopingTreeEndsWhenTheBitsEnd) {
    // Node 1's right child is node 1 again: a run of ones never yields a symbol.
    VmcTreeEntries e{};
    e[2] = -5;
    e[3] = 1;
    VmcTree t = parsed(e);
    std::vector<uint8_t> ones(4095, 0xFF);
    uint8_t row[4096];
    EXPECT_EQ(vmcDecodeRowChecked(t, t, ones.data(), ones.size(), row), VMC_SHORT_STREAM);
}

TEST(VmcCodec, PackedSizesAbove4095AreRejected) {
    VmcTree ht = parsed(smallHeightTree()), at = parsed(smallAttrTree());
    std::vector<uint8_t> big(4096, 0);
    uint8_t row[4096];
    EXPECT_EQ(vmcDecodeRowChecked(ht, at, big.data(), big.size(), row), VMC_BAD_SIZE);
    EXPECT_EQ(vmcDecodeRowChecked(ht, at, big.data(), 4095, row), VMC_OK);
}

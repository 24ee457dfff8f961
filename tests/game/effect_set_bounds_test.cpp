// Set files that load although their drawing must hold back: a sprite set of a colour table that no world builds,
// and deformation frames whose walk goes back before their first byte; the frame buffer is never read outside.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/effect_files_writer.h"
#include "fixtures/memory_frame.h"
#include "fixtures/view_setup.h"
#include "world/effects/sprite_set.h"
#include "terrain/world_palette.h"

namespace {

TEST(SpriteSetColourTable, AnyTableLoadsAndOneThatIsNotBuiltDrawsNothing) {
    fixtures::MemoryFrame frame(16, 16, 3);
    fixtures::flatView(0, 0, 16, 16);
    std::vector<uint8_t> blend(65536, 200);
    uint8_t* savedBlend = LightBlendTable;
    LightBlendTable = blend.data();
    for (int table : {8, 255, -1}) {
        SpriteSet set;
        const std::vector<uint8_t> bytes = fixtures::spriteSetBytes(1, table, 2, 2, {10, 20, 30, 40});
        ASSERT_TRUE(set.loadBytes(bytes.data(), bytes.size(), "s")) << table;
        EXPECT_EQ(set.colorTable, table);
        EXPECT_EQ(set.frameCount, 1);
        EXPECT_EQ(set.table(), nullptr) << table;
        const std::vector<uint8_t> before = frame.data();
        set.draw(8, 8, 100, 1 << 17, 0);
        EXPECT_EQ(frame.data(), before) << table;
        set.free();
    }
    LightBlendTable = savedBlend;
}

// A 16 by 16 frame whose pixel at (x, y) is x + 16 y.
struct NumberedFrame {
    fixtures::MemoryFrame frame{16, 16};
    NumberedFrame() {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) frame.set(x, y, static_cast<uint8_t>(x + 16 * y));
        fixtures::flatView(0, 0, 16, 16);
    }
};

TEST(DeformSetBackwards, AWalkBeforeTheFrameLoadsAndFetchesAboveIt) {
    NumberedFrame f;
    DeformSet set;
    // One 2 by 1 frame in an address space 4 wide: sums -5 and -4 lie one row up, one byte and no byte left of
    // the row start; prepared for a stride of 16: -17 and then +1.
    const std::vector<uint8_t> bytes = fixtures::mssBytes(1, 2, 1, 4, 0, {-5, 1});
    ASSERT_TRUE(set.loadBytes(bytes.data(), bytes.size(), "d"));
    EXPECT_EQ(set.maxRow, 0);
    set.prepare();
    EXPECT_EQ(set.prepared[0], -17);
    EXPECT_EQ(set.prepared[1], 1);
    int position = 0;
    // Left 2, top 2 (strictly inside the clip): the fetches are (1, 1) and (2, 1).
    EXPECT_EQ(set.draw(3, 2, position, 1), 2);
    EXPECT_EQ(f.frame.at(2, 2), 1 + 16 * 1);
    EXPECT_EQ(f.frame.at(3, 2), 2 + 16 * 1);
    set.free();
}

TEST(DeformSetBackwards, FetchesThatWouldLeaveTheFrameBufferAreNotMade) {
    struct Case {
        const char* what;
        std::vector<int16_t> steps;  // one 2 by 1 frame, address space 4 wide
        int x, y;                // drawn at (x, y): left x - 1, top y
    } cases[] = {
        {"ten rows above the top row", {-40, 4}, 2, 1},
        {"far above, from the middle", {-2000, 4}, 8, 8},
        {"past the last row", {4 * 30, 4}, 8, 8},
    };
    for (const Case& c : cases) {
        NumberedFrame f;
        DeformSet set;
        const std::vector<uint8_t> bytes = fixtures::mssBytes(1, 2, 1, 4, 0, c.steps);
        ASSERT_TRUE(set.loadBytes(bytes.data(), bytes.size(), "d")) << c.what;
        set.prepare();
        set.capture[0] = 77;
        set.capture[1] = 78;
        // Inside the clip, yet every fetch lands outside the frame: none is made, the capture keeps its bytes.
        int position = 0;
        set.draw(c.x, c.y, position, 1);
        EXPECT_EQ(f.frame.at(c.x - 1, c.y), 77) << c.what;
        EXPECT_EQ(f.frame.at(c.x, c.y), 78) << c.what;
        set.free();
    }
}

}  // namespace

// Tests of the ML3 reader shared by the world's pieces and the menu objects: the header's fields, the frame
// bounds (a frame at each limit is read, one past it refused) and the plane threshold of each user.
#include "terrain/ml3_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/ml3_writer.h"
#include "fixtures/vot_writer.h"

namespace {

// Builds ML3 files in memory with the fixture writers, reads them back through ml3Read and
// compares the image and the load status. The caller passes the terrain value above which a frame
// is followed by a plane of attributes, because the world's pieces and the menu objects use
// different ones. The helpers below make the frames for the limit tests: frame() sets position,
// size and steps, and absolutePiece() adds the heights and encodes the file.
XLoadStatus read(const std::vector<uint8_t>& bytes, int32_t planeAbove, Ml3Image& out) {
    XReader in(bytes);
    return ml3Read(in, planeAbove, out);
}

// An absolute piece of the given frames, every picture packed (a large frame stays a short file).
std::vector<uint8_t> absolutePiece(std::vector<fixtures::VotFrame> frames) {
    // Overwrites the heights of each frame with width * height cells of 7, so callers need to give
    // only the dimensions. The frames come in by value, so the caller's own stay unchanged.
    fixtures::VotPiece p;
    p.name = "bounds";
    p.absolute = 1;
    for (fixtures::VotFrame& f : frames) {
        f.heights.assign(static_cast<size_t>(f.width) * static_cast<size_t>(f.height), 7);
        f.packHeights = true;
    }
    p.frames = std::move(frames);
    return fixtures::votBytes(p);
}

// Leaves the heights empty, to be filled in by absolutePiece. One step is the default, so that a
// case can vary one bound alone.
fixtures::VotFrame frame(int32_t x, int32_t y, int32_t width, int32_t height, int32_t steps = 1) {
    fixtures::VotFrame f;
    f.x = x;
    f.y = y;
    f.width = width;
    f.height = height;
    f.steps = steps;
    return f;
}

}  // namespace

TEST(Ml3File, TheHeaderAndAFrameAreRead) {
    fixtures::VotPiece p = fixtures::gradualPiece("gate", 3, 4, 5, 2, 9, 6, true);
    p.dryTerrainType = 5;
    p.keptWord = 77;
    p.phases[0] = 10, p.phases[1] = 20, p.phases[2] = 30;
    Ml3Image image;
    ASSERT_TRUE(read(fixtures::votBytes(p), 7, image));
    EXPECT_STREQ(image.name, "gate");
    // The two header words come back in order: the dry terrain type, then the kept word.
    EXPECT_EQ(image.words[0], 5);
    EXPECT_EQ(image.words[1], 77);
    EXPECT_EQ(image.absolute, 0);
    EXPECT_EQ(image.phases[0], 10);
    EXPECT_EQ(image.phases[2], 30);
    ASSERT_EQ(image.frames.size(), 1u);
    const Ml3Frame& f = image.frames[0];
    EXPECT_EQ(f.x, 3);
    EXPECT_EQ(f.y, 4);
    EXPECT_EQ(f.width, 5);
    EXPECT_EQ(f.height, 2);
    EXPECT_EQ(f.size, 10);
    EXPECT_EQ(f.signWords, 1);  // 10 / 32 + 1
    EXPECT_EQ(f.steps, 6);
    EXPECT_EQ(f.signBits.size(), 1u);
    EXPECT_FALSE(f.heights.empty());
    // With a single frame the maxima equal that frame's own measures: 5, 2 and 5 * 2 = 10.
    EXPECT_EQ(image.maxWidth, 5);
    EXPECT_EQ(image.maxHeight, 2);
    EXPECT_EQ(image.maxSize, 10);
}

TEST(Ml3File, EachBoundReadsAtItsLimitAndRefusesOnePast) {
    struct Case {
        const char* what;
        std::vector<fixtures::VotFrame> frames;
        bool read;
    };
    // Most limits come as a pair: the last value accepted and the first refused. The limit of 2048
    // * 2048 = 4194304 cells also holds for the greatest width times the greatest height, even
    // when they come from different frames: 2048 x 1 and 1 x 2049 have only 4097 cells together
    // and are still refused.
    const Case cases[] = {
        {"width 2048", {frame(0, 0, 2048, 1)}, true},
        {"width 2049", {frame(0, 0, 2049, 1)}, false},
        {"height 32768", {frame(0, 0, 1, 32768)}, true},
        {"height 32769", {frame(0, 0, 1, 32769)}, false},
        {"a frame of 2048 x 2048 cells", {frame(0, 0, 2048, 2048)}, true},
        {"a frame of 2048 x 2049 cells", {frame(0, 0, 2048, 2049)}, false},
        {"widest 2048 times highest 2048", {frame(0, 0, 2048, 1), frame(0, 0, 1, 2048)}, true},
        {"widest 2048 times highest 2049", {frame(0, 0, 2048, 1), frame(0, 0, 1, 2049)}, false},
        {"65536 steps", {frame(0, 0, 1, 1, 65536)}, true},
        {"65537 steps", {frame(0, 0, 1, 1, 65537)}, false},
        {"x and y at +2^24", {frame(1 << 24, 1 << 24, 1, 1)}, true},
        {"x past +2^24", {frame((1 << 24) + 1, 0, 1, 1)}, false},
        {"y past +2^24", {frame(0, (1 << 24) + 1, 1, 1)}, false},
        {"x and y at -2^24", {frame(-(1 << 24), -(1 << 24), 1, 1)}, true},
        {"x past -2^24", {frame(-(1 << 24) - 1, 0, 1, 1)}, false},
        {"y past -2^24", {frame(0, -(1 << 24) - 1, 1, 1)}, false},
        {"width 0", {frame(0, 0, 0, 1)}, false},
        {"height 0", {frame(0, 0, 1, 0)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ml3Image image;
        const XLoadStatus s = read(absolutePiece(c.frames), 7, image);
        EXPECT_EQ(s.ok(), c.read);
        // A refusal leaves no frames in the image, even when an earlier frame of the file was
        // within the limits.
        if (!c.read) {
            EXPECT_STREQ(s.message, "ML-VOT invalid format");
            EXPECT_TRUE(image.frames.empty());
        }
    }
}

TEST(Ml3File, AtMost65536Frames) {
    // Frames of 1 x 1 stay far inside the other limits, so the count alone decides.
    for (const int count : {65536, 65537}) {
        SCOPED_TRACE(count);
        Ml3Image image;
        const XLoadStatus s = read(absolutePiece(std::vector<fixtures::VotFrame>(count, frame(0, 0, 1, 1))), 7, image);
        EXPECT_EQ(s.ok(), count == 65536);
        EXPECT_EQ(image.frames.size(), count == 65536 ? 65536u : 0u);
    }
}

TEST(Ml3File, APlaneFollowsOnlyAboveTheReadersThreshold) {
    // The world's pieces: a terrain type above 7 brings a plane of attributes.
    fixtures::VotPiece world = fixtures::gradualPiece("w", 0, 0, 2, 2, 1, 1, false, 8);
    // One attribute for each cell of the 2 x 2 frame.
    world.frames[0].attrs.assign(4, 3 << 3);
    Ml3Image image;
    ASSERT_TRUE(read(fixtures::votBytes(world), 7, image));
    EXPECT_FALSE(image.frames[0].plane.empty());
    // 7 is not above the threshold of 7. The same image is read into again, so an empty plane also
    // shows that the one from the read before is gone.
    world.frames[0].terrainType = 7;
    ASSERT_TRUE(read(fixtures::votBytes(world), 7, image));
    EXPECT_TRUE(image.frames[0].plane.empty());

    // The menu objects: only a terrain above 15 does; 15 sets a type.
    fixtures::Ml3Object menu;
    // 16 is the first terrain above the menu's threshold. The 15 tried next would bring a plane to
    // a world piece but brings none here.
    menu.frames.push_back(fixtures::ml3AbsoluteFrame(0, 0, 2, 2, 40, 16));
    menu.frames.back().plane.assign(4, 2 << 2);
    ASSERT_TRUE(read(fixtures::ml3Bytes(menu), 15, image));
    EXPECT_FALSE(image.frames[0].plane.empty());
    menu.frames.back().terrain = 15;
    ASSERT_TRUE(read(fixtures::ml3Bytes(menu), 15, image));
    EXPECT_TRUE(image.frames[0].plane.empty());
    EXPECT_EQ(image.frames[0].terrain, 15);
}

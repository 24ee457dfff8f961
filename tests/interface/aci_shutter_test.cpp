// Shutters: the coded points from the picture's size, the motions and their steps, loading and the size check.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fixtures/aci_picture_writer.h"
#include "fixtures/tempdir.h"
#include "interface/aci_shutter.h"

namespace {

using fixtures::TempDir;

// Drives shutters through their motions and through the sizing and loading of their picture. For a
// motion, set_dir puts the shutter on the starting point and works out the signed steps, then
// quant is called until it returns 1 on arrival. For a picture, resolve_points must run before
// load, because load compares the file with the size that resolve_points recorded. This helper
// fills points 0 and 1 only, which is enough for motion 0; motion 1 uses points 2 and 3.
aciShutter shutterFrom(int x0, int y0, int x1, int y1, int dx, int dy) {
    aciShutter s;
    s.pointX[0] = x0;
    s.pointY[0] = y0;
    s.pointX[1] = x1;
    s.pointY[1] = y1;
    s.dx = dx;
    s.dy = dy;
    return s;
}

TEST(AciShutter, StepsStopExactlyOnTheTarget) {
    struct Case {
        int x0, x1, dx;
        std::vector<int> xs;  // after each quant; arrival on the last
    } cases[] = {
        {0, 15, 6, {6, 12, 15}},
        {0, 20, 7, {7, 14, 20}},
        {20, 0, 7, {13, 6, 0}},
        {5, 5, 3, {5}},
    };
    // From 0 to 20 by 7 the places are 7, 14 and 20: the third step would reach 21 and is cut to
    // the target. From 5 to 5 the first quant already reports arrival. The y points are both 40,
    // so the step of 4 must not move y.
    for (const Case& c : cases) {
        aciShutter s = shutterFrom(c.x0, 40, c.x1, 40, c.dx, 4);
        s.set_dir(0);
        EXPECT_EQ(s.x, c.x0);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            const int arrived = s.quant();
            EXPECT_EQ(s.x, c.xs[i]) << c.x0 << "->" << c.x1 << " step " << i;
            EXPECT_EQ(s.y, 40);
            EXPECT_EQ(arrived, i + 1 == c.xs.size() ? 1 : 0) << c.x0 << "->" << c.x1 << " step " << i;
        }
    }
}

TEST(AciShutter, MotionOneRunsFromPointTwoToThreeAndOtherValuesKeepThePlace) {
    aciShutter s;
    s.pointX[2] = 100;
    s.pointY[2] = 0;
    s.pointX[3] = 100;
    s.pointY[3] = 30;
    s.dx = 5;
    s.dy = 10;
    s.set_dir(1);
    EXPECT_EQ(s.motion, 1);
    EXPECT_EQ(s.stepX, -5);  // x already at its target: the step points back, and is not taken
    EXPECT_EQ(s.stepY, 10);
    // y goes 10, 20, 30, so only the third quant returns 1, and x must hold at 100 through all
    // three although stepX is -5.
    EXPECT_EQ(s.quant(), 0);
    EXPECT_EQ(s.quant(), 0);
    EXPECT_EQ(s.quant(), 1);
    EXPECT_EQ(s.x, 100);
    EXPECT_EQ(s.y, 30);
    // 7 names neither motion, so place and target both stay as motion 1 left them and the next
    // quant reports arrival at once.
    s.set_dir(7);
    EXPECT_EQ(s.x, 100);
    EXPECT_EQ(s.y, 30);
    EXPECT_EQ(s.targetY, 30);
    EXPECT_EQ(s.motion, 7);
    EXPECT_EQ(s.quant(), 1);
}

TEST(AciShutter, CodedPointsComeFromThePictureSize) {
    TempDir dir;
    const std::string name = dir.file("gate.bmp");
    fixtures::writeFile(name, fixtures::encodeRawBmp(200, 100, std::vector<uint8_t>(200 * 100, 3)));
    aciShutter s;
    s.fname = name;
    const int codes[4] = {-1001, -1002, -1003, -7};
    for (int i = 0; i < 4; ++i)
        s.pointX[i] = s.pointY[i] = codes[i];
    s.dx = s.dy = 1;  // both motions move along both axes
    ASSERT_TRUE(s.resolve_points().ok());
    EXPECT_EQ(s.sizeX, 200);
    EXPECT_EQ(s.sizeY, 100);
    // The values fit a frame of 800 by 600 and a picture of 200 by 100: -1001 gives minus the
    // picture's size, -1002 gives 800 - 200 = 600 and 600 - 100 = 500, and -1003 gives half of
    // those, 300 and 250. A plain negative such as -7 is kept as a coordinate.
    const int xs[4] = {-200, 600, 300, -7}, ys[4] = {-100, 500, 250, -7};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.pointX[i], xs[i]) << i;
        EXPECT_EQ(s.pointY[i], ys[i]) << i;
    }
    ASSERT_TRUE(s.load().ok());
    EXPECT_EQ(s.pixels.size(), 200u * 100u);
    s.free();
    EXPECT_TRUE(s.pixels.empty());
}

TEST(AciShutter, AZeroStepOnAnAxisThatMustMoveIsRefused) {
    TempDir dir;
    const std::string name = dir.file("gate.bmp");
    fixtures::writeFile(name, fixtures::encodeRawBmp(4, 2, std::vector<uint8_t>(8, 1)));
    struct Case {
        int points[8];  // x0 y0 x1 y1 x2 y2 x3 y3
        int dx, dy;
        bool ok;
    } cases[] = {
        {{0, 0, 10, 0, 10, 0, 0, 0}, 2, 0, true},     // only x moves
        {{0, 0, 10, 0, 10, 0, 0, 0}, 0, 3, false},    // x must move with step 0
        {{5, 0, 5, 9, 5, 9, 5, 9}, 0, 3, true},       // motion 1 stands still
        {{5, 0, 5, 0, 5, 0, 5, 9}, 4, 0, false},      // motion 1 must move along y
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, true},       // nothing moves
        {{-1001, 0, -1003, 0, 0, 0, 0, 0}, 0, 0, false},  // coded points that differ once resolved
    };
    for (const Case& c : cases) {
        aciShutter s;
        s.fname = name;
        for (int i = 0; i < 4; ++i) {
            s.pointX[i] = c.points[2 * i];
            s.pointY[i] = c.points[2 * i + 1];
        }
        s.dx = c.dx;
        s.dy = c.dy;
        // The step check has to follow the decoding. In the last case both steps are 0, and -1001
        // and -1003 become different x values for this picture 4 wide, so motion 0 must move and
        // is refused.
        const XLoadStatus st = s.resolve_points();
        EXPECT_EQ(st.ok(), c.ok) << c.points[0] << " " << c.dx << " " << c.dy;
        if (!c.ok) {
            EXPECT_STREQ(st.message, "Bad shutter delta...");
            EXPECT_EQ(st.subject, name);
        }
    }
}

TEST(AciShutter, APictureOfAnotherSizeIsTheFatalRecord) {
    TempDir dir;
    const std::string name = dir.file("gate.bmp");
    fixtures::writeFile(name, fixtures::encodeRawBmp(4, 2, std::vector<uint8_t>(8, 1)));
    aciShutter s;
    s.fname = name;
    ASSERT_TRUE(s.resolve_points().ok());
    // The file is replaced between the two calls: 4 by 2 was recorded, 4 by 3 is now found. load
    // must fail and leave no pixels behind.
    fixtures::writeFile(name, fixtures::encodeRawBmp(4, 3, std::vector<uint8_t>(12, 1)));
    const XLoadStatus st = s.load();
    ASSERT_FALSE(st.ok());
    EXPECT_STREQ(st.message, "Bad shutter BMP size...");
    EXPECT_EQ(st.code, 1);
    EXPECT_EQ(st.value, -1);
    EXPECT_TRUE(s.pixels.empty());
    // A file shorter than its header: the picture reader's record, nothing read.
    fixtures::writeFile(name, std::vector<unsigned char>{4, 0});
    aciShutter t;
    t.fname = name;
    EXPECT_FALSE(t.resolve_points().ok());
}

}  // namespace

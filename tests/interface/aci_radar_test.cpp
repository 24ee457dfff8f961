// The radar: the window over the map picture wrapping at both of its edges, the markers of each kind in their
// colours, the border inside which markers are drawn, and windows larger than the picture.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/golden_frame.h"
#include "fixtures/guarded_frame.h"
#include "interface/aci_radar.h"
#include "interface/interface_state.h"
#include "interface_test_helpers.h"

namespace {

using fixtures::GuardedFrame;

// A 128 x 64 picture of a world of 1024 rows (one picture pixel is 16 x 16 map units): its left half in the
// colours from 64, its right half from 128, the column's quarter added and 16 more in the lower half.
constexpr int W = 128, H = 64, P = 10;
std::vector<uint8_t> picturePixels() {
    std::vector<uint8_t> px(W * H);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            px[static_cast<size_t>(r * W + c)] =
                static_cast<uint8_t>((c < 64 ? 64 : 128) + (c % 64) / 4 + (r < 32 ? 0 : 16));
    return px;
}

struct Marker {
    int code, x, y;
};
const Marker* markerList = nullptr;
int markerIndex = 0;
int nextMarker(int* x, int* y) {
    const Marker& m = markerList[markerIndex++];
    *x = m.x;
    *y = m.y;
    return m.code;
}

class Radar : public ::testing::Test {
protected:
    std::vector<uint8_t> pixels = picturePixels();
    aciRadarPicture picture{pixels.data(), W, H, P};
};

// At cameraX 0 and cameraY 0 the 64 x 64 window starts at picture column -32 and row -32: its left half shows the
// picture's right end and its right half the left end, its upper half the picture's lower rows.
TEST_F(Radar, WindowAtTheSeamWithOneMarkerOfEachKind) {
    // Window column c is picture column (c - 32) mod 128 = map x / 16; window row r is picture row (r + 32) mod 64
    // = map y / 16.
    const Marker markers[] = {
        {1, 1696, 672},   // window (10, 10)
        {3, 1856, 672},   // (20, 10)
        {4, 2016, 672},   // (30, 10)
        {5, 128, 672},    // (40, 10)
        {6, 288, 672},    // (50, 10)
        {7, 1696, 832},   // (10, 20)
        {8, 1856, 992},   // (20, 30)
        {9, 48, 992},     // (35, 30)
        {10, 288, 992},   // (50, 30)
        {0, 1856, 128},   // (20, 40): draws nothing
        {2, 128, 128},    // (40, 40): draws nothing
        {1, 1584, 208},   // (3, 45): within 3 pixels of the left edge
        {1, 448, 288},    // (60, 50): 4 pixels from the right edge
        {1, 464, 320},    // (61, 52): 3 pixels from it
        {8, 1632, 288},   // (6, 50): a large marker 6 pixels inside
        {8, 400, 400},    // (57, 57): 7 pixels inside
        {255, 0, 0},
        {1, 1696, 672},   // after the end: never read
    };
    markerList = markers;
    markerIndex = 0;
    GuardedFrame frame(64, 64, 0);
    interface_test::GuardedScreen screen(frame);
    aciDrawRadar(picture, 0, 0, 0, 0, 64, 64, nextMarker);
    EXPECT_EQ(markerIndex, 17);
    fixtures::expectGoldenFrame("interface", "radar_seam_and_markers", 64, 64, frame.pixels());

    // The picture around the seams: window (0, 0) is picture (96, 32), (31, 0) is (127, 32), (32, 0) is (0, 32),
    // (32, 40) is (0, 8) and (0, 63) is (96, 31).
    EXPECT_EQ(frame.at(0, 0), 128 + 8 + 16);
    EXPECT_EQ(frame.at(31, 0), 128 + 15 + 16);
    EXPECT_EQ(frame.at(32, 0), 64 + 16);
    EXPECT_EQ(frame.at(32, 40), 64);
    EXPECT_EQ(frame.at(0, 63), 128 + 8);
    // 3 x 3 markers in their colours, centred on their points.
    struct Expect {
        int x, y, colour;
    };
    for (const Expect& e : {Expect{10, 10, 166}, {9, 9, 166}, {11, 11, 166}, {20, 10, 111}, {30, 10, 254},
                            {40, 10, 143}, {50, 10, 156}, {10, 20, 175}, {60, 50, 166}, {59, 49, 166}})
        EXPECT_EQ(frame.at(e.x, e.y), e.colour) << e.x << " " << e.y;
    EXPECT_EQ(frame.at(12, 10), 128 + 11 + 16);  // just right of the first marker: picture (108, 42)
    // 6 x 6 markers from 3 left and above the point: outline 175, fill by code.
    for (const Expect& e : {Expect{17, 27, 175}, {22, 32, 175}, {20, 30, 254}, {18, 28, 254}, {35, 30, 143},
                            {50, 30, 156}, {57, 57, 254}, {54, 54, 175}})
        EXPECT_EQ(frame.at(e.x, e.y), e.colour) << e.x << " " << e.y;
    // Not drawn: the codes 0 and 2, and markers too near the border (the picture shows through).
    EXPECT_EQ(frame.at(20, 40), 128 + 13);
    EXPECT_EQ(frame.at(40, 40), 64 + 2);
    EXPECT_EQ(frame.at(3, 45), 128 + 8);
    EXPECT_EQ(frame.at(61, 52), 64 + 7);
    EXPECT_EQ(frame.at(6, 50), 128 + 9);
}

// The first window column's picture column for cameras along the map: the window starts at cx - 32.
TEST_F(Radar, WindowFollowsTheCameraAndWrapsAtTheRightEnd) {
    struct Case {
        int cameraX, cameraY;
        int firstColour, lastColour;  // window (0, 0) and (63, 0)
    };
    const Case cases[] = {
        {1024, 512, 64 + 8, 128 + 7},  // cx 64, cy 32: columns 32 to 95 from row 0
        {2047, 512, 128 + 7, 64 + 7},  // cx 127: columns 95 to 127, then 0 to 30
        {16, 1023, 128 + 8, 64 + 8},   // cx 1, cy 63: columns 97 to 127, then 0 to 32, from row 31
    };
    for (const Case& c : cases) {
        GuardedFrame frame(64, 64, 0);
        interface_test::GuardedScreen screen(frame);
        aciDrawRadar(picture, c.cameraX, c.cameraY, 0, 0, 64, 64, nullptr);
        EXPECT_EQ(frame.at(0, 0), c.firstColour) << c.cameraX;
        EXPECT_EQ(frame.at(63, 0), c.lastColour) << c.cameraX;
    }
}

// A window wider and taller than the picture repeats it and writes nothing outside its box; an odd width whose
// last column falls just past the picture's right end takes it from column 0 of the same row.
TEST_F(Radar, WindowsLargerThanThePictureRepeatIt) {
    GuardedFrame frame(300, 150, 0);
    interface_test::GuardedScreen screen(frame);
    aciDrawRadar(picture, 2047, 0, 0, 0, 300, 150, nullptr);
    for (int x = 0; x + W < 300; x += 7)
        for (int y = 0; y + H < 150; y += 5)
            EXPECT_EQ(frame.at(x, y), frame.at(x + W, y + H)) << x << " " << y;

    GuardedFrame odd(65, 3, 0);
    interface_test::GuardedScreen oddScreen(odd);
    aciDrawRadar(picture, 1536, 1023, 0, 0, 65, 3, nullptr);  // cx 96 (columns 64 to 128), rows 62, 63 and 0
    EXPECT_EQ(odd.at(0, 0), 128 + 16);
    EXPECT_EQ(odd.at(63, 0), 128 + 15 + 16);
    EXPECT_EQ(odd.at(64, 0), 64 + 16);
    EXPECT_EQ(odd.at(64, 1), 64 + 16);
    EXPECT_EQ(odd.at(64, 2), 64);
    EXPECT_EQ(odd.at(0, 2), 128);
}

// Without a picture the window is filled with colour 0 and no marker is asked for.
TEST_F(Radar, NoPictureFillsTheWindow) {
    const Marker markers[] = {{1, 0, 0}, {255, 0, 0}};
    markerList = markers;
    markerIndex = 0;
    GuardedFrame frame(20, 20, 9);
    interface_test::GuardedScreen screen(frame);
    aciDrawRadar(aciRadarPicture{}, 0, 0, 2, 2, 10, 10, nextMarker);
    EXPECT_EQ(frame.at(2, 2), 0);
    EXPECT_EQ(frame.at(11, 11), 0);
    EXPECT_EQ(frame.at(12, 12), 9);
    EXPECT_EQ(markerIndex, 0);
}

}  // namespace

// Wave rings on a memory frame: the ring's colours smeared toward the centre, the clip rectangle, the growth and
// the end.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/memory_frame.h"
#include "fixtures/view_setup.h"
#include "world/effects/wave_ring.h"

namespace {

// Colour 7 everywhere, 9 on the band of distances 9..11 around (20, 20).
void paintBand(fixtures::MemoryFrame& f) {
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x) {
            const double d = std::hypot(x - 20, y - 20);
            f.set(x, y, d >= 9 && d <= 11 ? 9 : 7);
        }
}

}  // namespace

TEST(WaveRing, SmearsTheRingHalfWayInGrowsAndEnds) {
    fixtures::MemoryFrame frame(48, 48, 7);
    fixtures::flatView(0, 0, 48, 48);
    paintBand(frame);
    WaveRing ring;
    ring.init(20, 20, 10, 14, 4);
    EXPECT_EQ(ring.draw(1), 1);
    EXPECT_EQ(ring.radius, 14);
    // Lines from the ring at 10 to 5 from the centre, in the ring's colour.
    EXPECT_EQ(frame.at(25, 20), 9);
    EXPECT_EQ(frame.at(15, 20), 9);
    EXPECT_EQ(frame.at(20, 26), 9);
    EXPECT_EQ(frame.at(20, 14), 9);
    EXPECT_EQ(frame.at(20, 20), 7);  // the centre and the inner disc stay
    EXPECT_EQ(frame.at(22, 21), 7);
    EXPECT_EQ(frame.at(20, 33), 7);  // outside the band
    EXPECT_EQ(ring.draw(1), 1);      // radius 14 is still drawn
    EXPECT_EQ(ring.radius, 18);
    EXPECT_EQ(ring.draw(1), 0);
    EXPECT_EQ(ring.radius, 18);
}

TEST(WaveRing, PointsOutsideTheClipRectangleAreNotSmeared) {
    fixtures::MemoryFrame frame(48, 48, 7);
    fixtures::flatView(0, 0, 48, 48);
    ViewState::clipRight = 25;
    paintBand(frame);
    WaveRing ring;
    ring.init(20, 20, 10, 14, 4);
    ring.draw(1);
    EXPECT_EQ(frame.at(15, 20), 9);
    EXPECT_EQ(frame.at(26, 20), 7);  // the ring point (30, 20) lies right of the clip rectangle
    // Radius 0 draws nothing and grows.
    paintBand(frame);
    ring.init(20, 20, 0, 4, 3);
    EXPECT_EQ(ring.draw(2), 1);
    EXPECT_EQ(ring.radius, 3);
    EXPECT_EQ(frame.at(20, 20), 7);
}

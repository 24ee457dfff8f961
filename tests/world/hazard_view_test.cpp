// The hazards that the location engines' frame step runs: only those strictly within the view's half width and
// half height of the view centre, both the shorter way round across the seams of x and y.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/vot_writer.h"
#include "fixtures/world_builder.h"
#include "core/current_world.h"
#include "core/view_state.h"
#include "world/danger_data.h"
#include "world/location_engine.h"
#include "world/vlc_tables.h"
#include "core/core_state.h"
#include "world/world_state.h"

namespace {

struct Point {
    int x, y;
};

// Land-hole hazards (type 4) at the points, on a map of 256 rows; a land hole that waits counts its steps, so
// its counter tells how often it was stepped. The view's half extents are 200 by 50.
class HazardsInView : public ::testing::Test {
protected:
    fixtures::WorldBuilder world{8};

    void SetUp() override {
        CurrentWorld = 3;
        ViewState::halfZoomX = 200;
        ViewState::halfZoomY = 50;
    }
    void TearDown() override {
        close_vlc_tables();
        free_vlc_tables();
    }
    // Loads the hazards, each waiting (inactive, counter 0, a limit it never reaches), and opens the tables.
    void load(const std::vector<Point>& points) {
        std::vector<fixtures::DangerRecord> records;
        for (const Point& p : points) records.push_back({p.x, p.y, 0, 4, 10});
        const std::vector<uint8_t> bytes = fixtures::vlcDangerBytes(records);
        XReader in(bytes);
        ASSERT_TRUE(read_vlc_table(VLC_DANGER, in));
        ASSERT_EQ(DangerTable.count, static_cast<int>(points.size()));
        for (int i = 0; i < DangerTable.count; ++i) {
            DangerTable.dangers[i]->active = 0;
            DangerTable.dangers[i]->counter = 0;
            DangerTable.dangers[i]->limit = 1000000;
        }
        open_vlc_tables();
    }
    // One frame step with the view centred on (x, y); the step count of each hazard in table order.
    std::vector<int> stepAt(int x, int y) {
        ViewState::cameraX = x;
        ViewState::cameraY = y;
        for (int i = 0; i < DangerTable.count; ++i) DangerTable.dangers[i]->counter = 0;
        LocationEngine::quant_all();
        std::vector<int> steps;
        for (int i = 0; i < DangerTable.count; ++i) steps.push_back(DangerTable.dangers[i]->counter);
        return steps;
    }
};

TEST_F(HazardsInView, OnlyThoseStrictlyWithinTheHalfWidthAndHalfHeight) {
    load({
        {1000, 100},  // the centre
        {1199, 100},  // dx 199
        {1200, 100},  // dx 200: on the edge, out
        {801, 100},   // dx -199
        {800, 100},   // dx -200
        {1000, 149},  // dy 49
        {1000, 150},  // dy 50
        {1000, 51},   // dy -49
        {1000, 50},   // dy -50
        {1500, 100},  // far in x on the view's rows
        {1000, 170},  // 70 rows below: within half height plus 64, still out
        {1199, 149},  // a corner inside
        {1200, 149},  // beside the corner
    });
    EXPECT_EQ(stepAt(1000, 100), (std::vector<int>{1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0}));
}

TEST_F(HazardsInView, AcrossTheSeamsOfYAndX) {
    load({
        {2000, 250},  // dy -16 across the wrap of y
        {2000, 217},  // dy -49
        {2000, 216},  // dy -50
        {100, 10},    // dx 148 across the wrap of x
        {151, 10},    // dx 199
        {152, 10},    // dx 200
        {1900, 40},   // dx -100, dy 30
        {2000, 60},   // dy 50
        {1000, 10},   // dx -1000: the far side of the map
    });
    EXPECT_EQ(stepAt(2000, 10), (std::vector<int>{1, 1, 0, 1, 1, 0, 1, 0, 0}));
    // From the bottom edge the hazards near row 0 are found across the wrap the other way.
    EXPECT_EQ(stepAt(2000, 240), (std::vector<int>{1, 1, 1, 1, 1, 0, 0, 0, 0}));
}

TEST_F(HazardsInView, AViewTallerThanTheMapStillTestsEachHazardOnce) {
    ViewState::halfZoomY = 200;  // 400 rows of view on a map of 256
    load({{1000, 0}, {1000, 128}, {1000, 255}, {1300, 128}});
    // dy 128 is the longest distance the shorter way round: within 200; x decides.
    EXPECT_EQ(stepAt(1000, 0), (std::vector<int>{1, 1, 1, 0}));
}

}  // namespace

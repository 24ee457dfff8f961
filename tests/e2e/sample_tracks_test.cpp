// The sample tree's track networks: both world folders' "track01" load; a node at every town gate and passage
// point of the worlds that read the folder; lanes about 48 wide in pieces of about 32; a lane across the x seam;
// every node reaches every other; a vehicle at the player's gate is on a lane.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "terrain/fixed_tables.h"
#include "terrain/vmap.h"
#include "units/action_unit.h"

namespace {

struct Folder {
    const char* path;
    int rows;
    std::vector<std::pair<int, int>> points;  // gates and passage points of the sample universe
};

const Folder folders[] = {
    // Podish's and VigBoo's two gates, B-Zone's gate; the passages of Oriel, Mandar and Quill.
    {"resource/worlds/w0/track01", 1024,
     {{116, 144}, {116, 200}, {516, 544}, {516, 600}, {716, 800}, {10, 20}, {70, 80}, {5, 5}}},
    // Lampasso's gates, Ogorod's (its row 1000 wraps to 488), Kelp Hollow's; the passages of Glorx and Xetra.
    {"resource/worlds/w1/track01", 512,
     {{316, 344}, {316, 400}, {916, 488}, {66, 60}, {30, 40}, {50, 60}, {90, 100}, {110, 120}}},
};

double distance(const int32_t* a, const int32_t* b) {
    const double dx = static_cast<double>(track_dx(int64_t(b[0]) - a[0]));
    const double dy = static_cast<double>(track_dy(int64_t(b[1]) - a[1]));
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

TEST(SampleTracks, BothWorldFoldersHoldANetworkTheGameCanFollow) {
    fixtures::TempDir tree;
    fixtures::writeSampleTree(tree.path());
    init_fixed_tables();
    const int savedRows = MapRows;
    for (const Folder& f : folders) {
        SCOPED_TRACE(f.path);
        MapRows = f.rows;
        const std::string bytes = fixtures::readFile(tree.file(f.path));
        XReader in(bytes.data(), bytes.size());
        ASSERT_TRUE(trackNetwork.read(in).ok());
        for (const auto& [x, y] : f.points) {
            int found = 0;
            for (const TrackNode& n : trackNetwork.nodes) found += n.x == x && n.y == y;
            EXPECT_EQ(found, 1) << x << "," << y;
        }
        int seamLanes = 0;
        for (const TrackBranch& b : trackNetwork.branches) {
            EXPECT_NE(b.begin, nullptr);
            EXPECT_NE(b.end, nullptr);
            for (int32_t k = 0; k < b.count(); ++k) {
                const TrackSection& s = b.sections[static_cast<size_t>(k)];
                EXPECT_NEAR(distance(s.border1, s.border2), 48, 1.5);
                if (k == 0) continue;
                const TrackSection& p = b.sections[static_cast<size_t>(k - 1)];
                EXPECT_GE(distance(p.centre, s.centre), 16);
                EXPECT_LE(distance(p.centre, s.centre), 48);
                if (std::abs(s.centre[0] - p.centre[0]) > 1024) ++seamLanes;
            }
        }
        EXPECT_GE(seamLanes, 1);
        // Junctions (three links or more) hold their centre.
        for (const TrackNode& n : trackNetwork.nodes) {
            if (n.linkCount >= 3) {
                EXPECT_TRUE(in_node_polygon(n.x, n.y, n)) << n.x << "," << n.y;
            }
        }
        TrackUnit unit;
        unit.Open();
        unit.x = f.points[1].first;
        unit.y = f.points[1].second;
        unit.z = 255;
        unit.place_on_track();
        unit.fill_branch_weights();
        // A vehicle at a gate is on the gate's own lane, which leads away from the gate.
        EXPECT_EQ(unit.trackLink.state, TRACK_IN_PIECE);
        unit.trackLink.x = unit.x;
        unit.trackLink.y = unit.y;
        unit.track_quant();
        EXPECT_EQ(unit.trackLink.state, TRACK_IN_PIECE);
        ASSERT_NE(unit.trackLink.branch, nullptr);
        EXPECT_EQ(unit.trackLink.branch->begin->x, f.points[1].first);
        EXPECT_EQ(unit.trackLink.branch->begin->y, f.points[1].second);
        // Every node has a way to the first gate.
        unit.targetLink.state = TRACK_IN_NODE;
        unit.targetLink.node = &trackNetwork.nodes[0];
        unit.seed_way();
        int passes = 0;
        while (unit.relax_way() && passes < 1000) ++passes;
        for (int32_t i = 0; i < trackNetwork.node_count(); ++i) EXPECT_GT(unit.buildingWays[i], 0) << i;
        unit.Close();
        TrackNetwork::free();
    }
    MapRows = savedRows;
}

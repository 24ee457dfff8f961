// Tests of the track network: the reader and its bad input, the side tests on lines and edges, lanes and node
// polygons across the seams, the nearest searches and their ties, the walk of at most 30 pieces, the border push.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/tempdir.h"
#include "fixtures/track_writer.h"
#include "terrain/fixed_tables.h"
#include "terrain/vmap.h"
#include "units/track_network.h"

namespace {

using fixtures::TrackFileSpec;

// A straight lane along +x at row y from x0, `count` sections 32 apart, half width 24, height 50.
int32_t straightLane(TrackFileSpec& spec, int32_t begin, int32_t end, int32_t x0, int32_t y, int count, int rows) {
    std::vector<std::array<int32_t, 3>> points;
    for (int i = 0; i < count; ++i) points.push_back({x0 + 32 * i, y, 50});
    return fixtures::addLane(spec, begin, end, points, 24, rows);
}

// Nodes A (100, 100), B (300, 100), C (500, 100); lanes A to B (x 120 .. 280) and B to C (x 320 .. 480).
TrackFileSpec lineOfThree() {
    TrackFileSpec spec;
    for (int32_t x : {100, 300, 500}) spec.nodes.push_back(fixtures::trackNodeAt(x, 100, 40));
    straightLane(spec, 0, 1, 120, 100, 6, 1024);
    straightLane(spec, 1, 2, 320, 100, 6, 1024);
    fixtures::linkTrackNodes(spec, 20);
    return spec;
}

XLoadStatus readInto(TrackNetwork& net, const std::vector<uint8_t>& bytes) {
    XReader in(bytes);
    return net.read(in);
}

struct MapRowsScope {
    int saved = MapRows;
    explicit MapRowsScope(int rows) { MapRows = rows; }
    ~MapRowsScope() { MapRows = saved; }
};

// find_near at (x, y) by the full walk and through the cell index: the same state, node, branch and section. The
// index is on again afterwards.
::testing::AssertionResult nearSearchAgrees(TrackNetwork& net, int32_t x, int32_t y) {
    TrackLinkType walked, indexed;
    walked.x = indexed.x = x;
    walked.y = indexed.y = y;
    trackNearIndexOn = false;
    const uint8_t walkedState = net.find_near(walked);
    trackNearIndexOn = true;
    const uint8_t indexedState = net.find_near(indexed);
    if (indexedState != walkedState || indexed.node != walked.node || indexed.branch != walked.branch ||
        indexed.section != walked.section)
        return ::testing::AssertionFailure() << "at " << x << " " << y << ": state " << int{indexedState} << " for "
                                             << int{walkedState} << ", section " << indexed.section << " for "
                                             << walked.section;
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(TrackReader, ReadsNodesBranchesAndSectionsInTheirLayout) {
    MapRowsScope rows(1024);
    TrackFileSpec spec = lineOfThree();
    spec.nodes[1].status = 7;
    spec.nodes[1].spare = -5;
    spec.branches[1].spareA = 11;
    spec.branches[1].sections[2].flag = 3;
    spec.branches[1].sections[2].more[1] = 99;
    spec.branches[1].yMin = 70;
    spec.branches[1].yMax = 130;
    TrackNetwork net;
    ASSERT_TRUE(readInto(net, fixtures::trackFileBytes(spec)).ok());
    ASSERT_EQ(net.node_count(), 3);
    ASSERT_EQ(net.branch_count(), 2);
    const TrackNode& b = net.nodes[1];
    EXPECT_EQ(b.index, 1);
    EXPECT_EQ(b.x, 300);
    EXPECT_EQ(b.status, 7);
    EXPECT_EQ(b.spareValue, -5);
    ASSERT_EQ(b.linkCount, 2);
    // Node B ends the first lane and begins the second; its two vertices lie 20 east and 20 west.
    EXPECT_EQ(b.linkBranch[0], &net.branches[0]);
    EXPECT_EQ(b.linkAtBegin[0], 0);
    EXPECT_EQ(b.linkBranch[1], &net.branches[1]);
    EXPECT_EQ(b.linkAtBegin[1], 1);
    EXPECT_EQ(b.vertexX[0], 320);
    EXPECT_EQ(b.vertexX[1], 280);
    ASSERT_EQ(b.neighbourCount, 2);
    EXPECT_EQ(b.neighbourNode[0], 0);
    EXPECT_EQ(b.neighbourNode[1], 2);
    const TrackBranch& second = net.branches[1];
    EXPECT_EQ(second.begin, &net.nodes[1]);
    EXPECT_EQ(second.end, &net.nodes[2]);
    EXPECT_EQ(second.length, 160);
    EXPECT_EQ(second.spareA, 11);
    EXPECT_EQ(second.yMin, 70);
    ASSERT_EQ(second.count(), 6);
    // Section 2 of the second lane: centre (384, 100), border 2 at +y, border 1 at -y.
    const TrackSection& s = second.sections[2];
    EXPECT_EQ(s.centre[0], 384);
    EXPECT_EQ(s.border2[1], 124);
    EXPECT_EQ(s.border1[1], 76);
    EXPECT_EQ(s.flag, 3);
    EXPECT_EQ(s.more[1], 99);
}

TEST(TrackReader, BadInputEndsWithItsRecordBeforeAnythingIsMade) {
    struct Case {
        const char* name;
        void (*damage)(std::vector<uint8_t>& bytes, TrackFileSpec& spec);
        bool rebuild;  // the bytes are made again from the changed records
        const char* message;
    };
    // Byte offsets in the line of three: node 0 starts at 8 (x, y, z, its link count at 20, status at 24, the y
    // band, the spare value, its neighbour count at 37); the other cases change the records themselves.
    const Case cases[] = {
        {"node count larger than the bytes", [](std::vector<uint8_t>& b, TrackFileSpec&) { b[0] = 0xff; }, false,
         "Bad Track File"},
        {"negative branch count", [](std::vector<uint8_t>& b, TrackFileSpec&) { b[7] = 0x80; }, false,
         "Bad Track File"},
        {"cut short in a section", [](std::vector<uint8_t>& b, TrackFileSpec&) { b.resize(b.size() - 30); }, false,
         "Bad Track File"},
        {"cut short in the counts", [](std::vector<uint8_t>& b, TrackFileSpec&) { b.resize(6); }, false,
         "Bad Track File"},
        {"neighbour count larger than the bytes",
         [](std::vector<uint8_t>& b, TrackFileSpec&) { b[8 + 29] = 0xff; b[8 + 30] = 0xff; }, false,
         "Bad Track File"},
        {"negative link count", [](std::vector<uint8_t>& b, TrackFileSpec&) { b[8 + 15] = 0xff; }, false,
         "Node Linking Error"},
        {"link count above 127",
         [](std::vector<uint8_t>& b, TrackFileSpec&) { b[8 + 12] = 128; }, false, "Node Linking Error"},
        {"negative link branch index",
         [](std::vector<uint8_t>&, TrackFileSpec& s) { s.nodes[1].links[0].branch = -1; }, true,
         "Node Linking Error"},
        {"link branch index past the count",
         [](std::vector<uint8_t>&, TrackFileSpec& s) { s.nodes[1].links[1].branch = 2; }, true,
         "Node Linking Error"},
        {"neighbour node past the count",
         [](std::vector<uint8_t>&, TrackFileSpec& s) { s.nodes[0].neighbours[0].second = 3; }, true,
         "Node Linking Error"},
        {"neighbour branch negative",
         [](std::vector<uint8_t>&, TrackFileSpec& s) { s.nodes[2].neighbours[0].first = -1; }, true,
         "Node Linking Error"},
        {"begin node past the count", [](std::vector<uint8_t>&, TrackFileSpec& s) { s.branches[1].begin = 3; },
         true, "Node Linking Error"},
        {"end node below -1", [](std::vector<uint8_t>&, TrackFileSpec& s) { s.branches[0].end = -2; }, true,
         "Node Linking Error"},
        {"a branch of one section",
         [](std::vector<uint8_t>&, TrackFileSpec& s) { s.branches[1].sections.resize(1); }, true,
         "Bad Track File"},
        {"at-begin flag disagreeing with the branch",
         [](std::vector<uint8_t>&, TrackFileSpec& s) { s.nodes[1].links[0].atBegin = 1; }, true,
         "Bad Status Node"},
        {"end node that has no link to the branch", [](std::vector<uint8_t>&, TrackFileSpec& s) {
             s.branches[1].end = 0;
         }, true, "Bad Status Node"},
    };
    for (const Case& c : cases) {
        TrackFileSpec spec = lineOfThree();
        std::vector<uint8_t> bytes = fixtures::trackFileBytes(spec);
        c.damage(bytes, spec);
        if (c.rebuild) bytes = fixtures::trackFileBytes(spec);
        TrackNetwork net;
        const XLoadStatus s = readInto(net, bytes);
        ASSERT_FALSE(s.ok()) << c.name;
        EXPECT_STREQ(s.message, c.message) << c.name;
        EXPECT_EQ(s.code, 1) << c.name;
        EXPECT_EQ(s.value, -1) << c.name;
        EXPECT_FALSE(s.hasSubject) << c.name;
        EXPECT_EQ(net.node_count(), 0) << c.name;
        EXPECT_EQ(net.branch_count(), 0) << c.name;
        EXPECT_FALSE(net.loaded) << c.name;
    }
}

TEST(TrackReader, TheWorldOpenWritesTheFatalRecords) {
    struct Case {
        const char* name;
        bool write;
        bool damage;
        const char* record;
    };
    const Case cases[] = {
        {"missing file", false, false, "CREATE/OPEN FAILURE"},
        {"bad status node", true, true, "Bad Status Node"},
    };
    for (const Case& c : cases) {
        fixtures::TempDir dir;
        if (c.write) {
            TrackFileSpec spec = lineOfThree();
            if (c.damage) spec.nodes[0].links[0].atBegin = 0;
            fixtures::writeTrackFile(dir.path() + "/track01", spec);
        }
        const fixtures::ChildResult r = fixtures::runInChild([] {
            worldDirectory.clear();
            TrackNetwork::load("track01");
        }, dir.path());
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_NE(r.log.find(c.record), std::string::npos) << c.name << ": " << r.log;
    }
}

TEST(TrackReader, LoadAndFreeTheCurrentNetwork) {
    MapRowsScope rows(1024);
    fixtures::TempDir dir;
    fixtures::writeTrackFile(dir.path() + "/track01", lineOfThree());
    const std::string saved = worldDirectory;
    {
        fixtures::ScopedChdir cd(dir.path());
        worldDirectory.clear();
        TrackNetwork::load("track01");
    }
    worldDirectory = saved;
    EXPECT_TRUE(trackNetwork.loaded);
    EXPECT_EQ(trackNetwork.node_count(), 3);
    TrackNetwork::free();
    EXPECT_FALSE(trackNetwork.loaded);
    EXPECT_EQ(trackNetwork.branch_count(), 0);
}

TEST(TrackFindNear, ANetworkWithoutNodesIsFatal) {
    const fixtures::ChildResult r = fixtures::runInChild([] {
        TrackNetwork net;
        TrackLinkType link;
        link.x = 10;
        link.y = 10;
        net.find_near(link);
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("Bad find near node"), std::string::npos) << r.log;
}

TEST(TrackGeometry, PointsOnALineOrAnEdgeAreInside) {
    MapRowsScope rows(1024);
    TrackFileSpec spec = lineOfThree();
    // Node D (600, 300): four stub lanes end in it, so its polygon has four vertices 20 from its centre:
    // (620, 300), (600, 280), (580, 300), (600, 320).
    spec.nodes.push_back(fixtures::trackNodeAt(600, 300, 40));
    for (int i = 0; i < 4; ++i) straightLane(spec, -1, 3, 520, 300 + i, 2, 1024);
    fixtures::linkTrackNodes(spec, 20);
    TrackNetwork net;
    ASSERT_TRUE(readInto(net, fixtures::trackFileBytes(spec)).ok());
    const TrackBranch& lane = net.branches[0];  // piece 1: x 120 .. 152, y 76 .. 124
    struct Case {
        int32_t x, y;
        bool inPiece;
    };
    const Case pieceCases[] = {
        {136, 100, true},  {120, 100, true},  {152, 100, true}, {136, 124, true}, {136, 76, true},
        {120, 76, true},   {119, 100, false}, {153, 100, false}, {136, 125, false}, {136, 75, false},
    };
    for (const Case& c : pieceCases)
        EXPECT_EQ(in_section(c.x, c.y, lane.sections[0], lane.sections[1]), c.inPiece) << c.x << "," << c.y;
    const TrackNode& d = net.nodes[3];
    const Case nodeCases[] = {
        {600, 300, true}, {620, 300, true}, {610, 290, true}, {590, 310, true}, {611, 290, false},
        {600, 321, false}, {579, 300, false},
    };
    for (const Case& c : nodeCases) EXPECT_EQ(in_node_polygon(c.x, c.y, d), c.inPiece) << c.x << "," << c.y;
    // Nodes of one and two links have no inside, even at their centre.
    EXPECT_FALSE(in_node_polygon(100, 100, net.nodes[0]));
    EXPECT_FALSE(in_node_polygon(300, 100, net.nodes[1]));
}

TEST(TrackGeometry, ALaneAcrossTheXSeam) {
    MapRowsScope rows(1024);
    TrackFileSpec spec;
    spec.nodes = {fixtures::trackNodeAt(1950, 500, 40), fixtures::trackNodeAt(110, 500, 40)};
    // Centres at x 1990, 2022, 6, 38, 70.
    straightLane(spec, 0, 1, 1990, 500, 5, 1024);
    fixtures::linkTrackNodes(spec, 20);
    TrackNetwork net;
    ASSERT_TRUE(readInto(net, fixtures::trackFileBytes(spec)).ok());
    const TrackBranch& lane = net.branches[0];
    EXPECT_EQ(lane.sections[2].centre[0], 6);
    EXPECT_EQ(lane.length, 128);
    struct Case {
        int32_t x, y;
        int32_t piece;  // the piece that holds the point (0: none)
    };
    const Case cases[] = {
        {2040, 510, 2}, {2, 490, 2}, {4, 523, 2}, {2030, 500, 2}, {20, 500, 3}, {1995, 500, 1}, {2040, 525, 0},
    };
    for (const Case& c : cases) {
        int32_t found = 0;
        for (int32_t k = 1; k < lane.count(); ++k)
            if (in_section(c.x, c.y, lane.sections[static_cast<size_t>(k - 1)], lane.sections[static_cast<size_t>(k)]))
                found = k;
        EXPECT_EQ(found, c.piece) << c.x << "," << c.y;
        EXPECT_EQ(find_section(c.x, c.y, lane, 1), c.piece != 0) << c.x << "," << c.y;
    }
    // Across the seam the nearest section centre of (2, 490) is the one at x 6 (8 + 10 away).
    TrackLinkType link;
    link.x = 2;
    link.y = 490;
    EXPECT_EQ(net.find_near(link), TRACK_IN_PIECE);
    EXPECT_EQ(link.branch, &net.branches[0]);
    EXPECT_EQ(link.section, 2);
    EXPECT_EQ(link.previousSection, 1);
}

TEST(TrackGeometry, ANodePolygonAcrossTheYSeam) {
    MapRowsScope rows(512);
    TrackFileSpec spec;
    spec.nodes = {fixtures::trackNodeAt(600, 4, 40)};
    for (int i = 0; i < 4; ++i) straightLane(spec, -1, 0, 540, 40 + 4 * i, 2, 512);
    fixtures::linkTrackNodes(spec, 20);
    // The vertex 20 north of the centre lies over the seam, at row 496.
    spec.nodes[0].links[1].vertexY = 496;
    TrackNetwork net;
    ASSERT_TRUE(readInto(net, fixtures::trackFileBytes(spec)).ok());
    struct Case {
        int32_t x, y;
        bool inside;
    };
    const Case cases[] = {
        {600, 505, true}, {600, 496, true}, {610, 8, true}, {595, 510, true}, {600, 480, false},
        {600, 25, false}, {612, 504, false},
    };
    for (const Case& c : cases) EXPECT_EQ(in_node_polygon(c.x, c.y, net.nodes[0]), c.inside) << c.x << "," << c.y;
    TrackLinkType link;
    link.x = 600;
    link.y = 505;
    EXPECT_EQ(net.find_near(link), TRACK_IN_NODE);
    EXPECT_EQ(link.node, &net.nodes[0]);
}

TEST(TrackGeometry, NearestSearchesKeepTheFirstAndPreferTheNodeOnATie) {
    MapRowsScope rows(1024);
    TrackFileSpec spec = lineOfThree();
    // A second lane over the first one's sections 1 and 2, 10 rows lower: its borders lie as near as theirs.
    straightLane(spec, -1, -1, 152, 110, 2, 1024);
    TrackNetwork net;
    ASSERT_TRUE(readInto(net, fixtures::trackFileBytes(spec)).ok());
    struct Case {
        const char* name;
        int32_t x, y;
        uint8_t state;
        int32_t node;     // -1: on a branch
        int32_t branch, section;
    };
    const Case cases[] = {
        // Centres at x 152 and 184 are both 16 away: the first.
        {"tie of two sections", 168, 100, TRACK_IN_PIECE, -1, 0, 1},
        // Node A and section 0 (x 120) both 10 away: the node; A has no inside.
        {"tie of section and node", 110, 100, TRACK_NEAR_NODE, 0, -1, 0},
        // One nearer the section: it is the first one, so the piece is 1, and the point lies behind it.
        {"section first", 111, 100, TRACK_OFF_PIECE, -1, 0, 1},
        {"in the piece after the nearest section", 200, 101, TRACK_IN_PIECE, -1, 0, 2},
        {"beside the lanes: the lower one is nearer", 200, 150, TRACK_OFF_PIECE, -1, 2, 1},
        {"the last section of a lane", 470, 100, TRACK_IN_PIECE, -1, 1, 5},
    };
    for (const Case& c : cases) {
        TrackLinkType link;
        link.x = c.x;
        link.y = c.y;
        EXPECT_EQ(net.find_near(link), c.state) << c.name;
        if (c.node >= 0) {
            EXPECT_EQ(link.node, &net.nodes[static_cast<size_t>(c.node)]) << c.name;
            EXPECT_EQ(link.branch, nullptr) << c.name;
        } else {
            EXPECT_EQ(link.branch, &net.branches[static_cast<size_t>(c.branch)]) << c.name;
            EXPECT_EQ(link.section, c.section) << c.name;
        }
    }
    // Over every section's three points: (152, 129) is 5 from the border 2 of lane 0's section 1 (152, 124) and
    // from the border 2 of the third lane's section 0 (152, 134): the first lane's.
    struct NearCase {
        int32_t x, y, branch, section;
    };
    const NearCase near[] = {{152, 129, 0, 1}, {184, 145, 2, 1}, {300, 100, 0, 5}, {2000, 900, 0, 0}};
    for (const NearCase& c : near) {
        const TrackSectionRef r = net.nearest_branch_point(c.x, c.y);
        ASSERT_NE(r.branch, nullptr) << c.x;
        EXPECT_EQ(r.branch->index, c.branch) << c.x;
        EXPECT_EQ(r.section, c.section) << c.x;
    }
    TrackNetwork none;
    EXPECT_EQ(none.nearest_branch_point(10, 10).branch, nullptr);
}

// A lattice of lanes 128 apart with their junctions (many sections at equal distances from a point), branches kept
// to y bands, over `rows` rows: the cell index of the nearest search chooses what the walk of every branch and
// node chooses, at points all over the map and across both seams; a row count that is no whole number of cells
// (1000) is walked.
TEST(TrackGeometry, TheNearSearchIndexChoosesWhatTheFullWalkChooses) {
    for (const int mapRows : {1024, 256, 1000}) {
        MapRowsScope rows(mapRows);
        TrackFileSpec spec;
        const int across = 2048 / 128, down = mapRows / 128;
        for (int j = 0; j < down; ++j)
            for (int i = 0; i < across; ++i) spec.nodes.push_back(fixtures::trackNodeAt(128 * i + 64, 128 * j + 64, 40));
        auto node = [&](int i, int j) { return ((j + down) % down) * across + (i + across) % across; };
        for (int j = 0; j < down; ++j)
            for (int i = 0; i < across; ++i) {
                std::vector<std::array<int32_t, 3>> east, south;
                for (int k = 2; k <= 6; ++k) {
                    east.push_back({(128 * i + 64 + 16 * k) % 2048, 128 * j + 64, 40});
                    south.push_back({128 * i + 64, (128 * j + 64 + 16 * k) % mapRows, 40});
                }
                fixtures::addLane(spec, node(i, j), node(i + 1, j), east, 24, mapRows);
                const int32_t b = fixtures::addLane(spec, node(i, j), node(i, j + 1), south, 24, mapRows);
                if ((i + j) % 3 == 0) {  // a band that leaves out the rows below 200
                    spec.branches[static_cast<size_t>(b)].yMin = 200;
                }
            }
        fixtures::linkTrackNodes(spec, 30);
        TrackNetwork net;
        ASSERT_TRUE(readInto(net, fixtures::trackFileBytes(spec)).ok());
        int compared = 0;
        for (int32_t y = 0; y < mapRows; y += 11)
            for (int32_t x = 0; x < 2048; x += 13) {
                ASSERT_TRUE(nearSearchAgrees(net, x, y)) << mapRows;
                ++compared;
            }
        EXPECT_GT(compared, 3000) << mapRows;
        EXPECT_EQ(net.nearIndex.cellsAcross > 0, mapRows % 64 == 0) << mapRows;
    }
}

// A network read over 1024 rows, searched once the map has 512: the node and lane at y 900 lie off the map, so
// the index cannot serve and the search walks the network, choosing what the walk chooses (an index left half
// made would be read beyond its empty cell lists).
TEST(TrackGeometry, ANetworkReachingBeyondTheMapsRowsIsWalkedNotIndexed) {
    MapRowsScope rows(1024);
    TrackFileSpec spec = lineOfThree();
    spec.nodes.push_back(fixtures::trackNodeAt(700, 900, 40));
    straightLane(spec, 2, 3, 520, 900, 5, 1024);
    fixtures::linkTrackNodes(spec, 20);
    TrackNetwork net;
    ASSERT_TRUE(readInto(net, fixtures::trackFileBytes(spec)).ok());
    MapRows = 512;
    for (const auto& [x, y] : {std::pair{110, 100}, {200, 100}, {330, 130}, {1500, 400}})
        EXPECT_TRUE(nearSearchAgrees(net, x, y));
    EXPECT_EQ(net.nearIndex.cellsAcross, 0);
}

TEST(TrackGeometry, FindSectionGivesUpAfterThirtyPieces) {
    MapRowsScope rows(1024);
    TrackFileSpec spec;
    straightLane(spec, -1, -1, 0, 700, 40, 1024);  // pieces 1 .. 39, piece k from x 32 (k - 1) to 32 k
    TrackNetwork net;
    ASSERT_TRUE(readInto(net, fixtures::trackFileBytes(spec)).ok());
    const TrackBranch& lane = net.branches[0];
    struct Case {
        int32_t start, x;
        bool found;
    };
    const Case cases[] = {
        {1, 16, true},     // the first piece itself
        {1, 944, true},    // piece 30: 29 moves
        {1, 976, false},   // piece 31: the 30th piece would move on
        {39, 304, true},   // piece 10 from 39: 29 moves back
        {39, 272, false},  // piece 9
        {1, 1300, false},  // beyond the last section
        {10, 16, true},
    };
    for (const Case& c : cases) EXPECT_EQ(find_section(c.x, 700, lane, c.start), c.found) << c.start << "," << c.x;
    // Off the lane's side in a piece it reaches: false.
    EXPECT_FALSE(find_section(400, 730, lane, 1));
}

TEST(TrackGeometry, EdgePush) {
    MapRowsScope rows(1024);
    init_fixed_tables();
    struct Case {
        const char* name;
        int32_t p[2], a[2], b[2];
        int32_t radius;
        int32_t x, y;
    };
    const Case cases[] = {
        // d = 10: k = (256 - 25) / 2 = 115 toward the inner side (-y of the edge along +x).
        {"d 10", {0, 10}, {0, 0}, {100, 0}, 0, 0, -115},
        // d = 10 - 20 = -10: (-838860 >> 15) = -26, k = 141.
        {"inside the radius", {0, 10}, {0, 0}, {100, 0}, 20, 0, -141},
        {"d 99", {0, 99}, {0, 0}, {100, 0}, 0, 0, -1},
        {"d 100", {0, 100}, {0, 0}, {100, 0}, 0, 0, 0},
        {"d 130 less a radius of 31", {0, 130}, {0, 0}, {100, 0}, 31, 0, -1},
        {"L 5", {0, 10}, {0, 0}, {3, 4}, 0, 0, 0},
        {"L 6", {0, 10}, {0, 0}, {6, 0}, 0, 0, -115},
        // A to B (30, 40), L 50; P at 50 across: k = 64, x round(51.2), y round(-38.4).
        {"slanted", {-40, 30}, {0, 0}, {30, 40}, 0, 51, -38},
        // Across the x seam: A (2040, 0) to B (92, 0) runs 100 toward +x.
        {"across the seam", {2047, 10}, {2040, 0}, {92, 0}, 0, 0, -115},
    };
    for (const Case& c : cases) {
        const int32_t p[3] = {c.p[0], c.p[1], 0}, a[3] = {c.a[0], c.a[1], 0}, b[3] = {c.b[0], c.b[1], 0};
        int32_t out[3] = {1, 2, 3};
        track_edge_push(p, a, b, c.radius, out);
        EXPECT_EQ(out[0], 1 + c.x) << c.name;
        EXPECT_EQ(out[1], 2 + c.y) << c.name;
        EXPECT_EQ(out[2], 3) << c.name;
    }
}

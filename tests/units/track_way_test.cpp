// Tests of a unit on the track network: placement, the section step along a line of three nodes, dead ends,
// relocation, the way table over several frames on a fork with equal ways, blocked branches, the look-ahead and
// its aim vector, the lane-border force and the player's link upkeep.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fixtures/track_writer.h"
#include "terrain/fixed_tables.h"
#include "terrain/vmap.h"
#include "units/action_unit.h"

namespace {

using fixtures::TrackFileSpec;

// Loads a network as the current one (and the map height for the y wrap) for the time of a test.
struct NetworkScope {
    int savedRows = MapRows;
    explicit NetworkScope(const TrackFileSpec& spec, int rows = 1024) {
        MapRows = rows;
        init_fixed_tables();
        const std::vector<uint8_t> bytes = fixtures::trackFileBytes(spec);
        XReader in(bytes);
        EXPECT_TRUE(trackNetwork.read(in).ok());
    }
    ~NetworkScope() {
        TrackNetwork::free();
        MapRows = savedRows;
    }
};

std::vector<std::array<int32_t, 3>> line(int32_t x0, int32_t y0, int32_t dx, int32_t dy, int count) {
    std::vector<std::array<int32_t, 3>> points;
    for (int i = 0; i < count; ++i) points.push_back({x0 + dx * i, y0 + dy * i, 50});
    return points;
}

// Nodes A (100, 100), B (300, 100), C (500, 100); lanes A to B (x 120 .. 280) and B to C (x 320 .. 480).
TrackFileSpec lineOfThree() {
    TrackFileSpec spec;
    for (int32_t x : {100, 300, 500}) spec.nodes.push_back(fixtures::trackNodeAt(x, 100, 40));
    fixtures::addLane(spec, 0, 1, line(120, 100, 32, 0, 6), 24, 1024);
    fixtures::addLane(spec, 1, 2, line(320, 100, 32, 0, 6), 24, 1024);
    fixtures::linkTrackNodes(spec, 20);
    return spec;
}

// A fork with equal ways from S (200, 300) to T (600, 300), over L (400, 200) or R (400, 400); a dead-end lane
// W into S from the west; an island U (1500, 800) to V (1700, 800) that no way reaches.
// Branches: 0 W, 1 S-L, 2 S-R, 3 L-T, 4 R-T, 5 U-V; lengths 50 and 100.
enum { S, L, R, T, U, V };
TrackFileSpec forkNet() {
    TrackFileSpec spec;
    const int32_t at[6][2] = {{200, 300}, {400, 200}, {400, 400}, {600, 300}, {1500, 800}, {1700, 800}};
    for (const auto& p : at) spec.nodes.push_back(fixtures::trackNodeAt(p[0], p[1], 40));
    fixtures::addLane(spec, -1, S, line(116, 300, 32, 0, 3), 24, 1024);
    fixtures::addLane(spec, S, L, line(220, 290, 40, -20, 5), 24, 1024);
    fixtures::addLane(spec, S, R, line(220, 310, 40, 20, 5), 24, 1024);
    fixtures::addLane(spec, L, T, line(420, 210, 40, 20, 5), 24, 1024);
    fixtures::addLane(spec, R, T, line(420, 390, 40, -20, 5), 24, 1024);
    fixtures::addLane(spec, U, V, line(1520, 800, 32, 0, 6), 24, 1024);
    for (size_t b = 0; b < spec.branches.size(); ++b) spec.branches[b].length = b == 0 ? 50 : 100;
    fixtures::linkTrackNodes(spec, 20);
    return spec;
}

// A unit of the radius standing at (x, y, 60), driving forward, its front point 10 ahead along +x.
struct Unit {
    TrackUnit u;
    Unit(int32_t x, int32_t y, int32_t radius) {
        u.Open();
        u.radius = radius;
        u.gear = 1;
        u.frontPoint[0] = 10;
        u.backPoint[0] = -10;
        move(x, y);
        u.z = 60;
        u.place_on_track();
        u.fill_branch_weights();
    }
    void move(int32_t x, int32_t y) {
        u.x = u.trackLink.x = x;
        u.y = u.trackLink.y = y;
        u.trackLink.z = 60;
    }
};

void targetAtNode(TrackUnit& u, int node) {
    u.targetLink.state = TRACK_IN_NODE;
    u.targetLink.node = &trackNetwork.nodes[static_cast<size_t>(node)];
}

std::vector<int32_t> table(const int32_t* t) {
    return std::vector<int32_t>(t, t + trackNetwork.node_count());
}

// Runs way steps with the gear at 0 (only the relaxation) until the build ends; returns the frames it took.
int buildWay(TrackUnit& u) {
    const int32_t gear = u.gear;
    u.gear = 0;
    int frames = 0;
    while ((u.aiFlags & 2) && frames < 100) {
        u.way_step();
        ++frames;
    }
    u.gear = gear;
    return frames;
}

}  // namespace

TEST(TrackUnit, PlacementPutsTheLinkOnTheNearestSection) {
    NetworkScope net(lineOfThree());
    Unit a(130, 100, 20);
    const TrackLinkType& own = a.u.trackLink;
    EXPECT_EQ(own.state, TRACK_IN_PIECE);
    EXPECT_EQ(own.branch, &trackNetwork.branches[0]);
    EXPECT_EQ(own.section, 1);  // the nearest is the first section: the first piece
    EXPECT_EQ(own.previousSection, 0);
    EXPECT_EQ(own.node, &trackNetwork.nodes[0]);
    EXPECT_EQ(a.u.lookLink.section, 1);
    EXPECT_EQ(a.u.direction, 1);
    EXPECT_EQ(a.u.nodeChoice, 255);
    EXPECT_EQ(a.u.previousBranch, own.branch);
    EXPECT_EQ(a.u.relocationCount, 15);
    EXPECT_EQ(a.u.relocationLimit, 15);
    EXPECT_EQ(a.u.targetRelocationLimit, 50);
    EXPECT_EQ(a.u.aiFlags, 9);
    EXPECT_EQ(a.u.branchWeights[1], 160);
    Unit b(230, 90, 20);  // nearest: section 3 (x 216) of the first lane
    EXPECT_EQ(b.u.trackLink.section, 3);
    EXPECT_EQ(b.u.trackLink.previousSection, 2);
}

TEST(TrackUnit, TheSectionStepFollowsTheLineOfThreeNodes) {
    NetworkScope net(lineOfThree());
    Unit a(130, 100, 20);
    struct Step {
        int32_t x, y;
        uint8_t state;
        int branch;   // -1: not checked
        int section;
        int node;     // -1: not checked
    };
    const Step steps[] = {
        {200, 100, TRACK_IN_PIECE, 0, 3, 0},
        {210, 130, TRACK_OFF_PIECE, 0, 3, 0},   // beside the lane
        {200, 100, TRACK_IN_PIECE, 0, 3, 0},    // found again by the local relocation
        {290, 100, TRACK_IN_NODE, 0, 5, 1},     // past the last section: at node B
        {292, 100, TRACK_NEAR_NODE, 0, 5, 1},   // B has no inside, the point is off the lane's end
        {330, 100, TRACK_IN_PIECE, 1, 1, 1},    // the other link of B: the first piece of the second lane
        {470, 100, TRACK_IN_PIECE, 1, 5, 1},
        // Walked back over the second lane's first section: at B again (the section step alone, in state 5)...
        {250, 100, TRACK_IN_NODE, 1, 1, 1},
        // ...which has no inside and the lane does not hold the point...
        {250, 100, TRACK_NEAR_NODE, 1, 1, 1},
        // ...then the local relocation finds it on B's other link, from that lane's last piece.
        {250, 100, TRACK_IN_PIECE, 0, 5, 1},
    };
    for (const Step& s : steps) {
        a.move(s.x, s.y);
        a.u.track_quant();
        const TrackLinkType& own = a.u.trackLink;
        SCOPED_TRACE(s.x);
        EXPECT_EQ(own.state, s.state);
        if (s.branch >= 0) {
            EXPECT_EQ(own.branch, &trackNetwork.branches[static_cast<size_t>(s.branch)]);
            EXPECT_EQ(own.section, s.section);
            EXPECT_EQ(own.previousSection, s.section - 1);
        }
        if (s.node >= 0) {
            EXPECT_EQ(own.node, &trackNetwork.nodes[static_cast<size_t>(s.node)]);
        }
    }
}

TEST(TrackUnit, ABranchWithoutABeginNodeEndsInState17) {
    NetworkScope net(forkNet());
    Unit a(120, 300, 20);
    ASSERT_EQ(a.u.trackLink.branch, &trackNetwork.branches[0]);
    a.move(105, 300);
    a.u.track_quant();
    EXPECT_EQ(a.u.trackLink.state, TRACK_DEAD_END);
    EXPECT_EQ(a.u.trackLink.section, 1);
    // The look-ahead at the dead end turns the unit round.
    a.u.lookLink.state = TRACK_DEAD_END;
    a.u.look_ahead_step();
    EXPECT_EQ(a.u.direction, 0);
    EXPECT_EQ(a.u.lookLink.state, TRACK_IN_PIECE);
}

TEST(TrackUnit, TheFirstFailedLocalRelocationAfterPlacementRunsAFullOne) {
    struct Case {
        const char* name;
        int32_t countBefore;
        int32_t z;
        uint8_t state;
        int branch;
        int32_t countAfter;
    };
    const Case cases[] = {
        {"count at the limit after placement", 15, 60, TRACK_IN_PIECE, 5, 0},
        {"count after a found frame", 0, 60, TRACK_NEAR_NODE, 2, 1},
        // The full search takes a piece only when its section lies below the unit.
        {"below the track", 15, 40, TRACK_OFF_PIECE, 2, 0},
    };
    for (const Case& c : cases) {
        NetworkScope net(forkNet());
        Unit a(300, 350, 20);  // on S-R, section 2
        ASSERT_EQ(a.u.trackLink.branch, &trackNetwork.branches[2]) << c.name;
        a.u.relocationCount = c.countBefore;
        a.u.aiFlags = 0;
        a.move(1600, 800);  // on the island's lane, piece 3
        a.u.z = a.u.trackLink.z = c.z;
        a.u.trackLink.state = TRACK_OFF_PIECE;
        a.u.track_quant();
        EXPECT_EQ(a.u.trackLink.state, c.state) << c.name;
        EXPECT_EQ(a.u.trackLink.branch, &trackNetwork.branches[static_cast<size_t>(c.branch)]) << c.name;
        EXPECT_EQ(a.u.relocationCount, c.countAfter) << c.name;
        if (c.state == TRACK_IN_PIECE) {
            EXPECT_EQ(a.u.trackLink.section, 3) << c.name;
            EXPECT_EQ(a.u.aiFlags, 8) << c.name;
        }
    }
}

TEST(TrackWay, TheTableIsBuiltOnePassAFrame) {
    NetworkScope net(forkNet());
    Unit a(300, 350, 20);
    targetAtNode(a.u, T);
    a.u.seed_way();
    EXPECT_EQ(a.u.aiFlags, 9 | 2);
    EXPECT_EQ(table(a.u.buildingWays), (std::vector<int32_t>{0, 0, 0, 1, 0, 0}));
    a.u.gear = 0;
    // Frame by frame: the building table, and the finished one that stays as it was until the build ends.
    const std::vector<int32_t> building[] = {
        {0, 101, 101, 1, 0, 0},
        {201, 101, 101, 1, 0, 0},
        {201, 101, 101, 1, 0, 0},
    };
    const std::vector<int32_t> finished[] = {
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
        {201, 101, 101, 1, 0, 0},  // the island keeps 0: no way reaches it
    };
    const uint8_t flags[] = {9 | 2, 9 | 2, 9};
    for (int frame = 0; frame < 3; ++frame) {
        a.u.way_step();
        SCOPED_TRACE(frame);
        EXPECT_EQ(table(a.u.buildingWays), building[frame]);
        EXPECT_EQ(table(a.u.finishedWays), finished[frame]);
        EXPECT_EQ(a.u.aiFlags, flags[frame]);
    }
}

TEST(TrackWay, TheWayChoiceAtEachNode) {
    NetworkScope net(forkNet());
    Unit a(300, 350, 20);
    targetAtNode(a.u, T);
    a.u.seed_way();
    EXPECT_EQ(buildWay(a.u), 3);
    struct Case {
        const char* name;
        int node;
        uint8_t choice;
        int branch;  // the branch the link enters (-1: unchanged)
        int section;
    };
    const Case cases[] = {
        {"equal sums take the last tied edge", S, 1, 2, 1},
        {"a link straight to the target", L, 1, 3, 1},
        {"the target node", T, 255, -1, 0},
        {"an island node: 0 counts like any value", U, 1, 5, 1},
        {"from the end of the island's lane", V, 0, 5, 5},
    };
    for (const Case& c : cases) {
        TrackLinkType link;
        link.node = &trackNetwork.nodes[static_cast<size_t>(c.node)];
        EXPECT_EQ(a.u.way_from_node(link), c.choice) << c.name;
        if (c.branch >= 0) {
            EXPECT_EQ(link.branch, &trackNetwork.branches[static_cast<size_t>(c.branch)]) << c.name;
            EXPECT_EQ(link.section, c.section) << c.name;
        } else {
            EXPECT_EQ(link.branch, nullptr) << c.name;
        }
    }
    // A target on a branch: from either of its nodes the unit takes that branch.
    a.u.targetLink.state = TRACK_IN_PIECE;
    a.u.targetLink.set_piece(&trackNetwork.branches[3], 2);
    TrackLinkType fromT;
    fromT.node = &trackNetwork.nodes[T];
    EXPECT_EQ(a.u.way_from_node(fromT), 0);
    EXPECT_EQ(fromT.branch, &trackNetwork.branches[3]);
    EXPECT_EQ(fromT.section, 4);
    EXPECT_EQ(fromT.previousSection, 3);
}

TEST(TrackWay, ABlockedBranchStaysBlockedUntilTheWeightsAreCopiedAgain) {
    NetworkScope net(forkNet());
    Unit a(300, 350, 20);  // on S-R
    targetAtNode(a.u, T);
    a.u.seed_way();
    buildWay(a.u);
    auto choiceAtS = [&] {
        TrackLinkType link;
        link.node = &trackNetwork.nodes[S];
        a.u.way_from_node(link);
        return link.branch->index;
    };
    EXPECT_EQ(choiceAtS(), 2);
    // A turn back waits while a build runs.
    a.u.wayRequest = 1;
    a.u.aiFlags |= 2;
    a.u.request_step();
    EXPECT_EQ(a.u.wayRequest, 1);
    a.u.aiFlags &= static_cast<uint8_t>(~2);
    a.u.request_step();
    EXPECT_EQ(a.u.wayRequest, 0);
    EXPECT_EQ(a.u.forcedDirection, 0);
    EXPECT_EQ(a.u.branchWeights[2], 65535);
    EXPECT_EQ(a.u.aiFlags & 2, 2);
    buildWay(a.u);
    EXPECT_EQ(table(a.u.finishedWays), (std::vector<int32_t>{201, 101, 101, 1, 0, 0}));
    EXPECT_EQ(choiceAtS(), 1);
    // The forced direction answers for the branch until a way choice clears it.
    EXPECT_EQ(a.u.branch_direction(a.u.trackLink), 0);
    // A new target: still blocked.
    a.u.seed_way();
    buildWay(a.u);
    EXPECT_EQ(choiceAtS(), 1);
    EXPECT_EQ(a.u.branchWeights[2], 65535);
    // The AI set-up copies the lengths again.
    a.u.fill_branch_weights();
    EXPECT_EQ(a.u.branchWeights[2], 100);
    EXPECT_EQ(choiceAtS(), 2);
}

TEST(TrackWay, BranchDirectionTowardTheTarget) {
    NetworkScope net(forkNet());
    Unit a(300, 350, 20);  // on S-R, toward R
    targetAtNode(a.u, T);
    a.u.seed_way();
    buildWay(a.u);
    struct Case {
        const char* name;
        int branch;
        uint8_t direction;
        int target;
        uint8_t answer;
    };
    const Case cases[] = {
        {"toward the end, the way leaves at R", 2, 1, T, 1},
        {"toward the begin, the way goes on through R", 2, 0, T, 1},
        {"toward the end, the way from R leads back over this branch", 2, 1, S, 0},
        {"toward the end, two equal ways from R: the last edge, R-T", 2, 1, L, 1},
        {"the target at the end node", 4, 1, T, 1},
        {"the target at the begin node", 4, 1, R, 0},
        {"a lane without a begin node toward its end", 0, 1, T, 1},
        {"a lane without a begin node toward its begin", 0, 0, T, 1},
    };
    for (const Case& c : cases) {
        targetAtNode(a.u, c.target);
        a.u.seed_way();
        buildWay(a.u);
        TrackLinkType link;
        link.state = TRACK_IN_PIECE;
        link.set_piece(&trackNetwork.branches[static_cast<size_t>(c.branch)], 1);
        a.u.direction = c.direction;
        a.u.forcedDirection = -1;
        EXPECT_EQ(a.u.branch_direction(link), c.answer) << c.name;
    }
    TrackLinkType atNode;
    atNode.state = TRACK_IN_NODE;
    atNode.node = &trackNetwork.nodes[S];
    EXPECT_EQ(a.u.branch_direction(atNode), 255);
}

TEST(TrackWay, TheLookAheadAndItsAim) {
    struct Case {
        const char* name;
        int32_t radius;
        uint8_t state;
        int branch;
        int section;
        int32_t aimX, aimY;
    };
    const Case cases[] = {
        // K = 0: the look-ahead stays on the own piece; the aim is its section's centre (300, 350) from the
        // front point (310, 350).
        {"K 0", 11, TRACK_IN_PIECE, 2, 2, -10, 0},
        // K = 2: section 4 (380, 390).
        {"K 2", 24, TRACK_IN_PIECE, 2, 4, 70, 40},
        // K = 3 runs off the end into R: the way goes on over R-T; the aim is its section 1 (460, 370).
        {"K 3", 36, TRACK_AHEAD_AT_NODE, 4, 1, 150, 20},
    };
    for (const Case& c : cases) {
        NetworkScope net(forkNet());
        Unit a(300, 350, c.radius);
        targetAtNode(a.u, T);
        a.u.seed_way();
        buildWay(a.u);
        a.u.way_step();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(a.u.aiFlags & 8, 0);
        EXPECT_EQ(a.u.direction, 1);
        EXPECT_EQ(a.u.trackLink.node, &trackNetwork.nodes[S]);
        EXPECT_EQ(a.u.lookLink.state, c.state);
        EXPECT_EQ(a.u.lookLink.branch, &trackNetwork.branches[static_cast<size_t>(c.branch)]);
        EXPECT_EQ(a.u.lookLink.section, c.section);
        EXPECT_EQ(a.u.aimVector[0], c.aimX);
        EXPECT_EQ(a.u.aimVector[1], c.aimY);
        EXPECT_EQ(a.u.aimVector[2], 0);
    }
}

TEST(TrackWay, TheLookAheadEntersTheNextBranchAtTheNode) {
    NetworkScope net(forkNet());
    Unit a(300, 350, 36);
    targetAtNode(a.u, T);
    a.u.seed_way();
    buildWay(a.u);
    a.u.way_step();
    ASSERT_EQ(a.u.lookLink.state, TRACK_AHEAD_AT_NODE);
    EXPECT_EQ(a.u.nodeChoice, 1);
    // Still on the lane, too near its end for three sections more: the look-ahead waits at R.
    a.move(340, 370);
    a.u.track_quant();
    a.u.way_step();
    EXPECT_EQ(a.u.lookLink.state, TRACK_AHEAD_AT_NODE);
    // At R (past the lane's end): the unit takes R-T and the look-ahead moves three sections on it.
    a.move(392, 396);
    a.u.track_quant();
    ASSERT_EQ(a.u.trackLink.state, TRACK_IN_NODE);
    a.u.way_step();
    EXPECT_EQ(a.u.lookLink.state, TRACK_AHEAD_ENTERED);
    EXPECT_EQ(a.u.trackLink.branch, &trackNetwork.branches[4]);
    EXPECT_EQ(a.u.lookLink.section, 4);
    // Gear 0: nothing moves and the aim stays.
    const int32_t aimX = a.u.aimVector[0];
    a.u.gear = 0;
    a.u.way_step();
    EXPECT_EQ(a.u.lookLink.state, TRACK_AHEAD_ENTERED);
    EXPECT_EQ(a.u.aimVector[0], aimX);
}

TEST(TrackWay, TheTargetBetweenTheUnitAndItsLookAhead) {
    NetworkScope net(lineOfThree());
    Unit a(150, 100, 36);  // K = 3, on piece 1: the look-ahead goes to section 4
    struct Case {
        int targetSection;
        uint8_t state;
        uint8_t direction;
    };
    const Case cases[] = {
        {5, TRACK_IN_PIECE, 1},        // beyond the look-ahead: onward
        {3, TRACK_AHEAD_ON_TARGET, 1}, // between the unit and the look-ahead
    };
    for (const Case& c : cases) {
        a.u.targetLink.state = TRACK_IN_PIECE;
        a.u.targetLink.set_piece(&trackNetwork.branches[0], c.targetSection);
        a.u.lookLink.state = TRACK_IN_PIECE;
        a.u.direction = 1;
        a.u.look_ahead_step();
        EXPECT_EQ(a.u.lookLink.state, c.state) << c.targetSection;
        EXPECT_EQ(a.u.direction, c.direction) << c.targetSection;
    }
    EXPECT_EQ(a.u.lookLink.section, 3);
    // Behind the unit: turn toward the begin.
    a.move(250, 100);
    a.u.track_quant();
    a.u.targetLink.set_piece(&trackNetwork.branches[0], 2);
    a.u.lookLink.state = TRACK_IN_PIECE;
    a.u.look_ahead_step();
    EXPECT_EQ(a.u.direction, 0);
    EXPECT_EQ(a.u.lookLink.state, TRACK_IN_PIECE);
}

TEST(TrackUnit, TheBorderForcePushesTowardTheLaneMiddle) {
    NetworkScope net(lineOfThree());
    Unit a(168, 100, 10);  // piece 2: x 152 .. 184, y 76 .. 124
    struct Case {
        int32_t x, y;
        int32_t fx, fy;
    };
    const Case cases[] = {
        {168, 100, 0, 0},
        // 6 from border 2 (d = -4, k = 133) and 42 from border 1 (d = 32, k = 87): -133 + 87.
        {160, 118, 0, -46},
        // Mirrored, 6 from border 1 (k = 133); from border 2 the table's angle and the whole part of |PA| (42)
        // give 41: d = 31, k = 88.
        {160, 82, 0, 45},
    };
    for (const Case& c : cases) {
        a.move(c.x, c.y);
        a.u.track_quant();
        ASSERT_EQ(a.u.trackLink.state, TRACK_IN_PIECE);
        a.u.border_force();
        EXPECT_EQ(a.u.borderForce[0], c.fx) << c.y;
        EXPECT_EQ(a.u.borderForce[1], c.fy) << c.y;
        EXPECT_EQ(a.u.borderForce[2], 0) << c.y;
    }
    a.u.trackLink.state = TRACK_IN_NODE;
    a.u.border_force();
    EXPECT_EQ(a.u.borderForce[1], 0);
}

TEST(TrackUnit, NearByTrack) {
    NetworkScope net(lineOfThree());
    Unit a(168, 100, 10);  // anchor: section 2's centre (184, 100)
    struct Case {
        int32_t ux, uy;
        int32_t tx, ty;
        bool near;
    };
    // The target on piece 4 (section 4's centre (248, 100)).
    const Case cases[] = {
        {184, 100, 248, 100, false},  // 0 + 0 < 64
        {184, 140, 248, 100, false},  // 40 + 0 < 75
        {184, 100, 184, 100, true},   // 0 + 64 >= 0
    };
    for (const Case& c : cases) {
        a.u.trackLink.x = c.ux;
        a.u.trackLink.y = c.uy;
        a.u.targetLink.state = TRACK_IN_PIECE;
        a.u.targetLink.set_piece(&trackNetwork.branches[0], 4);
        a.u.targetLink.x = c.tx;
        a.u.targetLink.y = c.ty;
        EXPECT_EQ(a.u.near_by_track(), c.near) << c.uy << " " << c.tx;
    }
    a.u.targetLink.branch = nullptr;
    a.u.targetLink.state = TRACK_NONE;
    EXPECT_FALSE(a.u.near_by_track());
}

TEST(TrackUnit, ThePlayersUpkeepSearchesTheWholeNetworkAfterTooManyMisses) {
    NetworkScope net(forkNet());
    Unit a(300, 350, 20);
    // On the lane: found every frame, the count still rises.
    a.u.relocationCount = 0;
    a.u.link_upkeep();
    EXPECT_EQ(a.u.trackLink.state, TRACK_IN_PIECE);
    EXPECT_EQ(a.u.relocationCount, 1);
    // Far from the lane: missed, and with the count above the limit the nearest place is taken: node V.
    a.move(1750, 800);
    a.u.relocationCount = 15;
    a.u.link_upkeep();
    EXPECT_EQ(a.u.relocationCount, 0);
    EXPECT_EQ(a.u.trackLink.state, TRACK_NEAR_NODE);
    // V is neither end of the branch S-R the link was on: its node becomes S, an end of that branch.
    EXPECT_EQ(a.u.trackLink.node, &trackNetwork.nodes[S]);
    // Without a loaded network nothing happens.
    TrackNetwork::free();
    a.u.trackLink = TrackLinkType{};
    a.u.link_upkeep();
    EXPECT_EQ(a.u.trackLink.state, TRACK_NONE);
}

namespace {

// A lattice of 7 x 5 nodes 200 apart, lanes east and south between neighbours, lengths from a fixed sequence (20 ..
// 600) so that a way value often falls again in a later pass. Node k = 7 row + column.
TrackFileSpec lattice() {
    TrackFileSpec spec;
    constexpr int Across = 7, Down = 5;
    for (int j = 0; j < Down; ++j)
        for (int i = 0; i < Across; ++i) spec.nodes.push_back(fixtures::trackNodeAt(100 + 200 * i, 100 + 200 * j, 40));
    for (int j = 0; j < Down; ++j)
        for (int i = 0; i < Across; ++i) {
            const int k = Across * j + i;
            if (i + 1 < Across) fixtures::addLane(spec, k, k + 1, line(140 + 200 * i, 100 + 200 * j, 30, 0, 5), 24, 1024);
            if (j + 1 < Down) fixtures::addLane(spec, k, k + Across, line(100 + 200 * i, 140 + 200 * j, 0, 30, 5), 24, 1024);
        }
    for (size_t b = 0; b < spec.branches.size(); ++b) spec.branches[b].length = static_cast<int32_t>(20 + (b * 137) % 581);
    fixtures::linkTrackNodes(spec, 20);
    return spec;
}

// Every pass of a build from the seed to its end (or 60 passes): the building table and the pass's change count.
std::vector<std::vector<int32_t>> passes(TrackUnit& u) {
    std::vector<std::vector<int32_t>> out;
    for (int pass = 0; pass < 60; ++pass) {
        std::vector<int32_t> row = table(u.buildingWays);
        const int32_t changed = u.relax_way();
        row = table(u.buildingWays);
        row.push_back(changed);
        out.push_back(row);
        if (changed == 0) break;
    }
    return out;
}

}  // namespace

TEST(TrackWay, PassesOverTheChangedNodesMakeTheFullPassesTables) {
    NetworkScope net(lattice());
    ASSERT_EQ(trackNetwork.node_count(), 35);
    struct Case {
        int target;        // the target node (-1: on the branch below)
        int branch;        // the target branch when the node is -1
        int blocked;       // a branch of weight 65535 (-1: none)
    };
    const Case cases[] = {{0, 0, -1}, {34, 0, -1}, {17, 0, -1}, {-1, 30, -1}, {17, 0, 12}, {-1, 5, 40}, {3, 0, 7}};
    int longest = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target * 1000 + c.branch * 10 + c.blocked);
        std::vector<std::vector<int32_t>> runs[2];
        for (int on = 0; on < 2; ++on) {
            trackWayPendingOn = on == 1;
            Unit a(300, 100, 20);
            if (c.target >= 0) {
                targetAtNode(a.u, c.target);
            } else {
                a.u.targetLink.state = TRACK_IN_PIECE;
                a.u.targetLink.branch = &trackNetwork.branches[static_cast<size_t>(c.branch)];
            }
            if (c.blocked >= 0) a.u.branchWeights[c.blocked] = 65535;
            // A build left half-way by a new seed, then the whole build.
            a.u.seed_way();
            a.u.relax_way();
            a.u.relax_way();
            a.u.seed_way();
            runs[on] = passes(a.u);
        }
        trackWayPendingOn = true;
        ASSERT_EQ(runs[0].size(), runs[1].size());
        for (size_t p = 0; p < runs[0].size(); ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(runs[0][p], runs[1][p]);
        }
        EXPECT_EQ(runs[0].back().back(), 0);  // the build ended
        longest = std::max(longest, static_cast<int>(runs[0].size()));
    }
    // The builds take several passes: values fall again after they were first set.
    EXPECT_GE(longest, 5);
}

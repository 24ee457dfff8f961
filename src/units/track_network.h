// The world's track network (nodes, branches and their lane sections, read from the world's track file), a
// position on it (TrackLinkType) and the searches that place a point on the network.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"
#include "terrain/vmap.h"

struct TrackBranch;

// A line across a lane; consecutive sections bound one lane piece.
struct TrackSection {
    int32_t centre[3] = {};
    int32_t border1[3] = {};
    int32_t border2[3] = {};
    int32_t values[4] = {};  // values[2]: centre z minus the previous section's centre z; nothing reads them
    int8_t flag = 0;
    int32_t more[3] = {};
};

// A crossing or open place: a convex polygon with one vertex per attached branch end.
struct TrackNode {
    int32_t index = 0;
    int32_t x = 0, y = 0, z = 0;
    int32_t linkCount = 0;
    std::vector<int32_t> vertexX, vertexY;
    std::vector<TrackBranch*> linkBranch;
    std::vector<int8_t> linkAtBegin;  // nonzero: this node is the begin node of that branch
    std::vector<int32_t> spare;
    int8_t status = 0;
    int32_t spareValue = 0;
    int32_t yMin = 0, yMax = 0;
    int32_t neighbourCount = 0;
    std::vector<int32_t> neighbourBranch, neighbourNode;
};

// A lane between two nodes (either may be missing: a dead end), sections ordered from begin to end.
struct TrackBranch {
    int32_t index = 0;
    TrackNode* begin = nullptr;
    TrackNode* end = nullptr;
    int32_t length = 0;
    std::vector<TrackSection> sections;
    int32_t yMin = 0, yMax = 0;
    int32_t spareA = 0, spareB = 0;

    int32_t count() const { return static_cast<int32_t>(sections.size()); }
    int32_t last() const { return count() - 1; }
};

// States of a position on the network: bit 1 on a branch, 2 at a node, 4 inside, 8 outside and nearest.
enum TrackState : uint8_t {
    TRACK_NONE = 0,
    TRACK_IN_PIECE = 5,
    TRACK_IN_NODE = 6,
    TRACK_OFF_PIECE = 9,
    TRACK_NEAR_NODE = 10,
    TRACK_DEAD_END = 17,
    TRACK_STEPPING = 33,
    TRACK_AHEAD_AT_NODE = 75,
    TRACK_AHEAD_ENTERED = 76,
    TRACK_AHEAD_TARGET_NODE = 77,
    TRACK_AHEAD_ON_TARGET = 78,
};

// A position on the network. When `branch` is set, `section` is 1 .. count - 1 of it and `previousSection` the
// one before: the lane piece between them is the current one.
struct TrackLinkType {
    uint8_t state = TRACK_NONE;
    int32_t x = 0, y = 0, z = 0;
    int32_t section = 0;
    int32_t previousSection = 0;
    TrackBranch* branch = nullptr;
    TrackNode* node = nullptr;

    bool on_branch() const { return (state & 1) && branch; }
    bool at_node() const { return (state & 2) && node; }
    const TrackSection* current() const { return branch ? &branch->sections[static_cast<size_t>(section)] : nullptr; }
    const TrackSection* previous() const {
        return branch ? &branch->sections[static_cast<size_t>(previousSection)] : nullptr;
    }
    // Puts the link on lane piece `sectionIndex` (1 .. count - 1) of `b`.
    void set_piece(TrackBranch* b, int32_t sectionIndex) {
        branch = b;
        section = sectionIndex;
        previousSection = sectionIndex - 1;
    }
};

// The nearest section of a branch (none: branch null).
struct TrackSectionRef {
    TrackBranch* branch = nullptr;
    int32_t section = 0;
};

// The sections' centres and the nodes by square cell of the map, each cell's entries in the order of the full
// walk: what the nearest searches read instead of walking every branch and node. Made by the first search after a
// read (for the map's row count then); a search over a point or a network it does not fit walks everything.
struct TrackNearIndex {
    bool built = false;
    int32_t rows = 0, cellsAcross = 0, cellsDown = 0;
    size_t nodeCount = 0, branchCount = 0;
    std::vector<int32_t> sectionFirst, nodeFirst;  // per cell (and one past the last): where its entries start
    std::vector<int32_t> sectionBranch, sectionIndex, sectionOrder;  // branch, section, place in the full walk
    std::vector<int32_t> nodeIndex;
};

struct TrackNetwork {
    std::vector<TrackNode> nodes;
    std::vector<TrackBranch> branches;
    bool loaded = false;  // a track file has been read since the last free
    TrackNearIndex nearIndex;
    uint32_t generation = 0;  // counts the reads and frees: a way build that sees it change starts a full pass
    // Who reads whom in the way tables' relaxation: for node m, the nodes that list m among their neighbours
    // (readers[readerFirst[m] .. readerFirst[m + 1]), ascending). Made by the first relaxation after a read;
    // readersFit is false when a neighbour lies outside the nodes or a node has no links (the relaxation then passes
    // over every node).
    bool readersBuilt = false, readersFit = false;
    std::vector<int32_t> readerFirst, readers;

    int32_t node_count() const { return static_cast<int32_t>(nodes.size()); }
    int32_t branch_count() const { return static_cast<int32_t>(branches.size()); }

    // Reads a track file image into this network (replacing what it held); on failure the network is empty.
    XLoadStatus read(XReader& in);
    // Reads the world's track file `name` (relative to the world's directory) into the current network and
    // writes the fatal record of a failure. Called once by the world open.
    static void load(const char* name);
    // Releases the current network. Called by the world close.
    static void free();

    // Makes the readers of every node (see readers) unless made for this read.
    void build_readers();

    // The section of any branch whose centre or borders lie nearest to (x, y).
    TrackSectionRef nearest_branch_point(int32_t x, int32_t y);
    // Places the link by its x and y: the nearest section or node; returns the new state.
    uint8_t find_near(TrackLinkType& link);
};

// The current world's network.
extern TrackNetwork trackNetwork;
// On: `find_near` reads the network's cell index; off: it walks every branch and node. Both choose the same
// section and node; off only to compare the two.
extern bool trackNearIndexOn;
// On: a way build's relaxation passes over the nodes whose neighbours changed since their last pass (after a first
// full pass); off: every pass goes over every node. Both make the same tables and change counts; off only to
// compare the two.
extern bool trackWayPendingOn;

// Map differences taken the shorter way round: x at 2048, y at the map's row count (when a map is open). Inline:
// the drivers' scans take two for every unit and section they look at.
inline int64_t track_wrap(int64_t d, int64_t size) {
    if (size <= 0) return d;
    const int64_t a = d < 0 ? -d : d;
    if (a > size - a) d += d < 0 ? size : -size;
    return d;
}
inline int64_t track_dx(int64_t d) { return track_wrap(d, MAP_WIDTH); }
inline int64_t track_dy(int64_t d) { return track_wrap(d, MapRows); }

// The wrapped cross value of P against the directed edge A to B; 0 and above: P lies on the inner side.
int64_t track_side(int64_t px, int64_t py, const int32_t* a, const int32_t* b);
int64_t track_side(int64_t px, int64_t py, int64_t ax, int64_t ay, int64_t bx, int64_t by);
// Whether P lies inside (or on the border of) the node's polygon; a polygon of fewer than 3 vertices has no inside.
bool in_node_polygon(int32_t px, int32_t py, const TrackNode& node);
// Whether P lies inside (or on the border of) the lane piece between sections `previous` and `section`.
bool in_section(int32_t px, int32_t py, const TrackSection& previous, const TrackSection& section);
// Walks from lane piece `section` of the branch (at most 30 pieces) to the one that holds P.
bool find_section(int32_t px, int32_t py, const TrackBranch& branch, int32_t section);
// Adds to `out` a push from P away from the lane border A to B for a body of the radius.
void track_edge_push(const int32_t* p, const int32_t* a, const int32_t* b, int32_t radius, int32_t* out);

// The searches of the track network: wrapped differences, the side test, polygons and lane pieces, the nearest
// section or node, and the push away from a lane border.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "lib/zurur/xerrh.h"
#include "terrain/fixed_tables.h"
#include "terrain/vmap.h"
#include "units/track_network.h"

namespace {

// The start value of the nearest searches: farther candidates are never taken.
constexpr int64_t FarAway = 16777215;
// Lane pieces `find_section` examines at most.
constexpr int MaxPieces = 30;

// Only the first two coordinates count, so height plays no part in any distance compared here.
// Both differences go through the wrapping helpers, which makes points on either side of a map
// seam near each other.
int64_t manhattan(int64_t x, int64_t y, const int32_t* p) {
    return std::llabs(track_dx(p[0] - x)) + std::llabs(track_dy(p[1] - y));
}

// Rounds half away from zero.
int64_t roundAway(double v) { return static_cast<int64_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

}  // namespace

// A cross product whose sign tells the side of the line a to b, with 0 on the line itself. For a =
// (0,0) and b = (10,0), the point (5,3) gives 0 * 5 - 3 * 10 = -30, and (5,-3) gives 30. Swapping
// a and b flips the sign, so the callers' argument order matters.
int64_t track_side(int64_t px, int64_t py, int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    return track_dy(by - ay) * track_dx(px - ax) - track_dy(py - ay) * track_dx(bx - ax);
}

int64_t track_side(int64_t px, int64_t py, const int32_t* a, const int32_t* b) {
    return track_side(px, py, a[0], a[1], b[0], b[1]);
}

// The point must be on the non-negative side of every edge, which works for a convex polygon with
// its vertices in one direction: (0,0), (0,10), (10,10), (10,0) contains (5,5), while the reverse
// order would reject it. Points on an edge are inside. Both vertex lists need at least `linkCount`
// entries.
bool in_node_polygon(int32_t px, int32_t py, const TrackNode& node) {
    const int32_t n = node.linkCount;
    if (n < 3) return false;
    const std::vector<int32_t>& vx = node.vertexX;
    const std::vector<int32_t>& vy = node.vertexY;
    const size_t last = static_cast<size_t>(n - 1);
    // The closing edge, from the last vertex back to the first, which the loop below does not
    // reach.
    if (track_side(px, py, vx[last], vy[last], vx[0], vy[0]) < 0) return false;
    for (size_t i = 0; i < last; ++i)
        if (track_side(px, py, vx[i], vy[i], vx[i + 1], vy[i + 1]) < 0) return false;
    return true;
}

// The four tests go round the piece in one direction: across `section`, back along one border,
// across `previous`, and forward along the other border. Edges count as inside, so a point on the
// cross line between two pieces belongs to both.
bool in_section(int32_t px, int32_t py, const TrackSection& previous, const TrackSection& section) {
    return track_side(px, py, section.border2, section.border1) >= 0 &&
           track_side(px, py, previous.border1, previous.border2) >= 0 &&
           track_side(px, py, previous.border2, section.border2) >= 0 &&
           track_side(px, py, section.border1, previous.border1) >= 0;
}

// Piece k lies between the cross lines of sections k - 1 and k, hence the lowest valid start of 1.
// The walk moves along the branch until the point is between both cross lines, then lets the
// borders decide. `section` is a copy, so the caller learns whether a piece holds the point, not
// which one.
bool find_section(int32_t px, int32_t py, const TrackBranch& branch, int32_t section) {
    if (section < 1 || section > branch.last()) return false;
    const std::vector<TrackSection>& s = branch.sections;
    for (int examined = 1;; ++examined) {
        const TrackSection& sec = s[static_cast<size_t>(section)];
        const TrackSection& prev = s[static_cast<size_t>(section - 1)];
        int step = 0;
        if (track_side(px, py, sec.border2, sec.border1) < 0) {
            if (section == branch.last()) return false;
            step = 1;
        } else if (track_side(px, py, prev.border1, prev.border2) < 0) {
            if (section == 1) return false;
            step = -1;
        } else {
            return track_side(px, py, prev.border2, sec.border2) >= 0 &&
                   track_side(px, py, sec.border1, prev.border1) >= 0;
        }
        // Checked before the step, so a start at piece 5 reaches piece 34 at the farthest. The cap
        // also guarantees that the loop ends whatever the geometry.
        if (examined >= MaxPieces) return false;
        section += step;
    }
}

// Unlike `find_near`, this measures to both borders as well as the centre and walks every section
// without the index. The strict comparison keeps the first of equal candidates, and a default
// reference comes back when nothing is closer than `FarAway`. The result points into `branches`,
// so it must not outlive a reallocation of that vector.
TrackSectionRef TrackNetwork::nearest_branch_point(int32_t x, int32_t y) {
    TrackSectionRef best;
    int64_t bestDistance = FarAway;
    for (TrackBranch& b : branches)
        for (int32_t k = 0; k < b.count(); ++k) {
            const TrackSection& s = b.sections[static_cast<size_t>(k)];
            int64_t d = manhattan(x, y, s.centre);
            d = std::min(d, manhattan(x, y, s.border1));
            d = std::min(d, manhattan(x, y, s.border2));
            if (d < bestDistance) {
                bestDistance = d;
                best = {&b, k};
            }
        }
    return best;
}

namespace {

// Side of the index's square cells in map units.
constexpr int32_t NearCell = 64;

bool inMap(int64_t x, int64_t y, int32_t rows) { return x >= 0 && x < MAP_WIDTH && y >= 0 && y < rows; }

// The index of the network for the current row count, or false when it cannot serve (a centre off the map, a
// row count that is not a whole number of cells).
bool buildNearIndex(TrackNetwork& net) {
    TrackNearIndex& ix = net.nearIndex;
    ix = TrackNearIndex();
    // Set before any check can fail, together with the row and element counts, so that a failed
    // build is remembered too and not repeated at every search.
    ix.built = true;
    ix.rows = MapRows;
    ix.nodeCount = net.nodes.size();
    ix.branchCount = net.branches.size();
    if (MapRows <= 0 || MapRows % NearCell != 0) return false;
    ix.cellsAcross = MAP_WIDTH / NearCell;
    ix.cellsDown = MapRows / NearCell;
    const size_t cells = static_cast<size_t>(ix.cellsAcross) * static_cast<size_t>(ix.cellsDown);
    // Giving up leaves no cells, so that the searches walk the network.
    auto giveUp = [&ix] {
        ix.cellsAcross = ix.cellsDown = 0;
        return false;
    };
    auto cellOf = [&](int64_t x, int64_t y) {
        return static_cast<size_t>(y / NearCell) * static_cast<size_t>(ix.cellsAcross) + static_cast<size_t>(x / NearCell);
    };
    // Counts per cell, then the entries in the order of the full walk (a stable counting sort).
    std::vector<int32_t> sectionCount(cells + 1, 0), nodeCount(cells + 1, 0);
    for (const TrackBranch& b : net.branches)
        for (const TrackSection& sec : b.sections) {
            if (!inMap(sec.centre[0], sec.centre[1], MapRows)) return giveUp();
            ++sectionCount[cellOf(sec.centre[0], sec.centre[1]) + 1];
        }
    for (const TrackNode& n : net.nodes) {
        if (!inMap(n.x, n.y, MapRows)) return giveUp();
        ++nodeCount[cellOf(n.x, n.y) + 1];
    }
    // Counts were stored one slot up, so the running sum turns them into start positions. Cells
    // holding 2, 0 and 3 entries give 0, 2, 0, 3 and then 0, 2, 2, 5: the last cell owns entries 2
    // to 4.
    for (size_t c = 0; c < cells; ++c) {
        sectionCount[c + 1] += sectionCount[c];
        nodeCount[c + 1] += nodeCount[c];
    }
    // The starts are copied before the fill below, which advances the working arrays as write
    // cursors.
    ix.sectionFirst = sectionCount;
    ix.nodeFirst = nodeCount;
    const size_t sections = static_cast<size_t>(sectionCount[cells]);
    ix.sectionBranch.resize(sections);
    ix.sectionIndex.resize(sections);
    ix.sectionOrder.resize(sections);
    ix.nodeIndex.resize(static_cast<size_t>(nodeCount[cells]));
    // Runs on across branches, giving each section its position in the full walk; `find_near`
    // settles ties with it.
    int32_t order = 0;
    for (size_t bi = 0; bi < net.branches.size(); ++bi) {
        const TrackBranch& b = net.branches[bi];
        for (int32_t k = 0; k < b.count(); ++k, ++order) {
            const TrackSection& sec = b.sections[static_cast<size_t>(k)];
            const size_t at = static_cast<size_t>(sectionCount[cellOf(sec.centre[0], sec.centre[1])]++);
            ix.sectionBranch[at] = static_cast<int32_t>(bi);
            ix.sectionIndex[at] = k;
            ix.sectionOrder[at] = order;
        }
    }
    for (size_t ni = 0; ni < net.nodes.size(); ++ni) {
        const TrackNode& n = net.nodes[ni];
        ix.nodeIndex[static_cast<size_t>(nodeCount[cellOf(n.x, n.y)]++)] = static_cast<int32_t>(ni);
    }
    return true;
}

// Visits the cells around the point's cell ring by ring (each cell once, the map wrapping both ways) while a
// cell of the ring can hold a point at a Manhattan distance of `best` or less: every point of ring r lies at
// least (r - 1) cells plus one unit away along one axis, the shorter way round.
template <class Visit>
void visitNearCells(const TrackNearIndex& ix, int64_t x, int64_t y, const int64_t& best, Visit visit) {
    const int qx = static_cast<int>(x / NearCell), qy = static_cast<int>(y / NearCell);
    const int halfAcross = ix.cellsAcross / 2, halfDown = ix.cellsDown / 2;
    const int last = std::max(halfAcross, halfDown);
    for (int r = 0; r <= last; ++r) {
        // `best` is a reference that the visitor lowers, so each ring sees the latest distance.
        // With 100, ring 2 is visited (65) and ring 3 ends the search (129). An equal bound still
        // goes on, since a tie may be won by an earlier entry.
        if (r > 0 && int64_t{r - 1} * NearCell + 1 > best) return;
        for (int dy = -r; dy <= r; ++dy) {
            // With an even number of cells, the offsets -half and +half name the same cell, so the
            // negative one is dropped: 8 cells use -3 to 4, while 5 cells use -2 to 2.
            if (dy < -halfDown || dy > halfDown || (ix.cellsDown % 2 == 0 && dy == -halfDown && halfDown > 0))
                continue;
            const bool edgeRow = dy == -r || dy == r;
            // The first and last rows of a ring are walked whole, the rows between only at their
            // two ends.
            for (int dx = -r; dx <= r; dx += edgeRow ? 1 : 2 * r) {
                if (dx < -halfAcross || dx > halfAcross || (ix.cellsAcross % 2 == 0 && dx == -halfAcross && halfAcross > 0))
                    continue;
                // The remainder of a negative number is negative in C++, so the count is added and
                // the remainder taken again.
                const int cx = ((qx + dx) % ix.cellsAcross + ix.cellsAcross) % ix.cellsAcross;
                const int cy = ((qy + dy) % ix.cellsDown + ix.cellsDown) % ix.cellsDown;
                visit(static_cast<size_t>(cy) * static_cast<size_t>(ix.cellsAcross) + static_cast<size_t>(cx));
                if (r == 0) break;
            }
        }
    }
}

}  // namespace

bool trackNearIndexOn = true;

uint8_t TrackNetwork::find_near(TrackLinkType& link) {
    TrackBranch* bestBranch = nullptr;
    int32_t bestSection = 0;
    int64_t sectionDistance = FarAway;
    TrackNode* bestNode = nullptr;
    int64_t nodeDistance = FarAway;
    bool indexed = false;
    if (trackNearIndexOn && inMap(link.x, link.y, MapRows)) {
        // The index is compared by row and element counts, not by coordinates. Code that moves
        // centres in place must clear `nearIndex.built` to get a new one.
        if (!nearIndex.built || nearIndex.rows != MapRows || nearIndex.nodeCount != nodes.size() ||
            nearIndex.branchCount != branches.size())
            buildNearIndex(*this);
        indexed = nearIndex.cellsAcross > 0;
    }
    if (indexed) {
        // The same choice as the full walk: the smallest distance, among equal ones the first in the walk.
        const TrackNearIndex& ix = nearIndex;
        int32_t bestOrder = INT32_MAX;
        visitNearCells(ix, link.x, link.y, sectionDistance, [&](size_t cell) {
            for (int32_t e = ix.sectionFirst[cell]; e < ix.sectionFirst[cell + 1]; ++e) {
                TrackBranch& b = branches[static_cast<size_t>(ix.sectionBranch[static_cast<size_t>(e)])];
                if (!(b.yMin < link.y && link.y < b.yMax)) continue;
                const int32_t k = ix.sectionIndex[static_cast<size_t>(e)];
                const int64_t d = manhattan(link.x, link.y, b.sections[static_cast<size_t>(k)].centre);
                const int32_t order = ix.sectionOrder[static_cast<size_t>(e)];
                // Rings do not follow the walk order, so equal distances are settled by `order`.
                // The `bestBranch` test keeps out a candidate at exactly `FarAway`, as the full
                // walk does.
                if (d < sectionDistance || (d == sectionDistance && bestBranch && order < bestOrder)) {
                    sectionDistance = d;
                    bestBranch = &b;
                    bestSection = k;
                    bestOrder = order;
                }
            }
        });
        int32_t bestNodeIndex = INT32_MAX;
        visitNearCells(ix, link.x, link.y, nodeDistance, [&](size_t cell) {
            for (int32_t e = ix.nodeFirst[cell]; e < ix.nodeFirst[cell + 1]; ++e) {
                const int32_t ni = ix.nodeIndex[static_cast<size_t>(e)];
                TrackNode& n = nodes[static_cast<size_t>(ni)];
                const int32_t centre[3] = {n.x, n.y, n.z};
                const int64_t d = manhattan(link.x, link.y, centre);
                if (d < nodeDistance || (d == nodeDistance && bestNode && ni < bestNodeIndex)) {
                    nodeDistance = d;
                    bestNode = &n;
                    bestNodeIndex = ni;
                }
            }
        });
    } else {
        for (TrackBranch& b : branches) {
            if (!(b.yMin < link.y && link.y < b.yMax)) continue;
            for (int32_t k = 0; k < b.count(); ++k) {
                const int64_t d = manhattan(link.x, link.y, b.sections[static_cast<size_t>(k)].centre);
                if (d < sectionDistance) {
                    sectionDistance = d;
                    bestBranch = &b;
                    bestSection = k;
                }
            }
        }
        for (TrackNode& n : nodes) {
            const int32_t centre[3] = {n.x, n.y, n.z};
            const int64_t d = manhattan(link.x, link.y, centre);
            if (d < nodeDistance) {
                nodeDistance = d;
                bestNode = &n;
            }
        }
    }
    if (nodes.empty()) xtErrorLog.abort("Bad find near node", 1, -1, nullptr);
    // A tie goes to the node. Section 0 has no section before it to form a piece with, so it
    // becomes piece 1.
    if (bestBranch && (!bestNode || sectionDistance < nodeDistance)) {
        link.set_piece(bestBranch, bestSection == 0 ? 1 : bestSection);
        link.state = find_section(link.x, link.y, *bestBranch, link.section) ? TRACK_IN_PIECE : TRACK_OFF_PIECE;
    } else if (bestNode) {
        link.node = bestNode;
        link.state = in_node_polygon(link.x, link.y, *bestNode) ? TRACK_IN_NODE : TRACK_NEAR_NODE;
    } else {
        link.state = TRACK_OFF_PIECE;
    }
    return link.state;
}

// Adds to `out` instead of replacing it, so pushes from several borders can be summed. The push is
// perpendicular to a to b, towards the side where `track_side` is positive; the order of a and b
// alone sets its direction.
void track_edge_push(const int32_t* p, const int32_t* a, const int32_t* b, int32_t radius, int32_t* out) {
    const int64_t abx = track_dx(int64_t(b[0]) - a[0]), aby = track_dy(int64_t(b[1]) - a[1]);
    const int64_t pax = track_dx(int64_t(a[0]) - p[0]), pay = track_dy(int64_t(a[1]) - p[1]);
    const int angleAB = fixed_atan2(static_cast<int>(aby), static_cast<int>(abx));
    const int anglePA = fixed_atan2(static_cast<int>(pay), static_cast<int>(pax));
    // A quarter turn is 1024 of 4096 steps, so this cosine is the sine of the angle between the
    // two directions. Times the length from p to a, it gives the distance to the endless line
    // through a and b. The mask brings negative differences into the table.
    const double c = std::fabs(CosTable[(angleAB - anglePA - 1024) & 4095]);
    const int64_t pa = static_cast<int64_t>(std::sqrt(double(pax) * pax + double(pay) * pay));
    const int64_t d = roundAway(c * static_cast<double>(pa)) - radius;
    const int64_t l = static_cast<int64_t>(std::sqrt(double(abx) * abx + double(aby) * aby));
    // The length test also keeps the divisions below away from zero.
    if (d > 99 || l <= 5) return;
    // The push fades with the gap left after the radius: 128 at 0, 64 at 50 and 1 at 99. A
    // negative gap, where the radius reaches over the line, pushes harder: 192 at -50.
    const int64_t k = (256 - ((d * 83886) >> 15)) / 2;
    out[0] = static_cast<int32_t>(out[0] + roundAway(double(k) * double(aby) / double(l)));
    out[1] = static_cast<int32_t>(out[1] + roundAway(double(-k) * double(abx) / double(l)));
}

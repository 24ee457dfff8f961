// The searches of the track network: wrapped differences, the side test, polygons and lane pieces, the nearest
// section or node, and the push away from a lane border.
#include <algorithm>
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

int64_t wrapBy(int64_t d, int64_t size) {
    if (size <= 0) return d;
    const int64_t a = d < 0 ? -d : d;
    if (a > size - a) d += d < 0 ? size : -size;
    return d;
}

int64_t manhattan(int64_t x, int64_t y, const int32_t* p) {
    return std::llabs(track_dx(p[0] - x)) + std::llabs(track_dy(p[1] - y));
}

// Rounds half away from zero.
int64_t roundAway(double v) { return static_cast<int64_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

}  // namespace

int64_t track_dx(int64_t d) { return wrapBy(d, MAP_WIDTH); }
int64_t track_dy(int64_t d) { return wrapBy(d, MapRows); }

int64_t track_side(int64_t px, int64_t py, int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    return track_dy(by - ay) * track_dx(px - ax) - track_dy(py - ay) * track_dx(bx - ax);
}

int64_t track_side(int64_t px, int64_t py, const int32_t* a, const int32_t* b) {
    return track_side(px, py, a[0], a[1], b[0], b[1]);
}

bool in_node_polygon(int32_t px, int32_t py, const TrackNode& node) {
    const int32_t n = node.linkCount;
    if (n < 3) return false;
    const std::vector<int32_t>& vx = node.vertexX;
    const std::vector<int32_t>& vy = node.vertexY;
    const size_t last = static_cast<size_t>(n - 1);
    if (track_side(px, py, vx[last], vy[last], vx[0], vy[0]) < 0) return false;
    for (size_t i = 0; i < last; ++i)
        if (track_side(px, py, vx[i], vy[i], vx[i + 1], vy[i + 1]) < 0) return false;
    return true;
}

bool in_section(int32_t px, int32_t py, const TrackSection& previous, const TrackSection& section) {
    return track_side(px, py, section.border2, section.border1) >= 0 &&
           track_side(px, py, previous.border1, previous.border2) >= 0 &&
           track_side(px, py, previous.border2, section.border2) >= 0 &&
           track_side(px, py, section.border1, previous.border1) >= 0;
}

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
        if (examined >= MaxPieces) return false;
        section += step;
    }
}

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

uint8_t TrackNetwork::find_near(TrackLinkType& link) {
    TrackBranch* bestBranch = nullptr;
    int32_t bestSection = 0;
    int64_t sectionDistance = FarAway;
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
    TrackNode* bestNode = nullptr;
    int64_t nodeDistance = FarAway;
    for (TrackNode& n : nodes) {
        const int32_t centre[3] = {n.x, n.y, n.z};
        const int64_t d = manhattan(link.x, link.y, centre);
        if (d < nodeDistance) {
            nodeDistance = d;
            bestNode = &n;
        }
    }
    if (nodes.empty()) xtErrorLog.abort("Bad find near node", 1, -1, nullptr);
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

void track_edge_push(const int32_t* p, const int32_t* a, const int32_t* b, int32_t radius, int32_t* out) {
    const int64_t abx = track_dx(int64_t(b[0]) - a[0]), aby = track_dy(int64_t(b[1]) - a[1]);
    const int64_t pax = track_dx(int64_t(a[0]) - p[0]), pay = track_dy(int64_t(a[1]) - p[1]);
    const int angleAB = fixed_atan2(static_cast<int>(aby), static_cast<int>(abx));
    const int anglePA = fixed_atan2(static_cast<int>(pay), static_cast<int>(pax));
    const double c = std::fabs(CosTable[(angleAB - anglePA - 1024) & 4095]);
    const int64_t pa = static_cast<int64_t>(std::sqrt(double(pax) * pax + double(pay) * pay));
    const int64_t d = roundAway(c * static_cast<double>(pa)) - radius;
    const int64_t l = static_cast<int64_t>(std::sqrt(double(abx) * abx + double(aby) * aby));
    if (d > 99 || l <= 5) return;
    const int64_t k = (256 - ((d * 83886) >> 15)) / 2;
    out[0] = static_cast<int32_t>(out[0] + roundAway(double(k) * double(aby) / double(l)));
    out[1] = static_cast<int32_t>(out[1] + roundAway(double(-k) * double(abx) / double(l)));
}

// A unit's own place on the track network: placement, the section step, local and full relocation, the
// player's link upkeep, the lane-border force and the test for driving straight at the target.
#include <cmath>

#include "lib/zurur/xerrh.h"
#include "terrain/vmap.h"
#include "units/action_unit.h"

namespace {

// Lane piece at a branch end: the first piece from its begin node, the last from its end node.
int32_t endPiece(const TrackBranch& b, bool atBegin) { return atBegin ? 1 : b.last(); }

// Both differences are taken the shorter way round: x 10 and x 2040 are 18 apart, not 2030.
int64_t roundedDistance(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    const double dx = static_cast<double>(track_dx(bx - ax)), dy = static_cast<double>(track_dy(by - ay));
    return std::llround(std::sqrt(dx * dx + dy * dy));
}

// The centre of the link's node when it is at a node, else of its section; false when it has neither.
bool anchorOf(const TrackLinkType& link, int32_t& ax, int32_t& ay) {
    // The node is tested first because a link at a node can still carry a branch, and current()
    // would then return a section of that branch.
    if (link.at_node()) {
        ax = link.node->x;
        ay = link.node->y;
        return true;
    }
    if (const TrackSection* s = link.current()) {
        ax = s->centre[0];
        ay = s->centre[1];
        return true;
    }
    return false;
}

}  // namespace

// Puts a unit on the network from its map position and resets its driving state. The nearest piece
// is taken even if the point lies beside it; the next section_step corrects both piece and state.
void TrackUnit::place_on_track() {
    for (int32_t i = 0; wayBlock && i < trackNodeCount * 2; ++i) wayBlock[i] = 0;
    trackLink.x = x & MAP_WIDTH_MASK;
    trackLink.y = y & MapRowMask;
    trackLink.z = z;
    const TrackSectionRef near = trackNetwork.nearest_branch_point(trackLink.x, trackLink.y);
    if (near.branch) {
        // Section 0 has no section before it, so the nearest piece is then number 1, between
        // sections 0 and 1.
        trackLink.set_piece(near.branch, near.section == 0 ? 1 : near.section);
        trackLink.node = near.branch->begin ? near.branch->begin : near.branch->end;
        trackLink.state = TRACK_IN_PIECE;
    } else {
        // No section anywhere: the link is nowhere until a relocation finds it.
        trackLink.branch = nullptr;
        trackLink.node = nullptr;
        trackLink.state = TRACK_OFF_PIECE;
    }
    // The look-ahead starts on the same piece as the unit.
    lookLink = trackLink;
    direction = 1;
    nodeChoice = 255;
    previousBranch = trackLink.branch;
    // With the count already at the limit, the first failed local search makes it 16, above 15,
    // and a wider search follows at once instead of after a wait.
    relocationCount = relocationLimit = 15;
    targetRelocationLimit = 50;
    // 9 is 1 + 8: bit 1 lets seed_way mark the target's nodes, bit 8 asks seed_look_ahead to start
    // afresh.
    aiFlags = 9;
    directAim = 0;
    for (int i = 0; i < 3; ++i) aimVector[i] = borderForce[i] = 0;
}

// Sets the weights to the plain branch lengths, which also lifts the blocked weight that
// request_step puts on a branch.
void TrackUnit::fill_branch_weights() {
    for (int32_t i = 0; branchWeights && i < trackBranchCount && i < trackNetwork.branch_count(); ++i)
        branchWeights[i] = trackNetwork.branches[static_cast<size_t>(i)].length;
}

// Walks the link piece by piece along its branch until the piece holds the point lengthwise or the
// branch ends. The point is the link's own x and y, and a link without a branch is left as it is.
void TrackUnit::section_step(TrackLinkType& link) {
    TrackBranch* b = link.branch;
    if (!b) return;
    const int32_t px = link.x, py = link.y;
    int lastMove = 0;
    for (;;) {
        const TrackSection& sec = *link.current();
        const TrackSection& prev = *link.previous();
        // A negative side means the point lies beyond this section toward the branch end. lastMove
        // keeps the walk from turning round, so a point beyond the lines of two neighbouring
        // pieces cannot send it back and forth for ever.
        if (track_side(px, py, sec.border2, sec.border1) < 0 && lastMove >= 0) {
            if (link.section == b->last()) {
                // At a dead end the link keeps its former node.
                if (b->end) link.node = b->end;
                link.state = b->end ? TRACK_IN_NODE : TRACK_DEAD_END;
                return;
            }
            link.set_piece(b, link.section + 1);
            link.state = TRACK_STEPPING;
            lastMove = 1;
        } else if (track_side(px, py, prev.border1, prev.border2) < 0 && lastMove <= 0) {
            if (link.previousSection == 0) {
                if (b->begin) link.node = b->begin;
                link.state = b->begin ? TRACK_IN_NODE : TRACK_DEAD_END;
                return;
            }
            link.set_piece(b, link.section - 1);
            link.state = TRACK_STEPPING;
            lastMove = -1;
        } else {
            // The point is between the two section lines; now the lane borders decide. Outside
            // them the link still keeps this piece.
            const bool outside = track_side(px, py, prev.border2, sec.border2) < 0 ||
                                 track_side(px, py, sec.border1, prev.border1) < 0;
            link.state = outside ? TRACK_OFF_PIECE : TRACK_IN_PIECE;
            return;
        }
    }
}

// Updates the link according to its state: a link that is inside is followed cheaply, one that is
// outside is searched for nearby, and after too many failures over the whole network.
void TrackUnit::track_quant() {
    TrackLinkType& link = trackLink;
    switch (link.state) {
    case TRACK_IN_PIECE:
        relocationCount = 0;
        section_step(link);
        break;
    case TRACK_IN_NODE:
        relocationCount = 0;
        // find_section only reports whether the branch holds the point, so the link keeps its old
        // section number and the next section_step walks it to the right piece.
        if (link.node && !in_node_polygon(link.x, link.y, *link.node))
            link.state = link.branch && find_section(link.x, link.y, *link.branch, link.section) ? TRACK_IN_PIECE
                                                                                              : TRACK_NEAR_NODE;
        break;
    case TRACK_OFF_PIECE:
    case TRACK_NEAR_NODE:
    case TRACK_DEAD_END:
        // The count rises only when the local search fails. With a limit of 15, the sixteenth
        // failure in a row starts the full search.
        if (!relocate_local() && ++relocationCount > relocationLimit) {
            relocationCount = 0;
            relocate_full();
        }
        break;
    default: break;
    }
}

// Looks on the link's own branch, then in its node, then on the other branches of that node. True
// means the unit is inside a piece or the node; a false result leaves the state that section_step
// or the node test gave.
bool TrackUnit::relocate_local() {
    TrackLinkType& link = trackLink;
    section_step(link);
    if (link.state == TRACK_IN_PIECE) return true;
    TrackNode* node = link.node;
    if (!node) return false;
    if (link.state == TRACK_IN_NODE) {
        if (in_node_polygon(link.x, link.y, *node)) {
            aiFlags |= 8;
            return true;
        }
        link.state = TRACK_NEAR_NODE;
    }
    for (int32_t i = 0; i < node->linkCount; ++i) {
        TrackBranch* b = node->linkBranch[static_cast<size_t>(i)];
        if (b == link.branch) continue;
        const int32_t piece = endPiece(*b, node->linkAtBegin[static_cast<size_t>(i)] != 0);
        if (find_section(link.x, link.y, *b, piece)) {
            // The link gets the piece at the node's end, not the one where the point was found;
            // section_step walks the rest.
            link.set_piece(b, piece);
            link.state = TRACK_IN_PIECE;
            aiFlags |= 8;
            return true;
        }
    }
    return false;
}

// Searches by the unit's own position and takes the first match in network order, branches before
// nodes. The strict y range is a cheap rejection ahead of the geometry.
void TrackUnit::relocate_full() {
    TrackLinkType& link = trackLink;
    const int32_t px = x & MAP_WIDTH_MASK, py = y & MapRowMask, pz = z;
    for (TrackBranch& b : trackNetwork.branches) {
        if (!(b.yMin < py && py < b.yMax)) continue;
        for (int32_t k = 1; k < b.count(); ++k) {
            const TrackSection& sec = b.sections[static_cast<size_t>(k)];
            // The piece must also lie below the unit, which keeps a lane passing overhead from
            // being chosen.
            if (in_section(px, py, b.sections[static_cast<size_t>(k - 1)], sec) && sec.centre[2] < pz) {
                link.set_piece(&b, k);
                link.state = TRACK_IN_PIECE;
                aiFlags |= 8;
                return;
            }
        }
    }
    for (TrackNode& n : trackNetwork.nodes) {
        if (n.yMin < py && py < n.yMax && in_node_polygon(px, py, n) && n.z < pz) {
            // The branch from before stays in the link.
            link.node = &n;
            link.state = TRACK_IN_NODE;
            aiFlags |= 8;
            return;
        }
    }
    link.state = TRACK_OFF_PIECE;
}

void TrackUnit::link_upkeep() {
    // Without a loaded network (no world open) there is nothing to be linked to.
    if (!trackNetwork.loaded) return;
    // Counts every call, unlike track_quant, so once the limit is passed the first local failure
    // leads straight to find_near.
    ++relocationCount;
    if (!relocate_local() && relocationCount > relocationLimit) {
        relocationCount = 0;
        trackNetwork.find_near(trackLink);
    }
    TrackBranch* b = trackLink.branch;
    // Keeps the rule that the link's node is one of the ends of its branch, with the begin node
    // preferred.
    if (b && trackLink.node && trackLink.node != b->begin && trackLink.node != b->end) {
        if (!b->begin && !b->end) xtErrorLog.abort("Bad Link to Node", 1, -1, nullptr);
        trackLink.node = b->begin ? b->begin : b->end;
    }
}

// The force is the border push at the unit minus the push at the middle of the piece. In a lane so
// narrow that the borders push even in the middle, a centred unit therefore gets no force.
void TrackUnit::border_force() {
    for (int32_t& v : borderForce) v = 0;
    if (!trackLink.on_branch()) return;
    const TrackSection& sec = *trackLink.current();
    const TrackSection& prev = *trackLink.previous();
    const int32_t p[3] = {trackLink.x, trackLink.y, trackLink.z};
    int32_t m[3];
    // Summed in 64 bits so that large coordinates cannot overflow; 100 and 141 give 120.
    for (int i = 0; i < 3; ++i) m[i] = static_cast<int32_t>((int64_t(prev.centre[i]) + sec.centre[i]) >> 1);
    int32_t at[3] = {}, mid[3] = {};
    track_edge_push(p, prev.border2, sec.border2, radius, at);
    // border1 is passed in the opposite direction to border2, so that the lane is on the same side
    // of both edges.
    track_edge_push(p, sec.border1, prev.border1, radius, at);
    track_edge_push(m, prev.border2, sec.border2, radius, mid);
    track_edge_push(m, sec.border1, prev.border1, radius, mid);
    for (int i = 0; i < 3; ++i) borderForce[i] = at[i] - mid[i];
}

// Compares the straight distance with the two distances to the links' anchors. With the unit 30
// from its anchor and the target 40 from its own, the answer is true up to a distance of 70.
bool TrackUnit::near_by_track() const {
    int32_t ox = 0, oy = 0, tx = 0, ty = 0;
    if (!anchorOf(trackLink, ox, oy) || !anchorOf(targetLink, tx, ty)) return false;
    const int32_t ux = trackLink.x, uy = trackLink.y;
    return roundedDistance(ux, uy, ox, oy) + roundedDistance(targetLink.x, targetLink.y, tx, ty) >=
           roundedDistance(ux, uy, targetLink.x, targetLink.y);
}

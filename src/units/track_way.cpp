// A unit's way over the track network: the way tables built one pass a frame, the way choice at a node, the
// direction on a branch, the look-ahead point and the aim vector toward it.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "lib/zurur/xerrh.h"
#include "terrain/vmap.h"
#include "units/action_unit.h"

namespace {

// The weight of a blocked branch.
constexpr int32_t BlockedWeight = 65535;
// The start value of a node's smallest way sum.
constexpr int64_t NoWay = 268435455;

void fatal(const char* message) { xtErrorLog.abort(message, 1, -1, nullptr); }

// The link enters branch `b` from `node`: the first piece toward the end (1) or the last toward the begin (0).
uint8_t enterFrom(TrackLinkType& link, TrackBranch* b, const TrackNode* node) {
    // The begin node is tested first, so a branch that starts and ends at the same node is entered
    // at its begin.
    if (node == b->begin) {
        link.set_piece(b, 1);
        return 1;
    }
    if (node == b->end) {
        link.set_piece(b, b->last());
        return 0;
    }
    fatal("Error make WayTable");
    return 255;
}

}  // namespace

// 0 is returned for a node outside the table and is also the mark of an unset node in it; real
// values start at 1.
int32_t TrackUnit::way_value(int32_t node) const {
    if (!finishedWays || node < 0 || node >= trackNodeCount) return 0;
    return finishedWays[node];
}

int32_t TrackUnit::branch_weight(int32_t branch) const {
    if (!branchWeights || branch < 0 || branch >= trackBranchCount) return 0;
    return branchWeights[branch];
}

// Starts a build: clears the building table, marks the target's nodes with 1 and leaves the
// finished table in use meanwhile. way_step then runs one pass a call until nothing changes.
void TrackUnit::seed_way() {
    const int32_t count = buildingWays ? std::min(trackNodeCount, trackNetwork.node_count()) : 0;
    for (int32_t i = 0; i < count; ++i) buildingWays[i] = 0;
    int32_t marked[2] = {};
    int markedCount = 0;
    // Without bit 1 nothing is marked, and the build ends with a table of zeros.
    if (aiFlags & 1) {
        auto mark = [&](const TrackNode* n) {
            // count is 0 when there is no building table, so this test also keeps the write below
            // from a null pointer.
            if (n && n->index < count) {
                buildingWays[n->index] = 1;
                marked[markedCount++] = n->index;
            }
        };
        if (targetLink.on_branch()) {
            mark(targetLink.branch->begin);
            mark(targetLink.branch->end);
        } else if (targetLink.at_node()) {
            mark(targetLink.node);
        }
    }
    // Bit 2 means that a build is under way; finish_way clears it.
    aiFlags |= 2;
    // Holds for the early returns below; it is withdrawn only after the marks are complete.
    wayFullPass = true;
    // Every other node is 0 now, and a node none of whose neighbours is set keeps its value: the first pass needs to
    // go over only the readers of the marked nodes (and, as every pass, the readers of what it changes).
    TrackNetwork& net = trackNetwork;
    if (!trackWayPendingOn || !buildingWays || trackNodeCount != net.node_count()) return;
    net.build_readers();
    if (!net.readersFit) return;
    // One bit per node, rounded up to whole words: 100 nodes need 2. The vector holds two such
    // sets, this pass's and the next one's.
    const size_t words = (static_cast<size_t>(trackNodeCount) + 63) / 64;
    wayPending.assign(2 * words, 0);
    for (int k = 0; k < markedCount; ++k)
        for (int32_t e = net.readerFirst[static_cast<size_t>(marked[k])]; e < net.readerFirst[static_cast<size_t>(marked[k]) + 1]; ++e) {
            const int32_t reader = net.readers[static_cast<size_t>(e)];
            // Reader 70 is bit 6 of word 1.
            wayPending[static_cast<size_t>(reader >> 6)] |= uint64_t{1} << (reader & 63);
        }
    wayFullPass = false;
    // Lets relax_way see that the network was read again or freed since these marks were made.
    wayGeneration = net.generation;
}

bool trackWayPendingOn = true;

// One relaxation pass in node order: every node takes the smallest of its neighbours' way values plus the branch
// weight, when that is smaller than its own or its own is unset. A node whose neighbours kept their values since
// its last pass would keep its own: after the first full pass of a build, a pass goes over only the nodes with a
// neighbour changed since (a node changed marks its readers for this pass when they come later, for the next one
// when they came before), and changes exactly the nodes the full pass would, in the same order.
int32_t TrackUnit::relax_way() {
    // A return of 0 counts as a pass without changes, so way_step ends the build here too.
    if (!buildingWays || trackNodeCount != trackNetwork.node_count()) return 0;
    TrackNetwork& net = trackNetwork;
    bool pending = trackWayPendingOn;
    if (pending) {
        net.build_readers();
        pending = net.readersFit;
    }
    const size_t words = (static_cast<size_t>(trackNodeCount) + 63) / 64;
    // Marks of another size belong to another node count; they are dropped and a full pass
    // replaces them.
    if (pending && wayPending.size() != 2 * words) {
        wayPending.assign(2 * words, 0);
        wayFullPass = true;
    }
    auto relaxNode = [&](TrackNode& n) {
        if (n.linkCount == 0) fatal("Null Node");
        int64_t best = NoWay;
        bool found = false;
        for (int32_t j = 0; j < n.neighbourCount; ++j) {
            const int32_t far = buildingWays[n.neighbourNode[static_cast<size_t>(j)]];
            // 0 is unset, so there is no way through this neighbour yet. With neighbour values 1,
            // 0 and 5 and weights 300, 20 and 100, the sums are 301 and 105, and the node takes
            // 105.
            if (far == 0) continue;
            const int64_t v = int64_t(far) + branch_weight(n.neighbourBranch[static_cast<size_t>(j)]);
            if (v < best) best = v;
            found = true;
        }
        int32_t& value = buildingWays[n.index];
        if (found && (value == 0 || value > best)) {
            // best never exceeds NoWay, so only the lower end needs a clamp before the cast.
            value = static_cast<int32_t>(best < INT32_MIN ? INT32_MIN : best);
            return true;
        }
        return false;
    };
    int32_t changed = 0;
    if (!pending) {
        for (TrackNode& n : net.nodes) changed += relaxNode(n) ? 1 : 0;
        // A later switch to the marked passes must begin with a full one, since no marks were kept
        // here.
        wayFullPass = true;
        return changed;
    }
    uint64_t* now = wayPending.data();
    uint64_t* next = now + words;
    // When node 5 changes, its reader 9 is still to come and joins this pass, while reader 3 has
    // been passed and waits for the next. A node that reads itself waits as well.
    auto markReaders = [&](int32_t i) {
        const int32_t* r = net.readers.data();
        for (int32_t k = net.readerFirst[static_cast<size_t>(i)]; k < net.readerFirst[static_cast<size_t>(i) + 1]; ++k) {
            const int32_t reader = r[k];
            (reader > i ? now : next)[reader >> 6] |= uint64_t{1} << (reader & 63);
        }
    };
    if (wayFullPass || wayGeneration != net.generation) {
        // Only the next set needs clearing. Marks written to the current one do no harm, as a full
        // pass visits every node anyway and the set is overwritten below.
        std::memset(next, 0, words * sizeof(uint64_t));
        for (TrackNode& n : net.nodes)
            if (relaxNode(n)) {
                ++changed;
                markReaders(n.index);
            }
        wayFullPass = false;
        wayGeneration = net.generation;
    } else {
        for (size_t w = 0; w < words; ++w)
            while (now[w]) {
                // The lowest set bit comes first, which gives ascending node order. The word is
                // read again each round because a change can mark later nodes in the same word.
                const int bit = __builtin_ctzll(now[w]);
                // Cleared before the node is relaxed; the loop condition ensures the word is not
                // zero, for which the bit count is undefined.
                now[w] &= now[w] - 1;
                const int32_t i = static_cast<int32_t>(w * 64) + bit;
                if (relaxNode(net.nodes[static_cast<size_t>(i)])) {
                    ++changed;
                    markReaders(i);
                }
            }
    }
    // The next set becomes the current one, and its place is emptied for the coming pass.
    std::memcpy(now, next, words * sizeof(uint64_t));
    std::memset(next, 0, words * sizeof(uint64_t));
    return changed;
}

// Publishes the table in one step, so way choices never mix old and new values. Bit 8 then makes
// seed_look_ahead choose the direction again by the new table.
void TrackUnit::finish_way() {
    aiFlags &= static_cast<uint8_t>(~2);
    aiFlags |= 8;
    for (int32_t i = 0; finishedWays && buildingWays && i < trackNodeCount; ++i) finishedWays[i] = buildingWays[i];
}

// Chooses the branch to take from the link's node and moves the link onto its first piece. Returns
// 1 when that leads toward the branch end, 0 toward the begin, and 255 when the target is this
// node or there is no way. A target on an adjoining branch or at a directly joined node is taken
// before the table is consulted.
uint8_t TrackUnit::way_from_node(TrackLinkType& link) {
    TrackNode* node = link.node;
    if (!node) return 255;
    TrackBranch* chosen = nullptr;
    if (targetLink.on_branch()) {
        if (node == targetLink.branch->begin || node == targetLink.branch->end) chosen = targetLink.branch;
    } else if (targetLink.at_node()) {
        if (node == targetLink.node) return 255;
        for (int32_t i = 0; i < node->linkCount && !chosen; ++i) {
            TrackBranch* b = node->linkBranch[static_cast<size_t>(i)];
            // Compares the branch's other end with the target node. The first such branch wins;
            // lengths are not compared.
            if ((b->begin == node ? b->end : b->begin) == targetLink.node) chosen = b;
        }
    }
    if (!chosen) {
        if (node->neighbourCount == 0) {
            // No way out of this node: the link keeps its branch when the node is an end of it.
            TrackBranch* b = link.branch;
            if (!b || (b->begin != node && b->end != node)) return 255;
            return enterFrom(link, b, node);
        }
        int64_t best = INT64_MAX;
        int32_t pick = 0;
        for (int32_t j = 0; j < node->neighbourCount; ++j) {
            const size_t k = static_cast<size_t>(j);
            const int64_t v = int64_t(way_value(node->neighbourNode[k])) + branch_weight(node->neighbourBranch[k]);
            // On equal sums the later neighbour wins: 1 + 300 and 201 + 100 both give 301, and the
            // second is taken.
            if (v <= best) {
                best = v;
                pick = node->neighbourBranch[k];
            }
        }
        chosen = &trackNetwork.branches[static_cast<size_t>(pick)];
    }
    return enterFrom(link, chosen, node);
}

// Decides which way to drive along a branch by trying the way choice at its ends. A forced
// direction takes precedence until look_ahead_step makes its next choice at a node.
uint8_t TrackUnit::branch_direction(const TrackLinkType& link) {
    if (!link.on_branch()) return 255;
    if (forcedDirection != -1) return static_cast<uint8_t>(forcedDirection);
    TrackBranch* b = link.branch;
    if (!b->begin && !b->end) fatal("Bad Node's Link to Branch");
    // The way choice at one end of the branch: does it lead on to another branch (or is the target there)?
    auto leavesAt = [&](TrackNode* n) {
        // A copy, because way_from_node moves the link it is given.
        TrackLinkType probe = link;
        probe.node = n;
        const uint8_t choice = way_from_node(probe);
        return choice == 255 || probe.branch != b;
    };
    // The present direction is kept when the node ahead leads on, else it is reversed without
    // asking the other end. If the node ahead is missing, the other end decides, and the unit
    // turns round only when that one leads on.
    if (direction == 1) return b->end ? (leavesAt(b->end) ? 1 : 0) : (leavesAt(b->begin) ? 0 : 1);
    return b->begin ? (leavesAt(b->begin) ? 0 : 1) : (leavesAt(b->end) ? 1 : 0);
}

// In reverse gear the travel is opposite to the direction. With gear 0 the answer is false, which
// callers would take as travel toward the begin.
bool TrackUnit::travels_to_end() const { return (gear > 0 && direction == 1) || (gear < 0 && direction == 0); }

// Moves the look-ahead along its branch by a distance that grows with the unit's radius. Within
// the branch the state is left alone; past an end, the piece is clamped and the state says whether
// a node or a dead end was met.
void TrackUnit::move_look_ahead() {
    TrackBranch* b = lookLink.branch;
    if (!b) return;
    // A radius of 60 gives 5 pieces. The result fits the signed 8-bit range for radii below 1536.
    const int32_t k = static_cast<int8_t>(radius / 12);
    const int32_t to = travels_to_end() ? lookLink.section + k : lookLink.section - k;
    if (to > b->last()) {
        lookLink.set_piece(b, b->last());
        if (b->end) lookLink.node = b->end;
        lookLink.state = b->end ? TRACK_AHEAD_AT_NODE : TRACK_DEAD_END;
    } else if (to < 1) {
        lookLink.set_piece(b, 1);
        if (b->begin) lookLink.node = b->begin;
        lookLink.state = b->begin ? TRACK_AHEAD_AT_NODE : TRACK_DEAD_END;
    } else {
        lookLink.set_piece(b, to);
    }
}

// Runs once for each setting of bit 8. With gear 0 the flag stays set, so the restart happens when
// the unit is in gear again.
void TrackUnit::seed_look_ahead() {
    if (!(aiFlags & 8) || gear == 0) return;
    aiFlags &= static_cast<uint8_t>(~8);
    if (trackLink.on_branch()) {
        TrackBranch* b = trackLink.branch;
        // Takes the node behind the unit for its direction, or the other end when that one is
        // missing.
        TrackNode* n = direction == 1 ? (b->begin ? b->begin : b->end) : (b->end ? b->end : b->begin);
        if (!n) fatal("Bad Link to Node");
        trackLink.node = n;
        lookLink.state = TRACK_IN_PIECE;
        direction = branch_direction(trackLink);
    } else if (trackLink.at_node()) {
        TrackNode* n = trackLink.node;
        if (n->linkCount == 0) return;
        TrackBranch* b = n->linkBranch[0];
        const bool atBegin = n->linkAtBegin[0] != 0;
        // The unit gets the first link's end piece so that it has a valid branch. The direction
        // set here is provisional: the state below makes look_ahead_step choose the real way from
        // the node.
        trackLink.set_piece(b, atBegin ? 1 : b->last());
        direction = atBegin ? 0 : 1;
        lookLink.state = TRACK_IN_NODE;
    }
}

// A state machine on the look-ahead link, which runs in front of the unit's own link and waits for
// it at nodes. Expects a gear other than 0; way_step sees to that.
void TrackUnit::look_ahead_step() {
    TrackLinkType& own = trackLink;
    TrackLinkType& look = lookLink;
    switch (look.state) {
    case TRACK_IN_PIECE: {
        if (!own.branch) break;
        look.set_piece(own.branch, own.section);
        look.node = own.node;
        move_look_ahead();
        if (targetLink.on_branch() && targetLink.branch == own.branch) {
            const int32_t target = targetLink.section;
            // With the unit at section 4 and the look-ahead at 9, a target at 12 keeps direction
            // 1, one at 2 gives direction 0, and one at 6 lies between them and becomes the aim
            // itself. These cases replace a node or dead-end state just set by move_look_ahead.
            if (target > look.section && target > own.section) {
                direction = 1;
                look.state = TRACK_IN_PIECE;
            } else if (target <= look.section && target < own.section) {
                direction = 0;
                look.state = TRACK_IN_PIECE;
            } else {
                look.set_piece(targetLink.branch, targetLink.section);
                look.state = TRACK_AHEAD_ON_TARGET;
            }
        } else if (look.state == TRACK_AHEAD_AT_NODE) {
            previousBranch = own.branch;
            // Moves the look-ahead onto the next branch while the unit is still on its own;
            // nodeChoice keeps the direction until the unit reaches the node.
            nodeChoice = way_from_node(look);
            forcedDirection = -1;
            if (nodeChoice == 255) {
                look.state = TRACK_AHEAD_TARGET_NODE;
            } else if (look.branch == own.branch) {
                // The way leads back along the same branch, so the unit turns round before
                // reaching the node.
                direction ^= 1;
                look.state = TRACK_IN_PIECE;
            }
        }
        break;
    }
    case TRACK_IN_NODE: {
        if (!own.node) break;
        look = own;
        nodeChoice = way_from_node(look);
        forcedDirection = -1;
        if (nodeChoice == 255) {
            look.state = TRACK_AHEAD_TARGET_NODE;
            break;
        }
        direction = nodeChoice;
        // Only the piece changes; the unit's state stays at the node. When it leaves the polygon,
        // track_quant looks for it on this branch.
        own.set_piece(look.branch, look.section);
        move_look_ahead();
        // Set after the move, because move_look_ahead may have put its own state there.
        look.state = TRACK_AHEAD_ENTERED;
        break;
    }
    case TRACK_DEAD_END:
        direction ^= 1;
        look.state = TRACK_IN_PIECE;
        break;
    case TRACK_AHEAD_AT_NODE:
        // The unit has arrived at a node. If it is the expected one, the stored choice is carried
        // out; otherwise a new choice is made from where it is.
        if (own.state & 2) {
            if (own.node && own.node == look.node && look.branch) {
                direction = nodeChoice;
                own.set_piece(look.branch, look.section);
                move_look_ahead();
                look.state = TRACK_AHEAD_ENTERED;
            } else {
                look.state = TRACK_IN_NODE;
            }
        } else if ((own.state & 1) && own.branch) {
            const int32_t k = radius / 12;
            // True when the look-ahead would fit on the unit's branch again. With 5 pieces and 16
            // sections, section 10 has room, as 15 is below 16, and section 11 has not.
            const bool room = travels_to_end() ? int64_t(own.section) + k < own.branch->count()
                                               : int64_t(own.previousSection) - k >= 0;
            if (room) look.state = TRACK_IN_PIECE;
        }
        break;
    case TRACK_AHEAD_ENTERED:
        if (own.state & 1) look.state = TRACK_IN_PIECE;
        break;
    case TRACK_AHEAD_TARGET_NODE:
        // At the target node the state holds; a different node calls for a new choice, and being
        // off the node restarts the look-ahead from the unit's piece.
        if (own.state & 2) {
            if (own.node != look.node) look.state = TRACK_IN_NODE;
        } else {
            look.state = TRACK_IN_PIECE;
        }
        break;
    case TRACK_AHEAD_ON_TARGET:
        if (own.state & 1) {
            if (own.branch != look.branch) {
                aiFlags |= 8;
                look.state = TRACK_IN_PIECE;
            } else if (std::abs(own.section - look.section) > radius / 15) {
                look.state = TRACK_IN_PIECE;
            }
        } else {
            look.state = TRACK_IN_NODE;
        }
        break;
    default: break;
    }
}

// Only x is wrapped here. y may run past the map's edge, so callers must take the difference
// through track_dy.
void TrackUnit::reference_point(int32_t& rx, int32_t& ry) const {
    const int32_t* p = gear > 0 ? frontPoint : backPoint;
    rx = (x + p[0]) & MAP_WIDTH_MASK;
    ry = y + p[1];
}

void TrackUnit::write_aim() {
    int32_t ax = 0, ay = 0;
    if ((lookLink.state == TRACK_IN_NODE || lookLink.state == TRACK_AHEAD_TARGET_NODE) && lookLink.node) {
        ax = lookLink.node->x;
        ay = lookLink.node->y;
    } else if (lookLink.branch) {
        // Takes the far line of the piece as seen in the driving direction: its section toward the
        // end, its previous section toward the begin.
        const TrackSection* s = direction == 1 ? lookLink.current() : lookLink.previous();
        ax = s->centre[0];
        ay = s->centre[1];
    } else {
        return;
    }
    int32_t rx = 0, ry = 0;
    reference_point(rx, ry);
    // Wrapped the shorter way: an aim at x 5 from a reference at 2040 gives 13, not -2035.
    aimVector[0] = static_cast<int32_t>(track_dx(int64_t(ax) - rx));
    aimVector[1] = static_cast<int32_t>(track_dy(int64_t(ay) - ry));
    aimVector[2] = 0;
}

void TrackUnit::way_step() {
    // One pass a call spreads the build over many frames. A pass that changes nothing shows that
    // the table is settled.
    if ((aiFlags & 2) && relax_way() == 0) finish_way();
    // Aims at the target itself instead of the network. The look-ahead is still reseeded, but not
    // advanced.
    if (directAim) {
        int32_t rx = 0, ry = 0;
        reference_point(rx, ry);
        aimVector[0] = static_cast<int32_t>(track_dx(int64_t(targetLink.x) - rx));
        aimVector[1] = static_cast<int32_t>(track_dy(int64_t(targetLink.y) - ry));
        aimVector[2] = 0;
        seed_look_ahead();
        return;
    }
    seed_look_ahead();
    // Seeding comes first and does nothing in gear 0, so its request survives a halt; the aim
    // vector keeps its last value.
    if (gear == 0) return;
    look_ahead_step();
    write_aim();
}

// Handles a request for another way: the unit turns round and its present branch is made costly. A
// request during a build waits for its end; one on a branch without two end nodes is dropped.
void TrackUnit::request_step() {
    if (wayRequest != 1 || (aiFlags & 2)) return;
    TrackBranch* b = trackLink.on_branch() ? trackLink.branch : nullptr;
    if (b && b->begin && b->end) {
        forcedDirection = 1 - direction;
        // Must precede seed_way, whose passes read this weight. The branch remains usable when no
        // cheaper way exists.
        if (branchWeights && b->index < trackBranchCount) branchWeights[b->index] = BlockedWeight;
        seed_way();
    }
    wayRequest = 0;
}

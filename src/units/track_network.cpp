// The track file reader: counts checked against the bytes left, indices against the counts, the link check.
#include "units/track_network.h"

#include <string>

#include "terrain/vmap.h"

// Parses a track image into nodes and branches that point at one another, and keeps the result in
// this one object. Both vectors get their final size before any record is parsed, so a node can
// store the address of a branch not yet filled in, and the two directions are compared once
// everything is read. A failed read leaves the network empty. The reverse neighbour lists for the
// way tables are derived later, on first use, and stay valid until the next read or free.
TrackNetwork trackNetwork;

namespace {

const char* const kNodeLinking = "Node Linking Error";
const char* const kBadStatusNode = "Bad Status Node";
const char* const kBadTrackFile = "Bad Track File";

// Bytes of the fixed part of each record.
constexpr size_t NodeFixedBytes = 33;
// Two 32-bit values: branch index, then node index.
constexpr size_t NeighbourBytes = 8;
// Branch index 4, begin flag 1, vertex x and y 8: 13 bytes.
constexpr size_t LinkBytes = 13;
constexpr size_t BranchFixedBytes = 32;
// Three points 36, four values 16, flag 1, three more values 12: 65 bytes. These sizes must follow
// any change to the reading code, because the count checks rest on them.
constexpr size_t SectionBytes = 65;
// A node's link count is used as a signed 8-bit count.
constexpr int32_t MaxLinks = 127;

void readPoint(XReader& in, int32_t* p) {
    for (int i = 0; i < 3; ++i) p[i] = in.s32();
}

XLoadStatus readNode(XReader& in, TrackNode& node, std::vector<TrackBranch>& branches, int32_t nodeCount) {
    node.x = in.s32();
    node.y = in.s32();
    node.z = in.s32();
    const int32_t n = in.s32();
    node.status = in.s8();
    node.yMin = in.s32();
    node.yMax = in.s32();
    node.spareValue = in.s32();
    const int32_t m = in.s32();
    // The counts n and m size vectors further down, so a short record has to be caught before they
    // are used.
    if (in.failed()) return XLoadStatus::failure(kBadTrackFile);
    if (n < 0 || n > MaxLinks) return XLoadStatus::failure(kNodeLinking);
    if (!in.fits(m, NeighbourBytes)) return XLoadStatus::failure(kBadTrackFile);
    node.neighbourCount = m;
    node.neighbourBranch.resize(static_cast<size_t>(m));
    node.neighbourNode.resize(static_cast<size_t>(m));
    for (int32_t j = 0; j < m; ++j) {
        // The two reads are sequenced left to right, so the branch index comes first in the stream
        // and the node index second.
        const int32_t b = in.s32(), k = in.s32();
        if (b < 0 || b >= static_cast<int32_t>(branches.size()) || k < 0 || k >= nodeCount)
            return XLoadStatus::failure(kNodeLinking);
        node.neighbourBranch[static_cast<size_t>(j)] = b;
        node.neighbourNode[static_cast<size_t>(j)] = k;
    }
    if (!in.fits(n, LinkBytes)) return XLoadStatus::failure(kBadTrackFile);
    node.linkCount = n;
    node.vertexX.resize(static_cast<size_t>(n));
    node.vertexY.resize(static_cast<size_t>(n));
    node.linkBranch.resize(static_cast<size_t>(n));
    node.linkAtBegin.resize(static_cast<size_t>(n));
    // Not stored in the stream; it is only sized to the link count and zeroed.
    node.spare.assign(static_cast<size_t>(n), 0);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t b = in.s32();
        const size_t k = static_cast<size_t>(i);
        node.linkAtBegin[k] = in.s8();
        node.vertexX[k] = in.s32();
        node.vertexY[k] = in.s32();
        if (b < 0 || b >= static_cast<int32_t>(branches.size())) return XLoadStatus::failure(kNodeLinking);
        // Points into the vector's storage. The branch may still be unread here, but its address
        // is final because read() has already resized the vector.
        node.linkBranch[k] = &branches[static_cast<size_t>(b)];
    }
    return in.failed() ? XLoadStatus::failure(kBadTrackFile) : XLoadStatus::success();
}

XLoadStatus readBranch(XReader& in, TrackBranch& branch, std::vector<TrackNode>& nodes) {
    const int32_t begin = in.s32(), end = in.s32();
    const int32_t s = in.s32();
    branch.length = in.s32();
    branch.spareA = in.s32();
    branch.spareB = in.s32();
    branch.yMin = in.s32();
    branch.yMax = in.s32();
    if (in.failed()) return XLoadStatus::failure(kBadTrackFile);
    const int32_t count = static_cast<int32_t>(nodes.size());
    // An index of -1 is legal and means that the branch has no node at that end; it becomes a null
    // pointer below.
    if (begin < -1 || begin >= count || end < -1 || end >= count) return XLoadStatus::failure(kNodeLinking);
    branch.begin = begin < 0 ? nullptr : &nodes[static_cast<size_t>(begin)];
    branch.end = end < 0 ? nullptr : &nodes[static_cast<size_t>(end)];
    // A lane needs two sections for one piece: every walk along a branch relies on it.
    if (s < 2 || !in.fits(s, SectionBytes)) return XLoadStatus::failure(kBadTrackFile);
    branch.sections.resize(static_cast<size_t>(s));
    for (TrackSection& sec : branch.sections) {
        // The stream holds border2 before border1 and the centre last, which is not the order of
        // the struct's fields.
        readPoint(in, sec.border2);
        readPoint(in, sec.border1);
        readPoint(in, sec.centre);
        for (int32_t& v : sec.values) v = in.s32();
        sec.flag = in.s8();
        for (int32_t& v : sec.more) v = in.s32();
    }
    return in.failed() ? XLoadStatus::failure(kBadTrackFile) : XLoadStatus::success();
}

}  // namespace

XLoadStatus TrackNetwork::read(XReader& in) {
    nodes.clear();
    branches.clear();
    loaded = false;
    nearIndex.built = false;
    // Raised before anything can fail, so a way build in progress notices a failed read as well.
    ++generation;
    readersBuilt = false;
    const int32_t n = in.s32(), b = in.s32();
    // Both counts must fit in what is left at their records' fixed sizes before anything is made.
    if (in.failed() || !in.fits(n, NodeFixedBytes) || !in.fits(b, BranchFixedBytes) ||
        static_cast<uint64_t>(n) * NodeFixedBytes + static_cast<uint64_t>(b) * BranchFixedBytes > in.remaining())
        return XLoadStatus::failure(kBadTrackFile);
    // Neither vector may grow after this point, since nodes and branches hold raw pointers into
    // each other's storage.
    nodes.resize(static_cast<size_t>(n));
    branches.resize(static_cast<size_t>(b));
    XLoadStatus status = XLoadStatus::success();
    for (int32_t i = 0; i < n && status.ok(); ++i) {
        nodes[static_cast<size_t>(i)].index = i;
        status = readNode(in, nodes[static_cast<size_t>(i)], branches, n);
    }
    for (int32_t i = 0; i < b && status.ok(); ++i) {
        branches[static_cast<size_t>(i)].index = i;
        status = readBranch(in, branches[static_cast<size_t>(i)], nodes);
    }
    // Can run only once the branches have their ends. If node 4 lists branch 7 with linkAtBegin
    // set, branch 7 must have node 4 as its begin; with the flag clear, as its end.
    for (TrackNode& node : nodes) {
        if (!status.ok()) break;
        for (int32_t i = 0; i < node.linkCount; ++i) {
            const TrackBranch* br = node.linkBranch[static_cast<size_t>(i)];
            if ((node.linkAtBegin[static_cast<size_t>(i)] ? br->begin : br->end) != &node) {
                status = XLoadStatus::failure(kBadStatusNode);
                break;
            }
        }
    }
    if (!status.ok()) {
        nodes.clear();
        branches.clear();
        return status;
    }
    loaded = true;
    return status;
}

void TrackNetwork::load(const char* name) {
    char* p = worldPath(name ? name : "");
    const std::string path = p ? p : "";
    // The path buffer belongs to the caller, so it is copied into a string and then released.
    delete[] p;
    std::vector<uint8_t> bytes;
    if (!xtReadWholeFile(path.c_str(), bytes)) {
        // Emptied before the failure is reported, so no data of the previous world remains if the
        // report returns.
        trackNetwork.free();
        xtAbortOnFailure(XLoadStatus::failure("CREATE/OPEN FAILURE", ("File name:" + path).c_str(), 1, 0));
        return;
    }
    XReader in(bytes);
    xtAbortOnFailure(trackNetwork.read(in));
}

// Clearing the vectors invalidates every TrackNode and TrackBranch pointer taken from them,
// including those held in links. The generation is raised rather than reset, so that a stored
// earlier value does not match by accident.
void TrackNetwork::free() {
    trackNetwork.nodes.clear();
    trackNetwork.nodes.shrink_to_fit();
    trackNetwork.branches.clear();
    trackNetwork.branches.shrink_to_fit();
    trackNetwork.loaded = false;
    trackNetwork.nearIndex = TrackNearIndex();
    ++trackNetwork.generation;
    trackNetwork.readersBuilt = false;
    trackNetwork.readerFirst.clear();
    trackNetwork.readers.clear();
}

// A counting sort that turns the neighbour lists around. With lists 0:{1}, 1:{0,2}, 2:{1}, the
// counts give readerFirst 0,1,2,1, the running sum makes it 0,1,3,4, and readers becomes 1,0,2,1:
// node 1 is read by nodes 0 and 2.
void TrackNetwork::build_readers() {
    if (readersBuilt) return;
    // Set before the work, so an unfit network is not examined again until the next read or free.
    readersBuilt = true;
    readersFit = true;
    const size_t n = nodes.size();
    readerFirst.assign(n + 1, 0);
    readers.clear();
    for (const TrackNode& node : nodes) {
        // A node without links: the full passes, which stop at it, stay.
        if (node.linkCount == 0) {
            readersFit = false;
            return;
        }
        if (node.neighbourCount < 0 || static_cast<size_t>(node.neighbourCount) > node.neighbourNode.size()) {
            readersFit = false;
            return;
        }
        for (int32_t j = 0; j < node.neighbourCount; ++j) {
            const int32_t m = node.neighbourNode[static_cast<size_t>(j)];
            if (m < 0 || static_cast<size_t>(m) >= n) {
                readersFit = false;
                return;
            }
            // Counted one slot up, so that the running sum below leaves the start of node m's
            // entries in slot m.
            ++readerFirst[static_cast<size_t>(m) + 1];
        }
    }
    for (size_t m = 0; m < n; ++m) readerFirst[m + 1] += readerFirst[m];
    readers.assign(static_cast<size_t>(readerFirst[n]), 0);
    // A write cursor per node, starting at its first slot. The last element of readerFirst is the
    // total and belongs to no node, so it is left out.
    std::vector<int32_t> at(readerFirst.begin(), readerFirst.end() - 1);
    // Nodes in ascending order, so every node's readers are ascending as well.
    for (size_t i = 0; i < n; ++i) {
        const TrackNode& node = nodes[i];
        for (int32_t j = 0; j < node.neighbourCount; ++j)
            readers[static_cast<size_t>(at[static_cast<size_t>(node.neighbourNode[static_cast<size_t>(j)])]++)] =
                static_cast<int32_t>(i);
    }
}

// Fuzz target of the track file: the input is a whole file; a network that loads is searched at a grid of
// points (nearest section, nearest place, the lane piece of every branch, the node polygons), and a unit is
// placed on it and followed over the same points with its own link's step and relocations.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "terrain/vmap.h"
#include "units/action_unit.h"
#include "units/track_network.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    MapRows = 1024;
    XReader in(data, size);
    if (!trackNetwork.read(in).ok()) return 0;
    // The reader's promises: every link is consistent with its branch, every section walk has a piece.
    for (const TrackNode& n : trackNetwork.nodes)
        for (int32_t i = 0; i < n.linkCount; ++i) {
            const TrackBranch* b = n.linkBranch[static_cast<size_t>(i)];
            if ((n.linkAtBegin[static_cast<size_t>(i)] ? b->begin : b->end) != &n) __builtin_trap();
        }
    for (const TrackBranch& b : trackNetwork.branches)
        if (b.count() < 2) __builtin_trap();
    TrackUnit unit;
    unit.Open();
    unit.radius = 20;
    for (int32_t y = 0; y < 1024; y += 128)
        for (int32_t x = 0; x < 2048; x += 256) {
            (void)trackNetwork.nearest_branch_point(x, y);
            if (!trackNetwork.nodes.empty()) {
                TrackLinkType link;
                link.x = x;
                link.y = y;
                (void)trackNetwork.find_near(link);
            }
            for (const TrackBranch& b : trackNetwork.branches) (void)find_section(x, y, b, 1);
            for (const TrackNode& n : trackNetwork.nodes) (void)in_node_polygon(x, y, n);
            unit.x = x;
            unit.y = y;
            unit.z = 128;
            if (x == 0 && y == 0) unit.place_on_track();
            unit.trackLink.x = x;
            unit.trackLink.y = y;
            unit.trackLink.z = 128;
            unit.track_quant();
            unit.border_force();
            (void)unit.near_by_track();
        }
    unit.Close();
    TrackNetwork::free();
    return 0;
}

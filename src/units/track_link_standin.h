// Stand-in: a unit's link to the track network and the track-following steps, until the track network is built.
#pragma once

#include <cstdint>

class TrackUnit;

// Position of a unit on the track network: the current section and node (heights, -1 when none), the
// direct-aim flag, the flight value of the computer driver and the relocation counter.
struct TrackLinkType {
    int32_t sectionHeight = -1;  // track height of the current section, -1 when there is none
    int32_t nodeHeight = -1;     // height of the current node, -1 when there is none
    int32_t directAim = 0;
    int32_t flight = 0;
    int32_t relocations = 0;
};

// The steps the vehicle step calls on the track and the driving code; they do nothing yet.
void track_link_upkeep(TrackUnit& unit);
void track_quant(TrackUnit& unit);
void track_border_force(TrackUnit& unit);
void track_way_step(TrackUnit& unit);
void track_drive_in_view(TrackUnit& unit);
void track_drive_out_of_view(TrackUnit& unit);
// Links a new unit to the nearest place of the track network; fills the way table of its branches.
void track_place_on_track(TrackUnit& unit);
void track_fill_way_table(TrackUnit& unit);

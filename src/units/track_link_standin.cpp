// Stand-in: the track-following steps of the vehicle step (they do nothing yet).
#include "units/track_link_standin.h"

void track_link_upkeep(TrackUnit&) {}
void track_quant(TrackUnit&) {}
void track_border_force(TrackUnit&) {}
void track_way_step(TrackUnit&) {}
void track_drive_in_view(TrackUnit&) {}
void track_drive_out_of_view(TrackUnit&) {}
void track_place_on_track(TrackUnit&) {}
void track_fill_way_table(TrackUnit&) {}

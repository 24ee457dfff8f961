// Stand-in: the AI's driving steps that turn the aim and border force into throttle and steering.
#pragma once

class TrackUnit;

// The in-view and out-of-view driving steps of a computer-driven unit; they do nothing yet.
void track_drive_in_view(TrackUnit& unit);
void track_drive_out_of_view(TrackUnit& unit);

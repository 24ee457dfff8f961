// Stand-in: the AI's driving steps (they do nothing yet).
#include "units/track_drive_standin.h"

void track_drive_in_view(TrackUnit&) {}
void track_drive_out_of_view(TrackUnit&) {}

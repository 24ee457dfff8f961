// Stand-in: the network time of the current frame.
#include "core/net_frame_time_standin.h"

int32_t net_frame_time = 0;

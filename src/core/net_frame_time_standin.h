// Stand-in: the network time of the current frame in 1/256 s (set by the network frame once it exists).
#pragma once

#include <cstdint>

extern int32_t net_frame_time;

// Stand-in: the map processes' pooled terrain lights; starting one does nothing yet.
#include "world/local_map_process.h"

void* LocalMapProcess::create_light_point(int, int, int, int, int, int) { return nullptr; }

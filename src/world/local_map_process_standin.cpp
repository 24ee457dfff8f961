// Stand-in: the map process dispatcher (replaced by the map processes' own code).
#include "world/local_map_process_standin.h"

LocalMapProcess localMapProcess;

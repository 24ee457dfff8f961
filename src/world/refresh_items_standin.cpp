// Stand-in: the refresh of task items on the map (no map items exist yet).
#include "world/refresh_items_standin.h"

void refresh_items_named(const char*) {}

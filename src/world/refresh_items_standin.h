// Stand-in: the refresh of the map's and the vehicles' task items when a world's production cycle changes.
#pragma once

void refresh_items_named(const char* name);

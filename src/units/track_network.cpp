// Stand-in: the world's track network (nothing is loaded yet).
#include "units/track_network.h"

void TrackNetwork::load(const char*) {}
void TrackNetwork::free() {}

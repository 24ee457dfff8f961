// Stand-in: the mobile locations and the location engines of a world (none yet).
#include "world/mobile_location.h"

#include "network/net_buffers_standin.h"

LocationEngineTableType LocationEngineTable;

void MobileLocation::free_all() {}
void MobileLocation::reset_all() {}
void MobileLocation::load_all() {}
void MobileLocation::reload_all() {}
void LocationEngine::load_all(Parser&) {}
void LocationEngine::free_all() {}
void LocationEngine::net_event(int /*id*/) { net_receive_buffer.skip_event(); }

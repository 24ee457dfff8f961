// Stand-in: the location engines' world life cycle and step (no engines yet; the VLC objects are run here).
#include "world/location_engine_standin.h"

#include "network/net_buffers_standin.h"
#include "world/vlc_tables.h"

LocationEngineTableType LocationEngineTable;

void LocationEngine::load_all(Parser&) { open_vlc_tables(); }
void LocationEngine::free_all() { close_vlc_tables(); }
void LocationEngine::quant_all() { quant_vlc_objects(); }
void LocationEngine::net_event(int /*id*/) { net_receive_buffer.skip_event(); }

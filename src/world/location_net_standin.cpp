// Stand-in: the location engines', barrels' and glory places' network side (replaced by their own code).
#include "world/location_net_standin.h"

#include "network/net_buffers_standin.h"

LocationEngineTableType LocationEngineTable;
TntTableType TntTable;
CryptTable cryptTables[10];

void LocationEngine::net_event(int /*id*/) { net_receive_buffer.skip_event(); }
void TntCreature::net_event(TntCreature* /*barrel*/) { net_receive_buffer.skip_event(); }
void GloryPlace::init(GloryPlace* place, int n) { place->index = n; }

// Stand-in: the barrels' network side and the glory places' set-up (replaced by their own code).
#include "world/location_net_standin.h"

#include "network/net_buffers_standin.h"

TntTableType TntTable;

void TntCreature::net_event(TntCreature* /*barrel*/) { net_receive_buffer.skip_event(); }
void GloryPlace::init(GloryPlace* place, int n) { place->index = n; }

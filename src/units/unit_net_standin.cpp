// Stand-in: the vehicles' receivers of network events (replaced by the vehicles' own code).
#include "units/unit_net_standin.h"

#include "network/net_buffers.h"

void weapon_slot_net_event(int /*code*/, int /*id*/) { net_receive_buffer.skip_event(); }
void tovrel_net_event(int /*code*/, int /*id*/) { net_receive_buffer.skip_event(); }
void unit_net_create(TovrelUnit&, int) {}

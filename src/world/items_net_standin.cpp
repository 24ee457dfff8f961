// Stand-in: the items' network events (class 11 by the item's identifier, class 1 by its second one) are skipped
// until the items of a network game are built.
#include "network/net_buffers.h"
#include "world/items_dispatcher.h"

void ItemsDispatcher::NetEvent(int /*code*/, int /*id*/) { net_receive_buffer.skip_event(); }
void ItemsDispatcher::net_event_by_stuff_id(int /*code*/, int /*id*/) { net_receive_buffer.skip_event(); }

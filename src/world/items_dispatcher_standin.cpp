// Stand-in: the items dispatcher (replaced by the items' own code).
#include "world/items_dispatcher_standin.h"

#include "network/net_buffers_standin.h"

ItemsDispatcher itemsDispatcher;
std::vector<int> itemsStandinPlaced;

void ItemsDispatcher::NetEvent(int /*code*/, int /*id*/) { net_receive_buffer.skip_event(); }
void ItemsDispatcher::net_event_by_stuff_id(int /*code*/, int /*id*/) { net_receive_buffer.skip_event(); }
StuffObject* ItemsDispatcher::place_item(int, int, int, int type, int, int, TovrelUnit*, int) {
    itemsStandinPlaced.push_back(type);
    return nullptr;
}

// Stand-in: the items dispatcher (reads "NumItems" and the device count of "device.lst", builds nothing).
#include "world/items_dispatcher.h"

#include "network/net_buffers.h"
#include "terrain/parser.h"
#include "units/tovrel_unit.h"

ItemsDispatcher itemsDispatcher;
std::vector<int> itemsStandinPlaced;
std::vector<StuffObject*> itemsStandinDropped;

void StuffObject::DropFromUnit(TovrelUnit* unit, const Int3& from, const Int3&) {
    if (unit) unit->remove_item(this);
    x = from.x;
    y = from.y;
    z = from.z;
    Status &= ~STATUS_OFF_MAP;
    itemsStandinDropped.push_back(this);
}

void ItemsDispatcher::init(Parser& gameList) {
    gameList.find_key("NumItems");
    Parser devices("device.lst");
    devices.find_key("NumDeviceType");
}

void ItemsDispatcher::free() {}
void ItemsDispatcher::open(Parser&) {}
void ItemsDispatcher::close() {}

void ItemsDispatcher::NetEvent(int /*code*/, int /*id*/) { net_receive_buffer.skip_event(); }
void ItemsDispatcher::net_event_by_stuff_id(int /*code*/, int /*id*/) { net_receive_buffer.skip_event(); }
StuffObject* ItemsDispatcher::place_item(int, int, int, int type, int, int, TovrelUnit*, int) {
    itemsStandinPlaced.push_back(type);
    return nullptr;
}

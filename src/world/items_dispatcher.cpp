// Stand-in: the items dispatcher (reads "NumItems" and the device count of "device.lst", builds nothing).
#include "world/items_dispatcher.h"

#include "terrain/parser.h"

ItemsDispatcher itemsDispatcher;

void ItemsDispatcher::init(Parser& gameList) {
    gameList.find_key("NumItems");
    Parser devices("device.lst");
    devices.find_key("NumDeviceType");
}

void ItemsDispatcher::free() {}
void ItemsDispatcher::open(Parser&) {}
void ItemsDispatcher::close() {}

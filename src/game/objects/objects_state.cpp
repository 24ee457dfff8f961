// The object system's globals put back to their values at program start.
#include "game/objects/objects_state.h"

#include "core/object_lists.h"

void gameObjectsStateReset() {
    gameObjectDispatcher.count = 0;
    gameObjectDispatcher.head = nullptr;
    gameObjectDispatcher.drawHead = nullptr;
    gameObjectDispatcher.firstQuantTime = 0;
    gameObjectDispatcher.firstQuantFlag = 0;
    gameObjectDispatcher.worldAtOpen = 0;
    net_world_time = 0;
    view_projected = 0;
    netClientBits = 0;
    netIdBase = 0;
    for (int32_t& c : netSerialCounters) c = 0;
    netSerialOffset = 0;
}

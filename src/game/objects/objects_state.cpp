// The object system's globals put back to their values at program start.
#include "game/objects/objects_state.h"

#include "core/object_lists.h"
#include "core/world_object.h"
#include "game/objects/world_quant.h"

// The objects of every layer test their view through the game view (set here, in a file every program links).
static const bool visibilityTestLinked = [] {
    baseObjectVisibilityTest = worldCheckVisible;
    return true;
}();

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

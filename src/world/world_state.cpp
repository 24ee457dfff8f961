// The shared state of src/world put back to its values at program start.
#include "world/world_state.h"

#include "terrain/destruction_option.h"
#include "world/enter_center.h"
#include "terrain/terrain_marks.h"
#include "world/items_dispatcher.h"
#include "world/local_map_process.h"
#include "world/location_engine.h"
#include "world/mobile_location.h"
#include "terrain/map_process_keys.h"
#include "world/tnt_creature.h"
#include "world/vlc_tables.h"

// Overwrites the tables' pointers without deleting what they point to, so a loaded world has to be
// closed and freed before the call.
void worldStateReset() {
    destructionOption = 0;
    for (uint8_t& l : TerrainDestroyLevel) l = 0;
    for (uint8_t& f : TerrainTypeFlags) f = 0;
    for (uint8_t& s : TerrainDestroySecond) s = 0;
    LocationEngineTable = {};
    threall_open = 0;
    EnterCenterTable = {};
    TntTable = {};
    MlcTableCount = 0;
    SensorTable = {};
    DangerTable = {};
    // Cleared along with the tables, since the sensor look-ups prefer these arrays but take their
    // length from SensorTable.
    VlcSorted = {};
    MLTable = nullptr;
    MLTableSize = 0;
    // Comes before the fields below, so their start values stand whatever free leaves.
    itemsDispatcher.free();
    CraterProcess.start(0, 0, 0, 40, 0);
    itemsDispatcher.seenItems = 0;
    itemsDispatcher.dropOffset[0] = 83;
    itemsDispatcher.dropOffset[1] = itemsDispatcher.dropOffset[2] = 0;
}

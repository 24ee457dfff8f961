// vrtMap: the map's globals and life cycle (create, open a world, change world, release).
#include "terrain/vmap.h"

#include <algorithm>

#include "lib/zurur/xerrh.h"
#include "network/net_connect.h"
#include "terrain/row_cache.h"
#include "terrain/terrain_edit.h"

int MapPowerY = 11;
int MapRows = 1 << 11;
int MapRowMask = (1 << 11) - 1;
uint8_t GeoNetPower = 0;
int GeoNetCells = 0;
int SectionSizePower = 0;
int SectionCount = 0;
std::vector<int> SectionWaterLevel;
uint8_t WaterLevel = 0;
uint8_t BeginColors[8] = {};
uint8_t EndColors[8] = {};
int rowSlotCount = 2050;
int keepTerrainChanges = 0;
std::string worldDirectory;
std::string worldListFile = "wrlds.dat";
double TideLevel = 0;

vrtMap* vMap = nullptr;

void vmapFatal(const char* message, const char* subject) { xtErrorLog.abort(message, 1, -1, subject); }

void vrtMapCreate(const char* listFile, int index) {
    if (net_game_on)
        keepTerrainChanges = 0;
    worldListFile = listFile;
    vMap = new vrtMap;
    vMap->open(listFile, index);
}

void vrtMap::open(const char* listFile, int index) {
    pendingFlush = 1;
    readWorldList(listFile);
    worldIndex = index >= 0 && index < worldCount ? index : 0;
    selectWorld();
    openMapFile(0);
}

void vrtMap::changeWorld(int index) {
    pendingFlush = 1;
    if (index < 0 || index >= worldCount)
        vmapFatal("World Index out of range");
    worldIndex = index;
    int oldRows = MapRows;
    SectionWaterLevel.clear();
    fileName.clear();
    paletteFile.clear();
    mapPath.clear();
    sectionPath.clear();
    worldPath(nullptr);
    selectWorld();
    if (MapRows == oldRows && static_cast<int>(rowData.size()) == MapRows)
        clearRowTables();
    else
        allocRowTables();
    openMapFile(1);
    resetSlotPools();
    loadWorldRows(*this);
}

// Opens the world's files after the world is selected: map file, kept changes, vmc table or vmp size check,
// then the water levels and the shading tables.
void vrtMap::openMapFile(int onChangeWorld) {
    if (!mapStream.open(mapPath.c_str(), XSTREAM_READ))
        vmapFatal("WorldData not found", mapPath.c_str());
    // Kept changes are never touched in a network game, even when the option was set again after creation.
    if (keepTerrainChanges && !net_game_on)
        openKeptFile(onChangeWorld);
    else
        rowKept.clear();
    if (compressed) {
        readVmcTable();
    } else if (mapStream.size() != MapRows * MAP_ROW_BYTES) {
        vmapFatal("Incorrect vmp-file size", mapPath.c_str());
    }
    vmpPosition = 0;
    vmpBase = mapStream.tell();
    vprLoad(0);
    prepareTerrainShading();
}

void vrtMap::allocRowTables() {
    rowData.assign(MapRows, nullptr);
    rowColor.assign(MapRows, nullptr);
    rowRemap.assign(MapRows, nullptr);
    rowChanged.assign(MapRows, 0);
}

void vrtMap::clearRowTables() {
    std::fill(rowData.begin(), rowData.end(), nullptr);
    std::fill(rowColor.begin(), rowColor.end(), nullptr);
    std::fill(rowRemap.begin(), rowRemap.end(), nullptr);
    std::fill(rowChanged.begin(), rowChanged.end(), 0);
}

void vrtMap::resetSlotPools() {
    if (slotMemory.empty())
        return;  // the cache is not allocated yet
    if (static_cast<int>(freeList.size()) != rowSlotCount) {
        // A resident world taller than the one the pools were made for: grow them (no row points into them).
        slotMemory.assign(static_cast<size_t>(rowSlotCount) * MAP_ROW_BYTES, 0);
        colorSlotMemory.assign(static_cast<size_t>(rowSlotCount) * MAP_WIDTH, 0);
        freeList.assign(rowSlotCount, 0);
        colorFreeList.assign(rowSlotCount, 0);
    }
    for (int i = 0; i < rowSlotCount; ++i) {
        freeList[i] = (i + 1) % rowSlotCount;
        colorFreeList[i] = (i + 1) % rowSlotCount;
    }
    freeSlots = colorFreeSlots = rowSlotCount;
    freeHead = colorFreeHead = 0;
}

bool vrtMap::keptActive() const {
    return keepTerrainChanges && !net_game_on && keptStream.isOpen() &&
           static_cast<int>(rowKept.size()) == MapRows;
}

void vrtMap::release() {
    SectionWaterLevel.clear();
    fileName.clear();
    paletteFile.clear();
    mapPath.clear();
    keptPath.clear();
    sectionPath.clear();
    worldPath(nullptr);
    rowOffsets.clear();
    rowSizes.clear();
    packedRow.clear();
    flush();
    slotMemory = {};
    colorSlotMemory = {};
    rowData = {};
    rowColor = {};
    rowRemap = {};
    rowChanged = {};
    rowKept = {};
    freeList = {};
    colorFreeList = {};
    freeSlots = colorFreeSlots = 0;
    freeHead = colorFreeHead = 0;
    mapStream.close();
    keptStream.close();
}

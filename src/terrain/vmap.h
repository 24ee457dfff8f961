// vrtMap: the voxel terrain of the current world, its global parameters, the world list and the map files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/zurur/xreader.h"
#include "lib/zurur/xstream.h"
#include "terrain/map_memory.h"
#include "terrain/terrain_render.h"
#include "terrain/prmfile.h"

// A row: 2048 height bytes (x = 0..2047), then 2048 attribute bytes; the same layout in vmp and vmt files.
constexpr int MAP_WIDTH = 2048;
constexpr int MAP_WIDTH_MASK = MAP_WIDTH - 1;
constexpr int MAP_ROW_BYTES = 4096;

struct MapRow {
    uint8_t height[MAP_WIDTH];
    uint8_t attr[MAP_WIDTH];
};
static_assert(sizeof(MapRow) == MAP_ROW_BYTES);

// VoxelAttr bits.
enum VoxelAttr : uint8_t {
    ATTR_SHADOW = 0x80,        // shadowed: half the light
    ATTR_DOUBLE_LEVEL = 0x40,  // one of the two voxels (even, odd) of a two-level cell
    ATTR_TERRAIN_MASK = 0x38,  // terrain type 0-7 (0 water) = (attr >> 3) & 7
    ATTR_RAISED_SHADOW = 0x04, // the ray 30-32 units above the voxel's level is in shadow
    ATTR_DELTA_MASK = 0x03,    // one half of a two-level cell's 4-bit gap code
};

// Global map parameters of the world whose map is open.
extern int MapPowerY;
extern int MapRows;
extern int MapRowMask;
// A map row wrapped onto the open map (unchanged while no map is open).
inline int wrapMapRow(int y) { return MapRows > 0 ? (y & MapRowMask) : y; }
extern uint8_t GeoNetPower;
extern int GeoNetCells;
extern int SectionSizePower;
extern int SectionCount;
extern std::vector<int> SectionWaterLevel;   // SectionCount entries; row y lies in section y >> SectionSizePower
extern uint8_t WaterLevel;                   // SectionWaterLevel[0] after the tide
extern uint8_t BeginColors[8];
extern uint8_t EndColors[8];
extern int rowSlotCount;                     // slots of the row cache: 2050 at start, MapRows + 2 for resident maps
extern int keepTerrainChanges;               // edited rows are kept in the world's vmt file
extern std::string worldDirectory;           // directory of the current world's ini, with its trailing '/'
extern std::string worldListFile;            // the world list named to vrtMapCreate ("wrlds.dat")
extern double TideLevel;                     // 0 without tide; > 0 high water, < 0 low water

// Bounds of the ini values that the map accepts.
constexpr int MAP_POWER_Y_MIN = 1;
constexpr int MAP_POWER_Y_MAX = 15;
constexpr int GEONET_POWER_MAX = 7;
constexpr int DYNAMIC_TERRAINS_MAX = 8;
constexpr int INI_LIST_TEXT_MAX = 128;

struct WorldRecord {
    std::string name;
    std::string iniPath;
};

class vrtMap {
public:
    std::vector<uint8_t*> rowData;    // MapRows entries: the row's 4096-byte slot, null while not loaded
    std::vector<uint8_t*> rowColor;   // MapRows entries: the row's 2048-byte colour row, null while not loaded
    int windowFirst = 0, windowLast = 0;
    MapMemory slotMemory;             // rowSlotCount slots of 4096 bytes
    int freeSlots = 0, freeHead = 0;
    std::vector<int> freeList;        // next-free link of each slot
    MapMemory colorSlotMemory;        // rowSlotCount slots of 2048 bytes
    int colorFreeSlots = 0, colorFreeHead = 0;
    std::vector<int> colorFreeList;
    PrmFile worldListReader;
    int worldCount = 0, worldIndex = 0;
    std::vector<WorldRecord> worlds;
    std::vector<uint8_t> rowChanged;  // MapRows: edited since loaded
    std::vector<uint8_t> rowKept;     // MapRows: stored in the vmt file; empty while changes are not kept
    XStream mapStream{0}, keptStream{0};
    int vmpBase = 0, vmpPosition = 0;
    std::string fileName, paletteFile;
    std::string mapPath, keptPath, sectionPath;
    int compressed = 0;
    std::vector<uint32_t> rowOffsets;  // vmc row table
    std::vector<int16_t> rowSizes;
    std::vector<uint8_t> packedRow;    // 4096 bytes
    uint8_t pendingFlush = 0;
    std::vector<uint8_t*> rowRemap;    // MapRows colour-row pointers of the perspective renderer
    std::string iniPath;               // the ini last read by analyzeINI
    int keptWrites = 0;                // kept rows written since the flag table was last written

    vrtMap() = default;
    ~vrtMap() { release(); }
    vrtMap(const vrtMap&) = delete;
    vrtMap& operator=(const vrtMap&) = delete;

    // Reads the world list, selects the world (0 when index is outside the list) and opens its files.
    void open(const char* listFile, int index);
    // Reads the ini of worlds[worldIndex] and derives the parameters and file paths from it.
    void selectWorld();
    // Reads the world ini's keys in order; bad values are fatal.
    void analyzeINI(const char* path);
    // The checking core of analyzeINI (without its start-up line and file check): the first bad or missing
    // value comes back as its record.
    XLoadStatus readINI(const char* path);
    // Opens another world (or the same again); an index outside the list is fatal.
    void changeWorld(int index);
    // Closes the map file and writes the kept changes of the loaded rows.
    void flush();
    // Frees everything; the object can then be deleted.
    void release();

    // Reads row y (masked) into a 4096-byte slot: the kept row, else the vmc or vmp row; then the tide.
    void readRow(int y, uint8_t* slot);
    // Eviction of row y: with changes kept and the row edited, stores it in the vmt file.
    void keepRow(int y);
    // (Re)allocates rowData, rowColor, rowRemap and rowChanged, cleared, for MapRows rows.
    void allocRowTables();
    // Clears rowData, rowColor, rowRemap and rowChanged.
    void clearRowTables();
    // Puts every slot of both pools on the free lists (resizing the pools to rowSlotCount once allocated).
    void resetSlotPools();
    // Changes are written to the vmt file: the option is on, no network game, the file is open.
    bool keptActive() const;

    // Row cache (row_cache.cpp).
    // Loads the rows of a span: in window mode the span is first widened to rowSlotCount - 7 rows around it
    // and loaded rows outside it are evicted; rows already loaded are kept; loading stops when no slot is left.
    // windowFirst..windowLast become the (masked) span.
    void loadSpan(int first, int last);
    // Makes the window cover first..last, evicting at one end and loading at the other. Returns the number of
    // rows loaded.
    int moveWindow(int first, int last);
    // The renderers' per-frame call: moveWindow(first, last); the other two values are not used.
    int requestRows(int first, int last, int unused0, int unused1);
    // Recentres the window on ViewState::cameraY. Returns moveWindow's value.
    int centerWindow();
    // Loads the missing rows from `index` through `last` inclusive, stepping by `step` (+1 or -1) and wrapping;
    // stops when fewer than 2 slots are free. Nothing in resident mode. Returns the number of rows loaded.
    // (The raw and packed forms differ only in the map file the row is read from.)
    int loadRowsRaw(int index, int last, int step);
    int loadRowsPacked(int index, int last, int step);
    // Evicts the loaded rows of first..last (wrapping): an edited row is written to the kept-changes file when
    // changes are kept, else its change is dropped. Nothing in resident mode.
    void unloadRows(int first, int last);

    // Flat and turned renderers (render_flat.cpp).
    // Top-down view with the map's axes on the screen's: `zoom` map units across the window, the map point
    // (cameraX, cameraY) at the window centre (centreX, centreY), window 2 * halfWidth by 2 * halfHeight.
    // Moves the row window first. Returns 0.
    int drawFlat(int zoom, int cameraX, int cameraY, int centreX, int centreY, int halfWidth, int halfHeight,
                 const TerrainTarget& target = terrainScreenTarget());
    // Top-down view turned by `angle` (4096 units per turn) about the camera. Moves the row window first.
    // Returns 0.
    int drawTurned(int zoom, int angle, int cameraX, int cameraY, int centreX, int centreY, int halfWidth,
                   int halfHeight, const TerrainTarget& target = terrainScreenTarget());

private:
    void readWorldList(const char* listFile);
    void openMapFile(int onChangeWorld);
    void openKeptFile(int onChangeWorld);
    void readVmcTable();
    void writeKeptFlags();
    void applyTide(uint8_t* slot) const;
};

// The map of the current world.
extern vrtMap* vMap;

// Clears keepTerrainChanges in a network game, creates the map, stores it in vMap and opens it.
void vrtMapCreate(const char* listFile, int index);
// Derives MapRows, the slot count, sections and GeoNet cells from the ini values.
void vrtMapSetDimensions();

// World-relative names: a null name arms capture (returns null); the first name after arming sets
// worldDirectory and is returned as a copy; later names come back prefixed with worldDirectory.
// The result is allocated with new[]; the caller frees it with delete[].
char* worldPath(const char* name);

// Fatal map error: code 1, value -1.
[[noreturn]] void vmapFatal(const char* message, const char* subject = nullptr);
// The string of "Section:Key" in the ini file at `path`, or an empty string (no file, no key).
std::string iniReadString(const char* path, const char* key);

// The world list's worlds from its tokens (a count, then a name and an ini path per world); an empty list
// or a missing name or path comes back as its record, with `listFile` as subject.
XLoadStatus worldListRead(PrmFile& list, const char* listFile, std::vector<WorldRecord>& worlds);

// Map files.
// Reads the two decode trees (2048 bytes each) at the stream's position; a short or bad tree is fatal.
void vmcLoadTrees(XStream& stream);
// The checking core of vmcLoadTrees.
XLoadStatus vmcReadTrees(XStream& stream);
// Reads the vmc row table of `rows` rows and the trees from the stream's position: a table or trees past the
// end, a row size outside 0..4095 or a row past the end of the file is "Wrong compression".
XLoadStatus vmcReadTable(XStream& stream, int rows, std::vector<uint32_t>& offsets, std::vector<int16_t>& sizes);
// Reads SectionWaterLevel from sectionPath and applies the tide of network games.
void vprLoad(int pathIndex);
// The checking core of vprLoad without the tide: the water levels of the vpr file at `path` for the current
// dimensions; a missing file or a size other than vprFileSize() comes back as its record.
XLoadStatus vprRead(const char* path, std::vector<int>& levels);
// The kept-row flags of a vmt file of `rows` rows (`size` bytes, flag table at rows * 4096): a short table
// leaves the rest cleared, and a flag whose row lies past the end of the file is dropped.
XLoadStatus vmtReadFlags(XStream& file, int rows, std::vector<uint8_t>& kept);
// Expected size of a vpr file for the current parameters.
long long vprFileSize();
// Deletes the vmt file of every world of the world list.
void vmtDeleteAll();
// Total size of the worlds' vmt files in whole megabytes.
int vmtTotalSizeMB();

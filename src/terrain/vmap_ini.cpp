// The world list "wrlds.dat", the world ini files, world-relative paths and the map dimensions.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <iniparser.h>

#include "lib/zurur/xbuffer.h"
#include "lib/zurur/xerrh.h"
#include "lib/zurur/xstream.h"
#include "terrain/palette_dynamic.h"
#include "terrain/vmap.h"
#include "lib/zurur/xtrace.h"

namespace {

// While set, the next name given to worldPath is taken as an ini path and decides the world
// directory.
bool captureArmed = true;

// The copy includes the terminating zero; the caller frees it with delete[].
char* copyText(const std::string& text) {
    char* out = new char[text.size() + 1];
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// The ini dictionary of one world, freed when done.
struct IniFile {
    // Null when the file could not be loaded; both users test this before they look up a key.
    dictionary* dict = nullptr;
    std::string path;
    explicit IniFile(const char* p) : path(p) { dict = iniparser_load(p); }
    ~IniFile() {
        if (dict)
            iniparser_freedict(dict);
    }
    // Copying is barred because two owners would free the same dictionary twice.
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // The text belongs to the dictionary and dies with it, so callers copy whatever must outlive
    // this object. Gives null for a missing key.
    const char* text(const char* key) const { return iniparser_getstring(dict, key, nullptr); }

    // A key that must be present, converted as a number (C base prefixes); a missing key is its record.
    XLoadStatus required(const char* key, int& out) const {
        const char* t = text(key);
        if (!t)
            return XLoadStatus::failure("Missing INI key", key);
        // Base 0 reads "0x10" as 16 and "010" as 8; text with no leading number gives 0 rather
        // than a failure.
        out = static_cast<int>(std::strtol(t, nullptr, 0));
        return XLoadStatus::success();
    }
    int optional(const char* key, int def) const {
        const char* t = text(key);
        return t ? static_cast<int>(std::strtol(t, nullptr, 0)) : def;
    }
    // Reads `count` numbers from the key's text (at most INI_LIST_TEXT_MAX characters) with the buffer's
    // text scan; numbers missing at the end read as 0.
    template <class T> void list(const char* key, T* out, int count) const {
        // The array is zeroed and one byte longer than the limit because strncpy adds no
        // terminator to text that fills it.
        char text_[INI_LIST_TEXT_MAX + 1] = {};
        if (const char* t = text(key))
            std::strncpy(text_, t, INI_LIST_TEXT_MAX);
        XBuffer buf(text_, sizeof text_);
        for (int i = 0; i < count; ++i)
            buf >= out[i];
    }
};

}  // namespace

// Works in two steps. Null arms the capture; the next name sets the directory and comes back
// unchanged; later names get that directory in front. After null, "a/b/w.ini" sets "a/b/", and
// "x.vmc" then gives "a/b/x.vmc". Each non-null result is owned by the caller.
char* worldPath(const char* name) {
    if (!name) {
        captureArmed = true;
        return nullptr;
    }
    if (captureArmed) {
        captureArmed = false;
        const char* slash = std::strrchr(name, '/');
        // The slash is kept, so names can be appended directly. A path without one leaves the
        // directory empty.
        worldDirectory = slash ? std::string(name, slash + 1) : std::string();
        return copyText(name);
    }
    return copyText(worldDirectory + name);
}

// An unreadable file, a missing key and an empty value all give an empty string, so callers cannot
// tell them apart.
std::string iniReadString(const char* path, const char* key) {
    XStream probe(0);
    if (!path || !probe.open(path, XSTREAM_READ))
        return std::string();
    probe.close();
    IniFile ini(path);
    const char* t = ini.dict ? ini.text(key) : nullptr;
    return t ? std::string(t) : std::string();
}

// Expects a count and then that many pairs of name and ini path. After a failure the pairs read so
// far stay in the vector.
XLoadStatus worldListRead(PrmFile& list, const char* listFile, std::vector<WorldRecord>& worlds) {
    worlds.clear();
    const char* first = list.next();
    long count = first ? std::strtol(first, nullptr, 10) : 0;
    if (count <= 0)
        return XLoadStatus::failure("Empty world list", listFile);
    // Every world takes two tokens: a count beyond what the list holds ends at a missing name or path.
    for (long i = 0; i < count; ++i) {
        const char* name = list.next();
        if (!name)
            return XLoadStatus::failure("Null world name", listFile);
        const char* path = list.next();
        if (!path)
            return XLoadStatus::failure("Null world path", listFile);
        worlds.push_back(WorldRecord{name, path});
    }
    return XLoadStatus::success();
}

void vrtMap::readWorldList(const char* listFile) {
    worldListReader.open(listFile);
    xtAbortOnFailure(worldListRead(worldListReader, listFile, worlds));
    worldCount = static_cast<int>(worlds.size());
    worldListReader.free();
}

void vrtMap::analyzeINI(const char* path) {
    iniPath = path;
    {
        XStream check(path, XSTREAM_READ, 1);
    }
    xt_trace("vrtMap::analyzeINI %s\n", path);
    // Sends out buffered text before readINI, whose failure ends in an abort.
    std::fflush(stdout);
    xtAbortOnFailure(readINI(path));
}

// Stores values as it checks them, so a failure partway leaves the earlier members already
// changed. The order matters: the section check needs the new MapPowerY.
XLoadStatus vrtMap::readINI(const char* path) {
    iniPath = path;
    IniFile ini(path);
    if (!ini.dict)
        return XLoadStatus::failure("Incorrect INI file", path);
    auto bad = [path](const char* message) { return XLoadStatus::failure(message, path); };
    XLoadStatus s;
    int powerX = 0, powerY = 0, geoNet = 0, section = 0, minimal = 0;
    if (!(s = ini.required("Global Parameters:Map Power X", powerX)))
        return s;
    // The width is fixed at 2 to the power 11, or 2048, the number of heights and of attributes
    // that the row decoder produces.
    if (powerX != 11)
        return bad("Incorrect X-Size");
    if (!(s = ini.required("Global Parameters:Map Power Y", powerY)))
        return s;
    if (powerY < MAP_POWER_Y_MIN || powerY > MAP_POWER_Y_MAX)
        return bad("Incorrect Y-Size");
    MapPowerY = powerY;
    if (!(s = ini.required("Global Parameters:GeoNet Power", geoNet)))
        return s;
    if (geoNet < 0 || geoNet > GEONET_POWER_MAX)
        return bad("Incorrect GeoNet Power");
    GeoNetPower = static_cast<uint8_t>(geoNet);
    if (!(s = ini.required("Global Parameters:Section Size Power", section)))
        return s;
    // A section may not be larger than the map, which keeps SectionCount at 1 or more; vprLoad
    // relies on section 0 being there.
    if (section < 0 || section > MapPowerY)
        return bad("Incorrect Section Size");
    SectionSizePower = section;
    if (!(s = ini.required("Global Parameters:Minimal Square Power", minimal)))
        return s;

    const char* version = ini.text("Storage:Version");
    // Compared as text, so "1.40" would be refused.
    if (!version || std::strcmp(version, "1.4") != 0)
        return bad("Incorrect Storage Version");
    if (!(s = ini.required("Storage:Compressed Format Using", compressed)))
        return s;
    const char* file = ini.text("Storage:File Name");
    if (!file || !*file)
        return XLoadStatus::failure("Missing INI key", "Storage:File Name");
    fileName = file;
    const char* palette = ini.text("Storage:Palette File");
    if (!palette)
        return XLoadStatus::failure("Missing INI key", "Storage:Palette File");
    paletteFile = palette;

    int terrainMax = ini.optional("Rendering Parameters:Terrain Max", 0);
    if (terrainMax != 0 && terrainMax != 8)
        return bad("Incorrect Terrain Max");
    ini.list("Rendering Parameters:Begin Colors", BeginColors, 8);
    ini.list("Rendering Parameters:End Colors", EndColors, 8);

    // Comes before the dynamic keys are read, so the reset cannot undo what they set.
    paletteDynamicReset();
    int n = ini.optional("Dynamic Palette:Terrain Number", 0);
    // Checked before the lists are read, because each list writes this many numbers into its
    // array.
    if (n < 0 || n > DYNAMIC_TERRAINS_MAX)
        return bad("Incorrect Terrain Number");
    dynamicPalette.terrainCount = n;
    // Required even when the terrain number is 0.
    if (!(s = ini.required("Dynamic Palette:Wave Terrain", dynamicPalette.waveTerrain)))
        return s;
    if (n > 0) {
        ini.list("Dynamic Palette:Terrains", dynamicPalette.terrains, n);
        ini.list("Dynamic Palette:Speeds", dynamicPalette.speeds, n);
        ini.list("Dynamic Palette:Amplitudes", dynamicPalette.amplitudes, n);
        ini.list("Dynamic Palette:Red", dynamicPalette.red, n);
        ini.list("Dynamic Palette:Green", dynamicPalette.green, n);
        ini.list("Dynamic Palette:Blue", dynamicPalette.blue, n);
        // Numbers missing from the list were read as 0 and so pass as terrain 0.
        for (int i = 0; i < n; ++i)
            if (dynamicPalette.terrains[i] < 0 || dynamicPalette.terrains[i] > 7)
                return bad("Incorrect Dynamic Terrain");
    }
    return XLoadStatus::success();
}

// Derives the sizes from the powers that readINI stored. Power 11 gives 2048 rows and mask 2047;
// the mask wraps row numbers correctly only because the row count is a power of two.
void vrtMapSetDimensions() {
    MapRows = 1 << MapPowerY;
    MapRowMask = MapRows - 1;
    // Up to 2048 rows the slots cover the whole map plus two; for taller maps the count stays as
    // it was.
    if (MapPowerY <= 11)
        rowSlotCount = MapRows + 2;
    SectionCount = MapRows >> SectionSizePower;
    // Held to a byte, so a power of 8 would give 0 and the next line divides by it: GeoNetPower
    // must stay at 7 or below.
    int step = static_cast<uint8_t>(1 << GeoNetPower);
    // Divides by the step once per axis: 2048 rows of 2048 cells at power 5 give 4096.
    GeoNetCells = MapRows * MAP_WIDTH / step / step;
    SectionWaterLevel.assign(SectionCount, 0);
}

void vrtMap::selectWorld() {
    // Every ini path sets the world directory: capture is armed here as well as by the callers.
    worldPath(nullptr);
    // This first call after arming captures the directory; the later call for the map name depends
    // on it.
    char* ini = worldPath(worlds[worldIndex].iniPath.c_str());
    analyzeINI(ini);
    delete[] ini;
    vrtMapSetDimensions();

    // Name and format come from the ini, so this must follow analyzeINI.
    std::string name = fileName + (compressed ? ".vmc" : ".vmp");
    char* map = worldPath(name.c_str());
    mapPath = map;
    delete[] map;
    // Drops the three letters of the extension but keeps the dot, so "x.vmc" becomes "x.vpr".
    sectionPath = mapPath.substr(0, mapPath.size() - 3) + "vpr";
    keptPath = keepTerrainChanges ? mapPath.substr(0, mapPath.size() - 3) + "vmt" : std::string();
}

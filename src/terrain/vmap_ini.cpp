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

namespace {

bool captureArmed = true;

char* copyText(const std::string& text) {
    char* out = new char[text.size() + 1];
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// The ini dictionary of one world, freed when done.
struct IniFile {
    dictionary* dict = nullptr;
    std::string path;
    explicit IniFile(const char* p) : path(p) { dict = iniparser_load(p); }
    ~IniFile() {
        if (dict)
            iniparser_freedict(dict);
    }
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const char* text(const char* key) const { return iniparser_getstring(dict, key, nullptr); }

    // A key that must be present, converted as a number (C base prefixes).
    int required(const char* key) const {
        const char* t = text(key);
        if (!t)
            vmapFatal("Missing INI key", key);
        return static_cast<int>(std::strtol(t, nullptr, 0));
    }
    int optional(const char* key, int def) const {
        const char* t = text(key);
        return t ? static_cast<int>(std::strtol(t, nullptr, 0)) : def;
    }
    // Reads `count` numbers from the key's text (at most INI_LIST_TEXT_MAX characters) with the buffer's
    // text scan; numbers missing at the end read as 0.
    template <class T> void list(const char* key, T* out, int count) const {
        char text_[INI_LIST_TEXT_MAX + 1] = {};
        if (const char* t = text(key))
            std::strncpy(text_, t, INI_LIST_TEXT_MAX);
        XBuffer buf(text_, sizeof text_);
        for (int i = 0; i < count; ++i)
            buf >= out[i];
    }
};

}  // namespace

char* worldPath(const char* name) {
    if (!name) {
        captureArmed = true;
        return nullptr;
    }
    if (captureArmed) {
        captureArmed = false;
        const char* slash = std::strrchr(name, '/');
        worldDirectory = slash ? std::string(name, slash + 1) : std::string();
        return copyText(name);
    }
    return copyText(worldDirectory + name);
}

std::string iniReadString(const char* path, const char* key) {
    XStream probe(0);
    if (!path || !probe.open(path, XSTREAM_READ))
        return std::string();
    probe.close();
    IniFile ini(path);
    const char* t = ini.dict ? ini.text(key) : nullptr;
    return t ? std::string(t) : std::string();
}

void vrtMap::readWorldList(const char* listFile) {
    worldListReader.open(listFile);
    const char* first = worldListReader.next();
    long count = first ? std::strtol(first, nullptr, 10) : 0;
    if (count <= 0)
        vmapFatal("Empty world list", listFile);
    worlds.clear();
    for (long i = 0; i < count; ++i) {
        const char* name = worldListReader.next();
        if (!name)
            vmapFatal("Null world name", listFile);
        const char* path = worldListReader.next();
        if (!path)
            vmapFatal("Null world path", listFile);
        worlds.push_back(WorldRecord{name, path});
    }
    worldCount = static_cast<int>(count);
    worldListReader.free();
}

void vrtMap::analyzeINI(const char* path) {
    iniPath = path;
    {
        XStream check(path, XSTREAM_READ, 1);
    }
    std::printf("vrtMap::analyzeINI %s\n", path);
    std::fflush(stdout);

    IniFile ini(path);
    if (!ini.dict)
        vmapFatal("Incorrect INI file", path);

    if (ini.required("Global Parameters:Map Power X") != 11)
        vmapFatal("Incorrect X-Size", path);
    int powerY = ini.required("Global Parameters:Map Power Y");
    if (powerY < MAP_POWER_Y_MIN || powerY > MAP_POWER_Y_MAX)
        vmapFatal("Incorrect Y-Size", path);
    MapPowerY = powerY;
    int geoNet = ini.required("Global Parameters:GeoNet Power");
    if (geoNet < 0 || geoNet > GEONET_POWER_MAX)
        vmapFatal("Incorrect GeoNet Power", path);
    GeoNetPower = static_cast<uint8_t>(geoNet);
    int section = ini.required("Global Parameters:Section Size Power");
    if (section < 0 || section > MapPowerY)
        vmapFatal("Incorrect Section Size", path);
    SectionSizePower = section;
    ini.required("Global Parameters:Minimal Square Power");

    const char* version = ini.text("Storage:Version");
    if (!version || std::strcmp(version, "1.4") != 0)
        vmapFatal("Incorrect Storage Version", path);
    compressed = ini.required("Storage:Compressed Format Using");
    const char* file = ini.text("Storage:File Name");
    if (!file || !*file)
        vmapFatal("Missing INI key", "Storage:File Name");
    fileName = file;
    const char* palette = ini.text("Storage:Palette File");
    if (!palette)
        vmapFatal("Missing INI key", "Storage:Palette File");
    paletteFile = palette;

    int terrainMax = ini.optional("Rendering Parameters:Terrain Max", 0);
    if (terrainMax != 0 && terrainMax != 8)
        vmapFatal("Incorrect Terrain Max", path);
    ini.list("Rendering Parameters:Begin Colors", BeginColors, 8);
    ini.list("Rendering Parameters:End Colors", EndColors, 8);

    paletteDynamicReset();
    int n = ini.optional("Dynamic Palette:Terrain Number", 0);
    if (n < 0 || n > DYNAMIC_TERRAINS_MAX)
        vmapFatal("Incorrect Terrain Number", path);
    dynamicPalette.terrainCount = n;
    dynamicPalette.waveTerrain = ini.required("Dynamic Palette:Wave Terrain");
    if (n > 0) {
        ini.list("Dynamic Palette:Terrains", dynamicPalette.terrains, n);
        ini.list("Dynamic Palette:Speeds", dynamicPalette.speeds, n);
        ini.list("Dynamic Palette:Amplitudes", dynamicPalette.amplitudes, n);
        ini.list("Dynamic Palette:Red", dynamicPalette.red, n);
        ini.list("Dynamic Palette:Green", dynamicPalette.green, n);
        ini.list("Dynamic Palette:Blue", dynamicPalette.blue, n);
        for (int i = 0; i < n; ++i)
            if (dynamicPalette.terrains[i] < 0 || dynamicPalette.terrains[i] > 7)
                vmapFatal("Incorrect Dynamic Terrain", path);
    }
}

void vrtMapSetDimensions() {
    MapRows = 1 << MapPowerY;
    MapRowMask = MapRows - 1;
    if (MapPowerY <= 11)
        rowSlotCount = MapRows + 2;
    SectionCount = MapRows >> SectionSizePower;
    int step = static_cast<uint8_t>(1 << GeoNetPower);
    GeoNetCells = MapRows * MAP_WIDTH / step / step;
    SectionWaterLevel.assign(SectionCount, 0);
}

void vrtMap::selectWorld() {
    // Every ini path sets the world directory: capture is armed here as well as by the callers.
    worldPath(nullptr);
    char* ini = worldPath(worlds[worldIndex].iniPath.c_str());
    analyzeINI(ini);
    delete[] ini;
    vrtMapSetDimensions();

    std::string name = fileName + (compressed ? ".vmc" : ".vmp");
    char* map = worldPath(name.c_str());
    mapPath = map;
    delete[] map;
    sectionPath = mapPath.substr(0, mapPath.size() - 3) + "vpr";
    keptPath = keepTerrainChanges ? mapPath.substr(0, mapPath.size() - 3) + "vmt" : std::string();
}

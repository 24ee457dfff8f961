// The menu map's description file: its keys and checks, and the path of the map file it names.
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>

#include <iniparser.h>

#include "menus/imap.h"

namespace {

// The description's dictionary, freed when done.
struct MenuIni {
    // Stays null when loading fails; read_ini checks this before it asks for any key.
    dictionary* dict = nullptr;
    explicit MenuIni(const char* path) { dict = iniparser_load(path); }
    ~MenuIni() {
        if (dict)
            iniparser_freedict(dict);
    }
    // A copy would free the same dictionary a second time.
    MenuIni(const MenuIni&) = delete;
    MenuIni& operator=(const MenuIni&) = delete;

    // The null default tells a missing key from an empty one. The text belongs to the dictionary
    // and is valid only while this object lives.
    const char* text(const char* key) const { return iniparser_getstring(dict, key, nullptr); }
    int number(const char* key, int def) const {
        const char* t = text(key);
        // Base 0 accepts 0x10 as 16 and 010 as 8. The default serves a missing key only; text
        // without a number reads as 0.
        return t ? static_cast<int>(std::strtol(t, nullptr, 0)) : def;
    }
};

// Blank-separated numbers in C notation read one after another; numbers missing at the end read as 0.
template <class T> void readList(const char* text, T* out, int count) {
    const char* p = text ? text : "";
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        long v = std::strtol(p, &end, 0);
        // The position does not move past text that is no number, so this entry and all later ones
        // become 0: "5 x 7" reads as 5, 0, 0.
        if (end == p) {
            out[i] = 0;
            continue;
        }
        out[i] = static_cast<T>(v);
        p = end;
    }
}

// Only presence is checked, in this order, and the first missing key is reported. The dynamic
// palette keys are optional and so not listed.
const char* const requiredKeys[] = {
    "global parameters:map power x",     "global parameters:map power y", "storage:version",
    "storage:compressed format using",   "storage:file name",             "storage:palette file",
    "rendering parameters:terrain max",  "rendering parameters:begin colors",
    "rendering parameters:end colors",
};

}  // namespace

// Fields are stored as they are read, so a failure part way leaves the earlier ones already
// changed. H and mask are not set here; map_path does that after success.
XLoadStatus iVMP::read_ini() {
    std::error_code ec;
    // The error code form returns false on a file system error instead of throwing.
    if (!std::filesystem::is_regular_file(descriptionPath, ec))
        return XLoadStatus::failure("CREATE/OPEN FAILURE", ("File name:" + descriptionPath).c_str(), 1, 0);
    MenuIni ini(descriptionPath.c_str());
    if (!ini.dict)
        return XLoadStatus::failure("CREATE/OPEN FAILURE", ("File name:" + descriptionPath).c_str(), 1, 0);
    for (const char* key : requiredKeys)
        if (!ini.text(key))
            return XLoadStatus::failure("Missing INI key", key);

    powerX = ini.number("global parameters:map power x", 0);
    // Two to the power 11 is 2048, the fixed line width the drawing code wraps at.
    if (powerX != 11)
        return XLoadStatus::failure("Incorrect X-Size");
    powerY = ini.number("global parameters:map power y", 0);
    // Allows 64 to 16384 lines.
    if (powerY < 6 || powerY > 14)
        return XLoadStatus::failure("Incorrect Y-Size");
    version = ini.text("storage:version");
    // Compared as text, so "1.40" is refused.
    if (version != "1.4")
        return XLoadStatus::failure("Incorrect Storage Version");
    compressed = ini.number("storage:compressed format using", 0);
    storageName = ini.text("storage:file name");
    paletteName = ini.text("storage:palette file");
    terrainMax = ini.number("rendering parameters:terrain max", 0);
    // The two colour lists below are read with this fixed count.
    if (terrainMax != imapTerrainCount)
        return XLoadStatus::failure("Incorrect Terrain Max");
    readList(ini.text("rendering parameters:begin colors"), beginColour, imapTerrainCount);
    readList(ini.text("rendering parameters:end colors"), endColour, imapTerrainCount);

    cycleCount = ini.number("dynamic palette:terrain number", 0);
    if (cycleCount < 0)
        cycleCount = 0;
    // The cap keeps the reads below within v and cycles.
    if (cycleCount > imapMaxCycles)
        cycleCount = imapMaxCycles;
    // Without the key the wave runs on terrain 0; -1 would switch it off.
    waveTerrain = ini.number("dynamic palette:wave terrain", 0);
    for (iVMPCycle& c : cycles)
        c = iVMPCycle{};
    if (cycleCount > 0) {
        int32_t v[imapMaxCycles];
        // One scratch array serves all six lists. readList writes every entry up to cycleCount, so
        // a short list yields zeros, not leftovers of the list before.
        readList(ini.text("dynamic palette:terrains"), v, cycleCount);
        for (int i = 0; i < cycleCount; ++i)
            cycles[i].terrain = v[i];
        readList(ini.text("dynamic palette:speeds"), v, cycleCount);
        for (int i = 0; i < cycleCount; ++i)
            cycles[i].speed = v[i];
        readList(ini.text("dynamic palette:amplitudes"), v, cycleCount);
        for (int i = 0; i < cycleCount; ++i)
            cycles[i].amplitude = v[i];
        readList(ini.text("dynamic palette:red"), v, cycleCount);
        for (int i = 0; i < cycleCount; ++i)
            cycles[i].red = v[i];
        readList(ini.text("dynamic palette:green"), v, cycleCount);
        for (int i = 0; i < cycleCount; ++i)
            cycles[i].green = v[i];
        readList(ini.text("dynamic palette:blue"), v, cycleCount);
        for (int i = 0; i < cycleCount; ++i)
            cycles[i].blue = v[i];
    }
    wavePosition = 0;
    waveDirection = 1;
    waveCountdown = 150;
    return XLoadStatus::success();
}

// The map file lies beside its description: "../reso/a/b.ini" with storage name "m" and
// compression gives "reso/a/m.vmc".
XLoadStatus iVMP::map_path() {
    XLoadStatus s = read_ini();
    if (!s)
        return s;
    // Must follow a successful read_ini, whose range check keeps the shift valid.
    set_sizes();
    std::string path;
    const size_t slash = descriptionPath.rfind('/');
    if (slash != std::string::npos)
        path = descriptionPath.substr(0, slash + 1);
    path += storageName;
    path += compressed ? ".vmc" : ".vmp";
    // A description reached through a relative prefix still names a path from the resource directory.
    const size_t reso = path.find("reso");
    mapPath = reso == std::string::npos ? path : path.substr(reso);
    return XLoadStatus::success();
}

// A power of two height lets y & mask wrap a line: powerY 11 gives H 2048 and mask 2047.
void iVMP::set_sizes() {
    H = 1 << powerY;
    mask = H - 1;
}

// No cycles and wave terrain -1 stop both palette animations; the palettes themselves are not
// restored.
void iVMP::palette_reset() {
    cycleCount = 0;
    waveTerrain = -1;
    for (iVMPCycle& c : cycles)
        c.phase = 0;
}

void imap_palette_reset() {
    if (imapMap)
        imapMap->palette_reset();
}

void imap_set_sizes() {
    if (imapMap)
        imapMap->set_sizes();
}

// Tests of the world list, the world ini, worldPath and the map dimensions.
#include <cstring>

#include "fixtures/world_writer.h"
#include "terrain/palette_dynamic.h"
#include "vmap_test_env.h"

using fixtures::IniText;
using fixtures::World;

namespace {

// A small world (16 rows) whose files are cheap to write.
World smallWorld(const std::string& name = "w0", const std::string& dir = "worlds/w0/") {
    // The 4 is the height power, so the map has 1 << 4 = 16 rows.
    World w = fixtures::makeWorld(name, dir, 4, true, 3);
    // Sections of 1 << 2 = 4 rows split the 16 rows into 4 sections, so the list below needs four
    // water levels. A test that changes the section size has to change the list with it.
    w.sectionSizePower = 2;
    w.waterLevels = {90, 91, 92, 93};
    return w;
}

}  // namespace

// The base fixture gives a new working directory and reset globals before a test and deletes vMap
// after it, so a test may leave its last map open.
class VmapIni : public VmapEnv {};

TEST_F(VmapIni, ReadsEveryKeyAndDerivesTheDimensions) {
    World w = smallWorld();
    w.geoNetPower = 3;
    w.beginColors = {1, 2, 3, 4, 5, 6, 7, 8};
    w.endColors = {10, 20, 30, 40, 50, 60, 70, 80};
    w.waveTerrain = 3;
    // The fields of a range are terrain, speed, amplitude, then the red, green and blue flags. The
    // two ranges differ in all of them except that both are valid, so a swapped index or column
    // shows up in the checks below.
    w.dynamicRanges = {{1, 16, 5, 1, 0, 1}, {7, 32, 9, 0, 1, 0}};
    // The ini text is built from the world, so the fields above must be set first; later edits to
    // w would not reach it.
    IniText ini = w.ini();
    // Colour lists in C notation: hexadecimal and octal.
    ini.set("Rendering Parameters:Begin Colors", "0x10 010 3 4 5 6 7 8");
    // writeWorlds stores the list and the world with its default ini; writeWorld then replaces
    // that ini with the edited text. In the other order the edit would be lost.
    fixtures::writeWorlds(".", {w});
    fixtures::writeWorld(".", w, &ini);

    vrtMapCreate("wrlds.dat", 0);
    EXPECT_EQ(MapPowerY, 4);
    EXPECT_EQ(MapRows, 16);
    EXPECT_EQ(MapRowMask, 15);
    // The reset value 2050 shrinks to the 16 rows of the map plus 2.
    EXPECT_EQ(rowSlotCount, 18);
    EXPECT_EQ(SectionSizePower, 2);
    EXPECT_EQ(SectionCount, 4);
    EXPECT_EQ(GeoNetPower, 3);
    // The net step is 1 << 3 = 8 in both directions, which gives 16 * 2048 / 64 = 512 cells.
    EXPECT_EQ(GeoNetCells, 16 * 2048 / 8 / 8);
    EXPECT_EQ(vMap->compressed, 1);
    EXPECT_EQ(vMap->fileName, "output");
    EXPECT_EQ(vMap->paletteFile, "harmony.pal");
    // The first two entries come from the C notation, 0x10 = 16 and 010 = 8. A decimal reader
    // would give 10 for the second.
    const uint8_t begin[8] = {16, 8, 3, 4, 5, 6, 7, 8};
    const uint8_t end[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    EXPECT_EQ(std::memcmp(BeginColors, begin, 8), 0);
    EXPECT_EQ(std::memcmp(EndColors, end, 8), 0);
    EXPECT_EQ(dynamicPalette.terrainCount, 2);
    EXPECT_EQ(dynamicPalette.waveTerrain, 3);
    EXPECT_EQ(dynamicPalette.terrains[0], 1);
    EXPECT_EQ(dynamicPalette.terrains[1], 7);
    EXPECT_EQ(dynamicPalette.speeds[1], 32);
    EXPECT_EQ(dynamicPalette.amplitudes[0], 5);
    EXPECT_EQ(dynamicPalette.red[0], 1);
    EXPECT_EQ(dynamicPalette.green[1], 1);
    EXPECT_EQ(dynamicPalette.blue[0], 1);
    EXPECT_EQ(dynamicPalette.blue[1], 0);
    EXPECT_EQ(vMap->worldCount, 1);
    EXPECT_EQ(vMap->worlds[0].name, "w0");
    EXPECT_EQ(vMap->worlds[0].iniPath, "worlds/w0/world.ini");
    EXPECT_EQ(vMap->iniPath, "worlds/w0/world.ini");
    EXPECT_EQ(worldDirectory, "worlds/w0/");
    EXPECT_EQ(vMap->mapPath, "worlds/w0/output.vmc");
    EXPECT_EQ(vMap->sectionPath, "worlds/w0/output.vpr");
    EXPECT_EQ(vMap->keptPath, "");  // changes are not kept
    EXPECT_EQ(SectionWaterLevel, (std::vector<int>{90, 91, 92, 93}));
    EXPECT_EQ(vMap->pendingFlush, 1);
}

// World a fills one dynamic range and world b has none, so values left over from a would still be
// visible after the change to b.
TEST_F(VmapIni, DynamicPaletteIsResetBeforeEachIni) {
    World a = smallWorld("a", "worlds/a/");
    a.waveTerrain = 5;
    a.dynamicRanges = {{2, 1, 1, 1, 1, 1}};
    World b = smallWorld("b", "worlds/b/");
    b.waveTerrain = -1;
    fixtures::writeWorlds(".", {a, b});
    vrtMapCreate("wrlds.dat", 0);
    // The phase is planted by hand to show that the reset also clears state that differs from what
    // loading left there.
    dynamicPalette.phases[0] = 77;
    EXPECT_EQ(dynamicPalette.terrainCount, 1);
    vMap->changeWorld(1);
    EXPECT_EQ(dynamicPalette.terrainCount, 0);
    EXPECT_EQ(dynamicPalette.waveTerrain, -1);
    EXPECT_EQ(dynamicPalette.terrains[0], 0);
    EXPECT_EQ(dynamicPalette.phases[0], 0);
}

// The expected result is the smaller of the old count and rows + 2. Power 10 cuts 2050 to 1024 + 2
// = 1026, while power 12 would need 4098 and leaves 2050 or 1026 as it was: the count shrinks but
// does not grow.
TEST_F(VmapIni, SlotCountFollowsResidentWorldsOnly) {
    struct Case {
        int before, powerY, after;
    } cases[] = {{2050, 11, 2050}, {2050, 12, 2050}, {2050, 10, 1026}, {1026, 12, 1026}, {5000, 4, 18}};
    for (const Case& c : cases) {
        // vrtMapSetDimensions takes its input from these globals, so it can be tested without a
        // map or files.
        rowSlotCount = c.before;
        MapPowerY = c.powerY;
        // Power 0 makes a section one row high, so the water level list must be as long as the map
        // has rows.
        SectionSizePower = 0;
        GeoNetPower = 0;
        vrtMapSetDimensions();
        EXPECT_EQ(rowSlotCount, c.after) << c.before << " " << c.powerY;
        EXPECT_EQ(MapRows, 1 << c.powerY);
        EXPECT_EQ(static_cast<int>(SectionWaterLevel.size()), 1 << c.powerY);
    }
}

TEST_F(VmapIni, GeoNetCellsUseTheStepAsAByte) {
    for (int g = 0; g <= 7; ++g) {
        MapPowerY = 12;
        // The section is as high as the map, 4096 rows, hence the single section expected below.
        SectionSizePower = 12;
        GeoNetPower = static_cast<uint8_t>(g);
        vrtMapSetDimensions();
        // Power 0 gives 4096 * 2048 = 8388608 cells; power 7 has step 128 and gives 8388608 / 128
        // / 128 = 512.
        EXPECT_EQ(GeoNetCells, 4096 * 2048 / (1 << g) / (1 << g)) << g;
        EXPECT_EQ(SectionCount, 1);
    }
}

TEST_F(VmapIni, WorldPathCapturesTheDirectoryOfTheFirstNameAfterArming) {
    // A null argument arms the capture: the next name sets worldDirectory up to and including its
    // last '/' and comes back unchanged. Names after that get the directory put in front.
    worldPath(nullptr);
    char* a = worldPath("resource/worlds/fostral/world.ini");
    EXPECT_STREQ(a, "resource/worlds/fostral/world.ini");
    EXPECT_EQ(worldDirectory, "resource/worlds/fostral/");
    // This name has a '/' too, but the capture is already used up, so it is prefixed and
    // worldDirectory stays.
    char* b = worldPath("sound/");
    EXPECT_STREQ(b, "resource/worlds/fostral/sound/");
    char* c = worldPath("output.vmc");
    EXPECT_STREQ(c, "resource/worlds/fostral/output.vmc");
    // Arming returns null and allocates nothing to free; the next call captures again.
    EXPECT_EQ(worldPath(nullptr), nullptr);
    char* d = worldPath("world.ini");  // no '/': the directory is empty
    EXPECT_EQ(worldDirectory, "");
    char* e = worldPath("output.vmp");
    EXPECT_STREQ(e, "output.vmp");
    // The caller owns the returned arrays. Earlier results stay valid across later calls, so they
    // can be released together here.
    for (char* p : {a, b, c, d, e})
        delete[] p;
}

// The ini path is plain "world.ini", so the captured directory is empty and the map names get no
// prefix.
TEST_F(VmapIni, IniPathWithoutSlashTakesMapNamesFromTheWorkingDirectory) {
    World w = smallWorld("flat", "");
    fixtures::writeWorlds(".", {w});
    vrtMapCreate("wrlds.dat", 0);
    EXPECT_EQ(worldDirectory, "");
    EXPECT_EQ(vMap->mapPath, "output.vmc");
    EXPECT_EQ(vMap->sectionPath, "output.vpr");
}

TEST_F(VmapIni, IndexOutsideTheListSelectsWorldZero) {
    World a = smallWorld("a", "worlds/a/"), b = smallWorld("b", "worlds/b/");
    fixtures::writeWorlds(".", {a, b});
    // With two worlds the valid indices are 0 and 1; 2 is the first one past the end.
    for (int index : {-1, 2, 100}) {
        vrtMapCreate("wrlds.dat", index);
        EXPECT_EQ(vMap->worldIndex, 0) << index;
        EXPECT_EQ(vMap->mapPath, "worlds/a/output.vmc");
        delete vMap;
        // The pointer must be cleared after the delete, because TearDown deletes vMap again.
        vMap = nullptr;
    }
    vrtMapCreate("wrlds.dat", 1);
    EXPECT_EQ(vMap->mapPath, "worlds/b/output.vmc");
}

TEST_F(VmapIni, AnalyzeIniPrintsThePath) {
    World w = smallWorld();
    fixtures::writeWorlds(".", {w});
    // The child process is used here to capture standard output, although the call is expected to
    // succeed.
    fixtures::ChildResult r = fixtures::runInChild([] { vrtMapCreate("wrlds.dat", 0); }, dir.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("vrtMap::analyzeINI worlds/w0/world.ini\n"), std::string::npos) << r.out;
}

// A fatal error ends the process with code 1, so each list is opened in a child. A zero, negative
// or absent count reads as an empty list; a count larger than the entries fails at the first
// missing name or path.
TEST_F(VmapIni, MalformedWorldListsAreFatal) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"0\n", "Empty world list"},
        {"-3 a worlds/w0/world.ini\n", "Empty world list"},
        {"", "Empty world list"},
        {"1\n", "Null world name"},
        {"2 a worlds/w0/world.ini\n", "Null world name"},
        {"1 a\n", "Null world path"},
        {"2 a worlds/w0/world.ini \"b\"\n", "Null world path"},
    };
    World w = smallWorld();
    // The world's own files are complete, so the list is the sole cause of the failure.
    fixtures::writeWorld(".", w);
    for (const Case& c : cases) {
        fixtures::writeFile("wrlds.dat", std::string(c.text));
        int code = 0;
        std::string log = fatalLog([] { vrtMapCreate("wrlds.dat", 0); }, &code);
        EXPECT_EQ(code, 1) << c.text;
        EXPECT_EQ(log, record(c.message, "wrlds.dat")) << c.text;
    }
}

// A bad value is reported with the ini path as subject, a missing key with the key itself.
// Storage:Version is the exception: when absent it is reported like a wrong version.
TEST_F(VmapIni, MalformedIniValuesAreFatal) {
    const std::string path = "worlds/w0/world.ini";
    struct Case {
        const char* key;
        const char* value;  // null: the key is dropped
        std::string expected;
    } cases[] = {
        {"Global Parameters:Map Power X", "12", record("Incorrect X-Size", path)},
        {"Global Parameters:Map Power X", nullptr, record("Missing INI key", "Global Parameters:Map Power X")},
        {"Global Parameters:Map Power Y", "0", record("Incorrect Y-Size", path)},
        {"Global Parameters:Map Power Y", "40", record("Incorrect Y-Size", path)},
        {"Global Parameters:Map Power Y", "-2", record("Incorrect Y-Size", path)},
        {"Global Parameters:Map Power Y", nullptr, record("Missing INI key", "Global Parameters:Map Power Y")},
        {"Global Parameters:GeoNet Power", "8", record("Incorrect GeoNet Power", path)},
        {"Global Parameters:GeoNet Power", "264", record("Incorrect GeoNet Power", path)},
        {"Global Parameters:GeoNet Power", "-1", record("Incorrect GeoNet Power", path)},
        {"Global Parameters:Section Size Power", "5", record("Incorrect Section Size", path)},
        {"Global Parameters:Section Size Power", "-1", record("Incorrect Section Size", path)},
        {"Global Parameters:Minimal Square Power", nullptr,
         record("Missing INI key", "Global Parameters:Minimal Square Power")},
        {"Storage:Version", "1.4x", record("Incorrect Storage Version", path)},
        {"Storage:Version", "1.3", record("Incorrect Storage Version", path)},
        {"Storage:Version", nullptr, record("Incorrect Storage Version", path)},
        {"Storage:Compressed Format Using", nullptr, record("Missing INI key", "Storage:Compressed Format Using")},
        {"Storage:File Name", nullptr, record("Missing INI key", "Storage:File Name")},
        {"Storage:Palette File", nullptr, record("Missing INI key", "Storage:Palette File")},
        {"Rendering Parameters:Terrain Max", "4", record("Incorrect Terrain Max", path)},
        {"Rendering Parameters:Terrain Max", "16", record("Incorrect Terrain Max", path)},
        {"Dynamic Palette:Terrain Number", "9", record("Incorrect Terrain Number", path)},
        {"Dynamic Palette:Terrain Number", "-1", record("Incorrect Terrain Number", path)},
        {"Dynamic Palette:Wave Terrain", nullptr, record("Missing INI key", "Dynamic Palette:Wave Terrain")},
        {"Dynamic Palette:Terrains", "8", record("Incorrect Dynamic Terrain", path)},
        {"Dynamic Palette:Terrains", "-1", record("Incorrect Dynamic Terrain", path)},
    };
    for (const Case& c : cases) {
        World w = smallWorld();
        // One range makes the terrain count 1, so the Terrains cases have an entry to be checked.
        w.dynamicRanges = {{2, 1, 1, 1, 1, 1}};
        IniText ini = w.ini();
        if (c.value)
            ini.set(c.key, c.value);
        else
            ini.erase(c.key);
        fixtures::writeWorlds(".", {w});
        fixtures::writeWorld(".", w, &ini);
        int code = 0;
        std::string log = fatalLog([] { vrtMapCreate("wrlds.dat", 0); }, &code);
        EXPECT_EQ(code, 1) << c.key << " " << (c.value ? c.value : "(none)");
        EXPECT_EQ(log, c.expected) << c.key << " " << (c.value ? c.value : "(none)");
    }
}

TEST_F(VmapIni, AcceptedBoundaryValuesOpen) {
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {
        {"Global Parameters:GeoNet Power", "7"},
        {"Global Parameters:GeoNet Power", "0"},
        {"Global Parameters:Section Size Power", "4"},  // equal to Map Power Y: one section
        {"Rendering Parameters:Terrain Max", "0"},
        {"Dynamic Palette:Terrain Number", "8"},
    };
    for (const Case& c : cases) {
        World w = smallWorld();
        IniText ini = w.ini();
        ini.set(c.key, c.value);
        // The world description follows the edited ini, since the files are written from both.
        if (std::string(c.key) == "Global Parameters:GeoNet Power")
            w.geoNetPower = std::atoi(c.value);
        if (std::string(c.key) == "Global Parameters:Section Size Power") {
            w.sectionSizePower = 4;
            // One section of 1 << 4 = 16 rows covers the map, so there is one water level instead
            // of four.
            w.waterLevels = {50};
        }
        fixtures::writeWorlds(".", {w});
        fixtures::writeWorld(".", w, &ini);
        vrtMapCreate("wrlds.dat", 0);
        EXPECT_EQ(vMap->worldCount, 1) << c.key;
        delete vMap;
        vMap = nullptr;
    }
    // dynamicPalette is global and outlives the deleted map. The 8 comes from the last case, so a
    // new case must not be added after it.
    EXPECT_EQ(dynamicPalette.terrainCount, 8);
}

TEST_F(VmapIni, MissingIniFileIsFatalThroughTheStream) {
    World w = smallWorld();
    // Just the list is written, so opening the ini it names fails. The record carries val:0 and a
    // "File name:" subject, which is why the text is spelled out instead of built with record().
    fixtures::writeFile("wrlds.dat", fixtures::worldListText({w}));
    std::string log = fatalLog([] { vrtMapCreate("wrlds.dat", 0); });
    EXPECT_EQ(log, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:worlds/w0/world.ini\n");
}

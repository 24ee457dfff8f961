// The world palette preparation: cycle or world palette, the objects' entries, the grey ramp, the story shades;
// the main town's cycle palettes, their grey blend and the colour tables built per world.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/palette_writer.h"
#include "fixtures/tempdir.h"
#include "fixtures/world_builder.h"
#include "core/current_world.h"
#include "universe/palette_prepare.h"
#include "terrain/color_id.h"
#include "terrain/color_tables.h"
#include "terrain/palette.h"
#include "terrain/shade_tables.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"
#include "units/action_dispatcher.h"
#include "universe/world_table.h"
#include "core/core_state.h"
#include "terrain/terrain_state.h"
#include "units/units_state.h"
#include "universe/universe_state.h"

using fixtures::Palette;

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

Rgb at(const uint8_t* pal, int e) { return {pal[3 * e], pal[3 * e + 1], pal[3 * e + 2]}; }

class PalettePreparation : public testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};
    fixtures::WorldBuilder world;
    // The main town of world 1 with three cycles, the current one 2.
    ektBunch bunch;
    ektEscave escave;
    ektEscave* escaves[1] = {&escave};
    ektWorld universeWorld;

    void SetUp() override {
        for (int t = 0; t < 8; ++t) {
            BeginColors[t] = static_cast<uint8_t>(16 * t);
            EndColors[t] = static_cast<uint8_t>(16 * t + 15);
        }
        alloc_palette_buffers();
        std::memset(FadePalette, 7, 768);
        std::memset(WorkPalette2, 9, 768);
        vMap->paletteFile = "world.pal";
        fixtures::writePaletteFile(dir.file("world.pal"), fixtures::solidPalette(10, 20, 30));
        fixtures::makeDirs(dir.file("resource/pal"));
        fixtures::writePaletteFile(dir.file("resource/pal/objects.pal"), fixtures::solidPalette(40, 50, 60));
        bunch.currentCycle = 2;
        escave.bunch = &bunch;
        universeWorld.escaves = escaves;
        universeWorld.escaveCount = 1;
    }
    void TearDown() override {
        free_world_palettes();
        free_palette_buffers();
    }

    std::string prepare(int w) {
        CurrentWorld = w;
        testing::internal::CaptureStdout();
        PalettePrepare();
        return testing::internal::GetCapturedStdout();
    }
};

}  // namespace

TEST_F(PalettePreparation, WorldFileBelowTheObjectsPaletteWithTheGreyRamp) {
    EXPECT_EQ(prepare(5), "PalettePrepare\n");
    EXPECT_EQ(WorldCycleIndex, 0);
    EXPECT_EQ(WorldCycleFactor, 160);
    for (int e = 0; e < 256; ++e) {
        Rgb expected = e == 0 ? Rgb{0, 0, 0}
                     : e >= 224 && e < 240 ? Rgb{4 * (e - 224), 4 * (e - 224), 4 * (e - 224)}
                     : e > 127 ? Rgb{40, 50, 60}
                     : e % 16 == 0 ? Rgb{5, 10, 15}  // the first entry of each terrain range, halved
                     : Rgb{10, 20, 30};
        ASSERT_EQ(at(CurrentPalette, e), expected) << e;
    }
    EXPECT_EQ(std::memcmp(WorldPalette, CurrentPalette, 768), 0);
    // The work palette is the world palette before the grey ramp; the second one is cleared.
    EXPECT_EQ(at(WorkPalette1, 230), (Rgb{40, 50, 60}));
    EXPECT_EQ(at(WorkPalette1, 16), (Rgb{5, 10, 15}));
    EXPECT_EQ(std::vector<uint8_t>(WorkPalette2, WorkPalette2 + 768), std::vector<uint8_t>(768, 0));
    EXPECT_EQ(std::vector<uint8_t>(FadePalette, FadePalette + 768), std::vector<uint8_t>(768, 7));
}

TEST_F(PalettePreparation, TheObjectsPaletteStartsAboveTheLastTerrainColour) {
    EndColors[7] = 255;
    prepare(6);
    EXPECT_EQ(at(WorldPalette, 255), (Rgb{10, 20, 30}));
    EXPECT_EQ(at(WorldPalette, 200), (Rgb{10, 20, 30}));
    EndColors[7] = 9;
    prepare(6);
    EXPECT_EQ(at(WorldPalette, 9), (Rgb{10, 20, 30}));
    EXPECT_EQ(at(WorldPalette, 10), (Rgb{40, 50, 60}));
    EXPECT_EQ(at(WorldPalette, 112), (Rgb{20, 25, 30}));  // still the first entry of range 7: halved
}

TEST_F(PalettePreparation, CycleWorldsTakeTheCurrentCyclePaletteAndShareTheirUpperHalf) {
    WorldTable[1] = &universeWorld;
    CyclePalettes = new uint8_t[3][PALETTE_SIZE];
    CyclePaletteCount = 3;
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < 768; ++i)
            CyclePalettes[p][i] = static_cast<uint8_t>(p + 1);
    vMap->paletteFile = "no such file.pal";  // a cycle world reads no world palette file
    prepare(1);
    EXPECT_EQ(WorldCycleIndex, 2);
    EXPECT_EQ(WorldCycleFactor, 160);
    EXPECT_EQ(at(WorldPalette, 1), (Rgb{3, 3, 3}));
    EXPECT_EQ(at(WorldPalette, 32), (Rgb{1, 1, 1}));
    EXPECT_EQ(at(WorldPalette, 128), (Rgb{40, 50, 60}));
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(at(CyclePalettes[p], 127), (Rgb{p + 1, p + 1, p + 1})) << p;
        EXPECT_EQ(std::memcmp(CyclePalettes[p] + 384, WorldPalette + 384, 384), 0) << p;
    }
    bunch.currentCycle = 0;
    prepare(1);
    EXPECT_EQ(WorldCycleFactor, 205);
    EXPECT_EQ(at(WorldPalette, 1), (Rgb{1, 1, 1}));
    // A cycle the world has no palette for leaves the lower entries black.
    bunch.currentCycle = 7;
    prepare(1);
    EXPECT_EQ(WorldCycleIndex, 0);
    EXPECT_EQ(at(WorldPalette, 1), (Rgb{0, 0, 0}));
    EXPECT_EQ(at(WorldPalette, 128), (Rgb{40, 50, 60}));
}

TEST_F(PalettePreparation, WorldThreeAfterItsStoryEventDarkensTerrainTwo) {
    prepare(3);
    EXPECT_EQ(at(CurrentPalette, 33), (Rgb{10, 20, 30}));
    actionDispatcher.spot1Done = 1;
    prepare(3);
    // Bytes 96..141 become 5 * (b - 96) / 45 in the world, fade and current palettes.
    for (const uint8_t* pal : {WorldPalette, FadePalette, CurrentPalette}) {
        EXPECT_EQ(at(pal, 32), (Rgb{0, 0, 0}));
        EXPECT_EQ(at(pal, 35), (Rgb{1, 1, 1}));   // bytes 105..107
        EXPECT_EQ(at(pal, 44), (Rgb{4, 4, 4}));   // bytes 132..134
        EXPECT_EQ(at(pal, 47).r, 5);               // byte 141, the last, is entry 47's red only
        EXPECT_EQ(at(pal, 46), (Rgb{4, 4, 4}));
    }
    EXPECT_EQ(at(WorldPalette, 47), (Rgb{5, 20, 30}));
    EXPECT_EQ(at(CurrentPalette, 48), (Rgb{5, 10, 15}));
    EXPECT_EQ(at(FadePalette, 48), (Rgb{7, 7, 7}));
    // A range of one entry: only its first byte is in the byte range, and it takes the ramp's start.
    BeginColors[2] = EndColors[2] = 40;
    prepare(3);
    EXPECT_EQ(at(WorldPalette, 40), (Rgb{0, 10, 15}));  // halved as the range's first entry, then red 0
    // Other worlds ignore the flag.
    BeginColors[2] = 32;
    EndColors[2] = 47;
    prepare(4);
    EXPECT_EQ(at(WorldPalette, 35), (Rgb{10, 20, 30}));
}

TEST_F(PalettePreparation, WorldEightAfterItsStoryEventTurnsTheFirstThreeTerrainsGrey) {
    actionDispatcher.signDone = 1;
    BeginColors[1] = EndColors[1] = 20;  // a range of one entry: the ramp's start
    BeginColors[2] = 50;                 // first above last: left alone
    EndColors[2] = 40;
    prepare(8);
    EXPECT_EQ(at(WorldPalette, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(at(WorldPalette, 5), (Rgb{21, 21, 21}));
    EXPECT_EQ(at(FadePalette, 15), (Rgb{63, 63, 63}));
    EXPECT_EQ(at(WorldPalette, 20), (Rgb{0, 0, 0}));
    EXPECT_EQ(at(WorldPalette, 21), (Rgb{10, 20, 30}));
    EXPECT_EQ(at(WorldPalette, 45), (Rgb{10, 20, 30}));
    EXPECT_EQ(at(CurrentPalette, 5), (Rgb{10, 20, 30}));  // the current palette keeps its colours
    EXPECT_EQ(at(FadePalette, 16), (Rgb{7, 7, 7}));
}

TEST_F(PalettePreparation, MissingFilesAreFatalAndNoBuffersMeanNothing) {
    auto noObjects = fixtures::runInChild([this] {
        std::remove("resource/pal/objects.pal");
        CurrentWorld = 5;
        PalettePrepare();
    }, dir.path());
    EXPECT_EQ(noObjects.exitCode, 1);
    EXPECT_EQ(noObjects.log, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/pal/objects.pal\n");
    auto noWorld = fixtures::runInChild([] {
        vMap->paletteFile = "gone.pal";
        CurrentWorld = 9;
        PalettePrepare();
    }, dir.path());
    EXPECT_EQ(noWorld.exitCode, 1);
    EXPECT_EQ(noWorld.log, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:gone.pal\n");

    free_palette_buffers();
    std::memset(CurrentPalette, 3, 768);
    EXPECT_EQ(prepare(5), "PalettePrepare\n");
    EXPECT_EQ(at(CurrentPalette, 0), (Rgb{3, 3, 3}));
}

// The world palette as a world's palette is installed: the cycle palettes, their grey blend, the tables.
namespace {

using fixtures::setEntry;

// A universe world whose main town has the given cycles (palette file names).
struct TestWorld {
    std::vector<std::string> names;
    std::vector<ektCycle> cycles;
    ektBunch bunch;
    ektEscave escave;
    ektEscave* escaves[1] = {&escave};
    ektWorld world;

    TestWorld(const std::vector<std::string>& files, int current) : names(files), cycles(files.size()) {
        for (size_t i = 0; i < files.size(); ++i)
            cycles[i].text = names[i].data();
        bunch.cycleCount = static_cast<int>(cycles.size());
        bunch.cycles = cycles.data();
        bunch.currentCycle = current;
        escave.bunch = &bunch;
        world.escaves = escaves;
        world.escaveCount = 1;
    }
};

class WorldPalettes : public testing::Test {
protected:
    fixtures::TempDir dir;

    void TearDown() override {
        free_world_palettes();
        free_palette_buffers();
    }
};

}  // namespace

TEST_F(WorldPalettes, CyclePalettesOfTheMainTownAreRead) {
    fixtures::ScopedChdir cd(dir.path());
    Palette a = fixtures::patternPalette(3), b = fixtures::patternPalette(9), c = fixtures::patternPalette(27);
    fixtures::writePaletteFile("c0.pal", a);
    fixtures::writePaletteFile("c1.pal", b);
    fixtures::writePaletteFile("c2.pal", c);
    TestWorld w({"c0.pal", "c1.pal", "c2.pal"}, 2);
    WorldTable[1] = &w.world;
    CurrentWorld = 1;
    load_world_palettes();
    ASSERT_EQ(CyclePaletteCount, 3);
    EXPECT_EQ(WorldCycleIndex, 2);
    EXPECT_EQ(Palette(CyclePalettes[0], CyclePalettes[0] + 768), a);
    EXPECT_EQ(Palette(CyclePalettes[1], CyclePalettes[1] + 768), b);
    EXPECT_EQ(Palette(CyclePalettes[2], CyclePalettes[2] + 768), c);
    free_world_palettes();
    EXPECT_EQ(CyclePalettes, nullptr);
    EXPECT_EQ(CyclePaletteCount, 0);
}

TEST_F(WorldPalettes, WorldsFrom3OnHaveNoCyclePalettes) {
    fixtures::ScopedChdir cd(dir.path());
    fixtures::writePaletteFile("c0.pal", fixtures::patternPalette(3));
    TestWorld w({"c0.pal"}, 0);
    WorldTable[3] = &w.world;
    CurrentWorld = 3;
    load_world_palettes();
    EXPECT_EQ(CyclePalettes, nullptr);
    free_world_palettes();
    EXPECT_EQ(CyclePalettes, nullptr);
}

TEST_F(WorldPalettes, MissingCyclePaletteIsFatal) {
    auto r = fixtures::runInChild([] {
        static TestWorld w({"gone.pal"}, 0);
        WorldTable[0] = &w.world;
        CurrentWorld = 0;
        load_world_palettes();
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("CREATE/OPEN FAILURE"), std::string::npos) << r.log;
}

TEST_F(WorldPalettes, GreyBlendByRangeFactor) {
    fixtures::ScopedChdir cd(dir.path());
    Palette src = fixtures::patternPalette(5);
    fixtures::writePaletteFile("c0.pal", src);
    TestWorld w({"c0.pal"}, 0);
    WorldTable[0] = &w.world;
    CurrentWorld = 0;
    load_world_palettes();
    ColorRange savedRanges[16];
    int savedGrey[16];
    std::memcpy(savedRanges, ColorRangeTable[0], sizeof savedRanges);
    std::memcpy(savedGrey, RangeGreyFactor[0], sizeof savedGrey);
    ColorRangeTable[0][0] = {10, 12};  // factor 63: fully grey
    ColorRangeTable[0][1] = {20, 22};
    RangeGreyFactor[0][1] = 21;        // a third of the way
    ColorRangeTable[0][3] = {30, 32};  // factor 0: unchanged
    for (int k : {2, 4, 5, 6, 7})
        ColorRangeTable[0][k] = {0, -1};
    worldNoCycleLeft = 0;
    shade_world_palette();
    EXPECT_EQ(Palette(CyclePalettes[0], CyclePalettes[0] + 768), src);  // only with no cycle left
    worldNoCycleLeft = 1;
    shade_world_palette();
    for (int e = 0; e < 128; ++e) {  // ranges 8-15 (from 128 on) have factor 0
        int g = fixtures::entryBrightness(src, e) * 63 / 109;
        for (int c = 0; c < 3; ++c) {
            int v = src[3 * e + c], expected = v;
            if (e >= 10 && e <= 12)
                expected = g;
            else if (e >= 20 && e <= 22)
                expected = v + (g - v) * 21 / 63;
            ASSERT_EQ(CyclePalettes[0][3 * e + c], expected) << e;
        }
    }
    std::memcpy(ColorRangeTable[0], savedRanges, sizeof savedRanges);
    std::memcpy(RangeGreyFactor[0], savedGrey, sizeof savedGrey);
}

TEST_F(WorldPalettes, SetWorldPaletteBuildsEverythingForTheWorld) {
    alloc_palette_buffers();
    CurrentWorld = 4;
    for (int t = 0; t < 8; ++t) {
        BeginColors[t] = static_cast<uint8_t>(16 * t);
        EndColors[t] = static_cast<uint8_t>(16 * t + 15);
    }
    // The world's palette file and the objects' palette; the world palette the preparation makes of them:
    // entries above EndColors[7] = 127 from the objects, entry 0 black, the first entry of every terrain range
    // halved, 224..239 the grey ramp.
    fixtures::ScopedChdir cd(dir.path());
    fixtures::WorldBuilder world;
    vMap->paletteFile = "w4.pal";
    Palette worldFile = fixtures::patternPalette(13), objectsFile = fixtures::patternPalette(29);
    fixtures::writePaletteFile(dir.file("w4.pal"), worldFile);
    fixtures::makeDirs(dir.file("resource/pal"));
    fixtures::writePaletteFile(dir.file("resource/pal/objects.pal"), objectsFile);
    Palette prepared = worldFile;
    std::copy(objectsFile.begin() + 3 * 128, objectsFile.end(), prepared.begin() + 3 * 128);
    setEntry(prepared, 0, 0, 0, 0);
    for (int t = 1; t < 8; ++t)
        setEntry(prepared, 16 * t, prepared[48 * t] / 2, prepared[48 * t + 1] / 2, prepared[48 * t + 2] / 2);
    for (int j = 0; j < 16; ++j)
        setEntry(prepared, 224 + j, 4 * j, 4 * j, 4 * j);
    ColorIdEntry saved[COLOR_ID_COUNT];
    std::memcpy(saved, ColorIdTable, sizeof saved);
    testing::internal::CaptureStdout();
    set_world_palette();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "PalettePrepare\n");
    // The fire ramp goes into the world and the current palette (no cycle palettes in world 4).
    for (const uint8_t* pal : {static_cast<const uint8_t*>(WorldPalette), static_cast<const uint8_t*>(CurrentPalette)}) {
        EXPECT_EQ(pal[3 * 192], 20);
        EXPECT_EQ(pal[3 * 203 + 1], 7);
        EXPECT_EQ(pal[3 * 213 + 2], 6);
    }
    // The shade tables come from the world palette with the fire ramp in it.
    std::vector<uint8_t> first(65536), second(65536);
    buildShadeTables(first.data(), second.data(), WorldPalette, BeginColors, EndColors);
    EXPECT_EQ(std::memcmp(first.data(), FirstShadeTable, 65536), 0);
    EXPECT_EQ(std::memcmp(second.data(), SecondShadeTable, 65536), 0);
    for (int t = 0; t < 8; ++t) {
        EXPECT_EQ(ColorRangeTable[4][t].first, 16 * t);
        EXPECT_EQ(ColorRangeTable[4][t].last, 16 * t + 15);
        EXPECT_EQ(ColorIdTable[12 + t].base, 16 * t);
        EXPECT_EQ(ColorIdTable[12 + t].shift, 7 - 3);  // |15|: highest bit 3
    }
    EXPECT_EQ(ColorRangeTable[4][13].first, 192);  // fixed ranges
    EXPECT_EQ(ColorRangeTable[4][15].last, 254);
    EXPECT_EQ(std::memcmp(FadePalette, WorldPalette, 768), 0);
    EXPECT_EQ(WorldPalette[3 * 223], 63);
    // The brightness table is built before the fire ramp is written.
    for (int j = 0; j < 256; ++j)
        ASSERT_EQ(BrightnessTable[j], j <= 15 ? j : fixtures::entryBrightness(prepared, j) >> 3) << j;
    uint8_t darker[256];
    buildDarkerShadeTable(darker, WorldPalette, ColorRangeTable[4], RangeDarkening, 16);
    EXPECT_EQ(std::memcmp(darker, DarkerShadeTable, 256), 0);
    std::vector<uint8_t> light(65536);
    buildLightBlendTable(light.data(), CurrentPalette);  // from the current palette, after the fire ramp
    EXPECT_EQ(std::memcmp(light.data(), LightBlendTable, 65536), 0);
    EXPECT_EQ(TerrainBlendTable[0], nullptr);
    ASSERT_NE(TerrainBlendTable[7], nullptr);
    std::vector<uint8_t> blend(65536);
    buildTerrainBlendTable(blend.data(), WorldPalette, 112, 127);
    EXPECT_EQ(std::memcmp(blend.data(), TerrainBlendTable[7], 65536), 0);
    std::memcpy(ColorIdTable, saved, sizeof saved);
}

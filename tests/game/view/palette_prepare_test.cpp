// The world palette preparation: cycle or world palette, the objects' entries, the grey ramp, the story shades.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/palette_writer.h"
#include "fixtures/tempdir.h"
#include "fixtures/world_builder.h"
#include "core/current_world.h"
#include "game/view/palette_prepare.h"
#include "terrain/palette.h"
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
        coreStateReset();
        terrainStateReset();  // the colour bounds; the world builder puts back the map's own values
        universeStateReset();
        unitsStateReset();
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

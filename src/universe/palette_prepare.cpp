// The current world's palette: the main town's cycle palettes, their grey blend, the cycle or world palette with the
// objects' entries, the grey ramp and the story shades, and the colour tables built from it.
#include "universe/palette_prepare.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/current_world.h"
#include "terrain/color_id.h"
#include "terrain/fire_palette.h"
#include "terrain/palette.h"
#include "terrain/palette_file.h"
#include "terrain/require_initialised.h"
#include "terrain/shade_tables.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"
#include "universe/unit_links.h"
#include "universe/world_table.h"
#include "lib/zurur/xtrace.h"

const char* const objectsPaletteFile = "resource/pal/objects.pal";

namespace {

bool currentWorldValid() { return CurrentWorld >= 0 && CurrentWorld < WORLD_COUNT; }

bool cycleWorld() { return CurrentWorld >= 0 && CurrentWorld <= 2; }

// The bunch of the current world's main town, or null.
ektBunch* mainBunch() {
    if (!currentWorldValid() || !WorldTable[CurrentWorld])
        return nullptr;
    const ektWorld* world = WorldTable[CurrentWorld];
    if (world->escaveCount < 1 || !world->escaves || !world->escaves[0])
        return nullptr;
    return world->escaves[0]->bunch;
}

// The current production cycle of the world's main town, or -1 when the universe has none.
int mainTownCycle(int world) {
    const ektWorld* w = WorldTable[world];
    if (!w || w->escaveCount < 1 || !w->escaves || !w->escaves[0] || !w->escaves[0]->bunch)
        return -1;
    return w->escaves[0]->bunch->currentCycle;
}

void setEntry(uint8_t* pal, int e, int r, int g, int b) {
    pal[3 * e] = static_cast<uint8_t>(r);
    pal[3 * e + 1] = static_cast<uint8_t>(g);
    pal[3 * e + 2] = static_cast<uint8_t>(b);
}

// World 3 after its story event: the components of terrain type 2's entries fall to a dark ramp of 0..5.
void shadeWorld3() {
    const int first = 3 * BeginColors[2], last = 3 * EndColors[2];
    const int span = last - first;
    for (int b = first; b <= last; ++b) {
        // A range of one entry has no ramp: its byte takes the ramp's first value.
        const uint8_t v = static_cast<uint8_t>(span > 0 ? 5 * (b - first) / span : 0);
        WorldPalette[b] = v;
        FadePalette[b] = v;
        CurrentPalette[b] = v;
    }
}

// World 8 after its story event: terrain types 0 to 2 become grey ramps from black to white.
void shadeWorld8() {
    for (int t = 0; t <= 2; ++t) {
        const int first = BeginColors[t], last = EndColors[t];
        if (first > last)
            continue;
        for (int i = first; i <= last; ++i) {
            // A range of one entry has no ramp: it takes the ramp's first value.
            const int g = last > first ? (i - first) * 63 / (last - first) : 0;
            setEntry(WorldPalette, i, g, g, g);
            setEntry(FadePalette, i, g, g, g);
        }
    }
}

}  // namespace

void PalettePrepare() {
    xt_trace("PalettePrepare\n");
    const int w = CurrentWorld;
    if (!WorldPalette || !FadePalette || !WorkPalette1 || !WorkPalette2 || w < 0 || w >= WORLD_COUNT)
        return;
    std::memset(WorkPalette1, 0, PALETTE_SIZE);
    std::memset(WorkPalette2, 0, PALETTE_SIZE);

    if (w <= 2) {
        const int cycle = mainTownCycle(w);
        // A cycle that is not one of the world's loaded cycle palettes leaves the work palette black.
        const bool loaded = cycle >= 0 && cycle < 3 && CyclePalettes && cycle < CyclePaletteCount;
        WorldCycleIndex = loaded ? cycle : 0;
        WorldCycleFactor = WorldCycleFactorTable[w][WorldCycleIndex];
        if (loaded)
            std::memcpy(WorkPalette1, CyclePalettes[cycle], PALETTE_SIZE);
    } else {
        WorldCycleIndex = 0;
        WorldCycleFactor = WorldCycleFactorTable[w][0];
        paletteLoad(vMap ? vMap->paletteFile.c_str() : "", WorkPalette1);
    }

    // Everything above the last terrain colour range comes from the objects' palette.
    uint8_t objects[PALETTE_SIZE];
    paletteLoad(objectsPaletteFile, objects);
    const int from = EndColors[7] + 1;
    std::memcpy(WorkPalette1 + 3 * from, objects + 3 * from, static_cast<size_t>(3 * (256 - from)));

    setEntry(WorkPalette1, 0, 0, 0, 0);
    for (int t = 0; t < 8; ++t)
        for (int c = 0; c < 3; ++c)
            WorkPalette1[3 * BeginColors[t] + c] /= 2;

    std::memcpy(CurrentPalette, WorkPalette1, PALETTE_SIZE);
    for (int j = 0; j < 16; ++j)
        setEntry(CurrentPalette, 224 + j, 4 * j, 4 * j, 4 * j);
    std::memcpy(WorldPalette, CurrentPalette, PALETTE_SIZE);

    if (w <= 2 && CyclePalettes)
        for (int p = 0; p < CyclePaletteCount; ++p)
            std::memcpy(CyclePalettes[p] + 3 * 128, WorldPalette + 3 * 128, 3 * 128);

    if (w == 3 && !universeSpot1FlagClear())
        shadeWorld3();
    if (w == 8 && !universeSignFlagClear())
        shadeWorld8();
}

void load_world_palettes() {
    free_world_palettes();
    if (!cycleWorld())
        return;
    const ektBunch* bunch = mainBunch();
    if (!bunch || bunch->cycleCount <= 0 || !bunch->cycles)
        return;
    WorldCycleIndex = bunch->currentCycle;
    CyclePalettes = new uint8_t[bunch->cycleCount][PALETTE_SIZE]();
    CyclePaletteCount = bunch->cycleCount;
    for (int i = 0; i < bunch->cycleCount; ++i)
        paletteLoad(bunch->cycles[i].text ? bunch->cycles[i].text : "", CyclePalettes[i]);
}

void shade_world_palette() {
    if (!worldNoCycleLeft || !cycleWorld())
        return;
    const int w = CurrentWorld;
    for (int p = 0; p < CyclePaletteCount; ++p) {
        uint8_t* pal = CyclePalettes[p];
        for (int k = 0; k < WORLD_RANGE_COUNT; ++k) {
            int factor = RangeGreyFactor[w][k];
            int first = std::max(ColorRangeTable[w][k].first, 0), last = std::min(ColorRangeTable[w][k].last, 255);
            for (int e = first; e <= last; ++e) {
                int g = paletteBrightness(pal, e) * 63 / 109;
                for (int c = 0; c < 3; ++c) {
                    int v = pal[3 * e + c];
                    pal[3 * e + c] = static_cast<uint8_t>(v + (g - v) * factor / 63);
                }
            }
        }
    }
}

void set_world_palette() {
    requireInitialised(WorldPalette != nullptr, "Palette buffers", "set_world_palette");
    if (!currentWorldValid())
        return;
    const int w = CurrentWorld;
    for (int t = 0; t < 8; ++t)
        ColorRangeTable[w][t] = {BeginColors[t], EndColors[t]};
    shade_world_palette();
    PalettePrepare();
    buildBrightnessTable(BrightnessTable, WorldPalette, EndColors[0]);
    if (cycleWorld())
        for (int p = 0; p < CyclePaletteCount; ++p)
            prepareFirePalette(CyclePalettes[p]);
    prepareFirePalette(WorldPalette);
    prepareFirePalette(CurrentPalette);
    prepareShadeTables(WorldPalette);
    effects_palette_hook(WorldPalette);
    buildLightBlendTable(LightBlendTable, CurrentPalette);
    buildDarkerShadeTable(DarkerShadeTable, WorldPalette, ColorRangeTable[w], RangeDarkening, WORLD_RANGE_COUNT);
    for (int t : {1, 7})
        buildTerrainBlendTable(TerrainBlendTable[t], WorldPalette, BeginColors[t], EndColors[t]);
    std::memcpy(FadePalette, WorldPalette, PALETTE_SIZE);
    for (int t = 0; t < 8; ++t)
        set_color_range(12 + t, ColorRangeTable[w][t].first, ColorRangeTable[w][t].last);
}

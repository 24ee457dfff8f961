// The world's palette buffers, cycle palettes and the colour tables built per world.
#include "terrain/world_palette.h"

#include <algorithm>
#include <cstring>

#include "core/current_world.h"
#include "terrain/fire_palette.h"
#include "game/view/palette_prepare.h"
#include "terrain/shade_tables.h"
#include "terrain/color_id.h"
#include "terrain/palette_file.h"
#include "terrain/require_initialised.h"
#include "terrain/vmap.h"
#include "universe/world_table.h"

uint8_t* FadePalette = nullptr;
uint8_t* WorkPalette1 = nullptr;
uint8_t* WorkPalette2 = nullptr;
uint8_t* BrightnessTable = nullptr;
uint8_t* DarkerShadeTable = nullptr;
uint8_t* LightBlendTable = nullptr;
uint8_t* FirstShadeTable = nullptr;
uint8_t* SecondShadeTable = nullptr;
uint8_t* TerrainBlendTable[8] = {};

namespace {

// Ranges 0-7 start empty; 8-15 are the same in every world.
constexpr ColorRange EMPTY_RANGE = {0, -1};
constexpr ColorRange FIXED_RANGES[8] = {{128, 143}, {144, 159}, {160, 175}, {176, 183},
                                        {184, 191}, {192, 223}, {224, 239}, {240, 254}};

struct RangeTables {
    ColorRange ranges[WORLD_COUNT][WORLD_RANGE_COUNT];
    int grey[WORLD_COUNT][WORLD_RANGE_COUNT];
    RangeTables() {
        for (int w = 0; w < WORLD_COUNT; ++w)
            for (int k = 0; k < WORLD_RANGE_COUNT; ++k) {
                ranges[w][k] = k < 8 ? EMPTY_RANGE : FIXED_RANGES[k - 8];
                grey[w][k] = (k <= 2 || k == 7) ? 63 : 0;
            }
    }
};
const RangeTables initialRanges;

constexpr int TABLE_SIZE = 65536;

uint8_t* newBuffer(int size) { return new uint8_t[size](); }

void freeBuffer(uint8_t*& p) {
    delete[] p;
    p = nullptr;
}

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

}  // namespace

ColorRange ColorRangeTable[WORLD_COUNT][WORLD_RANGE_COUNT];
int RangeGreyFactor[WORLD_COUNT][WORLD_RANGE_COUNT];
const int RangeDarkening[WORLD_RANGE_COUNT] = {4, 15, 5, 5, 7, 3, 7, 7, 17, 15, 20, 4, 32, 32, 32, 32};

// Filled from the initial tables at start-up.
static const bool rangeTablesReady = [] {
    std::memcpy(ColorRangeTable, initialRanges.ranges, sizeof ColorRangeTable);
    std::memcpy(RangeGreyFactor, initialRanges.grey, sizeof RangeGreyFactor);
    return true;
}();

uint8_t (*CyclePalettes)[PALETTE_SIZE] = nullptr;
int CyclePaletteCount = 0;
int WorldCycleIndex = 0;
int WorldCycleFactor = 256;
const int WorldCycleFactorTable[WORLD_COUNT][3] = {
    {205, 256, 160}, {205, 256, 160}, {205, 256, 160}, {160, 0, 0}, {160, 0, 0},
    {160, 0, 0},     {160, 0, 0},     {160, 0, 0},     {160, 0, 0}, {160, 0, 0},
};

void alloc_palette_buffers() {
    free_palette_buffers();
    WorldPalette = newBuffer(PALETTE_SIZE);
    FadePalette = newBuffer(PALETTE_SIZE);
    WorkPalette1 = newBuffer(PALETTE_SIZE);
    WorkPalette2 = newBuffer(PALETTE_SIZE);
    BrightnessTable = newBuffer(256);
    DarkerShadeTable = newBuffer(256);
    LightBlendTable = newBuffer(TABLE_SIZE);
    FirstShadeTable = newBuffer(TABLE_SIZE);
    SecondShadeTable = newBuffer(TABLE_SIZE);
    TerrainBlendTable[1] = newBuffer(TABLE_SIZE);
    TerrainBlendTable[7] = newBuffer(TABLE_SIZE);
}

void free_palette_buffers() {
    freeBuffer(WorldPalette);
    freeBuffer(FadePalette);
    freeBuffer(WorkPalette1);
    freeBuffer(WorkPalette2);
    freeBuffer(BrightnessTable);
    freeBuffer(DarkerShadeTable);
    freeBuffer(LightBlendTable);
    freeBuffer(FirstShadeTable);
    freeBuffer(SecondShadeTable);
    for (uint8_t*& t : TerrainBlendTable)
        freeBuffer(t);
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

void free_world_palettes() {
    delete[] CyclePalettes;
    CyclePalettes = nullptr;
    CyclePaletteCount = 0;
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

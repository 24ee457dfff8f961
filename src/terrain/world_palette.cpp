// The world's palette buffers, the cycle palettes' storage and the per-world colour range tables.
#include "terrain/world_palette.h"

#include <cstring>

// Owns the palette and shade-table memory shared by the terrain code, along with the per-world
// colour range tables. The buffers exist only between alloc_palette_buffers and
// free_palette_buffers, and their pointers are null outside that span. The range tables need no
// call: they are copied from a constant image during static initialisation. The cycle palettes
// have a separate lifetime and are released by free_world_palettes alone.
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
                // Range 8 takes FIXED_RANGES[0], {128, 143}, and range 15 takes FIXED_RANGES[7],
                // {240, 254}, so no fixed range covers colour 255.
                ranges[w][k] = k < 8 ? EMPTY_RANGE : FIXED_RANGES[k - 8];
                // Ranges 0, 1, 2 and 7 start with the full grey blend, the others with none.
                grey[w][k] = (k <= 2 || k == 7) ? 63 : 0;
            }
    }
};
// Must stay defined above rangeTablesReady: objects of one source file are initialised in order of
// definition, and the copy below reads this one.
const RangeTables initialRanges;

constexpr int TABLE_SIZE = 65536;

// The trailing parentheses zero the memory, so a table reads as all zeros until it is filled.
uint8_t* newBuffer(int size) { return new uint8_t[size](); }

// Takes the pointer by reference so that the caller's variable becomes null; a second call then
// deletes null, which does nothing.
void freeBuffer(uint8_t*& p) {
    delete[] p;
    p = nullptr;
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
// Factors are in 256ths: 205 is about 0.8 and 160 is 0.625. Worlds 3-9 have a value only for cycle
// 0.
const int WorldCycleFactorTable[WORLD_COUNT][3] = {
    {205, 256, 160}, {205, 256, 160}, {205, 256, 160}, {160, 0, 0}, {160, 0, 0},
    {160, 0, 0},     {160, 0, 0},     {160, 0, 0},     {160, 0, 0}, {160, 0, 0},
};

// Frees first, so a repeated call replaces the buffers instead of leaking them.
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

// The count goes to zero with the pointer, because world_cycle_changed checks both before it posts
// a palette.
void free_world_palettes() {
    delete[] CyclePalettes;
    CyclePalettes = nullptr;
    CyclePaletteCount = 0;
}

// The shared state of src/terrain put back to its values at program start.
#include "terrain/terrain_state.h"

#include <algorithm>
#include <cstring>

#include "terrain/color_id.h"
#include "terrain/fixed_tables.h"
#include "terrain/palette.h"
#include "terrain/palette_animation.h"
#include "terrain/palette_dynamic.h"
#include "terrain/palette_transition.h"
#include "terrain/rasterizer.h"
#include "terrain/terrain_marks.h"
#include "terrain/terrain_shaping.h"
#include "terrain/view3d.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"

void terrainStateReset() {
    // The values of the definitions in vmap.cpp.
    MapPowerY = 11;
    MapRows = 1 << 11;
    MapRowMask = (1 << 11) - 1;
    GeoNetPower = 0;
    GeoNetCells = 0;
    SectionSizePower = 0;
    SectionCount = 0;
    SectionWaterLevel.clear();
    WaterLevel = 0;
    for (uint8_t& c : BeginColors) c = 0;
    for (uint8_t& c : EndColors) c = 0;
    rowSlotCount = 2050;
    keepTerrainChanges = 0;
    worldDirectory.clear();
    worldListFile = "wrlds.dat";
    TideLevel = 0;

    randomValueState = 1;
    paletteRandomState = 1;
    paletteWave = PaletteWaveState{};
    paletteSoundLink = PaletteSoundLink{};
    terrainDentSound = nullptr;
    CyclePaletteCount = 0;
    WorldCycleIndex = 0;
    WorldCycleFactor = 256;
    paletteDynamicReset();
    paletteTransitionQueue.reset();  // its entries freed
    paletteTransform = nullptr;      // the game's own or a test's: not freed here
    // The marks' images and letters, not loaded.
    MoleImages = MoleImageSet();
    free_sign_font();

    terrainRenderStateReset();
}

void terrainRenderStateReset() {
    objectBufferShift = 8;
    objectOffsetX = objectOffsetY = 0;
    if (objectBuffer)
        std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
    std::copy(ColorIdStartTable.begin(), ColorIdStartTable.end(), ColorIdTable);

    // The values of the definitions in view3d.cpp.
    objectSize = 0;
    objectCentre = 0;
    objectHeightCentre = 30;
    objectIntMatrix = IntMatrix33();
    objectIntMatrix(0, 0) = objectIntMatrix(1, 1) = objectIntMatrix(2, 2) = 127;
    objectDrawMatrix = Matrix33();
    objectLightVector = objectEyeVector = Int3(0, 0, 123);
    objectResultBits = 0;
    objectBaseGround = objectBaseWater = 0;
}

// The map processes' keys of "game.lst" (queue and pool sizes) and of a world's "level.lst" (dust types and the
// "DestroyTerrain" rows), with the three per-type tables the rows fill.
#pragma once

#include <cstdint>

#include "lib/zurur/xreader.h"

class Parser;

// Bounds of the values the map processes accept.
constexpr int MAP_QUEUE_MAX = 65536;     // "NumMapPoint", "NumTrace"
constexpr int MAP_POOL_MAX = 4096;       // each "NumMapProcess" pool
constexpr int MAP_PROCESS_KINDS = 5;     // lava spots, light points, landslides, land holes, acid spots
constexpr int DUST_TYPE_MAX = 8;         // "NumDustType"
constexpr int DUST_VOLUME_MAX = 65536;   // "DustVolume"

// One byte per terrain type 0..7 from the world's "DestroyTerrain" rows: the first value (a type above 10 is
// destructible), the second (read and kept, used by nothing) and the third (bit 7: stamps may change the type).
extern uint8_t TerrainDestroyLevel[8];
extern uint8_t TerrainDestroySecond[8];
extern uint8_t TerrainTypeFlags[8];

struct MapGameKeys {
    int32_t mapPoints = 0, traces = 0;
    int32_t pools[MAP_PROCESS_KINDS] = {};
};

struct MapLevelKeys {
    int32_t dustTypes = 0;
    int32_t dustVolume[DUST_TYPE_MAX] = {};
    int32_t dustFirstColor[DUST_TYPE_MAX] = {};
    uint8_t destroy[8][3] = {};  // per terrain type: the three values, each kept to 0..255
};

// "NumMapPoint", "NumTrace" and "NumMapProcess" with its five sizes, by forward key search. A missing key is
// "Parser: Name not found"; a size outside its bound is "Bad game.lst Count".
XLoadStatus readMapGameKeys(Parser& gameList, MapGameKeys& out);
// "NumDustType", per type "DustVolume" and "DustFirstColor", then eight "DestroyTerrain" rows of three values.
// A count or volume outside its bound is "Bad level.lst Count".
XLoadStatus readMapLevelKeys(Parser& levelList, MapLevelKeys& out);

// Readers of the map processes' keys of "game.lst" and "level.lst" and the per-type "DestroyTerrain" tables.
#include "terrain/map_process_keys.h"

#include <algorithm>

#include "terrain/parser.h"

// Both readers pull counts and sizes out of a parser by forward key search, so the order of the
// reads here has to follow the order of the keys in the text. Each resets its output first and
// returns at the first failed status, leaving the values read up to that point in place. The
// destroy rows land in the caller's MapLevelKeys, not in the three tables.
uint8_t TerrainDestroyLevel[8] = {};
uint8_t TerrainDestroySecond[8] = {};
uint8_t TerrainTypeFlags[8] = {};

namespace {

XLoadStatus findKey(Parser& parser, const char* key) {
    return parser.try_find_key(key) ? XLoadStatus::success() : XLoadStatus::failure("Parser: Name not found", key, 1, 0);
}

int32_t number(Parser& parser) {
    int32_t v = 0;
    parser >= v;
    return v;
}

XLoadStatus bounded(int32_t v, int32_t max, const char* message, const char* key) {
    // Both ends are allowed: 0 and max pass, max + 1 fails with the value in the record.
    return v < 0 || v > max ? XLoadStatus::failure(message, key, 1, v) : XLoadStatus::success();
}

XLoadStatus readCount(Parser& parser, const char* key, int32_t max, const char* message, int32_t& out) {
    XLoadStatus s = findKey(parser, key);
    if (!s) return s;
    // Stored before the check, so a refused value is still left in the output.
    out = number(parser);
    return bounded(out, max, message, key);
}

}  // namespace

XLoadStatus readMapGameKeys(Parser& gameList, MapGameKeys& out) {
    out = MapGameKeys();
    const char* bad = "Bad game.lst Count";
    XLoadStatus s;
    if (!(s = readCount(gameList, "NumMapPoint", MAP_QUEUE_MAX, bad, out.mapPoints))) return s;
    if (!(s = readCount(gameList, "NumTrace", MAP_QUEUE_MAX, bad, out.traces))) return s;
    if (!(s = findKey(gameList, "NumMapProcess"))) return s;
    // One key search serves all five sizes, which follow the key one after another.
    for (int32_t& n : out.pools) {
        n = number(gameList);
        if (!(s = bounded(n, MAP_POOL_MAX, bad, "NumMapProcess"))) return s;
    }
    return s;
}

XLoadStatus readMapLevelKeys(Parser& levelList, MapLevelKeys& out) {
    out = MapLevelKeys();
    const char* bad = "Bad level.lst Count";
    XLoadStatus s;
    if (!(s = readCount(levelList, "NumDustType", DUST_TYPE_MAX, bad, out.dustTypes))) return s;
    // The count has passed its bound of 8, so t stays inside both dust arrays.
    for (int t = 0; t < out.dustTypes; ++t) {
        if (!(s = readCount(levelList, "DustVolume", DUST_VOLUME_MAX, bad, out.dustVolume[t]))) return s;
        if (!(s = findKey(levelList, "DustFirstColor"))) return s;
        out.dustFirstColor[t] = number(levelList);
    }
    for (auto& row : out.destroy) {
        if (!(s = findKey(levelList, "DestroyTerrain"))) return s;
        // Clamping comes before the narrowing: 300 is kept as 255, where a bare cast would give
        // 44.
        for (uint8_t& v : row) v = static_cast<uint8_t>(std::clamp(number(levelList), 0, 255));
    }
    return s;
}

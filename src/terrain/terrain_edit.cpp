// Terrain colouring and edits: shading tables, the shade rule, colour rows, pixSetShaded, pixDownSet, the water
// fill and the shadow regeneration.
#include "terrain/terrain_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstring>
#include <emmintrin.h>

#include "terrain/vmap.h"
#include "lib/zurur/xtrace.h"

uint8_t LightTable[2][511];
uint8_t TerrainColorMap[8][512];
uint8_t ShadowBuffer[SHADOW_BUFFER_SIZE];
uint8_t WaterFlagRows[3][WATER_FLAG_ROW_SIZE];

namespace {

constexpr int W = MAP_WIDTH_MASK;

uint8_t* heightsOf(int y) {
    if (!vMap || y < 0 || y >= static_cast<int>(vMap->rowData.size())) return nullptr;
    return vMap->rowData[y];
}

uint8_t* colorsOf(int y) {
    if (!vMap || y < 0 || y >= static_cast<int>(vMap->rowColor.size())) return nullptr;
    return vMap->rowColor[y];
}

int typeOf(uint8_t attr) { return (attr >> 3) & 7; }
void setType(uint8_t& attr, int type) { attr = static_cast<uint8_t>((attr & ~ATTR_TERRAIN_MASK) | (type << 3)); }
uint8_t clampHeight(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
int nearest(double v) { return static_cast<int>(std::lround(v)); }

int sectionWaterLevel(int y) {
    int s = y >> SectionSizePower;
    if (s >= 0 && s < static_cast<int>(SectionWaterLevel.size())) return SectionWaterLevel[s];
    return WaterLevel;
}

// Whether the neighbour (nx, row) on the same level as the edit is water. The raise edit reads the even
// voxel of a two-level pair through the odd one; the lower-level edit reads the odd voxel through the even one.
bool neighbourIsWater(const uint8_t* row, int nx, bool lowerLevel) {
    nx &= W;
    const uint8_t* A = row + MAP_WIDTH;
    if (A[nx] & ATTR_DOUBLE_LEVEL) {
        if (!lowerLevel && !(nx & 1)) return typeOf(A[nx + 1]) == 0;
        if (lowerLevel && (nx & 1)) return typeOf(A[nx - 1]) == 0;
    }
    return typeOf(A[nx]) == 0;
}

// Step 2 of both edits: the water type against the section's water level. Returns false when the edit ends.
bool updateWaterType(uint8_t* row, int x, int y, bool lowerLevel) {
    uint8_t* H = row;
    uint8_t* A = row + MAP_WIDTH;
    bool evenOfPair = !(x & 1) && (A[x] & ATTR_DOUBLE_LEVEL);
    if (H[x] < sectionWaterLevel(y)) {
        bool water = neighbourIsWater(row, x - 1, lowerLevel) || neighbourIsWater(row, x + 1, lowerLevel);
        if (!water) {
            const uint8_t* up = heightsOf((y - 1) & MapRowMask);
            water = up && neighbourIsWater(up, x, lowerLevel);
        }
        if (!water) {
            const uint8_t* down = heightsOf((y + 1) & MapRowMask);
            water = down && neighbourIsWater(down, x, lowerLevel);
        }
        if (water && !evenOfPair) setType(A[x], 0);
        return false;
    }
    if (typeOf(A[x]) == 0) {
        if (evenOfPair) return false;
        setType(A[x], 1);
    }
    return true;
}

// The 4-bit gap code of the two-level cell whose odd voxel is x.
int gapCode(const uint8_t* A, int x) { return ((A[x - 1] & ATTR_DELTA_MASK) << 2) | (A[x] & ATTR_DELTA_MASK); }

// Makes the two-level cell of odd voxel x one level: the even voxel loses the two-level bit and its gap
// bits; the odd voxel takes the even voxel's terrain type, keeps its shadow bit and bit 2, and its height
// becomes the mean of the lower level and the next voxel.
void collapseCell(uint8_t* H, uint8_t* A, int x) {
    A[x] = static_cast<uint8_t>((A[x] & (ATTR_SHADOW | ATTR_RAISED_SHADOW)) | (A[x - 1] & ATTR_TERRAIN_MASK));
    A[x - 1] &= static_cast<uint8_t>(~(ATTR_DOUBLE_LEVEL | ATTR_DELTA_MASK));
    H[x] = static_cast<uint8_t>((H[x - 1] + H[(x + 1) & W]) >> 1);
}

void putColor(uint8_t* colors, int x, uint8_t c) {
    if (colors) colors[x & W] = c;
}

// The shade rule's tables of terrainRegenerate, made from the light tables and colour maps (below).
void prepareShadeByAttr();

}  // namespace

void prepareTerrainShading() {
    if (!SectionWaterLevel.empty()) WaterLevel = static_cast<uint8_t>(SectionWaterLevel[0]);
    static const double A[2] = {1, 5}, B[2] = {1, 1.25}, C[2] = {1, 0.5};
    for (int k = 0; k < 2; k++) {
        double a = 8 * A[k], b = 2.0 / 3.0 * B[k], c = C[k];
        for (int dh = -255; dh <= 255; dh++) {
            double v = (a * b - c * dh) * 255 / std::sqrt(((c * dh) * (c * dh) + a * a) * (b * b + 1));
            LightTable[k][dh + 255] = static_cast<uint8_t>(std::clamp(nearest(v), 0, 255));
        }
    }
    for (int t = 0; t < 8; t++) {
        int begin = BeginColors[t], end = EndColors[t], d = end - begin;
        uint8_t* map = TerrainColorMap[t];
        for (int i = 0; i < 256; i++) map[i] = static_cast<uint8_t>(begin);
        if (t) {
            for (int i = 0; i < 256; i++) map[256 + i] = static_cast<uint8_t>(begin + nearest(d * i / 255.0));
        } else {
            int n = (255 - WaterLevel) >> 1;
            for (int i = 0; i <= 255 - n; i++)
                map[256 + i] = static_cast<uint8_t>(begin + std::max(0, nearest(1.25 * i * d / (255 - n) - d / 4.0)));
            for (int i = 512 - n; i < 512; i++) map[i] = static_cast<uint8_t>(end);
        }
    }
    // The tables change only with these: made once here, not per regeneration.
    prepareShadeByAttr();
}

uint8_t terrainShade(int type, int height, int slope, int shadowed) {
    type &= 7;
    int l = LightTable[type == 0 ? 1 : 0][std::clamp(slope, -255, 255) + 255];
    int v = l - ((255 - height) >> 1);
    if (shadowed) v >>= 1;
    return TerrainColorMap[type][256 + v];
}

void buildColorRow(int y) {
    y &= MapRowMask;
    const uint8_t* H = heightsOf(y);
    uint8_t* C = colorsOf(y);
    if (!H || !C) return;
    const uint8_t* A = H + MAP_WIDTH;
    auto h = [H](int i) { return static_cast<int>(H[i & W]); };
    for (int x = 0; x < MAP_WIDTH; x += 2) {
        const int o = x + 1;
        if (A[x] & ATTR_DOUBLE_LEVEL) {
            // Both pixels of a two-level cell show the upper level.
            C[x] = C[o] = terrainShade(typeOf(A[o]), h(o), h(o + 2) - h(o), A[o] & ATTR_SHADOW);
        } else {
            C[x] = terrainShade(typeOf(A[x]), h(x), h(x + 1) - h(x - 1), A[x] & ATTR_SHADOW);
            C[o] = terrainShade(typeOf(A[o]), h(o), h(o + 1) - h(o - 1), A[o] & ATTR_SHADOW);
        }
    }
}

void pixSetShaded(int x, int y, int delta) {
    x &= W;
    y &= MapRowMask;
    uint8_t* row = heightsOf(y);
    if (!delta || !row) return;
    uint8_t* H = row;
    uint8_t* A = row + MAP_WIDTH;
    uint8_t* colors = colorsOf(y);
    auto h = [&](int i) { return static_cast<int>(H[i & W]); };

    int n = H[x] + delta;
    if (A[x] & ATTR_DOUBLE_LEVEL) {
        if (!(x & 1)) return;
        if (H[x - 1] + (gapCode(A, x) + 1) * 8 >= n) {
            collapseCell(H, A, x);
        } else {
            H[x] = clampHeight(n);
        }
    } else {
        H[x] = clampHeight(n);
    }

    if (!updateWaterType(row, x, y, false)) return;

    int type = typeOf(A[x]);
    if (!(A[x] & ATTR_DOUBLE_LEVEL)) {
        if (h(x + 1) - 1 - (x & 1) >= h(x)) A[x] |= ATTR_SHADOW;
        putColor(colors, x, terrainShade(type, h(x), h(x + 1) - h(x - 1), A[x] & ATTR_SHADOW));
        int l = (x - 1) & W;
        if (h(x) - 1 - ((x & 1) ? 0 : 1) >= h(x - 2)) A[l] |= ATTR_SHADOW;
        putColor(colors, l, terrainShade(type, h(l), h(x) - h(x - 2), A[l] & ATTR_SHADOW));
    } else {
        // Upper level of a two-level cell (odd x): the cell and the cell to its left.
        if (h(x) < h(x + 2) - 2) {
            A[x] |= ATTR_SHADOW;
            A[x - 1] |= ATTR_SHADOW;
        }
        uint8_t c = terrainShade(type, h(x), h(x + 2) - h(x), A[x] & ATTR_SHADOW);
        putColor(colors, x, c);
        putColor(colors, x - 1, c);
        int l1 = (x - 2) & W, l0 = (x - 3) & W;
        if (h(l1) < h(x) - 2) {
            A[l1] |= ATTR_SHADOW;
            A[l0] |= ATTR_SHADOW;
        }
        uint8_t cl = terrainShade(type, h(l1), h(x) - h(l1), A[l1] & ATTR_SHADOW);
        putColor(colors, l1, cl);
        putColor(colors, l0, cl);
    }
}

void pixDownSet(int x, int y, int delta) {
    xt_trace("pixDownSet\n");
    x &= W;
    y &= MapRowMask;
    uint8_t* row = heightsOf(y);
    if (!row) return;
    uint8_t* H = row;
    uint8_t* A = row + MAP_WIDTH;

    int n = H[x] + delta;
    if (A[x] & ATTR_DOUBLE_LEVEL) {
        if (x & 1) return;
        int f = H[x + 1] - 16 - n;
        if (f < 0 || (f & ~7) <= 8) {
            A[x] = static_cast<uint8_t>((A[x] & (ATTR_SHADOW | ATTR_RAISED_SHADOW)) | (A[x + 1] & ATTR_TERRAIN_MASK));
            A[x + 1] &= static_cast<uint8_t>(~(ATTR_DOUBLE_LEVEL | ATTR_DELTA_MASK));
            H[x] = H[x + 1];
        } else {
            int c = (std::min(f & ~7, 128) >> 3) - 1;
            A[x] = static_cast<uint8_t>((A[x] & ~ATTR_DELTA_MASK) | (c >> 2));
            A[x + 1] = static_cast<uint8_t>((A[x + 1] & ~ATTR_DELTA_MASK) | (c & 3));
            H[x] = clampHeight(n);
        }
    } else {
        H[x] = clampHeight(n);
    }
    updateWaterType(row, x, y, true);
}

namespace {

// Bit j of the result is pred(p[j]) for j < n (n <= 64): sixteen bytes at a time through `wide` (a byte compare
// whose lanes are all ones where pred holds). The last fewer than sixteen are taken from the sixteen bytes that end
// at p[n - 1] when those lie within the `back` bytes before p and the n from p on, else one at a time. Reads only
// p[-back .. n - 1].
template <class Wide, class Pred>
uint64_t bytesMask(const uint8_t* p, int n, Wide wide, Pred pred, int back = 0) {
    uint64_t m = 0;
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        const __m128i v = wide(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j)));
        m |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(v))) << j;
    }
    if (j < n && n + back >= 16) {
        const __m128i v = wide(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)));
        const uint32_t lanes = static_cast<uint32_t>(_mm_movemask_epi8(v)) >> (16 - (n - j));
        return m | static_cast<uint64_t>(lanes) << j;
    }
    for (; j < n; j++) m |= static_cast<uint64_t>(pred(p[j]) ? 1 : 0) << j;
    return m;
}

uint64_t typeZeroMask(const uint8_t* attrs, int n, int back) {
    const __m128i types = _mm_set1_epi8(ATTR_TERRAIN_MASK), zero = _mm_setzero_si128();
    return bytesMask(
        attrs, n, [&](__m128i v) { return _mm_cmpeq_epi8(_mm_and_si128(v, types), zero); },
        [](uint8_t a) { return (a & ATTR_TERRAIN_MASK) == 0; }, back);
}

uint64_t setMask(const uint8_t* flags, int n, int back) {
    const __m128i zero = _mm_setzero_si128();
    return ~bytesMask(
        flags, n, [&](__m128i v) { return _mm_cmpeq_epi8(v, zero); }, [](uint8_t f) { return f == 0; }, back);
}

// out[j] := bit j of `bits` (0 or 1) for j < n (n <= 64), sixteen at a time.
void storeBits(uint8_t* out, uint64_t bits, int n) {
    const __m128i select = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m128i one = _mm_set1_epi8(1);
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        __m128i v = _mm_cvtsi32_si128(static_cast<int>((bits >> j) & 0xFFFF));
        v = _mm_unpacklo_epi8(v, v);   // bytes 0 0 1 1
        v = _mm_unpacklo_epi16(v, v);  // bytes 0 0 0 0 1 1 1 1
        v = _mm_unpacklo_epi32(v, v);  // byte 0 eight times, then byte 1
        v = _mm_and_si128(_mm_cmpeq_epi8(_mm_and_si128(v, select), select), one);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), v);
    }
    for (; j < n; j++) out[j] = static_cast<uint8_t>((bits >> j) & 1);
}

// The water fill of a row's columns x0 .. x0 + count - 1 (within the row), 64 voxels at a time as bit masks (the
// scalar loop in terrainWaterFill is the rule). `row` is the row's heights (its attributes follow), `below` points
// at the attributes of the row below at column x0; flag index i is column x0 - 1 + i as in terrainWaterFill. A
// voxel below the level takes the flag when water is above, below or right of it, or left of it (the left flag as
// already updated), or it had the flag; a voxel at or above the level loses it. The left-to-right spread is a
// carry: with P the voxels below the level and G those flagged without their left neighbour, the flags are
// ((P + G + carry) ^ P) & P | G.
// Two-level cells: the scalar loop collapses the cell of an odd voxel whose gap has closed just before that voxel,
// and that reads only the cell's heights and gap bits and the next voxel's height, none of which the loop changes
// otherwise, so the collapses are made first; the even voxels of two-level cells (as they were before the
// collapses, as the loop sees them) keep their attributes. Returns false, having changed nothing, when an odd voxel
// is marked two-level and the even voxel before it in the stretch is not.
bool fillRowByMasks(uint8_t* row, int x0, const uint8_t* below, const uint8_t* prev, uint8_t* cur, uint8_t* next,
                    int count, int level, uint8_t dryBits) {
    uint8_t* const H = row + x0;
    uint8_t* const A = row + MAP_WIDTH + x0;
    const __m128i doubleBit = _mm_set1_epi8(ATTR_DOUBLE_LEVEL);
    // Lane j is column x0 + j: the lanes of the even columns.
    const uint64_t evenLanes = (x0 & 1) ? 0xAAAAAAAAAAAAAAAAull : 0x5555555555555555ull;
    // The two-level voxels of each block, then those whose even voxel keeps its attributes.
    uint64_t keepEven[MAP_WIDTH / 64];  // each block's entry set below, before it is read
    uint64_t before = ~uint64_t{0};     // the voxel left of the stretch is taken as two-level: the loop never writes it
    for (int b = 0; b < count; b += 64) {
        const uint64_t two = bytesMask(
            A + b, std::min(64, count - b),
            [&](__m128i v) { return _mm_cmpeq_epi8(_mm_and_si128(v, doubleBit), doubleBit); },
            [](uint8_t a) { return (a & ATTR_DOUBLE_LEVEL) != 0; }, b);
        // An odd voxel marked two-level beside an even one that is not: the loop writes the even voxel's type before
        // the collapse copies it, so the order matters there.
        if (two & ~evenLanes & ~(two << 1 | before >> 63)) return false;
        keepEven[b / 64] = two;
        before = two;
    }
    uint8_t* const RA = row + MAP_WIDTH;
    for (int b = 0; b < count; b += 64) {
        for (uint64_t m = keepEven[b / 64] & ~evenLanes; m; m &= m - 1) {
            const int x = x0 + b + __builtin_ctzll(m);
            if (row[x - 1] + (gapCode(RA, x) + 1) * 8 >= row[x]) collapseCell(row, RA, x);
        }
        keepEven[b / 64] &= evenLanes;
    }
    const __m128i bias = _mm_set1_epi8(static_cast<char>(level));
    uint64_t carry = cur[0] != 0;
    for (int b = 0; b < count; b += 64) {
        const int n = std::min(64, count - b);
        const uint64_t valid = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
        // Each stretch may read back to the row's first column (and to flag 0).
        const uint64_t high = bytesMask(
            H + b, n, [&](__m128i v) { return _mm_cmpeq_epi8(_mm_max_epu8(v, bias), v); },
            [level](uint8_t h) { return h >= level; }, b);
        const uint64_t wetBelow = typeZeroMask(below + b, n, b);
        const uint64_t water = typeZeroMask(A + b, n, b);
        const uint64_t up = setMask(prev + 1 + b, n, b + 1) & valid;
        const uint64_t self = setMask(cur + 1 + b, n, b + 1) & valid;
        const uint64_t right = setMask(cur + 2 + b, n, b + 2) & valid;
        const uint64_t P = ~high & valid;
        const uint64_t beside = up | wetBelow | right;
        const uint64_t G = P & (beside | self);
        const uint64_t flags = ((((P + G + carry) ^ P) & P) | G) & valid;
        const uint64_t flood = P & (beside | (flags << 1) | carry) & ~water & ~keepEven[b / 64];
        const uint64_t dry = high & self & ~keepEven[b / 64];
        for (uint64_t m = flood; m; m &= m - 1) A[b + __builtin_ctzll(m)] &= 0xC7;
        for (uint64_t m = dry; m; m &= m - 1) {
            uint8_t& a = A[b + __builtin_ctzll(m)];
            a = static_cast<uint8_t>((a & 0xC7) + dryBits);
        }
        storeBits(cur + 1 + b, flags, n);
        storeBits(next + 1 + b, wetBelow, n);
        carry = (flags >> (n - 1)) & 1;
    }
    return true;
}

}  // namespace

void terrainWaterFill(int x0, int y0, int x1, int y1, int typeBits) {
    const int rows = (y1 - y0) & MapRowMask;
    if (!rows) return;
    x0 &= W;
    const int count = ((x1 - x0) & W) + 1;  // columns x0..x1, wrapping
    y0 &= MapRowMask;
    // Flag index i is column x0 - 1 + i.
    uint8_t* prev = WaterFlagRows[0];
    uint8_t* cur = WaterFlagRows[1];
    uint8_t* next = WaterFlagRows[2];
    auto isWater = [](const uint8_t* row, int x) -> uint8_t { return typeOf(row[MAP_WIDTH + (x & W)]) == 0; };
    auto fill = [&](uint8_t* flags, const uint8_t* row) {
        for (int i = 0; i < count + 2; i++) flags[i] = row ? isWater(row, x0 - 1 + i) : 0;
    };
    const uint8_t* above = heightsOf((y0 - 1) & MapRowMask);
    fill(prev, above);
    fill(cur, heightsOf(y0));

    // The water level in a local: the attribute stores below could otherwise be taken to change it.
    const int level = WaterLevel;
    const uint8_t dryBits = static_cast<uint8_t>(typeBits);
    for (int r = 0; r < rows; r++) {
        const int y = (y0 + r) & MapRowMask;
        uint8_t* row = heightsOf(y);
        if (!row) break;
        uint8_t* H = row;
        uint8_t* A = row + MAP_WIDTH;
        const uint8_t* below = heightsOf((y + 1) & MapRowMask);
        if (!below) below = row;
        next[0] = isWater(below, x0 - 1);
        next[count + 1] = isWater(below, x0 + count);
        // A stretch that does not cross the map's edge: by masks (unless a two-level mark stands alone on an odd voxel).
        const bool done = x0 + count <= MAP_WIDTH &&
                          fillRowByMasks(row, x0, below + MAP_WIDTH + x0, prev, cur, next, count, level, dryBits);
        for (int i = 1; !done && i <= count; i++) {
            const int x = (x0 - 1 + i) & W;
            if ((x & 1) && (A[x] & ATTR_DOUBLE_LEVEL) && H[x - 1] + (gapCode(A, x) + 1) * 8 >= H[x])
                collapseCell(H, A, x);
            next[i] = isWater(below, x);
            const bool evenOfPair = !(x & 1) && (A[x] & ATTR_DOUBLE_LEVEL);
            if (H[x] >= level) {
                if (cur[i]) {
                    if (!evenOfPair) A[x] = static_cast<uint8_t>((A[x] & 0xC7) + typeBits);
                    cur[i] = 0;
                }
            } else if (prev[i] || next[i] || cur[i - 1] || cur[i + 1]) {
                if (!evenOfPair) A[x] &= 0xC7;
                cur[i] = 1;
            }
        }
        uint8_t* old = prev;
        prev = cur;
        cur = next;
        next = old;
    }
}

namespace {

// Cells the trailing pass may run past the rectangle.
constexpr int TRAILING_CELLS = 86;

// Ray levels are positions in ShadowBuffer; a cell's levels count from its base position, which moves 3 up per
// cell leftwards, as fast as the shadow line falls. The shadow that the passes drag along is one run of levels
// from LINE_START up to the line, so it is kept as the line alone: with t the line relative to the cell's base,
// level p of the cell is in that run when p < t. ShadowBuffer holds only what lies off the run: the marks that
// the upper levels of two-level cells leave (they may float above the line): ATTR_SHADOW at each marked level.
// A voxel takes ATTR_SHADOW at a marked level and ATTR_RAISED_SHADOW at a level 32 below a marked one, so the
// marks are plain stores (a mark never reads the buffer, and the overlapping marks of neighbouring cells do not
// wait for each other). It is all clear between rows: each row clears the part it marked.
constexpr int LINE_START = 510;
constexpr int ISLAND_BELOW = 16;  // an upper level marks itself and the 16 levels below it
constexpr int RAISED = 32;        // the raised-shadow bit tests the level this far above the voxel's

// Lowest and highest position the row has marked (lowest above highest: none).
int MarkedLo = SHADOW_BUFFER_SIZE, MarkedHi = -1;

void markIsland(int p) {
    std::memset(ShadowBuffer + p - ISLAND_BELOW, ATTR_SHADOW, ISLAND_BELOW + 1);
    MarkedLo = std::min(MarkedLo, p - ISLAND_BELOW);
    MarkedHi = std::max(MarkedHi, p);
}

void clearIslands() {
    if (MarkedHi < MarkedLo) return;
    std::memset(ShadowBuffer + MarkedLo, 0, MarkedHi - MarkedLo + 1);
    MarkedLo = SHADOW_BUFFER_SIZE;
    MarkedHi = -1;
}

// Shadow bits of the voxels of the row, as the line pass finds them; the colour pass puts them in.
uint8_t VoxelBits[MAP_WIDTH];
// The odd voxels of the two-level cells the line pass met in the row (a cell met twice is listed twice).
constexpr int MAX_CELLS = MAP_WIDTH / 2 + TRAILING_CELLS;
int DoubleCells[MAX_CELLS];
int DoubleCount = 0;
// The shade rule as two tables read at (attr & SHADE_BITS) << 6, i.e. 512 entries by terrain type and again
// for shadowed voxels: the light by slope + 255, and the colour by light value + 256 (halved in shadow).
constexpr int SHADE_BITS = ATTR_SHADOW | ATTR_TERRAIN_MASK;
constexpr int SHADE_TABLE_SIZE = (SHADE_BITS << 6) + 512;
uint8_t LightByAttr[SHADE_TABLE_SIZE];
uint8_t ColourByAttr[SHADE_TABLE_SIZE];

void prepareShadeByAttr() {
    for (int shadow = 0; shadow < 2; shadow++)
        for (int type = 0; type < 8; type++) {
            const int at = ((shadow ? ATTR_SHADOW : 0) | type << 3) << 6;
            std::memcpy(LightByAttr + at, LightTable[type == 0], 511);
            for (int v = -256; v < 256; v++) ColourByAttr[at + 256 + v] = TerrainColorMap[type][256 + (v >> shadow)];
        }
}

// The line t after a cell is never below 0 (the cell's levels stop it) nor above 255 (where the source pass
// starts it), and a voxel is tested against it at most 3 lower, at a position p of -2..255: p - t lies within
// -SIGN_RANGE..SIGN_RANGE - 1. LineBits[SIGN_RANGE + p - t] holds the bits of a voxel tested at p from the run
// alone: ATTR_SHADOW when p < t, ATTR_RAISED_SHADOW when p + RAISED < t.
constexpr int SIGN_RANGE = 512;
struct LineBitsTable {
    uint8_t at[2 * SIGN_RANGE];
    constexpr LineBitsTable() : at() {
        for (int d = -SIGN_RANGE; d < SIGN_RANGE; d++)
            at[SIGN_RANGE + d] =
                static_cast<uint8_t>((d < 0 ? ATTR_SHADOW : 0) | (d + RAISED < 0 ? ATTR_RAISED_SHADOW : 0));
    }
};
constexpr LineBitsTable LineBits;

// The shadow and raised-shadow bits of a voxel tested at position p of its cell, with the line at t.
// (Positions, levels and lines are kept in address-sized integers, so nothing is widened per voxel.)
static_assert(ATTR_SHADOW >> 5 == ATTR_RAISED_SHADOW);
uint8_t shadowBits(const uint8_t* island, ptrdiff_t p, ptrdiff_t t) {
    return static_cast<uint8_t>(island[p] | island[p + RAISED] >> 5 | LineBits.at[SIGN_RANGE + p - t]);
}

// What the line pass leaves after a cell: the line relative to the cell's base, and whether every voxel of the
// cell stands above the line and the cell is lit.
struct LineStep {
    ptrdiff_t t;
    bool done;
};

// A two-level cell in the line pass (see lineCell): the upper level's bits serve both voxels; its lower level
// raises the line and its upper level leaves marks.
[[gnu::noinline]] LineStep lineDoubleCell(const uint8_t* H, const uint8_t* A, size_t x, ptrdiff_t base,
                                          ptrdiff_t tLine, ptrdiff_t water) {
    const uint8_t* island = ShadowBuffer + base;
    const uint8_t ax = A[x];
    const ptrdiff_t hx = H[x], he = H[x - 1];
    const ptrdiff_t t = tLine - 3;
    const uint8_t bits = shadowBits(island, (ax & ATTR_TERRAIN_MASK) ? hx : water, t);
    VoxelBits[x] = VoxelBits[x - 1] = bits;
    DoubleCells[DoubleCount++] = static_cast<int>(x);
    markIsland(static_cast<int>(base + hx));
    return {std::max<ptrdiff_t>(t, he), t < he && !(bits & ATTR_SHADOW)};
}

// The line pass of one cell: odd voxel x, even voxel x - 1, base position of the cell, shadow line t relative to
// the base. Sets the cell's VoxelBits and lists a two-level cell.
inline LineStep lineCell(const uint8_t* H, const uint8_t* A, size_t x, ptrdiff_t base, ptrdiff_t t, ptrdiff_t water) {
    const uint8_t ax = A[x];
    if (ax & ATTR_DOUBLE_LEVEL) [[unlikely]]
        return lineDoubleCell(H, A, x, base, t, water);
    const uint8_t* island = ShadowBuffer + base;
    const uint8_t ae = A[x - 1];
    const ptrdiff_t hx = H[x], he = H[x - 1];
    // The odd voxel is tested 2 positions below its level, against the line 3 lower.
    VoxelBits[x] = shadowBits(island, ((ax & ATTR_TERRAIN_MASK) ? hx : water) - 2, t - 3);
    const bool aboveOdd = t <= hx;
    t = std::max<ptrdiff_t>(t - 1, hx) - 2;
    VoxelBits[x - 1] = shadowBits(island, (ae & ATTR_TERRAIN_MASK) ? he : water, t);
    return {std::max<ptrdiff_t>(t, he), aboveOdd && t < he};
}

// The line pass of n (1..8) one-level cells at once, where the row's marks all lie below the levels the cells test
// (so only the line gives bits): the cells whose even voxels are lo + 14, lo + 12, .. lo + 16 - 2n, taken from
// lo + 15 leftwards, the first at base position `base`, with the line at t. Sets t to the line after them; false,
// having changed nothing, when a mark may reach them. Reads the sixteen voxels from lo on, writes the bits of the
// n cells' voxels only. A cell raises the line to max(t - 3, hx - 2, he), so with the line counted from the first
// cell's base (3 more per cell) the line at each cell is the running maximum of the cells before it. Each cell is
// a 16-bit lane, its even voxel in the low byte; lane 7 is the first cell.
bool lineBlock(const uint8_t* H, const uint8_t* A, size_t lo, int n, ptrdiff_t base, ptrdiff_t& t, ptrdiff_t water) {
    const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(H + lo));
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(A + lo));
    const __m128i lowByte = _mm_set1_epi16(0xFF), zero = _mm_setzero_si128();
    const __m128i he = _mm_and_si128(h, lowByte), hx = _mm_srli_epi16(h, 8);
    // The level each voxel is tested at: its height, or the water level for water.
    const __m128i wet = _mm_cmpeq_epi8(_mm_and_si128(a, _mm_set1_epi8(ATTR_TERRAIN_MASK)), zero);
    const __m128i level = _mm_or_si128(_mm_andnot_si128(wet, h), _mm_and_si128(wet, _mm_set1_epi8(static_cast<char>(water))));
    const __m128i pe = _mm_and_si128(level, lowByte), po = _mm_sub_epi16(_mm_srli_epi16(level, 8), _mm_set1_epi16(2));
    if (MarkedHi >= MarkedLo) {
        // The lowest position read is the first cell's base plus the lowest level tested.
        __m128i low = _mm_min_epi16(pe, po);
        low = _mm_min_epi16(low, _mm_shuffle_epi32(low, _MM_SHUFFLE(1, 0, 3, 2)));
        low = _mm_min_epi16(low, _mm_shuffle_epi32(low, _MM_SHUFFLE(2, 3, 0, 1)));
        low = _mm_min_epi16(low, _mm_shufflelo_epi16(low, _MM_SHUFFLE(2, 3, 0, 1)));
        if (MarkedHi >= base + static_cast<int16_t>(_mm_cvtsi128_si32(low))) return false;
    }
    // The line after each cell, from the first cell's base: max(hx - 2, he) + 3 (j + 1) for cell j = 7 - lane,
    // then the running maximum from lane 7 down, starting from t.
    const __m128i line = _mm_set1_epi16(static_cast<int16_t>(t));
    const __m128i after = _mm_add_epi16(_mm_max_epi16(_mm_sub_epi16(hx, _mm_set1_epi16(2)), he),
                                        _mm_setr_epi16(24, 21, 18, 15, 12, 9, 6, 3));
    __m128i run = _mm_max_epi16(after, _mm_srli_si128(after, 2));
    run = _mm_max_epi16(run, _mm_srli_si128(run, 4));
    run = _mm_max_epi16(_mm_max_epi16(run, _mm_srli_si128(run, 8)), line);
    // The line at each cell, from its own base.
    const __m128i at = _mm_sub_epi16(_mm_insert_epi16(_mm_srli_si128(run, 2), static_cast<int>(t), 7),
                                     _mm_setr_epi16(21, 18, 15, 12, 9, 6, 3, 0));
    // The odd voxel against the line 3 lower; the even voxel against max(line - 1, hx) - 2.
    const __m128i lineOdd = _mm_sub_epi16(at, _mm_set1_epi16(3));
    const __m128i lineEven = _mm_sub_epi16(_mm_max_epi16(_mm_sub_epi16(at, _mm_set1_epi16(1)), hx), _mm_set1_epi16(2));
    const __m128i raised = _mm_set1_epi16(RAISED);
    auto both = [&](__m128i odd, __m128i even) {
        return _mm_or_si128(_mm_andnot_si128(lowByte, odd), _mm_and_si128(lowByte, even));
    };
    const __m128i shadow = both(_mm_cmpgt_epi16(lineOdd, po), _mm_cmpgt_epi16(lineEven, pe));
    const __m128i raisedShadow = both(_mm_cmpgt_epi16(_mm_sub_epi16(lineOdd, raised), po),
                                      _mm_cmpgt_epi16(_mm_sub_epi16(lineEven, raised), pe));
    const __m128i bits = _mm_or_si128(_mm_and_si128(shadow, _mm_set1_epi8(static_cast<char>(ATTR_SHADOW))),
                                      _mm_and_si128(raisedShadow, _mm_set1_epi8(ATTR_RAISED_SHADOW)));
    if (n == 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(VoxelBits + lo), bits);
        t = static_cast<int16_t>(_mm_cvtsi128_si32(run)) - 24;
        return true;
    }
    alignas(16) uint8_t cellBits[16];
    alignas(16) int16_t lines[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(cellBits), bits);
    _mm_store_si128(reinterpret_cast<__m128i*>(lines), run);
    std::memcpy(VoxelBits + lo + 16 - 2 * n, cellBits + 16 - 2 * n, 2 * n);
    t = lines[8 - n] - 3 * n;
    return true;
}

// The line pass over cells 0..cells-1 from odd voxel xr leftwards, with the line at t; returns the line after.
// Up to eight cells at a time where the sixteen voxels ending at the first lie within the row, none of their cells
// is two-level and the row's marks lie below them.
[[gnu::noinline]] int mainPass(const uint8_t* H, const uint8_t* A, int xr, int cells, ptrdiff_t t, ptrdiff_t water) {
    constexpr int BLOCK = 8;
    const __m128i oddDouble = _mm_set1_epi16(static_cast<int16_t>(ATTR_DOUBLE_LEVEL << 8));
    for (ptrdiff_t c = 0; c < cells;) {
        const size_t x = (xr - 2 * c) & W;
        if (x >= 2 * BLOCK - 1) {
            const size_t lo = x + 1 - 2 * BLOCK;
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(A + lo));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(a, oddDouble), _mm_setzero_si128())) == 0xFFFF) {
                const int n = static_cast<int>(std::min<ptrdiff_t>(BLOCK, cells - c));
                if (lineBlock(H, A, lo, n, 513 + 3 * c, t, water)) {
                    c += n;
                    continue;
                }
            }
        }
        t = lineCell(H, A, x, 513 + 3 * c, t, water).t;
        c++;
    }
    return static_cast<int>(t);
}

// The trailing pass from cell c on, as far as the changed shadows fall (a cell that was lit and is lit and
// stands above the line ends it), at most TRAILING_CELLS cells; returns the cell after the last one done.
[[gnu::noinline]] int trailingPass(const uint8_t* H, const uint8_t* A, int xr, ptrdiff_t c, ptrdiff_t t,
                                   ptrdiff_t water) {
    for (const ptrdiff_t end = c + TRAILING_CELLS; c < end;) {
        const size_t x = (xr - 2 * c) & W;
        const uint8_t* was = c < MAP_WIDTH / 2 ? A : VoxelBits;
        const bool wasLit = !((was[x] | was[x - 1]) & ATTR_SHADOW);
        const LineStep step = lineCell(H, A, x, 513 + 3 * c, t, water);
        t = step.t;
        c++;
        if (step.done && wasLit) break;
    }
    return static_cast<int>(c);
}

// The source pass of a row: the top of the run in shadow that the voxels right of odd voxel xr cast, cell k
// (even voxel xr + 1 + 2k) reaching 255 - 3k above its even voxel and 253 - 3k above its odd one; the upper
// level of a two-level cell marks its island instead. It stops at the first cell k after which the top stands
// 255 above the next cell's base (top >= 507 - 3k). No cell after that can raise the top (its values are at
// most 510 - 3k'), so a block of cells without two-level cells can be taken whole: the top after it is the same,
// and it has stopped inside the block exactly when it stands high enough after the block's last cell.
constexpr int SOURCE_BLOCK = 16;
// A block of the source pass from even voxel h[0] (16 cells, 32 voxels, all inside the row): false when one of
// its cells is two-level; else `best` is the highest max(h[2j] + 2, h[2j + 1]) - 3j over its cells j. Eight
// cells to a register, each in a 16-bit lane (its even voxel in the low byte).
bool sourceBlock(const uint8_t* h, const uint8_t* a, int& best) {
    auto load = [](const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i evenDouble = _mm_set1_epi16(ATTR_DOUBLE_LEVEL), zero = _mm_setzero_si128();
    const __m128i twoLevel = _mm_and_si128(_mm_or_si128(load(a), load(a + 16)), evenDouble);
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(twoLevel, zero)) != 0xFFFF) return false;
    const __m128i lowBytes = _mm_set1_epi16(0xFF), two = _mm_set1_epi16(2);
    auto cells = [&](__m128i v, __m128i ramp) {
        return _mm_sub_epi16(_mm_max_epi16(_mm_add_epi16(_mm_and_si128(v, lowBytes), two), _mm_srli_epi16(v, 8)),
                             ramp);
    };
    __m128i m = _mm_max_epi16(cells(load(h), _mm_setr_epi16(0, 3, 6, 9, 12, 15, 18, 21)),
                              cells(load(h + 16), _mm_setr_epi16(24, 27, 30, 33, 36, 39, 42, 45)));
    m = _mm_max_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm_max_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    m = _mm_max_epi16(m, _mm_shufflelo_epi16(m, _MM_SHUFFLE(2, 3, 0, 1)));
    best = static_cast<int16_t>(_mm_cvtsi128_si32(m));
    return true;
}

int sourcePass(const uint8_t* H, const uint8_t* A, int xr) {
    int top = LINE_START - 255;
    for (int k = 0;;) {
        const int xe0 = (xr + 1 + 2 * k) & W;
        int best;
        if (xe0 + 2 * SOURCE_BLOCK <= MAP_WIDTH && sourceBlock(H + xe0, A + xe0, best)) {
            top = std::max(top, 253 - 3 * k + best);
            k += SOURCE_BLOCK;
            if (top >= 507 - 3 * (k - 1)) return top;
            continue;
        }
        for (const int end = k + SOURCE_BLOCK; k < end; k++) {
            const int xe = (xr + 1 + 2 * k) & W;
            const int xo = (xe + 1) & W;
            top = std::max(top, (255 - 3 * k) + H[xe]);
            if (A[xe] & ATTR_DOUBLE_LEVEL)
                markIsland((253 - 3 * k) + H[xo] + 255);
            else
                top = std::max(top, (253 - 3 * k) + H[xo]);
            if (top - (255 - 3 * (k + 1)) >= 255) return top;
        }
    }
}

// Scratch of the colour pass: the heights of the span with one more on each side, and per voxel its index in
// LightByAttr and its colour base in ColourByAttr (the index the light value is added to).
uint8_t SpanHeights[MAP_WIDTH + 2];
uint16_t LightAt[MAP_WIDTH];
uint16_t ColourAt[MAP_WIDTH];

// The colour pass over n voxels from lo on (wrapping, n <= MAP_WIDTH): the shadow bits into the attributes, and
// the colours (terrainShade, through tables read at the attribute's type bits). The table indices are formed a
// stretch of the row at a time, then the colours read through them.
void colourSpan(const uint8_t* H, uint8_t* A, uint8_t* colors, int lo, int n) {
    if (n <= 0) return;
    lo &= W;
    // The heights from lo - 1 to lo + n: the row itself where they do not wrap, else a copy put in order.
    const uint8_t* span = H + lo - 1;
    if (lo == 0 || lo + n + 1 > MAP_WIDTH) {
        for (int k = 0, from = (lo - 1) & W; k < n + 2;) {
            const int len = std::min(n + 2 - k, MAP_WIDTH - from);
            std::memcpy(SpanHeights + k, H + from, len);
            k += len;
            from = 0;
        }
        span = SpanHeights;
    }
    constexpr uint8_t keep = static_cast<uint8_t>(~(ATTR_SHADOW | ATTR_RAISED_SHADOW));
    for (int k0 = 0, v0 = lo; k0 < n; v0 = 0) {
        const int len = std::min(n - k0, MAP_WIDTH - v0);
        uint8_t* __restrict a = A + v0;
        const uint8_t* __restrict bits = VoxelBits + v0;
        const uint8_t* __restrict h = span + k0;
        uint16_t* __restrict light = LightAt + k0;
        uint16_t* __restrict colour = ColourAt + k0;
        for (int i = 0; i < len; i++) {
            const uint8_t av = static_cast<uint8_t>((a[i] & keep) | bits[i]);
            a[i] = av;
            const int at = (av & SHADE_BITS) << 6;
            light[i] = static_cast<uint16_t>(at + 255 + h[i + 2] - h[i]);
            colour[i] = static_cast<uint16_t>(at + 256 - ((255 - h[i + 1]) >> 1));
        }
        uint8_t* __restrict c = colors + v0;
        for (int i = 0; i < len; i++) c[i] = ColourByAttr[colour[i] + LightByAttr[light[i]]];
        k0 += len;
    }
}

// Both voxels of a two-level cell show its upper level.
void colourDoubleCell(const uint8_t* H, const uint8_t* A, uint8_t* colors, int x) {
    const int hx = H[x];
    colors[x] = colors[x - 1] = terrainShade(typeOf(A[x]), hx, H[(x + 2) & W] - hx, A[x] & ATTR_SHADOW);
}

}  // namespace

void terrainRegenerate(int x0, int y0, int x1, int y1, int markChanged) {
    int xr = (x1 & W) | 1;
    int xl = x0 & (W - 1);
    int w = (xr - xl) & W;
    int first = y0 & MapRowMask;
    int rows = (y1 - y0) & MapRowMask;
    if (rows == 0) rows = MapRows;
    const int cells = (w + 1) / 2;
    const int water = WaterLevel;
    static uint8_t noColors[MAP_WIDTH];  // written instead of a colour row that is not loaded

    for (int i = 0; i < rows; i++) {
        int y = (first + i) & MapRowMask;
        uint8_t* row = heightsOf(y);
        if (!row) break;
        if (markChanged && vMap && y < static_cast<int>(vMap->rowChanged.size())) vMap->rowChanged[y] = 1;
        uint8_t* colors = colorsOf(y);
        if (!colors) colors = noColors;
        const uint8_t* H = row;
        const uint8_t* A = row + MAP_WIDTH;

        // Source pass: the voxels right of the rectangle cast their shadows into it. The run in shadow is
        // LINE_START .. top + 254.
        int t = sourcePass(H, A, xr) - 255;

        // Main pass, right to left over the rectangle, then the trailing pass as far as the changed shadows
        // fall; then the colour pass over the voxels they reached. A pass wider than the map comes round to cells
        // it has already done, and sees their new bits.
        DoubleCount = 0;
        t = mainPass(H, A, xr, cells, t, water);
        const int c = trailingPass(H, A, xr, cells, t, water);
        clearIslands();
        colourSpan(H, row + MAP_WIDTH, colors, (xr - 2 * c + 1) & W, std::min(2 * c, MAP_WIDTH));
        for (int k = 0; k < DoubleCount; k++) colourDoubleCell(H, A, colors, DoubleCells[k]);
    }
}

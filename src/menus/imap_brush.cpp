// The menus' terrain brush: ring tables, the stroke's mode by the town's state, and the rings' changes.
#include "menus/imap_brush.h"

#include <cmath>
#include <cstdlib>

#include "lib/dozuve/xgraph.h"
#include "menus/imap.h"
#include "menus/iscreen_interface_calls.h"
#include "menus/iscreen_cur_world_flags.h"
#include "universe/ekt_quant.h"
#include "universe/world_table.h"

std::vector<BrushOffset> brushRings[BRUSH_RINGS];
uint8_t brushTerrainTable[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
int brushTerrain = -1;
int brushCounter = 0;
int brushRadius = 0;

namespace {

constexpr int brushColumns = 800;  // only the map's first 800 columns are brushed

// A ready map may still have unloaded lines, so the callers also test the row pointer for null.
bool mapReady() { return imapMap && !imapMap->heightLines.empty() && imapMap->H > 0; }

// A pixel's height as the neighbours see it: the upper level at the even pixel of a two-level pair.
int heightAt(int x, int line) {
    // Both coordinates wrap, so neighbours beyond an edge come from the opposite side. An unloaded
    // line reads as height 0.
    const uint8_t* row = imapMap->heights(line);
    if (!row) return 0;
    x &= imapXMask;
    if (!(x & 1) && (row[imapWidth + x] & imapDoubleLevel)) return row[x + 1];
    return row[x];
}

int terrainOf(uint8_t attr) { return (attr & imapTerrainBits) >> 2; }

// Gap, two-level and shadow bits survive; type 10 is stored as 0x28.
uint8_t withTerrain(uint8_t attr, int type) {
    return static_cast<uint8_t>((attr & ~imapTerrainBits) | ((type & 15) << 2));
}

int clampHeight(int h) { return h < 0 ? 0 : (h > 255 ? 255 : h); }

// The even selection of k of the ring's n pixels from `start`: calls put(offset) for each chosen one.
template <class Put>
void evenSelection(const std::vector<BrushOffset>& ring, int k, int start, Put put) {
    // Spreads k picks over the ring by carrying a remainder, for k in 0..n. With n 8 and k 3, acc
    // runs 6, 9, 4, 7, 10, 5, 8, 3 and the picks fall at j 1, 4 and 6.
    const int n = static_cast<int>(ring.size());
    int acc = k;  // in units of 1/n
    for (int j = 0; j < n; ++j) {
        acc += k;
        if (acc >= n) {
            acc -= n;
            put(ring[static_cast<size_t>((start + j) % n)]);
        }
    }
}

// Falls linearly from 1 at the centre to 1 / (r + 1) at ring r, so it stays above 0 inside the
// brush. Ring 23 of radius 45 gets 0.5.
double strength(int i, int r) { return 1.0 - static_cast<double>(i) / (r + 1); }

// Only these four entries are written; the others keep their values.
void setBrushable(int t0, int t7, int t10) {
    brushTerrainTable[0] = static_cast<uint8_t>(t0);
    brushTerrainTable[5] = 1;
    brushTerrainTable[7] = static_cast<uint8_t>(t7);
    brushTerrainTable[10] = static_cast<uint8_t>(t10);
}

}  // namespace

void terrain_brush_init() {
    for (auto& ring : brushRings) ring.clear();
    for (int dy = -48; dy <= 48; ++dy)
        for (int dx = -48; dx <= 48; ++dx) {
            // Truncation puts offset (3, 3), at distance 4.24, into ring 4. Ring 0 holds only the
            // centre, and no ring is empty, since (d, 0) always belongs to ring d; the strokes
            // divide by the ring size.
            const int d = static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
            if (d < BRUSH_RINGS)
                brushRings[d].push_back({static_cast<int8_t>(dx), static_cast<int8_t>(dy)});
        }
}

void brush_put(int x, int line, int delta) {
    // Unlike heightAt, writing does not wrap: a pixel beyond the map's lines or the brushed
    // columns is dropped.
    if (!mapReady() || x < 0 || x >= brushColumns || line < 0 || line >= imapMap->H) return;
    uint8_t* row = imapMap->heightLines[static_cast<size_t>(line)];
    if (!row) return;
    uint8_t* attr = row + imapWidth;
    if (!(attr[x] & imapDoubleLevel)) {
        if (!brushTerrainTable[terrainOf(attr[x])]) return;
        row[x] = static_cast<uint8_t>(clampHeight(row[x] + delta));
        if (brushTerrain != -1) attr[x] = withTerrain(attr[x], brushTerrain);
        return;
    }
    // The odd pixel of a pair carries the upper level, and its type decides. The even pixel holds
    // the lower level and is left alone here.
    if (!(x & 1) || !brushTerrainTable[terrainOf(attr[x])]) return;
    const int lower = row[x - 1];
    // The even pixel gives the high two bits of the gap code. Bits 1 and 2 make code 6, so over a
    // lower level of 40 the upper one must stay above 40 + 7 * 8 = 96; at 96 the pair merges.
    const int gap = ((attr[x - 1] & imapGapBits) << 2) | (attr[x] & imapGapBits);
    const int n = row[x] + delta;
    if (n > lower + (gap + 1) * 8) {
        row[x] = static_cast<uint8_t>(clampHeight(n));
        if (brushTerrain != -1) attr[x] = withTerrain(attr[x], brushTerrain);
        return;
    }
    // Clears the two-level and gap bits in both halves, keeping terrain and shadow. Without a
    // brush terrain, the odd pixel then takes the type of the lower level.
    const uint8_t single = static_cast<uint8_t>(~(imapDoubleLevel | imapGapBits));
    attr[x - 1] &= single;
    attr[x] &= single;
    if (brushTerrain == -1) {
        attr[x] = withTerrain(attr[x], terrainOf(attr[x - 1]));
    } else {
        attr[x - 1] = withTerrain(attr[x - 1], brushTerrain);
        attr[x] = withTerrain(attr[x], brushTerrain);
    }
    // The freed pixel takes the mean of its two neighbours instead of n: 40 and 60 give 50.
    row[x] = static_cast<uint8_t>((lower + row[(x + 1) & imapXMask]) / 2);
}

// A non-zero c raises or lowers, else a non-zero d levels towards the centre's height, else the
// stroke smooths. In smoothing, p selects the averaging instead of the pixel pattern.
void terrain_brush(int x, int y, int r, int c, int p, int d) {
    // A centre off the brushed columns changes nothing, not even the columns its rings would reach.
    if (x < 0 || x >= brushColumns) return;
    if (r < 0) r = 0;
    if (r > BRUSH_RINGS - 1) r = BRUSH_RINGS - 1;
    // A zero delta must not reach brush_put, which would still assign the terrain and might merge
    // a pair.
    auto put = [](int px, int py, int delta) {
        if (delta) brush_put(px, py, delta);
    };
    if (mapReady() && !brushRings[0].empty()) {
        if (c != 0) {
            put(x, y, c);
            for (int i = 1; i <= r; ++i) {
                const auto& ring = brushRings[i];
                const int n = static_cast<int>(ring.size());
                const double s = strength(i, r);
                // The amount fades outwards but never reaches 0: with c 4 and r 45, ring 23 gets
                // 2, and ring 40 truncates to 0 and is given 1.
                int t = static_cast<int>(c * s);
                if (!t) t = c > 0 ? 1 : -1;
                const int k = static_cast<int>(s * n);
                if (p == 1) {
                    const int limit = static_cast<int>(s * 1000000);
                    for (const BrushOffset& o : ring)
                        if (std::rand() % 1000000 < limit) put(x + o.dx, y + o.dy, t);
                } else if (p == 2) {
                    // Takes k consecutive entries in the ring's stored order, by dy and then dx.
                    // Adding n leaves this ring's own start unchanged but shifts those of the
                    // other sizes.
                    const int start = brushCounter % n;
                    for (int j = 0; j < k; ++j) {
                        const BrushOffset& o = ring[static_cast<size_t>((start + j) % n)];
                        put(x + o.dx, y + o.dy, t);
                    }
                    brushCounter += n;
                } else {
                    evenSelection(ring, k, brushCounter % n,
                                  [&](const BrushOffset& o) { put(x + o.dx, y + o.dy, t); });
                }
            }
        } else if (d != 0) {
            // The centre's height is read once and the centre itself never moves. With o 100 and d
            // 5, a height of 97 becomes 98 while 105 is too far off and stays; d 1 changes
            // nothing.
            const int o = heightAt(x, y);
            auto level = [&](int px, int py) {
                const int h = heightAt(px, py);
                if (h != o && std::abs(h - o) < d) put(px, py, h < o ? 1 : -1);
            };
            level(x, y);
            for (int i = 1; i <= r; ++i) {
                const auto& ring = brushRings[i];
                const int n = static_cast<int>(ring.size());
                const int k = static_cast<int>(strength(i, r) * n);
                evenSelection(ring, k, brushCounter % n, [&](const BrushOffset& off) { level(x + off.dx, y + off.dy); });
            }
        } else {
            auto diagonal = [](int px, int py) {
                return (heightAt(px - 1, py - 1) + heightAt(px + 1, py - 1) + heightAt(px - 1, py + 1) +
                        heightAt(px + 1, py + 1)) >> 2;
            };
            auto block = [](int px, int py, int step) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) sum += heightAt(px + dx * step, py + dy);
                return sum;
            };
            // The delta u - h brings a single-level pixel to the average itself. Heights are read
            // live, so pixels already smoothed in this stroke influence later ones.
            auto smooth = [&](int px, int py, int step) {
                const int h = heightAt(px, py);
                const int u = p == 1 || p == 2 ? diagonal(px, py) : (block(px, py, step) - h) >> 3;
                put(px, py, u - h);
            };
            smooth(x, y, 1);
            for (int i = 1; i <= r; ++i) {
                const auto& ring = brushRings[i];
                const int n = static_cast<int>(ring.size());
                const int k = static_cast<int>(strength(i, r) * n);
                const int start = std::rand() % n;
                // Step 2 takes the side columns at px - 2 and px + 2, which have the same parity
                // as px; the diagonal average ignores the step.
                evenSelection(ring, k, start, [&](const BrushOffset& o) { smooth(x + o.dx, y + o.dy, 2); });
            }
        }
    }
    // Advances even without a map, so that the next stroke's selections start at another place in
    // the rings.
    ++brushCounter;
    if (!mapReady()) return;
    // The end line is exclusive, hence the + 1. The other call passes equal lines, which
    // imap_redraw_lines takes as the whole map.
    if (2 * r + 1 < imapMap->H)
        imap_redraw_lines(x - r, y - r, x + r, y + r + 1);
    else
        imap_redraw_lines(x - r, y, x + r, y);  // the rings cover every line
    int h;
    if (y - r < 0)
        h = y + r + 1;
    else if (y + r + 1 < XGR_ScreenHeight)
        h = 2 * r + 1;
    else
        h = r + XGR_ScreenHeight - y - 1;
    // The 48 extra columns lie on the left, the side where a height change can alter the shading;
    // the rectangle ends with column x + r. A stroke cut by the top starts at row 0: y 20 and r 45
    // give 66 rows.
    if (iscreen_interface_calls.mlFlushRect)
        iscreen_interface_calls.mlFlushRect(x - r - 48, y - r < 0 ? 0 : y - r, 2 * r + 49, h);
}

void terrain_brush_apply(int x, int y) {
    y += 16;
    const int state = aciGetWorldState();
    int r;
    // These conditions override the states below: all four listed types are brushable, and the
    // land rises by 1..4 at the centre.
    if (ektBunchFinished() || iscreen_cur_world_flags() == 3 || state == 3) {
        setBrushable(1, 1, 1);
        brushTerrain = -1;
        r = 45;
        terrain_brush(x, y, r, 1 + (std::rand() & 3), 0, 0);
    } else if (state == 1) {
        setBrushable(1, 0, 1);
        brushTerrain = -1;
        r = 40;
        // Amount and tolerance 0 select smoothing, with pattern 0 averaging the eight surrounding
        // samples.
        terrain_brush(x, y, r, 0, 0, 0);
    } else if (state == 0 || state == 2) {
        // The type given to brushed pixels is itself not brushable in that state, so later strokes
        // in the same state pass over the pixels already converted.
        if (state == 2) {
            setBrushable(1, 0, 0);
            brushTerrain = 10;
        } else {
            setBrushable(0, 0, 1);
            brushTerrain = 0;
        }
        r = 32;
        const int first = std::rand();
        // One draw in eight allows a tolerance of 0..9. It matters only when the amount, one of
        // -1, 0 and 1, comes out 0: then non-zero levels and zero smooths.
        const int tolerance = (first & 7) == 0 ? std::rand() % 10 : 0;
        const int pattern = std::rand() % 3;
        const int amount = 1 - std::rand() % 3;
        terrain_brush(x, y, r, amount, pattern, tolerance);
    } else {
        // Any other state leaves the map and the last stroke's radius as they were.
        return;
    }
    brushRadius = r;
}

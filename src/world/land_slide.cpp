// Landslides: blocks of the upper level collapsing inside four corners over 26 steps, then the whole polygon.
#include <algorithm>
#include <cmath>

#include "core/game_random.h"
#include "dynamics/moving_object.h"
#include "world/effects/effect_dispatcher.h"
#include "terrain/map_geometry.h"
#include "core/sound_effects.h"
#include "terrain/terrain_edit.h"
#include "terrain/terrain_marks.h"
#include "terrain/vmap.h"
#include "world/map_processes.h"
#include "world/terrain_brush.h"
#include "world/unit_calls.h"

// Breaks down the upper terrain level inside a quadrilateral, a little each frame. start stores
// the corners, centre and radius; after that each Quant runs one step, which tries blocks at
// random places between the corners and drops double-level pairs to their lower height, until a
// last step hands the whole polygon to collapseUpperPolygon. stepsLeft alone decides block size,
// effects and the end. buildLandSlideBlob has to run before the large blocks fall, or they
// collapse by chance only.
uint8_t LandSlideBlob[30][30];

namespace {

constexpr int SLIDE_STEPS = 80;
// The count runs down from 80: steps 80 to 56 collapse blocks and step 55 closes the slide, so
// lower counts do no work.
constexpr int SLIDE_FINAL_STEP = 55;
// Corners are kept within this bound, so that their sums and the scan's arithmetic never overflow.
constexpr int CORNER_LIMIT = 1 << 20;
constexpr uint8_t LEVEL_BITS = ATTR_DOUBLE_LEVEL | ATTR_DELTA_MASK;

// One try: a block of `size` voxels somewhere between the corners; returns the voxels collapsed.
int slideBlock(LandSlideType& s, int size, int bound, bool blob, bool fine, int& bx, int& by) {
    const int i = static_cast<int>(gameRandom(4));
    const int a = static_cast<int>(gameRandom(259));
    const int b = static_cast<int>(gameRandom(259));
    const int next = (i + 1) & 3, prev = (i + 3) & 3;
    // The point is a corner plus a/256 of the edge to the next corner and b/256 of the edge to the
    // previous one. With corner 100, next 200, previous 100 and a = 128 the sum is 38400: fine
    // gives 150, coarse snaps down to a multiple of 8, 144.
    const int64_t tx = int64_t{s.cornerX[i]} * 256 + int64_t{a} * (s.cornerX[next] - s.cornerX[i]) +
                       int64_t{b} * (s.cornerX[prev] - s.cornerX[i]);
    const int64_t ty = int64_t{s.cornerY[i]} * 256 + int64_t{a} * (s.cornerY[next] - s.cornerY[i]) +
                       int64_t{b} * (s.cornerY[prev] - s.cornerY[i]);
    bx = static_cast<int>(fine ? tx >> 8 : (tx >> 11) * 8);
    by = static_cast<int>(fine ? ty >> 8 : (ty >> 11) * 8);
    // A block whose first or last row is unavailable counts as nothing collapsed, so step skips
    // its effects and redraw.
    if (!brushRow(by) || !brushRow(by + size - 1)) return 0;
    int collapsed = 0;
    for (int row = 0; row < size; ++row) {
        uint8_t* r = brushRow(by + row);
        if (!r) continue;
        uint8_t* H = r;
        uint8_t* A = r + MAP_WIDTH;
        for (int col = 0; col < size; ++col) {
            const int vx = (bx + col) & MAP_WIDTH_MASK;
            // Cells work in pairs, the even one holding the lower height and the odd one the
            // double-level mark, so only odd cells are examined.
            if (!(vx & 1) || !(A[vx] & ATTR_DOUBLE_LEVEL)) continue;
            // Bound 8 lets one draw in ten pass, bound 4 five in ten; cells set in the blob fall
            // regardless of the draw.
            const bool chance = static_cast<int>(gameRandom(10)) > bound;
            if (!chance && !(blob && LandSlideBlob[row][col])) continue;
            const int xe = vx - 1;
            // Read before either height is written, because both new heights are built from it.
            const int lower = H[xe];
            A[xe] &= static_cast<uint8_t>(~LEVEL_BITS);
            A[vx] &= static_cast<uint8_t>(~LEVEL_BITS);
            H[vx] = static_cast<uint8_t>(std::min(lower + static_cast<int>(gameRandom(2)), 255));
            H[xe] = static_cast<uint8_t>(std::min(lower + static_cast<int>(gameRandom(2)), 255));
            collapsed += 2;
        }
    }
    return collapsed;
}

void finalStep(LandSlideType& s) {
    for (int p : {0, 1}) {
        const int q = p + 2;
        // Opposite corners close in by a sixteenth, the second measured from the already moved
        // first: 0 and 160 become 10 and 150.
        s.cornerX[p] += (s.cornerX[q] - s.cornerX[p]) >> 4;
        s.cornerY[p] += (s.cornerY[q] - s.cornerY[p]) >> 4;
        s.cornerX[q] += (s.cornerX[p] - s.cornerX[q]) >> 4;
        s.cornerY[q] += (s.cornerY[p] - s.cornerY[q]) >> 4;
    }
    collapseUpperPolygon(s.cornerX, s.cornerY, 2, 250, 10);
    terrainRedrawCircle(s.x, s.y, s.radius);
    s.stepsLeft = 0;
}

}  // namespace

void buildLandSlideBlob() {
    // A ragged disc: the 451 cells of the smallest distance from the centre plus a fixed ripple.
    float score[900];
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 30; ++c) {
            const float dx = c - 14.5f, dy = r - 14.5f;
            const float angle = std::atan2(dy, dx);
            const int hash = ((r * 73 + c * 151) ^ (r * c * 29)) % 7;
            score[r * 30 + c] = std::sqrt(dx * dx + dy * dy) + 1.6f * std::sin(5 * angle) + 0.35f * hash;
        }
    float sorted[900];
    std::copy(score, score + 900, sorted);
    // Element 450 is the 451st smallest score, so at most 450 cells lie below it and the ties
    // bring the total to exactly 451. Sorting a copy keeps score in cell order.
    std::nth_element(sorted, sorted + 450, sorted + 900);
    const float limit = sorted[450];
    // Every cell below the limit, then cells at the limit until there are 451.
    int set = 0;
    for (int i = 0; i < 900; ++i) {
        LandSlideBlob[i / 30][i % 30] = score[i] < limit;
        set += score[i] < limit;
    }
    for (int i = 0; i < 900 && set < 451; ++i)
        if (score[i] == limit) {
            LandSlideBlob[i / 30][i % 30] = 1;
            ++set;
        }
}

void LandSlideType::start(const int* xs, const int* ys) {
    ID = 4;
    Status = 0;
    int64_t sx = 0, sy = 0;
    for (int i = 0; i < 4; ++i) {
        cornerX[i] = std::clamp(xs[i], -CORNER_LIMIT, CORNER_LIMIT);
        cornerY[i] = std::clamp(ys[i], -CORNER_LIMIT, CORNER_LIMIT);
        sx += cornerX[i];
        sy += cornerY[i];
    }
    x = static_cast<int>(sx / 4) & MAP_WIDTH_MASK;
    y = MapRows > 0 ? static_cast<int>(sy / 4) & MapRowMask : static_cast<int>(sy / 4);
    const MovingObject* player = worldPlayerBody();
    const int pan = player ? wrapDX(player->x - x) : 0;
    soundPlay(SOUND_CRASH, 0, pan);
    double longest = 0;
    for (int i = 0; i < 4; ++i) {
        // The centre is already wrapped but the corners are not, so the difference is reduced
        // before it is taken across the seam.
        const double dx = wrapDX((cornerX[i] - x) % MAP_WIDTH);
        const double dy = cornerY[i] - static_cast<int>(sy / 4);
        longest = std::max(longest, std::sqrt(dx * dx + dy * dy));
    }
    radius = std::min(static_cast<int>(longest), BRUSH_MAX_RADIUS * 16);
    stepsLeft = SLIDE_STEPS;
}

void LandSlideType::step() {
    const int s = stepsLeft;
    if (s == SLIDE_FINAL_STEP) {
        finalStep(*this);
        return;
    }
    if (s < SLIDE_FINAL_STEP) return;
    // Steps 80 to 68 use 6-voxel blocks, 67 to 56 use 30-voxel blocks matching the blob's size.
    const bool large = s <= 67;
    const int size = large ? 30 : 6;
    for (int t = 0; t < 30; ++t) {
        int bx = 0, by = 0;
        const int collapsed = slideBlock(*this, size, large ? 8 : 4, large, s >= 69, bx, by);
        if (!collapsed) continue;
        const Int3 centre(bx + size / 2, by + size / 2, 200);
        if (large && collapsed > 120 && gameRandom(2) == 0)
            effectDispatcher.createFireBall(centre, 4, nullptr, 192, 0);
        else if (s >= 69 && s <= 76 && gameRandom(8) == 0)
            effectDispatcher.createFireBall(centre, 4, nullptr, 96, 0);
        if (MoleImages.frameCount > 0)
            terrain_stamp(centre.x, centre.y, MoleImages.frame(gameRandom(static_cast<uint32_t>(MoleImages.frameCount))),
                          MoleImages.width, MoleImages.height, 16384);
        // Both ends are masked separately, so a block across the seam yields an end smaller than
        // its start.
        const int x0 = bx & MAP_WIDTH_MASK, y0 = by & MapRowMask;
        const int x1 = (bx + size) & MAP_WIDTH_MASK, y1 = (by + size) & MapRowMask;
        terrainShadowSpan(x0, y0, x1, y1, 1 << 3);
        terrainRegenerate(x0, y0, x1, y1, 1);
    }
}

// finalStep zeroes the counter, so the same call marks the slide for removal and the dispatcher
// can return it to its pool.
void LandSlideType::Quant() {
    step();
    if (stepsLeft <= 0) Status |= STATUS_REMOVE;
    --stepsLeft;
}

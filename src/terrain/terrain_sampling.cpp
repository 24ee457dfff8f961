// Terrain sampling of the motion code: mean heights, the shadow ray, the insect's ground plane, the fish probe.
#include "terrain/terrain_sampling.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "terrain/vmap.h"

// Samples the loaded map rows around a point and condenses them into mean heights, a shadow
// length, a ground plane or a fish's depth. The scans get their rows through motion_map_row, and
// the square scans walk them in pairs of columns starting on an even one, because a two-level cell
// keeps its lower level in the even voxel and its upper level in the odd one. A row that is not
// loaded is skipped by the mean and the plane fit, but ends the fish probe and raises
// rowMissingFlag.
int rowMissingFlag = 0;
int impactWord = 0;

const uint8_t* motion_map_row(int y) {
    if (!vMap || vMap->rowData.empty())
        return nullptr;
    // The masked row lies within the table whenever the table holds the map's rows: no division then.
    const size_t i = static_cast<size_t>(y & MapRowMask), n = vMap->rowData.size();
    // A table shorter than the map wraps once more: with 1024 rows, index 1500 reads row 476. The
    // entry itself may be null.
    return vMap->rowData[i < n ? i : i % n];
}

namespace {

// The flag on either half marks the pair. The index must be even and already masked, so that even
// + 1 stays inside the row.
bool twoLevel(const uint8_t* row, int even) {
    return ((row[2048 + even] | row[2048 + even + 1]) & ATTR_DOUBLE_LEVEL) != 0;
}

}  // namespace

int terrain_mean_height(int mode, int x, int y, int z, int h) {
    if (h < 0)
        return 255;
    // Moves the square one column left when x - h is odd, so that pairs start on an even column: x
    // = 101, h = 4 gives xa = 100 and a first column of 96.
    int xa = x - ((x - h) & 1);
    int64_t upper = 0, lower = 0, single = 0;
    int64_t doubleCount = 0, singleCount = 0;
    if (h > 0) {
        for (int k = -h; k <= h; ++k) {
            const uint8_t* row = motion_map_row(y + k);
            if (!row)
                continue;
            for (int c = 0; c < h; ++c) {
                int even = (xa - h + 2 * c) & 2047;
                if (twoLevel(row, even)) {
                    // The height counts double, as one level stands for both columns of the cell,
                    // matching the weight of two single voxels.
                    upper += 2 * row[even + 1];
                    lower += 2 * row[even];
                    doubleCount += 2;
                } else {
                    single += row[even] + row[even + 1];
                    singleCount += 2;
                }
            }
        }
    }
    if (doubleCount > 0) {
        if (mode == 4)
            return static_cast<int>(lower / doubleCount);
        if (mode == 8)
            return static_cast<int>(upper / doubleCount);
        if (mode == 16) {
            // The upper level is chosen while its mean is at most 15 above z: a mean of 100 is
            // returned for z = 90, but z = 80 gives the lower mean.
            int a = static_cast<int>(upper / doubleCount);
            return a - 15 <= z ? a : static_cast<int>(lower / doubleCount);
        }
    }
    return singleCount > 0 ? static_cast<int>(single / singleCount) : 255;
}

int terrain_shadow_offset(int x, int y, int z) {
    int64_t level = static_cast<int64_t>(z) * 256;  // 8.8 fixed point
    int d = x;
    if (const uint8_t* row = motion_map_row(y)) {
        // The odd voxel is read, which is the upper level in a two-level cell. From z = 100 over
        // flat ground at 95 the level goes 98.5, 97, 95.5, and its whole part then no longer
        // exceeds 95, so the result is 3. Heights are never negative, so the loop ends.
        while ((level >> 8) > row[(d & 2046) | 1]) {
            level -= 384;
            --d;
        }
    } else {
        while ((level >> 8) > 255) {
            level -= 384;
            --d;
        }
    }
    return x - d;
}

double terrain_plane_fit(int x, int y, double z, int h, Real3& normal, int& top) {
    int a = round_to_int(z);
    int64_t counted = 0, below = 0, s = 0, sumLD = 0, sumD = 0, sumKD = 0;
    int maxSurface = 0;
    bool inside = false;
    for (int k = -h; k <= h; ++k) {
        const uint8_t* row = motion_map_row(y + k);
        if (!row)
            continue;
        for (int l = -h; l < h; l += 2) {
            int even = (x + l - ((h ^ x) & 1)) & 2047;
            int L = row[even], U = row[even + 1], D;
            if (twoLevel(row, even)) {
                int e = ceiling_height(L, U);
                // Outside the upper block, the lower ground counts only when the level is beneath
                // it; in the open gap or above the top the cell adds just its surface D.
                if (a < e || a > U) {
                    D = a < e ? L : U;
                    if (a < L) {
                        ++counted;
                        ++below;
                        s += L;
                    }
                } else {
                    D = U;
                    ++counted;
                    // Inside the block the nearer face decides. With L = 20 and U = 100 the
                    // underside is 68: level 90 is pushed up to 100, level 70 down to 68.
                    if (a - e >= U - a) {
                        ++below;
                        s += U;
                    } else {
                        --below;
                        s += e;
                    }
                    inside = true;
                }
            } else {
                D = L > U ? L : U;
                if (a < D) {
                    ++counted;
                    ++below;
                    s += D;
                }
            }
            if (D > maxSurface)
                maxSurface = D;
            sumLD += static_cast<int64_t>(l) * D;
            sumD += D;
            sumKD += static_cast<int64_t>(k) * D;
        }
    }
    // The highest surface is handed out even when nothing was counted, whereas the normal then
    // stays as the caller left it.
    top = maxSurface;
    if (counted == 0)
        return -1;
    // When most votes favour the underside, the insect is pushed down, by its distance from the
    // mean of the collected faces.
    if (below < 0) {
        normal = Real3(0, 0, -1);
        return z - static_cast<double>(s) / static_cast<double>(counted);
    }
    if (inside) {
        normal = Real3(0, 0, 1);
        return top - z;
    }
    // A is the number of cells, h * (2h + 1), and C is the sum of l over them, which is not zero
    // because l runs from -h to h - 2: h = 2 gives 10 and -10. The sum of k is zero, so the slope
    // along y needs no such term.
    int64_t hh = h, w = hh * hh, A = hh + 2 * w, B = w * hh, C = -hh - 2 * w;
    double Dp = static_cast<double>(A * ((B + B * hh + 2 * hh + 2 * w) / 3) - C * C);
    double Ep = static_cast<double>(A * (B + (w + 2 * B * hh) / 3));
    // A half-size of 0 makes both divisors zero and leaves here.
    if (std::fabs(Dp) < 1e-15 || std::fabs(Ep) < 1e-15)
        return -1;
    normal = Real3(-static_cast<double>(A * sumLD - C * sumD) / Dp, -static_cast<double>(A * sumKD) / Ep, 1);
    double n = normal.norm();
    if (n > 1e-15)
        normal /= n;
    return top - z;
}

int fish_terrain_probe(int x, int y, double z, int h, double& depth, Real3& v) {
    int m = round_to_int(z);
    int64_t counted = 0, inGround = 0, sum = 0, columnSum = 0;
    int maxHeight = 0, minLower = 256;
    for (int k = -h; k <= h; ++k) {
        const uint8_t* row = motion_map_row(y + k);
        if (!row) {
            // The scan stops at once, and depth and v keep the caller's values, as they also do
            // when no cell is counted.
            rowMissingFlag = 1;
            return 0;
        }
        for (int l = -h; l < h; l += 2) {
            int even = (x + l - ((h ^ x) & 1)) & 2047;
            int L = row[even], U = row[even + 1];
            if (twoLevel(row, even)) {
                int e = ceiling_height(L, U);
                if (m < e || m > U) {
                    if (m < L) {
                        ++counted;
                        sum += e;
                        columnSum += l;
                        ++inGround;
                    }
                } else {
                    ++counted;
                    sum += e;
                    columnSum += l;
                    // A level nearer the underside votes -1, one nearer the top or exactly halfway
                    // votes 1. The height added is the underside in both cases.
                    inGround += m - e < U - m ? -1 : 1;
                }
                if (U > maxHeight)
                    maxHeight = U;
            } else {
                if (L > maxHeight)
                    maxHeight = L;
                if (m < L) {
                    ++counted;
                    sum += L;
                    columnSum += l;
                    ++inGround;
                }
            }
            if (L < minLower)
                minLower = L;
        }
    }
    if (counted == 0)
        return 0;
    double column = static_cast<double>(columnSum) / static_cast<double>(counted);
    v = Real3(column, column, maxHeight - minLower);
    depth = static_cast<double>(sum) / static_cast<double>(counted) - z;
    // The sign of the votes picks the test: with more votes for ground the mean must lie above z,
    // otherwise below it.
    return inGround > 0 ? depth > 0 : depth < 0;
}

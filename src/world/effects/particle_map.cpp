// Particle-map mask processes: mask loading and cache, scatter, flow and smooth steps, the phases of a cloud.
#include "world/effects/particle_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "world/effects/effect_blit.h"
#include "core/game_random.h"
#include "core/frame_state.h"
#include "terrain/vmap.h"

// Runs explosion clouds as small byte images that feed on themselves: each frame one field is
// averaged into the other, while a mask bends the paths along which the bytes travel. init() picks
// a row of this table, gets its mask from the shared cache and hands it to setup(), which
// allocates the fields and checks that the mask's walk stays inside them. activate() then copies
// the parameters and must come before the first step(). step() swaps the fields, draws the one
// written last, puts points or holes into it and computes the other from it.
const MaskType maskTypes[MASK_TYPE_COUNT] = {
    {"resource/mss/064x064.mss", 0, 64, 64, 60, 223, 8, 0, 20, 20, 2, 0, 0},
    {"resource/mss/064x064.mss", 1, 64, 64, 60, 123, 8, 0, 10, 6, 1, 4, 0},
    {"resource/mss/64x64st.mss", 0, 64, 64, 20, 123, 8, 30, 20, 20, 2, 0, 0},
    {"resource/mss/128x128.mss", 0, 128, 128, 10, 123, 5, 8, 10, 10, 2, 0, 10},
    {"resource/mss/016x016.mss", 0, 16, 16, 18, 200, 2, 0, 20, 20, 1, 0, 0},
};

// Processes keep pointers to the records in here, so the cache must outlive each process that is
// still stepped.
ParticleMapProcessMaskArray* particleMaskCache = nullptr;
uint32_t maskRandomState = 83838383u;

namespace {

constexpr double PI = 3.1415926;

// Formatted fatal texts keep their storage until the caller has written the record.
char messageText[128];

XLoadStatus formatted(const char* format, int a, int b, const char* subject) {
    std::snprintf(messageText, sizeof messageText, format, a, b);
    return XLoadStatus::failure(messageText, subject, 1, a);
}

double periodAngle(int k, int period) { return static_cast<double>(k) * 2.0 * PI / period; }
double randomAngle(uint32_t r) { return static_cast<double>(r) * 2.0 * PI / 1024.0; }

// Each part is cut to a whole number before the row part is multiplied by X, so the shift is whole
// rows plus whole columns. With drift 2, X 64 and an eighth of a turn, both parts are 1.41, cut to
// 1, giving 64 + 1 = 65.
int32_t driftOffsetAt(double a, int drift, int X) {
    return static_cast<int32_t>(drift * std::sin(a)) * X + static_cast<int32_t>(drift * std::cos(a));
}

// The smallest and largest drift offsets the type can reach, over every angle it can draw.
void driftRange(const MaskType& t, int64_t& lo, int64_t& hi) {
    lo = hi = 0;
    // Without a period step() draws 0..1024 inclusive, hence 1025 angles; both places must agree
    // or the bounds checked in setup() no longer hold.
    const int n = t.period > 0 ? t.period : 1025;
    for (int k = 0; k < n; ++k) {
        const double a = t.period > 0 ? periodAngle(k, t.period) : randomAngle(static_cast<uint32_t>(k));
        const int64_t d = driftOffsetAt(a, t.drift, t.sizeX);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
}

// Averages eight bytes, the centre included and the lower right neighbour left out, so a shift
// divides exactly by the count and the result fits a byte. Rounding down makes the field fade: a
// lone 31 spreads as 3, a lone value below 8 disappears.
int sum8(const uint8_t* p, int X) {
    return (p[-X - 1] + p[-X] + p[-X + 1] + p[-1] + p[0] + p[1] + p[X - 1] + p[X]) >> 3;
}

}  // namespace

uint32_t maskRandomDraw() {
    maskRandomState = gameRandomStep(maskRandomState);
    return maskRandomState;
}

XLoadStatus loadMaskBytes(MaskRecord& mask, const uint8_t* bytes, size_t size, const char* fileName) {
    // The old steps are freed and the record emptied first, so each error return below leaves a
    // record that can be loaded again.
    delete[] mask.steps;
    mask = MaskRecord{};
    XReader in(bytes, size);
    const int32_t f = in.s32();
    const int16_t w = in.s16(), h = in.s16(), base = in.s16(), kept = in.s16();
    const char* subject = fileName ? fileName : "";
    if (in.failed())
        return XLoadStatus::failure("Bad mask file header", subject, 1, static_cast<int>(size));
    if (f < 1 || f > MASK_MAX_FRAMES)
        return XLoadStatus::failure("Bad mask frame count", subject, 1, f);
    if (w < 1 || w > MASK_MAX_SIDE || h < 1 || h > MASK_MAX_SIDE)
        return XLoadStatus::failure("Bad mask size", subject, 1, w < 1 || w > MASK_MAX_SIDE ? w : h);
    // The product can reach 4096 · 1024 · 1024 = 2^32, hence the 64-bit arithmetic. All frames
    // must be present although one is read.
    if (!in.fits(static_cast<int64_t>(f) * w * h, 2))
        return XLoadStatus::failure("Mask file too short", subject, 1, f);
    mask.width = w;
    mask.height = h;
    mask.baseWidth = base;
    mask.kept = kept;
    mask.frameCount = f;
    mask.steps = new int16_t[static_cast<size_t>(w) * h];
    for (int i = 0; i < w * h; ++i) mask.steps[i] = in.s16();
    std::snprintf(mask.name, sizeof mask.name, "%s", subject);
    return XLoadStatus::success();
}

XLoadStatus ParticleMapProcessMaskArray::find(const char* fileName, MaskRecord*& out) {
    out = nullptr;
    // Stored names are cut to 31 characters, so no more are compared; two files that agree in
    // these share one record.
    for (int i = 0; i < count; ++i)
        if (std::strncmp(records[i].name, fileName, sizeof records[i].name - 1) == 0) {
            out = &records[i];
            return XLoadStatus::success();
        }
    if (count >= CAPACITY)
        return XLoadStatus::failure("ParticleMapProcessMaskArray exhausted.", fileName, 1, count);
    std::vector<uint8_t> bytes;
    if (!xtReadWholeFile(fileName, bytes))
        return XLoadStatus::failure("CREATE/OPEN FAILURE", (std::string("File name:") + fileName).c_str(), 1, 0);
    XLoadStatus status = loadMaskBytes(records[count], bytes.data(), bytes.size(), fileName);
    if (!status)
        return status;
    // The count grows after a successful load, so a slot whose load failed is used again by the
    // next call.
    out = &records[count++];
    return status;
}

void ParticleMapProcessMaskArray::free() {
    for (MaskRecord& r : records) {
        delete[] r.steps;
        r = MaskRecord{};
    }
    count = 0;
}

void freeParticleMaskCache() {
    if (!particleMaskCache)
        return;
    // The records have no destructor, so their steps must be freed before the array itself is
    // deleted.
    particleMaskCache->free();
    delete particleMaskCache;
    particleMaskCache = nullptr;
}

XLoadStatus ParticleMapProcess::init(int t) {
    if (t < 0 || t >= MASK_TYPE_COUNT)
        return XLoadStatus::failure("Bad mask type", nullptr, 1, t);
    const MaskType& entry = maskTypes[t];
    type = &entry;
    sizeX = entry.sizeX;
    sizeY = entry.sizeY;
    frame = 0;
    if (!particleMaskCache)
        particleMaskCache = new ParticleMapProcessMaskArray;
    MaskRecord* found = nullptr;
    XLoadStatus status = particleMaskCache->find(entry.file, found);
    if (!status)
        return status;
    return setup(t, found);
}

XLoadStatus ParticleMapProcess::setup(int t, const MaskRecord* found) {
    const MaskType& entry = maskTypes[t];
    type = &entry;
    sizeX = entry.sizeX;
    sizeY = entry.sizeY;
    frame = 0;
    mask = found;
    delete[] buffer;
    buffer = new uint8_t[bufferSize()]();
    // The buffer is counted in rows: for 64 x 64 it has 132, two of margin, 64 of field A, 64 of
    // field B and two of margin. The fields touch, so running past the end of A lands in B.
    fieldA = buffer + 2 * sizeX;
    fieldB = fieldA + sizeX * sizeY;
    current = fieldA;
    next = fieldB;
    which = 0;
    // The steps are byte offsets meant for one row length; with another width they would lead to
    // the wrong rows.
    if (mask->width != sizeX)
        return formatted("Mask X size != field X size (%i != %i).", mask->width, sizeX, entry.file);
    if (mask->baseWidth != mask->width)
        return formatted("Mask X size != mask base X size (%i != %i).", mask->width, mask->baseWidth, entry.file);
    // The flow walk reads X·(Y−1) steps; every byte it or the drift reaches must lie in the buffer.
    if (sizeY > 2) {
        if (static_cast<int64_t>(mask->width) * mask->height < static_cast<int64_t>(sizeX) * (sizeY - 1))
            return formatted("Mask Y size too small (%i < %i).", mask->height, sizeY - 1, entry.file);
        // Replays the walk of flowStep() without touching the field: the first X steps lead to the
        // starting point, the rest go from byte to byte. The loop must make the same number of
        // steps as flowStep().
        int64_t p = 0;
        for (int i = 0; i < sizeX; ++i) p += mask->steps[i];
        int64_t lo = p, hi = p;
        for (int k = 0; k < sizeX * (sizeY - 2) - 1; ++k) {
            p += mask->steps[sizeX + k];
            lo = std::min(lo, p);
            hi = std::max(hi, p);
        }
        int64_t dLo = 0, dHi = 0;
        driftRange(entry, dLo, dHi);
        const int64_t size = static_cast<int64_t>(bufferSize());
        const int64_t a = 2 * sizeX, b = a + static_cast<int64_t>(sizeX) * sizeY;
        // The low ends are tested from field A and the high ends from field B, with the X + 1
        // bytes back and X bytes ahead that sum8() reads. The second pair covers smoothStep() and
        // the writes; for 64 x 64 it allows drift offsets from -127 to 127.
        const bool fits = a + lo + dLo - sizeX - 1 >= 0 && b + hi + dHi + sizeX < size &&
                          a + dLo - 1 >= 0 && b + static_cast<int64_t>(sizeX) * (sizeY - 1) + dHi + sizeX < size;
        if (!fits)
            return formatted("Mask step leaves the field (%i, %i).", static_cast<int>(lo), static_cast<int>(hi),
                             entry.file);
    }
    driftOffset = 0;
    centreCount = 3;
    return XLoadStatus::success();
}

XLoadStatus ParticleMapProcess::activate() {
    if (!type || !buffer)
        return XLoadStatus::failure("Initialisation and activation type X sizes mismatch.", nullptr, 1, 0);
    if (type->sizeX != sizeX)
        return XLoadStatus::failure("Initialisation and activation type X sizes mismatch.", nullptr, 1, type->sizeX);
    if (type->sizeY != sizeY)
        return XLoadStatus::failure("Initialisation and activation type Y sizes mismatch.", nullptr, 1, type->sizeY);
    law = type->law;
    diameter = type->diameter;
    particleMax = type->particles;
    growth = type->growth;
    hold = type->hold;
    fade = type->fade;
    gap = type->gap;
    drift = type->drift;
    period = type->period;
    spread = type->spread;
    frame = 0;
    particleCount = 0;
    scatterRadius = 0;
    std::memset(buffer, 0, bufferSize());
    current = fieldA;
    next = fieldB;
    which = 0;
    driftOffset = 0;
    for (int c = 0; c < 3; ++c) {
        const uint32_t r = maskRandomDraw();
        // This value is dropped, but the draw moves the shared generator on; without it all later
        // patterns would change.
        maskRandomDraw();
        const double a = static_cast<double>(r % 360) * PI / 180.0;
        // With spread 0 the three centres coincide in the middle of the field; otherwise they lie
        // on a circle of that radius.
        centreX[c] = static_cast<int32_t>(spread * std::cos(a));
        centreY[c] = static_cast<int32_t>(spread * std::sin(a));
    }
    return XLoadStatus::success();
}

// The mask is not freed, since it belongs to the cache. Afterwards step() returns 1 at once, until
// the process is set up again.
void ParticleMapProcess::release() {
    delete[] buffer;
    buffer = fieldA = fieldB = current = next = nullptr;
    mask = nullptr;
}

void ParticleMapProcess::scatter(uint8_t* field, int mode) {
    const int X = sizeX, Y = sizeY;
    // Both filter steps write from the second row on, apart from drift, so old points in the top
    // row would otherwise stay.
    std::memset(field, 0, static_cast<size_t>(X));
    if (mode == 0) {
        const int64_t fieldAt = field - buffer;
        const int64_t size = static_cast<int64_t>(bufferSize());
        const int R = scatterRadius;
        int switchPoint = 0, taken = 0, centre = 0;
        for (int i = 0; i < particleCount; ++i) {
            // Splits the points into thirds, one for each centre: 223 points change centre at 74
            // and 148. With fewer than three points the next switch is 0, which has passed, so all
            // stay at the first centre.
            if (i == switchPoint) {
                centre = std::min(taken, 2);
                ++taken;
                switchPoint = static_cast<int>(static_cast<int64_t>(particleCount) * taken / 3);
            }
            const uint32_t r1 = maskRandomDraw(), r2 = maskRandomDraw();
            const int r = R > 0 ? static_cast<int>(r1 % static_cast<uint32_t>(R)) : 0;
            const double a = static_cast<double>(r2 % 360) * PI / 180.0;
            const int px = static_cast<int>(r * std::cos(a) + centreX[centre]);
            const int py = static_cast<int>(r * std::sin(a) + centreY[centre]);
            // Drawn before the law is looked at, so each point costs three draws whatever the law.
            const uint32_t r3 = maskRandomDraw();
            int k = 0;
            uint32_t v = 0;
            // k is the upper bound of the brightness: law 0 is brightest in the middle, law 1 at
            // the rim, law 2 halfway. For R 31 and r 15 they give 33, 30 and 61.
            switch (law) {
                case 0: k = R ? ((R - r) * 64) / R : 0; break;
                case 1: k = R ? (r * 64) / R : 0; break;
                case 2: k = R ? ((R / 2 - std::abs(r - R / 2)) * 128) / R : 0; break;
                default: break;
            }
            if (law == 3)
                v = r3 & 31;
            else
                v = k > 0 ? r3 % static_cast<uint32_t>(k) : 0;
            // The test is against the whole buffer, not the field, so a point beyond an edge may
            // land in a neighbouring row, a margin or the other field.
            const int64_t at = fieldAt + (px + X / 2) + static_cast<int64_t>(X) * (py + Y / 2);
            if (at >= 0 && at < size)
                buffer[at] = static_cast<uint8_t>(v);
        }
        return;
    }
    // Punches 2 x 2 holes at random distances of 1..gap bytes. The last hole can reach X + 1 bytes
    // past the field, into field B or the rear margin.
    const int64_t end = static_cast<int64_t>(X) * Y;
    for (int64_t offset = 0; offset < end;) {
        field[offset] = 0;
        field[offset + 1] = 0;
        field[offset + X] = 0;
        field[offset + X + 1] = 0;
        const uint32_t r = maskRandomDraw();
        offset += (gap > 0 ? static_cast<int64_t>(r % static_cast<uint32_t>(gap)) : 0) + 1;
    }
}

// Each target byte takes the average around a source that wanders by the mask's steps; if all
// steps were 1 the result would equal smoothStep(). Drift is added to source and target alike, so
// it slides the mask over the picture.
void ParticleMapProcess::flowStep() {
    const int X = sizeX, Y = sizeY;
    if (Y <= 2)
        return;
    const uint8_t* src = current + driftOffset;
    const int16_t* steps = mask->steps;
    for (int i = 0; i < X; ++i) src += steps[i];
    uint8_t* dst = next + X + driftOffset;
    const int n = X * (Y - 2);
    for (int k = 0; k < n; ++k) {
        dst[k] = static_cast<uint8_t>(sum8(src, X));
        if (k + 1 < n)
            src += steps[X + k];
    }
}

void ParticleMapProcess::smoothStep() {
    const int X = sizeX, Y = sizeY;
    if (Y <= 2)
        return;
    // Source and target share the same offset, so drift changes which bytes are rewritten, not
    // where the picture lies.
    const uint8_t* src = current + X + driftOffset;
    uint8_t* dst = next + X + driftOffset;
    const int n = X * (Y - 2);
    for (int k = 0; k < n; ++k) dst[k] = static_cast<uint8_t>(sum8(src + k, X));
}

int ParticleMapProcess::step(int x, int y, int scale, int noDraw, int z, int mapX, int mapY) {
    if (!buffer || !mask)
        return 1;
    // Must come first: next was filled by the previous call and is now both the picture to draw
    // and the source of the new one.
    std::swap(current, next);
    which ^= 1;
    int f = 255, g = 255;
    if (vMap) {
        const size_t index = static_cast<size_t>(mapY & MapRowMask);
        const uint8_t* row = index < vMap->rowData.size() ? vMap->rowData[index] : nullptr;
        if (row) {
            const int mx = mapX & 2047;
            // With this bit set, the even and odd bytes of a pair hold two separate values for the
            // cell; otherwise one byte serves as both.
            if (row[2048 + mx] & 0x40) {
                f = row[mx & ~1];
                g = row[mx | 1];
            } else {
                f = g = row[mx];
            }
        }
    }
    int d = z + 8 * frame;
    // Lowers d to g when it lies above g but nearer to f: with f 100, g 40 and d 80 the distances
    // are 20 and 40, so d becomes 40.
    if (std::abs(g - d) > std::abs(f - d) && d > g)
        d = g;
    // The double remainder keeps the index in 0..period-1 for a negative frameCount too: -1 with
    // period 4 gives 3.
    if (period > 0)
        driftOffset = driftOffsetAt(periodAngle(((frameCount % period) + period) % period, period), drift, sizeX);
    else
        driftOffset = driftOffsetAt(randomAngle(gameRandom(1025)), drift, sizeX);
    if (!noDraw) {
        // scale is a fraction of 32768, so 32768 draws the field at its own width.
        const int64_t width = (static_cast<int64_t>(scale) * sizeX) >> 15;
        if (width > 0 && width <= 0x7fff)
            blitScaledOverTerrain(current, x, y, sizeX, sizeY, static_cast<int>(width), d);
    }
    const int h = ++frame;
    if (h < growth) {
        // The radius grows evenly, the count with the square of the frame. For diameter 60, 223
        // particles and growth 8, frame 4 gives radius 16 and 55 points. growth exceeds h here, so
        // it cannot be zero.
        scatterRadius = h * diameter / growth / 2 + 1;
        particleCount = h * (h * particleMax / growth) / growth;
        scatter(current, 0);
        flowStep();
    } else if (h < growth + hold) {
        // particleCount stays as the last growth frame left it: 123 particles with growth 8 hold
        // at 93.
        scatterRadius = diameter / 2 + 1;
        scatter(current, 0);
        flowStep();
    } else if (h < growth + hold + fade) {
        scatter(current, 1);
        smoothStep();
    } else {
        // Zero marks the end for the return value. Another step() would begin to grow again over
        // the old picture; activate() clears it.
        frame = 0;
        smoothStep();
    }
    return frame == 0 ? 1 : 0;
}

// Terrain marks: crater pictures stamped into the heights, roughened squares along a sign's strokes, and the two
// files they come from.
#include "terrain/terrain_marks.h"

#include <algorithm>
#include <string>

#include "core/game_random.h"
#include "core/sin_tables.h"
#include "terrain/terrain_edit.h"
#include "terrain/vmap.h"
#include "terrain/map_process_keys.h"

// Stamps crater pictures into the voxel heights and roughens squares along a sign's strokes,
// drawing on the pictures and the stroke font that the two loaders put into MoleImages and
// SignFont. A MoleProcess holds one mark: a start method sets its position, size and counter, and
// a quant call advances it and, except for the segment, tells whether steps remain. Stamping
// changes heights only, so the quants that stamp call terrainRegenerate afterwards, while
// roughening does so itself. Random choices come from the game's one random state, so adding,
// dropping or reordering a draw changes the numbers that later draws get.
MoleImageSet MoleImages;
SignFontSet SignFont;

namespace {

constexpr const char* kBadMoleImages = "Bad mole image file";
constexpr const char* kBadSignFont = "Bad sign font file";

// The next state of the game random generator.
inline uint32_t nextRandom() {
    gameRandomState = gameRandomStep(gameRandomState);
    return gameRandomState;
}

// The mask lets y be negative or run past the map's end. A missing map, a row beyond the table and
// a null table entry all give null, so callers need one check.
inline uint8_t* loadedRow(int y) {
    if (!vMap || MapRows <= 0)
        return nullptr;
    const int r = y & MapRowMask;
    return r < static_cast<int>(vMap->rowData.size()) ? vMap->rowData[r] : nullptr;
}

// An empty range (last < first) counts as loaded.
inline bool rowsLoaded(int first, int last) {
    for (int y = first; y <= last; ++y)
        if (!loadedRow(y))
            return false;
    return true;
}

inline int typeOf(uint8_t attr) { return (attr >> 3) & 7; }

// The voxel standing for column x: the even one for the odd voxel of a two-level cell.
inline int levelColumn(const uint8_t* row, int x) {
    x &= MAP_WIDTH_MASK;
    if ((x & 1) && (row[MAP_WIDTH + x] & ATTR_DOUBLE_LEVEL))
        return x & ~1;
    return x;
}

// Height at a point, -1 when its row is not loaded.
int heightAt(int x, int y) {
    const uint8_t* row = loadedRow(y);
    return row ? row[levelColumn(row, x)] : -1;
}

// Crater intensity by the ground's height; 0 stops the mark.
int craterIntensity(int h) {
    // The -1 that heightAt gives for a row not loaded stops the mark here too. Otherwise higher
    // ground gets a weaker mark: terrain_stamp shifts by 15, so 0x8000 adds the picture's bytes in
    // full, 0x4000 half of them and 0x2000 a quarter.
    if (h < 0 || h >= 220)
        return 0;
    return h < 50 ? 0x8000 : h < 160 ? 0x4000 : 0x2000;
}

// Stamps frame n of the crater pictures at (x, y).
void stampFrame(int x, int y, uint32_t n, int intensity) {
    terrain_stamp(x, y, MoleImages.frame(n), MoleImages.width, MoleImages.height, intensity);
}

// The table value acts as a 16.16 factor: distance 10 with an entry of 32768 moves the point by 5.
// The 64-bit distance keeps the product from overflowing an int.
inline int turnX(int x, int64_t distance, int a) { return x + static_cast<int>((sinTable16[a] * distance) >> 16); }
inline int turnY(int y, int64_t distance, int a) { return y + static_cast<int>((cosTable16[a] * distance) >> 16); }

// One number of the sign font's text: spaces, an optional sign, digits (the stream's integer scan).
bool scanNumber(XReader& in, int64_t& value) {
    while (!in.atEnd()) {
        const uint8_t c = in.u8();
        // Control characters such as tabs and line breaks count as spaces here.
        if (c > ' ') {
            bool negative = false;
            int digits = 0;
            uint8_t d = c;
            if (d == '-' || d == '+') {
                negative = d == '-';
                if (in.atEnd())
                    return false;
                d = in.u8();
            }
            int64_t v = 0;
            for (;;) {
                if (d < '0' || d > '9')
                    return false;
                v = v * 10 + (d - '0');
                // An eleventh digit rejects the number, leading zeros included, which also keeps v
                // far inside 64 bits.
                if (++digits > 10)
                    return false;
                if (in.atEnd())
                    break;
                const size_t at = in.tell();
                d = in.u8();
                if (d < '0' || d > '9') {
                    // The byte that ended the number is put back for the next scan, so "12-3"
                    // reads as 12 and then -3.
                    in.seek(at);
                    break;
                }
            }
            value = negative ? -v : v;
            return true;
        }
    }
    return false;
}

}  // namespace

const uint8_t* MoleImageSet::frame(uint32_t n) const {
    if (frameCount <= 0 || width <= 0 || height <= 0)
        return nullptr;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The modulo lets callers pass a raw random number: with 5 frames, n = 13 gives frame 3. The
    // pointer leads into the vector, so it lasts only until the set is reloaded.
    return frames.data() + (n % static_cast<uint32_t>(frameCount)) * bytes;
}

const SignLetter* SignFontSet::letter(int n) const {
    return n >= 0 && n < static_cast<int>(letters.size()) ? &letters[static_cast<size_t>(n)] : nullptr;
}

XLoadStatus read_mole_images(XReader& in, MoleImageSet& out) {
    // The three declarators are evaluated in order, so the file must hold width, height and frame
    // count in this sequence.
    const int16_t w = in.s16(), h = in.s16(), n = in.s16();
    if (in.failed() || w < 0 || h < 0 || n < 0)
        return XLoadStatus::failure(kBadMoleImages, nullptr, 1, static_cast<int>(in.size()));
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(n);
    // With no bytes to read, data stays null and the assign below yields an empty set, which still
    // counts as success.
    const uint8_t* data = bytes ? in.span(bytes) : nullptr;
    if (in.failed())
        return XLoadStatus::failure(kBadMoleImages, nullptr, 1, static_cast<int>(in.size()));
    // The output is written only once every check has passed, so a failed parse leaves it as it
    // was.
    out.width = w;
    out.height = h;
    out.frameCount = n;
    out.frames.assign(data, data + bytes);
    return XLoadStatus::success();
}

XLoadStatus read_sign_font(XReader& in, SignFontSet& out) {
    out = SignFontSet();
    const XLoadStatus bad = XLoadStatus::failure(kBadSignFont, nullptr, 1, static_cast<int>(in.size()));
    int64_t count = 0;
    // Every letter takes at least two numbers, so a count beyond the bytes left is damage.
    if (!scanNumber(in, count) || count < 0 || static_cast<uint64_t>(count) > in.remaining())
        return bad;
    out.letters.resize(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        SignLetter& L = out.letters[static_cast<size_t>(i)];
        int64_t n = 0, perStep = 0;
        // Both counts must fit the 8-bit fields they are stored in.
        if (!scanNumber(in, n) || !scanNumber(in, perStep) || n < 0 || n > 255 || perStep < 0 || perStep > 255)
            return out = SignFontSet(), bad;
        L.strokeCount = static_cast<uint8_t>(n);
        L.strokesPerStep = static_cast<uint8_t>(perStep);
        L.strokes.resize(static_cast<size_t>(n));
        for (SignStroke& s : L.strokes) {
            int64_t v[4];
            for (int64_t& e : v)
                if (!scanNumber(in, e))
                    return out = SignFontSet(), bad;
            // The letter with index 7 has its offsets doubled on loading: a stroke of 3, -5 is
            // kept as 6, -10.
            if (i == 7) {
                v[0] *= 2;
                v[1] *= 2;
            }
            s.dx = static_cast<int8_t>(v[0]);
            s.dy = static_cast<int8_t>(v[1]);
            s.kind = static_cast<uint8_t>(v[2]);
            s.width = static_cast<uint8_t>(v[3]);
        }
    }
    out.count = static_cast<int32_t>(count);
    return XLoadStatus::success();
}

namespace {

template <typename Read, typename Set>
XLoadStatus loadFile(const char* fileName, Set& target, Read read) {
    std::vector<uint8_t> bytes;
    const std::string name = fileName ? fileName : "";
    if (!fileName || !xtReadWholeFile(fileName, bytes))
        return XLoadStatus::failure("CREATE/OPEN FAILURE", ("File name:" + name).c_str(), 1, 0);
    XReader in(bytes);
    // Parsing goes into a local set, so a missing or damaged file leaves the global one untouched.
    Set loaded;
    XLoadStatus status = read(in, loaded);
    if (!status.ok()) {
        // The parsers see only bytes and leave the subject empty; the file name is filled in here.
        status.subject = name;
        status.hasSubject = true;
        return status;
    }
    target = std::move(loaded);
    return status;
}

}  // namespace

XLoadStatus load_mole_images(const char* fileName) { return loadFile(fileName, MoleImages, read_mole_images); }
XLoadStatus load_sign_font(const char* fileName) { return loadFile(fileName, SignFont, read_sign_font); }
void free_sign_font() { SignFont = SignFontSet(); }

MoleProcess::MoleProcess(int x, int y, int z, int size_, int counter_) { start(x, y, z, size_, counter_); }

MoleProcess::MoleProcess(int x, int y, int z, int letter) {
    start_letter(x, y, z, letter);
    const SignLetter* L = SignFont.letter(letter);
    counter = L ? L->strokeCount : 0;
}

MoleProcess::MoleProcess(int x0, int y0, int z0, int x1, int y1, int z1, int ox, int oy, int oz) {
    start_segment(x0, y0, z0, x1, y1, z1, ox, oy, oz);
}

MoleProcess::~MoleProcess() {
    // The process owns both allocations, and the one its kind of mark never used is still null,
    // which delete accepts.
    delete point;
    delete[] segment;
}

void MoleProcess::start(int x, int y, int z, int size_, int counter_) {
    if (!point)
        point = new MolePoint;
    *point = MolePoint{x, y, z};
    // The two fields change meaning with the mark: quant_crater reads counter as the steps left,
    // quant_shrink as the ring's radius, and quant_letter reads size as the letter's index and
    // counter as the next stroke.
    size = size_;
    counter = counter_;
}

void MoleProcess::start_letter(int x, int y, int z, int letter) { start(x, y, z, letter, 0); }

void MoleProcess::start_segment(int x0, int y0, int z0, int x1, int y1, int z1, int ox, int oy, int oz) {
    if (!segment)
        segment = new MolePoint[4];
    // P1 comes before P0, and quant_segment relies on that order when it takes its height from
    // entry 0. The last two entries only widen the area it regenerates.
    segment[0] = MolePoint{x1, y1, z1};
    segment[1] = MolePoint{x0, y0, z0};
    segment[2] = MolePoint{x0 + ox, y0 + oy, z0 + oz};
    segment[3] = MolePoint{x1 + ox, y1 + oy, z1 + oz};
    size = 4;
    counter = 0;
}

void terrain_stamp(int x, int y, const uint8_t* picture, int width, int height, int intensity) {
    if (!picture || width <= 0 || height <= 0)
        return;
    // Halving and doubling makes both extents even, so the picture lies evenly about the centre:
    // height 16 at y = 100 covers rows 92 to 107.
    const int top = y - height / 2, rows = (height / 2) * 2;
    const int left = x - width / 2, columns = (width / 2) * 2;
    // A stamp is all or nothing: one row that is not loaded drops it before any height changes.
    if (!rowsLoaded(top, top + rows - 1))
        return;
    const int pitch = width & ~1;
    for (int r = 0; r < rows; ++r) {
        uint8_t* row = loadedRow(top + r);
        const uint8_t* p = picture + static_cast<size_t>(r) * static_cast<size_t>(pitch);
        for (int c = 0; c < columns; ++c) {
            const int v = levelColumn(row, left + c);
            // Only terrain types with bit 0x80 in their flags take the mark; other voxels keep
            // their height.
            if (!(TerrainTypeFlags[typeOf(row[MAP_WIDTH + v])] & 0x80))
                continue;
            // A picture byte of 40 at intensity 0x4000 adds 20. The sum is capped at 255, since a
            // wrapped byte would turn a peak into a pit.
            row[v] = static_cast<uint8_t>(std::min(255, row[v] + ((intensity * p[c]) >> 15)));
        }
    }
}

void terrain_roughen(int x, int y, int z, int type, int width) {
    const int k = width / 2;
    // The last row, y + k, is not part of this test; the loop checks it separately and skips it
    // when it is not loaded.
    if (!rowsLoaded(y - k, y + k - 1))
        return;
    for (int yy = y - k; yy <= y + k; ++yy) {
        uint8_t* row = loadedRow(yy);
        if (!row)
            continue;
        for (int xx = x - k; xx <= x + k; ++xx) {
            int v = xx & MAP_WIDTH_MASK;
            // In a two-level cell the upper voxel (odd column) is worked on when it is no higher
            // than the plane z, otherwise the lower one (even column).
            if (row[MAP_WIDTH + v] & ATTR_DOUBLE_LEVEL)
                v = row[v | 1] <= z ? (v | 1) : (v & ~1);
            // Ground more than 82 below the plane is left alone; ground above the plane is never
            // skipped.
            if (z - row[v] > 82)
                continue;
            const uint32_t r1 = nextRandom(), r2 = nextRandom();
            // Each visit raises the voxel by 0 to 4, capped at 255.
            row[v] = static_cast<uint8_t>(std::min<uint32_t>(255, row[v] + (r2 & 1) + (r1 & 3)));
            uint8_t& attr = row[MAP_WIDTH + v];
            // Type 0, water, is never retyped, and the short circuit then saves the draw too.
            // Other voxels change type one time in four, keeping their remaining attribute bits.
            if (typeOf(attr) != 0 && (nextRandom() & 3) == 0)
                attr = static_cast<uint8_t>((attr & ~ATTR_TERRAIN_MASK) | ((type & 7) << 3));
        }
    }
    terrainRegenerate(x - k, y - k, x + k, y + k, 0);
}

bool MoleProcess::quant_crater() {
    if (!point || counter <= 0)
        return false;
    const int intensity = craterIntensity(heightAt(point->x, point->y));
    if (!intensity)
        return false;
    for (int a = 0; a <= 3840; a += 128) {
        // One direction in 16 passes, so the 31 directions leave about two pictures a step.
        if (nextRandom() & 15)
            continue;
        // Separate statements fix the order of the draws, which C++ leaves open between function
        // arguments. The x and y distances are drawn apart, each from size to size + 9.
        const uint32_t r2 = nextRandom(), r3 = nextRandom(), r4 = nextRandom();
        const int sx = turnX(point->x, static_cast<int64_t>(r2 % 10) + size, a);
        const int sy = turnY(point->y, static_cast<int64_t>(r3 % 10) + size, a);
        stampFrame(sx, sy, r4, intensity);
        terrainRegenerate(sx - 8, sy - 8, sx + 8, sy + 8, 0);
    }
    return --counter > 0;
}

bool MoleProcess::quant_shrink() {
    if (!point || counter <= 2 || size <= 2)
        return false;
    // Both shrink before anything is drawn, so a counter of 12 stamps its first ring at radius 9.
    counter -= 3;
    size -= 3;
    const int intensity = craterIntensity(heightAt(point->x, point->y));
    if (!intensity)
        return false;
    for (int a = 0; a <= 3840; a += 128) {
        const uint32_t r1 = nextRandom();
        // The counter can be 0 here (3 - 3), and testing that first prevents a modulo by zero. The
        // chance of a skip is 1 / counter, so the ring thins out as it closes, and at 1 nothing is
        // stamped.
        if (counter == 0 || r1 % static_cast<uint32_t>(counter) == 0)
            continue;
        if (nextRandom() % 3 == 0)
            continue;
        const uint32_t r3 = nextRandom();
        stampFrame(turnX(point->x, counter, a), turnY(point->y, counter, a), r3, intensity);
    }
    // One regeneration covers the whole ring, with 8 voxels to spare on each side.
    terrainRegenerate(point->x - size - 8, point->y - counter - 8, point->x + size + 8, point->y + counter + 8, 0);
    return size > 0 && counter > 0;
}

void MoleProcess::quant_segment() {
    if (!segment)
        return;
    const MolePoint& P1 = segment[0];
    const MolePoint& P0 = segment[1];
    const int h = heightAt(P1.x, P1.y);
    if (h < 0 || h > 199)
        return;
    // The limits differ from craterIntensity: half strength ends at 120 and the mark stops from
    // 200 up.
    const int intensity = h <= 49 ? 0x8000 : h < 120 ? 0x4000 : 0x2000;
    for (int i = 1; i <= 7;) {
        if (nextRandom() % 5 == 0) {
            const uint32_t r = nextRandom();
            // Point i lies i eighths of the way from P1 to P0: with P1.x = 0, P0.x = 80 and i = 2,
            // sx is 20. Both ends are left out.
            const int sx = static_cast<int>((static_cast<int64_t>(i) * P0.x + static_cast<int64_t>(8 - i) * P1.x) >> 3);
            const int sy = static_cast<int>((static_cast<int64_t>(i) * P0.y + static_cast<int64_t>(8 - i) * P1.y) >> 3);
            stampFrame(sx, sy, r, intensity);
            // A stamp skips the next point, so neighbouring eighths are never both marked.
            i += 2;
        } else {
            i += 1;
        }
    }
    // The box around all four points, widened by half a picture, takes in every stamp made above.
    int x0 = segment[0].x, x1 = x0, y0 = segment[0].y, y1 = y0;
    for (int n = 1; n < 4; ++n) {
        x0 = std::min(x0, segment[n].x);
        x1 = std::max(x1, segment[n].x);
        y0 = std::min(y0, segment[n].y);
        y1 = std::max(y1, segment[n].y);
    }
    const int hw = MoleImages.width / 2, hh = MoleImages.height / 2;
    terrainRegenerate(x0 - hw, y0 - hh, x1 + hw, y1 + hh, 0);
}

bool MoleProcess::quant_letter() {
    const SignLetter* L = SignFont.letter(size);
    if (!L || !point)
        return false;
    if (L->strokesPerStep == 0)
        return counter != L->strokeCount;
    if (counter < 0 || counter >= L->strokeCount)
        return false;
    for (int k = 0; k < L->strokesPerStep && counter < L->strokeCount; ++k) {
        const SignStroke& s = L->strokes[static_cast<size_t>(counter)];
        const int ex = point->x + s.dx, ey = point->y + s.dy;
        if (s.kind == 1 || s.kind == 2) {
            const int m = std::max(std::abs(s.dx), std::abs(s.dy));
            if (m > 0) {
                // The longer axis sets the number of steps, in 16.16 steps: dx = 4, dy = 2 gives
                // 65536 and 32768, hence the offsets (0,0), (1,0), (2,1), (3,1). The end point is
                // left to the next stroke.
                const int64_t stepX = static_cast<int64_t>(s.dx) * (65536 / m);
                const int64_t stepY = static_cast<int64_t>(s.dy) * (65536 / m);
                int64_t X = static_cast<int64_t>(point->x) << 16, Y = static_cast<int64_t>(point->y) << 16;
                for (int i = 0; i < m; ++i, X += stepX, Y += stepY)
                    terrain_roughen(static_cast<int>(X >> 16), static_cast<int>(Y >> 16), point->z, 6, s.width);
            }
        }
        // The pen moves to the exact end, not to the stepped position, so rounding does not build
        // up from stroke to stroke. Strokes that do not draw move it as well.
        point->x = ex;
        point->y = ey;
        ++counter;
    }
    return counter < L->strokeCount;
}

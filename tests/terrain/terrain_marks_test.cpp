// Tests of terrain marks: the crater-picture and sign-font files, crater stamps, roughened squares, craters,
// rings, track segments and sign letters, with heights and attributes worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fixtures/child.h"
#include "fixtures/tempdir.h"
#include "fixtures/terrain_mark_files.h"
#include "fixtures/world_builder.h"
#include "core/game_random.h"
#include "game/flow/game_start.h"
#include "core/sin_tables.h"
#include "lib/zurur/xerrh.h"
#include "terrain/terrain_marks.h"
#include "terrain/vmap.h"
#include "terrain/map_process_keys.h"

using namespace fixtures;

namespace {

constexpr int X = 1000, Y = 32;
constexpr int T1 = 1 << 3, T2 = 2 << 3;  // attributes of terrain types 1 and 2

// The n-th state after s of the game generator.
uint32_t after(uint32_t s, int n) {
    for (int i = 0; i < n; ++i)
        s = gameRandomStep(s);
    return s;
}

// The first seed from 1 on whose next states satisfy `ok`.
template <typename Ok>
uint32_t seedWhere(Ok ok) {
    for (uint32_t s = 1;; ++s)
        if (ok(s))
            return s;
}

// Starts the marks from known globals: type 2 takes stamps, type 1 does not.
struct Marks : ::testing::Test {
    WorldBuilder world{6};

    void SetUp() override {
        gameStartTables();
        std::fill(TerrainTypeFlags, TerrainTypeFlags + 8, 0);
        TerrainTypeFlags[2] = 0x80;
        world.fill(40, T2);
    }
    // Crater pictures of one frame of width by height bytes, all `value`.
    void pictures(int w, int h, uint8_t value) {
        MoleBml m;
        m.width = w;
        m.height = h;
        m.frames.push_back(std::vector<uint8_t>(static_cast<size_t>(w * h), value));
        std::vector<uint8_t> bytes = encodeMoleBml(m);
        XReader in(bytes);
        ASSERT_TRUE(read_mole_images(in, MoleImages).ok());
    }
    void font(const SignFnt& f) {
        const std::string text = encodeSignFnt(f);
        XReader in(text.data(), text.size());
        ASSERT_TRUE(read_sign_font(in, SignFont).ok());
    }
    // Number of voxels in rows y0..y1 and columns x0..x1 whose height is not `h`.
    int changed(int x0, int y0, int x1, int y1, int h) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                n += world.height(x, y) != h;
        return n;
    }
};

// ---- files ----

TEST_F(Marks, CraterPicturesLoadAndDamagedFilesAreRefused) {
    TempDir dir;
    MoleBml good = flatMoleBml(4, 2, 3);
    good.frames[1][5] = 200;
    writeFileBytes(dir.file("mole.bml"), encodeMoleBml(good));
    ASSERT_TRUE(load_mole_images(dir.file("mole.bml").c_str()).ok());
    EXPECT_EQ(MoleImages.width, 4);
    EXPECT_EQ(MoleImages.height, 2);
    EXPECT_EQ(MoleImages.frameCount, 3);
    EXPECT_EQ(MoleImages.frame(1)[5], 200);
    EXPECT_EQ(MoleImages.frame(4), MoleImages.frame(1));  // frame n % count
    EXPECT_EQ(MoleImages.frame(2)[0], 3);

    std::vector<uint8_t> shortFrames = encodeMoleBml(good);
    shortFrames.pop_back();
    MoleBml negative = flatMoleBml(4, 2, 1);
    negative.width = -4;
    MoleBml hugeCount = flatMoleBml(4, 2, 1);
    hugeCount.countOverride = 30000;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"header cut", {4, 0, 2, 0}},
        {"last frame one byte short", shortFrames},
        {"negative width", encodeMoleBml(negative)},
        {"frame count beyond the file", encodeMoleBml(hugeCount)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFileBytes(dir.file("bad.bml"), c.bytes);
        const XLoadStatus s = load_mole_images(dir.file("bad.bml").c_str());
        ASSERT_FALSE(s.ok());
        EXPECT_STREQ(s.message, "Bad mole image file");
        EXPECT_EQ(s.value, static_cast<int>(c.bytes.size()));
        EXPECT_EQ(s.subject, dir.file("bad.bml"));
        EXPECT_EQ(MoleImages.frameCount, 3);  // the loaded pictures stay
    }

    const XLoadStatus missing = load_mole_images(dir.file("none.bml").c_str());
    EXPECT_STREQ(missing.message, "CREATE/OPEN FAILURE");
    EXPECT_EQ(missing.subject, "File name:" + dir.file("none.bml"));
    EXPECT_EQ(missing.value, 0);
}

TEST_F(Marks, MissingFilesAreFatalThroughTheCaller) {
    TempDir empty;
    const ChildResult r =
        runInChild([] { xtAbortOnFailure(load_mole_images("resource/bml/mole.bml")); }, empty.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/bml/mole.bml\n");
    const ChildResult s =
        runInChild([] { xtAbortOnFailure(load_sign_font("resource/bml/sign.fnt")); }, empty.path());
    EXPECT_EQ(s.exitCode, 1);
    EXPECT_EQ(s.log, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:resource/bml/sign.fnt\n");
}

TEST_F(Marks, SignFontReadsStrokesAndDoublesTheEighthLetter) {
    SignFnt f;
    f.letters.resize(9);
    f.letters[0] = {2, {{3, -2, 1, 4}, {0, 5, 0, 0}}};
    f.letters[7] = {1, {{3, -2, 2, 6}, {-60, 70, 1, 1}}};
    f.letters[8] = {0, {{1, 1, 1, 1}}};
    TempDir dir;
    writeFileText(dir.file("sign.fnt"), encodeSignFnt(f));
    ASSERT_TRUE(load_sign_font(dir.file("sign.fnt").c_str()).ok());
    ASSERT_EQ(SignFont.count, 9);
    const SignLetter& a = SignFont.letters[0];
    EXPECT_EQ(a.strokeCount, 2);
    EXPECT_EQ(a.strokesPerStep, 2);
    EXPECT_EQ(a.strokes[0].dx, 3);
    EXPECT_EQ(a.strokes[0].dy, -2);
    EXPECT_EQ(a.strokes[0].kind, 1);
    EXPECT_EQ(a.strokes[0].width, 4);
    const SignLetter& h = SignFont.letters[7];
    EXPECT_EQ(h.strokes[0].dx, 6);
    EXPECT_EQ(h.strokes[0].dy, -4);
    EXPECT_EQ(h.strokes[0].width, 6);
    EXPECT_EQ(h.strokes[1].dx, -120);
    EXPECT_EQ(h.strokes[1].dy, static_cast<int8_t>(140));  // a signed byte, as stored
    EXPECT_EQ(SignFont.letters[8].strokesPerStep, 0);
    EXPECT_EQ(SignFont.letter(9), nullptr);
    free_sign_font();
    EXPECT_EQ(SignFont.count, 0);
    EXPECT_EQ(SignFont.letter(0), nullptr);

    const char* bad[] = {
        "",                      // no count
        "-1",                    // negative count
        "1000000 1 1",           // more letters than the file could hold
        "1 300 1",               // stroke count beyond a byte
        "1 1 -2",                // negative strokes per step
        "1 2 1  1 1 1 1  2 2",   // second stroke cut
        "1 1 1  1 x 1 1",        // not a number
        "2 0 0",                 // second letter missing
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        XReader in(text, std::char_traits<char>::length(text));
        SignFontSet out;
        const XLoadStatus s = read_sign_font(in, out);
        EXPECT_STREQ(s.message, "Bad sign font file");
        EXPECT_EQ(out.count, 0);
        EXPECT_TRUE(out.letters.empty());
    }
}

// ---- stamps and roughening ----

TEST_F(Marks, StampAddsThePictureTimesTheIntensity) {
    // A 4 by 4 picture p[r][c] = 2 (4r + c + 1) at half intensity adds 4r + c + 1 over columns X-2..X+1 and
    // rows Y-2..Y+1.
    std::vector<uint8_t> p(16);
    for (int i = 0; i < 16; ++i)
        p[static_cast<size_t>(i)] = static_cast<uint8_t>(2 * (i + 1));
    world.voxel(X + 1, Y + 1, 250, T2);  // saturates
    world.voxel(X, Y - 2, 40, T1);       // type 1 takes no stamps
    terrain_stamp(X, Y, p.data(), 4, 4, 0x4000);
    const int expected[4][4] = {{41, 42, 43, 44}, {45, 46, 47, 48}, {49, 50, 51, 52}, {53, 54, 55, 255}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            if (r == 0 && c == 2)
                continue;
            EXPECT_EQ(world.height(X - 2 + c, Y - 2 + r), expected[r][c]) << r << "," << c;
        }
    EXPECT_EQ(world.height(X, Y - 2), 40);
    EXPECT_EQ(changed(X - 6, Y - 6, X + 6, Y + 6, 40), 15);
}

TEST_F(Marks, StampOddWidthTwoLevelCellsAndUnloadedRows) {
    // Width 3, height 3: two columns X-1, X and two rows, picture rows 2 bytes apart.
    const uint8_t p[9] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    terrain_stamp(X, Y, p, 3, 3, 0x8000);
    EXPECT_EQ(world.height(X - 1, Y - 1), 50);
    EXPECT_EQ(world.height(X, Y - 1), 60);
    EXPECT_EQ(world.height(X - 1, Y), 70);
    EXPECT_EQ(world.height(X, Y), 80);
    EXPECT_EQ(changed(X - 4, Y - 4, X + 4, Y + 4, 40), 4);

    // The odd voxel of a two-level cell stands for the even one: the lower level takes both columns' values.
    world.fill(40, T2);
    world.twoLevel(X - 2, Y, 30, 120, 5, 2, 2);
    const uint8_t q[4] = {2, 4, 6, 8};
    terrain_stamp(X - 1, Y + 1, q, 2, 2, 0x8000);
    EXPECT_EQ(world.height(X - 2, Y), 30 + 2 + 4);
    EXPECT_EQ(world.height(X - 1, Y), 120);
    EXPECT_EQ(world.height(X - 2, Y + 1), 46);
    EXPECT_EQ(world.height(X - 1, Y + 1), 48);

    // One row of the picture's span not loaded: nothing at all.
    world.fill(40, T2);
    world.unload(Y + 1);
    terrain_stamp(X, Y, p, 4, 4, 0x8000);
    EXPECT_EQ(changed(X - 4, Y - 4, X + 4, Y - 1, 40) + changed(X - 4, Y + 2, X + 4, Y + 4, 40), 0);
}

TEST_F(Marks, RoughenRaisesNearThePlaneAndRetypes) {
    // Seed A: increments (r2 & 1) + (r1 & 3) = 3 and r3 & 3 = 0 (type becomes 6).
    const uint32_t a = seedWhere([](uint32_t s) {
        return (after(s, 2) & 1) + (after(s, 1) & 3) == 3 && (after(s, 3) & 3) == 0;
    });
    // Seed B: increment 2, r3 & 3 not 0 (type stays).
    const uint32_t b = seedWhere([](uint32_t s) {
        return (after(s, 2) & 1) + (after(s, 1) & 3) == 2 && (after(s, 3) & 3) != 0;
    });
    struct Case {
        const char* what;
        uint32_t seed;
        int height, attr, z;
        int heightAfter, typeAfter, draws;
    } cases[] = {
        {"254 by 3 saturates", a, 254, T2, 255, 255, 6, 3},
        {"82 below the plane is raised", a, 18, T2, 100, 21, 6, 3},
        {"83 below the plane is left", a, 17, T2, 100, 17, 2, 0},
        {"type kept", b, 100, T2, 120, 102, 2, 3},
        {"water keeps its type", a, 100, 0, 120, 103, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.voxel(X, Y, c.height, c.attr);
        gameRandomState = c.seed;
        terrain_roughen(X, Y, c.z, 6, 1);  // k = 0: the one voxel
        EXPECT_EQ(world.height(X, Y), c.heightAfter);
        EXPECT_EQ(world.type(X, Y), c.typeAfter);
        EXPECT_EQ(gameRandomState, after(c.seed, c.draws));
        EXPECT_EQ(changed(X - 3, Y - 3, X + 3, Y + 3, 40), 1);
        world.fill(40, T2);
    }
}

TEST_F(Marks, RoughenPicksTheLevelOfATwoLevelCellByThePlane) {
    const uint32_t a = seedWhere([](uint32_t s) {
        return (after(s, 2) & 1) + (after(s, 1) & 3) == 3 && (after(s, 3) & 3) != 0;
    });
    world.twoLevel(X, Y, 30, 90, 5, 2, 2);
    gameRandomState = a;
    terrain_roughen(X, Y, 100, 6, 1);  // upper 90 <= 100: the upper level
    EXPECT_EQ(world.height(X + 1, Y), 93);
    EXPECT_EQ(world.height(X, Y), 30);
    gameRandomState = a;
    terrain_roughen(X, Y, 80, 6, 1);  // upper 93 above 80: the lower level
    EXPECT_EQ(world.height(X, Y), 33);
    EXPECT_EQ(world.height(X + 1, Y), 93);
    EXPECT_NE(world.attr(X, Y) & ATTR_DOUBLE_LEVEL, 0);

    // Width 4 (k = 2) needs rows Y-2..Y+1 loaded.
    world.fill(40, T2);
    world.unload(Y + 1);
    terrain_roughen(X, Y, 100, 6, 4);
    EXPECT_EQ(changed(X - 3, Y - 3, X + 3, Y, 40) + changed(X - 3, Y + 2, X + 3, Y + 3, 40), 0);
}

// ---- craters and rings ----

// Ground of height 40 (full intensity), stamps of a 2 by 2 picture of 4 (+4 a voxel). Only columns X-1..X take
// stamps (type 2); rows 0..15 are unloaded so that the stamp of direction 2048 (straight up, 20..29 rows above
// Y = 32) falls on unloaded rows; the stamp of direction 0 lands at rows Y + 20 + r3 % 10 - 1 .. + 0, and every
// other direction lands at least two columns away from the strip.
struct Crater : Marks {
    void SetUp() override {
        Marks::SetUp();
        world.fill(40, T1);
        for (int y = 0; y < world.rows(); ++y) {
            world.voxel(X - 1, y, 40, T2);
            world.voxel(X, y, 40, T2);
        }
        for (int y = 0; y < 16; ++y)
            world.unload(y);
        pictures(2, 2, 4);
    }
};

TEST_F(Crater, OneFrameStampsStraightDownWhenTheFirstDrawAllows) {
    const uint32_t s = seedWhere([](uint32_t v) { return (after(v, 1) & 15) == 0; });
    const int row = Y + 20 + static_cast<int>(after(s, 3) % 10);
    gameRandomState = s;
    MoleProcess p(X, Y, 0, 20, 1);
    EXPECT_FALSE(p.quant_crater());  // counter 1: one frame
    EXPECT_EQ(p.counter, 0);
    for (int y = 16; y < world.rows(); ++y)
        for (int x : {X - 1, X}) {
            const int expected = (y == row - 1 || y == row) ? 44 : 40;
            ASSERT_EQ(world.height(x, y), expected) << x << "," << y;
        }
    EXPECT_FALSE(p.quant_crater());  // finished
    EXPECT_EQ(p.counter, 0);

    // A first draw with low bits set skips direction 0: the strip stays.
    world.fill(40, T1);
    for (int y = 16; y < world.rows(); ++y) {
        world.voxel(X - 1, y, 40, T2);
        world.voxel(X, y, 40, T2);
    }
    gameRandomState = seedWhere([](uint32_t v) { return (after(v, 1) & 15) != 0; });
    p.start(X, Y, 0, 20, 2);
    EXPECT_TRUE(p.quant_crater());
    EXPECT_EQ(p.counter, 1);
    EXPECT_EQ(changed(X - 1, 16, X, world.rows() - 1, 40), 0);
}

TEST_F(Crater, HighGroundEndsTheCraterAtOnce) {
    world.voxel(X, Y, 230, T2);
    gameRandomState = 77;
    MoleProcess p(X, Y, 0, 20, 5);
    EXPECT_FALSE(p.quant_crater());
    EXPECT_EQ(p.counter, 5);
    EXPECT_EQ(gameRandomState, 77u);
    EXPECT_EQ(changed(0, 16, MAP_WIDTH - 1, world.rows() - 1, 40), 1);
    // A point on a row out of the cache: finished, nothing done.
    MoleProcess q(X, 3, 0, 20, 5);
    EXPECT_FALSE(q.quant_crater());
}

TEST_F(Marks, RingShrinksAndStampsOnItsRadius) {
    pictures(2, 2, 4);
    MoleProcess low(X, Y, 0, 10, 2);
    EXPECT_FALSE(low.quant_shrink());
    EXPECT_EQ(low.counter, 2);
    EXPECT_EQ(low.size, 10);

    MoleProcess high(X, Y, 0, 10, 10);
    world.voxel(X, Y, 220, T2);
    EXPECT_FALSE(high.quant_shrink());
    EXPECT_EQ(high.counter, 7);
    EXPECT_EQ(high.size, 7);
    EXPECT_EQ(changed(X - 20, Y - 20, X + 20, Y + 20, 40), 1);

    world.fill(40, T2);
    gameRandomState = 12345;
    MoleProcess ring(X, Y, 0, 13, 13);
    EXPECT_TRUE(ring.quant_shrink());
    EXPECT_EQ(ring.counter, 10);
    EXPECT_EQ(ring.size, 10);
    // Every raised voxel lies in a 2 by 2 stamp whose corner is on the circle of radius 10, by steps of 4.
    int raised = 0;
    for (int y = Y - 14; y <= Y + 14; ++y)
        for (int x = X - 14; x <= X + 14; ++x) {
            const int h = world.height(x, y);
            if (h == 40)
                continue;
            ++raised;
            EXPECT_EQ((h - 40) % 4, 0);
            const int dx = x - X, dy = y - Y;
            const int d2 = dx * dx + dy * dy;
            EXPECT_GE(d2, 7 * 7) << dx << "," << dy;
            EXPECT_LE(d2, 13 * 13) << dx << "," << dy;  // centres rounded down, stamps reach one cell back
        }
    EXPECT_GT(raised, 0);
    EXPECT_EQ(changed(X - 30, Y - 30, X + 30, Y + 30, 40), raised);

    MoleProcess last(X, Y, 0, 3, 3);
    EXPECT_FALSE(last.quant_shrink());  // both reach 0
    EXPECT_EQ(last.counter, 0);
}

// ---- track segments ----

TEST_F(Marks, SegmentStampsBetweenItsEnds) {
    pictures(2, 2, 4);
    gameRandomState = 999;
    // P0 = (X + 16, Y), P1 = (X, Y): stamps at X + 2i for the chosen i of 1..7, rows Y-1..Y.
    MoleProcess seg(X + 16, Y, 0, X, Y, 0, 0, 6, 0);
    EXPECT_EQ(seg.size, 4);
    EXPECT_EQ(seg.counter, 0);
    EXPECT_EQ(seg.segment[0].x, X);
    EXPECT_EQ(seg.segment[1].x, X + 16);
    EXPECT_EQ(seg.segment[2].y, Y + 6);
    EXPECT_EQ(seg.segment[3].x, X);
    EXPECT_EQ(seg.segment[3].y, Y + 6);
    int total = 0;
    for (int n = 0; n < 8; ++n)
        seg.quant_segment();
    for (int y = Y - 6; y <= Y + 6; ++y)
        for (int x = X - 6; x <= X + 22; ++x) {
            const int d = world.height(x, y) - 40;
            if (!d)
                continue;
            EXPECT_TRUE(y == Y - 1 || y == Y) << x << "," << y;
            EXPECT_TRUE(x >= X + 1 && x <= X + 14) << x << "," << y;
            EXPECT_EQ(d % 4, 0);
            total += d;
        }
    EXPECT_GT(total, 0);

    // High ground at P1 or P1's row out of the cache: nothing.
    world.fill(40, T2);
    world.voxel(X, Y, 200, T2);
    seg.quant_segment();
    EXPECT_EQ(changed(X - 6, Y - 6, X + 22, Y + 6, 40), 1);
    world.fill(40, T2);
    world.unload(Y);
    seg.quant_segment();
    EXPECT_EQ(changed(X - 6, Y - 6, X + 22, Y - 1, 40), 0);
}

// ---- sign letters ----

TEST_F(Marks, LetterWalksItsStrokes) {
    SignFnt f;
    f.letters.resize(8);
    f.letters[0] = {1, {{4, 0, 1, 0}, {0, 3, 0, 0}}};
    f.letters[1] = {0, {{4, 0, 1, 0}}};
    f.letters[7] = {2, {{3, 0, 0, 0}, {0, 1, 5, 0}}};
    font(f);
    gameRandomState = 4242;

    MoleProcess L(X, Y, 100, 0);
    EXPECT_EQ(L.counter, 2);  // made finished
    EXPECT_FALSE(L.quant_letter());

    L.start_letter(X, Y, 100, 0);
    EXPECT_TRUE(L.quant_letter());
    EXPECT_EQ(L.counter, 1);
    EXPECT_EQ(L.point->x, X + 4);
    EXPECT_EQ(L.point->y, Y);
    // Width 0: single voxels at X .. X+3 (the end excluded), each raised by 0..4.
    for (int x = X; x < X + 4; ++x) {
        EXPECT_GE(world.height(x, Y), 40);
        EXPECT_LE(world.height(x, Y), 44);
    }
    EXPECT_EQ(world.height(X - 1, Y), 40);
    EXPECT_EQ(world.height(X + 4, Y), 40);
    EXPECT_EQ(changed(X - 5, Y - 5, X + 9, Y + 5, 40), changed(X, Y, X + 3, Y, 40));
    EXPECT_NE(gameRandomState, 4242u);

    const uint32_t before = gameRandomState;
    EXPECT_FALSE(L.quant_letter());  // a moving stroke: no change
    EXPECT_EQ(L.point->x, X + 4);
    EXPECT_EQ(L.point->y, Y + 3);
    EXPECT_EQ(gameRandomState, before);
    EXPECT_FALSE(L.quant_letter());

    // The eighth letter moves twice as far as written; two strokes a step.
    MoleProcess h(X, Y, 100, 7);
    h.start_letter(X, Y, 100, 7);
    EXPECT_FALSE(h.quant_letter());
    EXPECT_EQ(h.point->x, X + 6);
    EXPECT_EQ(h.point->y, Y + 2);
    EXPECT_EQ(h.counter, 2);

    // No strokes per step: reports whether strokes are left, draws nothing.
    MoleProcess z(X, Y, 100, 1);
    z.start_letter(X, Y, 100, 1);
    world.fill(40, T2);
    EXPECT_TRUE(z.quant_letter());
    EXPECT_EQ(changed(X - 5, Y - 5, X + 9, Y + 5, 40), 0);

    // A letter outside the font is finished.
    MoleProcess none(X, Y, 100, 0);
    none.start_letter(X, Y, 100, 30);
    EXPECT_FALSE(none.quant_letter());
}

}  // namespace

// Tests of the effect dispatcher, explosions, fire balls, deformations, the set files, the scaled blit, the shade
// tables and the fire ramp.
#include <gtest/gtest.h>

#include <cstring>

#include "fixtures/child.h"
#include "world/effects/deform.h"
#include "world/effects/effect_blit.h"
#include "world/effects/explosion.h"
#include "world/effects/fireball.h"
#include "game/view/game_view.h"
#include "terrain/shade_tables.h"
#include "terrain/vmap.h"
#include "game/effects/effects_env.h"

using namespace effects_test;
using fixtures::GameListSpec;

namespace {

TEST(FirePalette, EntriesOfTheRamp) {
    std::vector<uint8_t> pal(768, 9);
    prepareFirePalette(pal.data());
    const int red[10] = {20, 24, 28, 33, 37, 42, 46, 50, 55, 59};
    const int green[10] = {0, 7, 13, 20, 26, 32, 39, 45, 52, 58};
    const int blue[11] = {0, 6, 11, 16, 22, 27, 32, 38, 43, 48, 54};
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(pal[3 * (192 + k)], red[k]) << k;
        EXPECT_EQ(pal[3 * (192 + k) + 1], 0);
        EXPECT_EQ(pal[3 * (202 + k)], 63);
        EXPECT_EQ(pal[3 * (202 + k) + 1], green[k]) << k;
        EXPECT_EQ(pal[3 * (202 + k) + 2], 0);
    }
    for (int k = 0; k < 11; ++k) {
        EXPECT_EQ(pal[3 * (212 + k) + 1], 63);
        EXPECT_EQ(pal[3 * (212 + k) + 2], blue[k]) << k;
    }
    EXPECT_EQ(pal[3 * 223], 63);
    EXPECT_EQ(pal[3 * 223 + 1], 63);
    EXPECT_EQ(pal[3 * 223 + 2], 63);
    EXPECT_EQ(pal[3 * 191], 9);  // outside the ramp nothing changes
    EXPECT_EQ(pal[3 * 224], 9);
}

TEST(ShadeTables, GreyRampsAndTerrainBlends) {
    std::vector<uint8_t> pal(768, 0);
    for (int c = 0; c < 3; ++c) pal[3 * 200 + c] = 63;  // white: grey 63
    pal[3 * 5] = 30;                                     // colour 5: grey 10
    uint8_t begin[8] = {0, 4, 20, 30, 40, 50, 60, 9};
    uint8_t end[8] = {3, 6, 25, 31, 41, 51, 61, 8};  // type 7's range is empty (first above last)
    std::vector<uint8_t> first(65536, 0), second(65536, 0xAA);
    buildShadeTables(first.data(), second.data(), pal.data(), begin, end);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(first[i * 256 + 200], 63) << i;
    EXPECT_EQ(first[0 * 256 + 5], 5);   // row 0 of a type-1 colour is the colour itself
    EXPECT_EQ(first[1 * 256 + 5], 11);  // (53·1 + 5·7) >> 3
    EXPECT_EQ(first[8 * 256 + 5], 57);  // 48 + (10 + 8) / 2
    EXPECT_EQ(first[0 * 256 + 7], 48);  // not of type 1: grey 0
    EXPECT_EQ(second[2 * 256 + 5], 4);  // (4·2 + 5·6) >> 3
    EXPECT_EQ(second[10 * 256 + 5], 4);
    EXPECT_EQ(second[0 * 256 + 24], 24);
    EXPECT_EQ(second[3 * 256 + 8], 0xAA);  // only in type 7's empty range: untouched
    EXPECT_EQ(second[3 * 256 + 100], 0xAA);
}

TEST(ParticleTypes, VelocityShiftWithoutOverflow) {
    EXPECT_EQ(particleVelocity(3, 4), 48);
    EXPECT_EQ(particleVelocity(1, 33), 2);  // the shift is taken modulo 32
    EXPECT_EQ(particleVelocity(0x40000000, 1), static_cast<int32_t>(0x80000000u));
    EXPECT_EQ(particleVelocity(-1, 4), -16);
    EXPECT_EQ(particleVelocity(3, -1), static_cast<int32_t>(0x80000000u));
}

TEST(SpriteSetFile, LoadsAndRefusesDamagedFiles) {
    SpriteSet set;
    const std::vector<uint8_t> good = fixtures::spriteSetBytes(3, 0, 4, 2);
    ASSERT_TRUE(set.loadBytes(good.data(), good.size(), "good"));
    EXPECT_EQ(set.frameCount, 3);
    EXPECT_EQ(set.frameSize, 8);
    EXPECT_EQ(set.totalSize, 24);
    EXPECT_EQ(set.data[8], 2);
    int position = 8;
    EXPECT_FALSE(set.nextFrame(position));
    EXPECT_EQ(position, 16);
    EXPECT_TRUE(set.nextFrame(position));  // the last frame wraps to the first
    EXPECT_EQ(position, 0);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 10), "Bad sprite set header"},
        {"no frames", fixtures::spriteSetBytes(0, 0, 4, 2), "Bad sprite set frame count"},
        {"negative width", fixtures::spriteSetBytes(1, 0, -4, 2, {1}), "Bad sprite set frame size"},
        {"huge height", fixtures::spriteSetBytes(1, 0, 4, 1 << 20, {1}), "Bad sprite set frame size"},
        {"short pixels", std::vector<uint8_t>(good.begin(), good.end() - 1), "Sprite set file too short"},
    };
    for (const Case& c : cases) {
        const XLoadStatus s = set.loadBytes(c.bytes.data(), c.bytes.size(), "bad");
        ASSERT_FALSE(s) << c.what;
        EXPECT_STREQ(s.message, c.message) << c.what;
        EXPECT_EQ(set.data, nullptr);
    }
    EXPECT_STREQ(set.load("missing.spr").message, "CREATE/OPEN FAILURE");
    set.free();
}

TEST(SpriteSetDraw, AddsThroughTheBlendTableInsideTheClip) {
    fixtures::MemoryFrame frame(8, 8, 3);
    fixtures::flatView(0, 0, 8, 8);
    ViewState::clipLeft = 1;
    std::vector<uint8_t> blend(65536);
    for (int i = 0; i < 65536; ++i) blend[i] = static_cast<uint8_t>((i >> 8) + (i & 255));
    uint8_t* saved = LightBlendTable;
    LightBlendTable = blend.data();
    SpriteSet set;
    const std::vector<uint8_t> bytes = fixtures::spriteSetBytes(1, 0, 2, 2, {10, 0, 20, 30});
    ASSERT_TRUE(set.loadBytes(bytes.data(), bytes.size(), "s"));
    set.drawAdd(0, 6, 0);
    EXPECT_EQ(frame.at(0, 6), 3);   // left of the clip
    EXPECT_EQ(frame.at(1, 6), 3);   // transparent byte
    EXPECT_EQ(frame.at(0, 7), 3);
    EXPECT_EQ(frame.at(1, 7), 33);  // row 30, column 3
    set.drawAdd(6, 7, 0);           // the second row falls below the frame
    EXPECT_EQ(frame.at(6, 7), 13);
    LightBlendTable = saved;
    set.free();
}

TEST(DeformSetFile, LoadsPreparesAndRefusesStepsOutsideTheFrame) {
    fixtures::MemoryFrame frame(800, 4);
    DeformSet set;
    // Two frames of 2 by 2 in an address space 4 wide: sums 1, 4, 5, 9 walk (1,0) (0,1) (1,1) (1,2).
    const std::vector<uint8_t> bytes = fixtures::mssBytes(2, 2, 2, 4, 7, {1, 3, 1, 4});
    ASSERT_TRUE(set.loadBytes(bytes.data(), bytes.size(), "d"));
    EXPECT_EQ(set.frameSize, 4);
    EXPECT_EQ(set.totalSize, 8);
    EXPECT_EQ(set.kept, 7);
    EXPECT_EQ(set.maxRow, 2);
    set.prepare();
    const int32_t expected[4] = {1, 799, 1, 800};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(set.prepared[i], expected[i]) << i;
    EXPECT_EQ(set.prepared[4], 1);  // each frame starts its sum again
    EXPECT_FALSE(set.isDone(0));
    EXPECT_TRUE(set.isDone(4));  // already while the last frame shows
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"short header", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 11), "Bad deformation set header"},
        {"no frames", fixtures::mssBytes(0, 2, 2, 4, 0), "Bad deformation set frame count"},
        {"zero width", fixtures::mssBytes(1, 0, 2, 4, 0), "Bad deformation set frame size"},
        {"zero base", fixtures::mssBytes(1, 2, 2, 0, 0), "Bad deformation set base width"},
        {"short steps", std::vector<uint8_t>(bytes.begin(), bytes.end() - 2), "Deformation set file too short"},
        {"walk far before the frame", fixtures::mssBytes(1, 1, 1, 1, 0, {-2048}), "Deformation step leaves the frame"},
        {"walk too deep", fixtures::mssBytes(1, 2, 1, 1, 0, {30000, 30000}), "Deformation step leaves the frame"},
    };
    for (const Case& c : cases) {
        const XLoadStatus s = set.loadBytes(c.bytes.data(), c.bytes.size(), "bad");
        ASSERT_FALSE(s) << c.what;
        EXPECT_STREQ(s.message, c.message) << c.what;
    }
    set.free();
}

TEST(DeformSetDraw, CapturesInsideTheClipAndBendsThePicture) {
    fixtures::MemoryFrame frame(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) frame.set(x, y, static_cast<uint8_t>(x + 16 * y));
    fixtures::flatView(0, 0, 16, 16);
    DeformSet set;
    // One 2 by 1 frame: sums 1 and 5 in an address space 4 wide fetch (left + 1, top) and (left + 1, top + 1).
    const std::vector<uint8_t> bytes = fixtures::mssBytes(1, 2, 1, 4, 0, {1, 4});
    ASSERT_TRUE(set.loadBytes(bytes.data(), bytes.size(), "d"));
    set.prepare();
    int position = 0;
    EXPECT_EQ(set.draw(8, 8, position, 1), 2);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(frame.at(7, 8), 8 + 16 * 8);
    EXPECT_EQ(frame.at(8, 8), 8 + 16 * 9);
    // On the clip's left edge: the sample in the edge column is not captured and keeps the capture's old byte.
    DeformSet edge;
    const std::vector<uint8_t> edgeBytes = fixtures::mssBytes(1, 2, 1, 4, 0, {0, 5});
    ASSERT_TRUE(edge.loadBytes(edgeBytes.data(), edgeBytes.size(), "e"));
    edge.prepare();
    ViewState::clipLeft = 1;
    edge.capture[0] = 77;
    position = 0;
    edge.draw(2, 4, position, 1);
    EXPECT_EQ(frame.at(1, 4), 77);          // (1, 4) lies on the edge: old byte
    EXPECT_EQ(frame.at(2, 4), 2 + 16 * 5);  // (2, 5) captured
    EXPECT_EQ(frame.at(0, 4), 0 + 16 * 4);  // outside the clip: not drawn
    edge.free();
    // Over dry land mode 0 leaves the picture unchanged.
    uint8_t savedEnd = EndColors[0];
    EndColors[0] = 0;
    std::vector<uint8_t> water(256, 99);
    uint8_t* savedWater = BrightnessTable;
    BrightnessTable = water.data();
    const std::vector<uint8_t> before = frame.data();
    position = 0;
    set.draw(10, 10, position, 0);
    EXPECT_EQ(frame.data(), before);
    frame.set(9, 10, 0);  // a water pixel takes the water table's colour for its captured byte
    position = 0;
    set.draw(10, 10, position, 0);
    EXPECT_EQ(frame.at(9, 10), 99);
    EndColors[0] = savedEnd;
    BrightnessTable = savedWater;
    set.free();
}

TEST(ScaledBlit, TerrainHeightClipAndClampedIntensity) {
    EffectsWorld env(255);
    std::vector<uint8_t> src = {1, 40, 2, 0};
    const uint8_t* blend = LightBlendTable;
    env.frame.set(48, 48, 5);
    blitScaledOverTerrain(src.data(), 48, 48, 2, 2, 2, 255);  // terrain 255 everywhere hides it
    EXPECT_EQ(env.frame.at(47, 47), 0);
    EXPECT_EQ(env.frame.at(48, 47), 0);
    blitScaledOverTerrain(src.data(), 48, 48, 2, 2, 2, 256);  // height 256: no terrain test
    EXPECT_EQ(env.frame.at(47, 47), blend[8 * 256 + 0]);
    EXPECT_EQ(env.frame.at(48, 47), blend[31 * 8 * 256 + 0]);  // 40 draws like 31
    EXPECT_EQ(env.frame.at(47, 48), blend[16 * 256 + 0]);
    EXPECT_EQ(env.frame.at(48, 48), 5);  // transparent
    // Wider than the window: cut on both sides; the left overhang of 4 pixels starts the source at column 1.
    std::vector<uint8_t> wide(104);
    for (int i = 0; i < 104; ++i) wide[i] = static_cast<uint8_t>(1 + i % 26);
    fixtures::MemoryFrame small(8, 4);
    fixtures::flatView(1024, 32, 8, 4);
    blitScaledOverTerrain(wide.data(), 4, 2, 26, 4, 104, 256);  // 4 screen pixels per source byte
    // Left = 4 − 52 = −48: screen column 0 is 48 pixels in, source column 12 (value 13).
    EXPECT_EQ(small.at(0, 0), blend[13 * 8 * 256]);
    EXPECT_EQ(small.at(3, 0), blend[13 * 8 * 256]);
    EXPECT_EQ(small.at(4, 0), blend[14 * 8 * 256]);
    EXPECT_EQ(small.at(7, 3), blend[14 * 8 * 256]);
    EXPECT_NE(blend[13 * 8 * 256], blend[14 * 8 * 256]);
}

TEST(TypedText, BudgetCutAndCursorLine) {
    const char* lines[4] = {"abc", nullptr, "defgh", "ij"};
    const int colours[4] = {0, 0, 7, 0};
    TypedTextPlan plan = planTypedText(4, lines, 3, 1, colours);  // budget 6
    EXPECT_EQ(plan.lengths, (std::vector<int>{3, -1, 3, -1}));
    EXPECT_EQ(plan.cursorLine, 2);
    EXPECT_EQ(plan.colours[0], 1);
    EXPECT_EQ(plan.colours[2], 7);
    plan = planTypedText(4, lines, 100, 1, colours);  // past the end: every line, no cursor
    EXPECT_EQ(plan.lengths, (std::vector<int>{3, -1, 5, 2}));
    EXPECT_EQ(plan.cursorLine, -1);
    EXPECT_EQ(plan.colours[3], 7);  // the colour holds from its line on
}

TEST(MaskProcess, OwnRandomGeneratorPlacesTheCentres) {
    EffectsWorld env;
    ParticleMapProcess p;
    ASSERT_TRUE(p.init(3));
    maskRandomState = 83838383u;
    ASSERT_TRUE(p.activate());
    EXPECT_EQ(p.centreX[0], 9);
    EXPECT_EQ(p.centreY[0], -2);
    EXPECT_EQ(p.centreX[1], 7);
    EXPECT_EQ(p.centreY[1], 6);
    EXPECT_EQ(p.centreX[2], -6);
    EXPECT_EQ(p.centreY[2], 7);
    p.release();
    freeParticleMaskCache();
}

TEST(MaskProcess, TypeOneDriftTurnsWithTheGameFrames) {
    EffectsWorld env;
    ParticleMapProcess p;
    ASSERT_TRUE(p.init(1));
    ASSERT_TRUE(p.activate());
    const int32_t savedFrames = frameCount;
    // Drift 1 at angles 0, π/2, π, 3π/2 (π taken as 3.1415926): only the first truncates to a whole step.
    const int expected[8] = {1, 0, 0, 0, 1, 0, 0, 0};
    for (int k = 0; k < 8; ++k) {
        frameCount = 100 + k;  // 100 is a multiple of the period 4
        p.step(0, 0, 0, 1, 0, 0, 0);
        EXPECT_EQ(p.driftOffset, expected[k]) << k;
    }
    frameCount = savedFrames;
    p.release();
    freeParticleMaskCache();
}

TEST(MaskProcess, CacheSharesFilesAndIsExhaustedAtTwenty) {
    EffectsWorld env;
    ParticleMapProcess a, b;
    ASSERT_TRUE(a.init(0));
    ASSERT_TRUE(b.init(1));
    EXPECT_EQ(a.mask, b.mask);  // types 0 and 1 share one loaded file
    EXPECT_EQ(particleMaskCache->count, 1);
    const std::vector<uint8_t> mask = fixtures::mssBytes(1, 4, 4, 4, 0);
    for (int i = 0; i < 20; ++i) env.writeFile("m" + std::to_string(i) + ".mss", mask);
    MaskRecord* found = nullptr;
    for (int i = 0; i < 19; ++i) ASSERT_TRUE(particleMaskCache->find(("m" + std::to_string(i) + ".mss").c_str(), found));
    EXPECT_STREQ(particleMaskCache->find("m19.mss", found).message, "ParticleMapProcessMaskArray exhausted.");
    a.release();
    b.release();
    freeParticleMaskCache();
    EXPECT_EQ(particleMaskCache, nullptr);
}

TEST(MaskProcess, SizeMismatchesAreFatalWithTheirNumbers) {
    struct Case {
        std::vector<uint8_t> mask;
        const char* line;
    } cases[] = {
        {fixtures::mssBytes(1, 32, 64, 32, 0), "Abbort: Mask X size != field X size (32 != 64). code:1"},
        {fixtures::mssBytes(1, 64, 64, 60, 0), "Abbort: Mask X size != mask base X size (64 != 60). code:1"},
        {fixtures::mssBytes(1, 64, 8, 64, 0), "Abbort: Mask Y size too small (8 < 63). code:1"},
        {fixtures::mssBytes(1, 64, 64, 64, 0, {-5000}), "Abbort: Mask step leaves the field"},
    };
    for (const Case& c : cases) {
        fixtures::TempDir dir;
        fixtures::writeExplosionMasks(dir.path());
        fixtures::writeFile(dir.file("resource/mss/064x064.mss"), std::vector<unsigned char>(c.mask.begin(), c.mask.end()));
        GameListSpec spec;
        spec.effectPools[0] = 1;
        const std::string text = fixtures::gameListText(spec);
        const fixtures::ChildResult r = fixtures::runInChild(
            [&] {
                Parser gameList(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
                                nullptr);
                effectDispatcher.init(gameList);
            },
            dir.path());
        EXPECT_EQ(r.exitCode, 1) << c.line;
        EXPECT_NE(r.log.find(c.line), std::string::npos) << r.log;
    }
}

TEST(EffectDispatcherPools, BadSetFilesAreFatalOnceWithTheirNames) {
    struct Case {
        bool fireBall;
        std::vector<uint8_t> bytes;  // empty: no file
        const char* lines;
    } cases[] = {
        {true, {}, "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:set.bin\n"},
        {true, fixtures::spriteSetBytes(2, 0, 4, 4, {1, 2, 3}), "Abbort: Sprite set file too short code:1 val:2\nSubj:set.bin\n"},
        {false, fixtures::mssBytes(1, 2, 1, 1, 0, {30000, 30000}), "Abbort: Deformation step leaves the frame code:1 val:0\nSubj:set.bin\n"},
    };
    for (const Case& c : cases) {
        fixtures::TempDir dir;
        if (!c.bytes.empty())
            fixtures::writeFile(dir.file("set.bin"), std::vector<unsigned char>(c.bytes.begin(), c.bytes.end()));
        GameListSpec spec;
        (c.fireBall ? spec.fireBallSets : spec.deformSets) = {"set.bin"};
        const std::string text = fixtures::gameListText(spec);
        const fixtures::ChildResult r = fixtures::runInChild(
            [&] {
                Parser gameList(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()),
                                nullptr);
                effectDispatcher.init(gameList);
            },
            dir.path());
        EXPECT_EQ(r.exitCode, 1) << c.lines;
        EXPECT_EQ(r.log, c.lines);
    }
}

TEST(EffectDispatcherPools, SizesSectionsAndEmptyPools) {
    EffectsWorld env;
    env.writeFile("fire.spr", fixtures::spriteSetBytes(2, 0, 4, 4));
    env.writeFile("ripple.def", fixtures::mssBytes(3, 2, 2, 4, 0));
    GameListSpec spec;
    spec.effectPools = {1, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    spec.fireBallSets = {"fire.spr"};
    spec.deformSets = {"ripple.def"};
    spec.particleTypes = {{5, 3, 4, 1, 2, 10, 20, 0, 16}, {0, 1, 40, 1, 1, 0, 0, 0, 0}};
    env.init(spec);
    EXPECT_EQ(effectDispatcher.totalPooled, 4);
    EXPECT_EQ(effectDispatcher.pool(4)->top, 2);
    EXPECT_EQ(effectDispatcher.fireBallSets[0].frameCount, 2);
    EXPECT_EQ(effectDispatcher.deformSets[0].frameCount, 3);
    ASSERT_EQ(effectDispatcher.particleTypeCount, 2);
    EXPECT_EQ(effectDispatcher.particleTypes[0].velocity, 48);
    EXPECT_EQ(effectDispatcher.particleTypes[0].endColor, 20);
    EXPECT_EQ(effectDispatcher.particleTypes[0].stepAlpha, 16);
    EXPECT_EQ(effectDispatcher.particleTypes[1].velocity, 256);  // shift 40 taken as 8
    EXPECT_EQ(effectDispatcher.particleTypes[1].lifeTime, 0);
    const Int3 at{1024, 32, 0};
    EXPECT_EQ(effectDispatcher.createFireBall(at, 0, nullptr, 256, 0), nullptr);  // pool 9 holds none
    EXPECT_EQ(effectDispatcher.createExplosion(at, 1, nullptr, 0x8000, 0), nullptr);
    EXPECT_EQ(effectDispatcher.createDeform(at, 1, 1), nullptr);  // set number out of range
    EXPECT_EQ(effectDispatcher.createParticleBetween(0, at, at, 6), nullptr);
    EXPECT_EQ(effectDispatcher.createGenerator(0, 0, 0, 0, 0, 0, 0, 0, 0, 0), nullptr);
    ExplosionObject* a = effectDispatcher.createExplosion(at, 0x104, nullptr, 0x8000, 0);  // pool taken as low byte
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ID, ID_EFFECT);
    EXPECT_EQ(a->z, 50);
    EXPECT_EQ(a->radius, 16);
    ASSERT_NE(effectDispatcher.createExplosion(at, 4, nullptr, 0x8000, 0), nullptr);
    EXPECT_EQ(effectDispatcher.createExplosion(at, 4, nullptr, 0x8000, 0), nullptr);  // the extra one is not shown
    DeformObject* d = effectDispatcher.createDeform(at, 1, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->ID, ID_DEFORMATION);
    EXPECT_EQ(effectDispatcher.count, 3);
    EXPECT_EQ(gameObjectDispatcher.count, 3);
    EXPECT_EQ(gameObjectDispatcher.head, d);
    // Closing the world returns every effect; the next world starts with full pools.
    effectDispatcher.close();
    EXPECT_EQ(effectDispatcher.count, 0);
    EXPECT_EQ(gameObjectDispatcher.count, 0);
    EXPECT_EQ(effectDispatcher.pool(4)->top, 2);
    EXPECT_EQ(effectDispatcher.pool(5)->top, 1);
}

TEST(EffectDispatcherPools, FreeReleasesTheSharedMaskCacheOnce) {
    EffectsWorld env;
    GameListSpec spec;
    spec.effectPools = {2, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    env.init(spec);
    ASSERT_NE(particleMaskCache, nullptr);
    EXPECT_EQ(particleMaskCache->count, 2);  // "064x064.mss" for types 0 and 1, "128x128.mss" for type 3
    ASSERT_NE(effectDispatcher.createExplosion({1024, 32, 0}, 3, nullptr, 0x8000, 0), nullptr);
    env.frameStep();
    effectDispatcher.close();
    effectDispatcher.free();  // five explosions freed, the cache with them (a second release would fail under ASan)
    EXPECT_EQ(particleMaskCache, nullptr);
    EXPECT_EQ(effectDispatcher.pool(0), nullptr);
}

class ExplosionLife : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ExplosionLife, EndsAfterGrowthHoldAndFadeOnAndOffScreen) {
    const auto [type, frames] = GetParam();
    for (bool onScreen : {true, false}) {
        EffectsWorld env;
        GameListSpec spec;
        spec.effectPools[type] = 1;
        env.init(spec);
        const Int3 at{onScreen ? 1024 : 1024 + 700, 32, 0};
        ExplosionObject* e = effectDispatcher.createExplosion(at, type, nullptr, 0x8000, 0);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Visibility, onScreen ? 1 : 0);
        EXPECT_EQ(env.framesUntilEnd(), frames) << "type " << type << (onScreen ? " on screen" : " off screen");
        EXPECT_EQ(effectDispatcher.pool(type)->top, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, ExplosionLife,
                         testing::Values(std::make_tuple(0, 28), std::make_tuple(1, 18), std::make_tuple(2, 58),
                                         std::make_tuple(3, 23), std::make_tuple(4, 22)));

TEST(Explosion, FollowsUntilRemovedAndGrowthChangesTheRadius) {
    EffectsWorld env;
    GameListSpec spec;
    spec.effectPools[4] = 1;
    env.init(spec);
    BaseObject carrier;
    carrier.x = 1030;
    carrier.y = 30;
    carrier.z = 7;
    ExplosionObject* e = effectDispatcher.createExplosion({0, 0, 0}, 4, &carrier, 0x8000, -0x4000);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->x, 1030);
    EXPECT_EQ(e->z, 57);
    EXPECT_EQ(e->radius, 16);
    carrier.x = 1035;
    carrier.y = 41;
    carrier.z = 20;
    env.frameStep();
    EXPECT_EQ(e->x, 1035);
    EXPECT_EQ(e->y, 41);
    EXPECT_EQ(e->z, 70);  // the carrier's new height plus 50
    EXPECT_EQ(e->radius, 8);  // scale 0x4000
    carrier.Status = STATUS_REMOVE;
    carrier.x = 1040;
    env.frameStep();
    EXPECT_EQ(e->x, 1035);   // stays where the object last was
    EXPECT_EQ(e->z, 70);
    EXPECT_EQ(e->radius, 0);  // scale 0
    env.frameStep();
    EXPECT_EQ(e->radius, 0);  // the scale is no longer positive: the radius stays
    EXPECT_EQ(e->scale, -0x4000);
}

TEST(FireBall, PlaysEverySetFrameOnceAndEnds) {
    EffectsWorld env;
    env.writeFile("one.spr", fixtures::spriteSetBytes(1, 0, 4, 4));
    env.writeFile("three.spr", fixtures::spriteSetBytes(3, 5, 4, 4));
    GameListSpec spec;
    spec.effectPools[9] = 1;
    spec.fireBallSets = {"one.spr", "three.spr"};
    env.init(spec);
    const Int3 at{1024, 32, 0};
    FireBallObject* f = effectDispatcher.createFireBall(at, 0, nullptr, 256, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->radius, 4);
    EXPECT_EQ(env.framesUntilEnd(), 1);  // a set of one frame: drawn once, removed in the same frame
    EXPECT_NE(env.frame.checksum(), fixtures::MemoryFrame(FRAME_W, FRAME_H, 0).checksum());
    EXPECT_EQ(effectDispatcher.createFireBall(at, 2, nullptr, 256, 0), nullptr);     // set out of range
    EXPECT_EQ(effectDispatcher.createFireBall(at, 0xff, nullptr, 256, 0), nullptr);  // -1
    ASSERT_NE(effectDispatcher.createFireBall({1024 + 700, 32, 0}, 1, nullptr, 256, 64), nullptr);
    EXPECT_EQ(env.framesUntilEnd(), 3);  // off screen as well
}

TEST(Deformation, DrawnFramesMinusOneAndRemovedOffScreen) {
    EffectsWorld env;
    env.writeFile("ripple.def", fixtures::mssBytes(4, 2, 2, 2, 0, {1, 1, 1, 1}));
    GameListSpec spec;
    spec.effectPools[5] = 1;
    spec.deformSets = {"ripple.def"};
    env.init(spec);
    effectDispatcher.prepareDeformSets();
    DeformObject* d = effectDispatcher.createDeform({1024, 32, 0}, 1, 0);
    ASSERT_NE(d, nullptr);
    int drawn = 0;
    while (effectDispatcher.count) {
        effectDispatcher.quant();
        if (effectDispatcher.count) {
            d->DrawQuant();
            ++drawn;
        }
    }
    EXPECT_EQ(drawn, 3);
    ASSERT_NE(effectDispatcher.createDeform({1024 + 700, 32, 0}, 1, 0), nullptr);
    effectDispatcher.quant();
    EXPECT_EQ(effectDispatcher.count, 0);  // off screen: removed in its first quant
}

}  // namespace

// The sprite blit's terrain test follows the turned view: screen pixel (47 + i, 47 + j) around the centre (48, 48)
// of a view on (1024, 32) turned by t shows map (1024 + dx cos + dy sin, 32 + dy cos - dx sin) with (dx, dy) =
// (i - 1, j - 1), and is hidden where the odd voxel of that cell, here (1025, 33) and (1023, 32) at 200, reaches
// height 100. Unturned the bottom-left pixel hides (map (1023, 32)); turned by 1024 the top-right and bottom-left
// ones (1023, 32 and 1024, 33); by 2048 the top pair (1025, 33 and 1024, 33); by 3072 none (rows 31 and 32,
// columns 1024 and 1025).
TEST(ScaledBlit, TerrainTestInTheTurnedView) {
    const struct {
        int turn;
        bool hidden[4];  // (47, 47), (48, 47), (47, 48), (48, 48)
    } cases[] = {
        {0, {false, false, true, false}},
        {1024, {false, true, true, false}},
        {2048, {true, true, false, false}},
        {3072, {false, false, false, false}},
    };
    const std::vector<uint8_t> src = {1, 40, 2, 3};
    init_fixed_tables();  // the turned view's steps come from the cosine table
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turn);
        EffectsWorld env;
        env.world.voxel(1025, 33, 200, 1 << 3);
        env.world.voxel(1023, 32, 200, 1 << 3);
        fixtures::turnedView(1024, 32, FRAME_W, FRAME_H, c.turn);
        blitScaledOverTerrain(src.data(), 48, 48, 2, 2, 2, 100);
        const uint8_t* blend = LightBlendTable;
        const int drawn[4] = {blend[8 * 256], blend[31 * 8 * 256], blend[2 * 8 * 256], blend[3 * 8 * 256]};
        const int at[4][2] = {{47, 47}, {48, 47}, {47, 48}, {48, 48}};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(env.frame.at(at[k][0], at[k][1]), c.hidden[k] ? 0 : drawn[k]) << k;
    }
}

// The same terrain test in the perspective view tilted by -512 (cos 0.7071, sin -0.7071): a one-pixel-wide column
// of four source rows is drawn 3 rows high (4 x 0.7071 rounded) from row 47, and screen row 48 + b shows map row
// 32 + 512 b / (362.04 - 0.7071 b), floored: rows 30, 32 and 33, at column 1024 (odd voxel 1025). With the
// voxels (1025, 30) and (1025, 33) raised, rows 47 and 49 hide and row 48 shows source row 1. The flat view
// draws the 4 rows 46 to 49 over map rows 30 to 33: rows 46 and 49 hide.
TEST(ScaledBlit, TerrainTestInThePerspectiveView) {
    const std::vector<uint8_t> src = {1, 2, 3, 4};
    init_fixed_tables();
    for (bool perspective : {true, false}) {
        SCOPED_TRACE(perspective);
        EffectsWorld env;
        env.world.voxel(1025, 30, 200, 1 << 3);
        env.world.voxel(1025, 33, 200, 1 << 3);
        if (perspective)
            fixtures::perspectiveView(1024, 32, FRAME_W, FRAME_H, -512);
        blitScaledOverTerrain(src.data(), 48, 48, 1, 4, 1, 100);
        const uint8_t* blend = LightBlendTable;
        const int second = blend[2 * 8 * 256], third = blend[3 * 8 * 256];
        ASSERT_NE(second, 0);
        ASSERT_NE(third, 0);
        const int perspectiveRows[4] = {0, 0, second, 0}, flatRows[4] = {0, second, third, 0};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(env.frame.at(48, 46 + k), perspective ? perspectiveRows[k] : flatRows[k]) << 46 + k;
    }
}

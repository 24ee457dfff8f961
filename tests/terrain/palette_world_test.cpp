// Palette files, the derived colour tables and the colour-id ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/palette_writer.h"
#include "fixtures/tempdir.h"
#include "terrain/shade_tables.h"
#include "terrain/color_id.h"
#include "terrain/color_tables.h"
#include "terrain/palette_file.h"

using fixtures::Palette;

using fixtures::setEntry;

TEST(PaletteFile, CheckAcceptsOnly768BytesOfSixBitComponents) {
    Palette good = fixtures::patternPalette(1);
    EXPECT_EQ(paletteCheck(good.data(), good.size()), nullptr);
    EXPECT_STREQ(paletteCheck(good.data(), 767), "Incorrect palette size");
    EXPECT_STREQ(paletteCheck(nullptr, 0), "Incorrect palette size");
    good[500] = 64;
    EXPECT_STREQ(paletteCheck(good.data(), good.size()), "Incorrect palette component");
}

TEST(PaletteFile, BrokenFilesAreCleanFatalRecords) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::string log;
    };
    Palette bad = fixtures::patternPalette(2);
    bad[767] = 200;
    Palette longer = fixtures::patternPalette(2);
    longer.push_back(0);
    const std::vector<Case> cases = {
        {std::vector<uint8_t>(100, 1), "Abbort: Incorrect palette size code:1 val:100\nSubj:p.pal\n"},
        {longer, "Abbort: Incorrect palette size code:1 val:769\nSubj:p.pal\n"},
        {{}, "Abbort: Incorrect palette size code:1 val:0\nSubj:p.pal\n"},
        {bad, "Abbort: Incorrect palette component code:1 val:-1\nSubj:p.pal\n"},
    };
    for (const auto& c : cases) {
        fixtures::TempDir dir;
        fixtures::writePaletteFile(dir.file("p.pal"), c.bytes);
        auto r = fixtures::runInChild(
            [] {
                uint8_t out[768];
                paletteLoad("p.pal", out);
            },
            dir.path());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.log, c.log);
    }
}

TEST(PaletteFile, MissingFileFailsInTheStream) {
    auto r = fixtures::runInChild([] {
        uint8_t out[768];
        paletteLoad("nothere.pal", out);
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("CREATE/OPEN FAILURE"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("nothere.pal"), std::string::npos) << r.log;
}

TEST(ColorTables, BrightnessTableKeepsWaterIndexesAndShiftsTheRest) {
    Palette p = fixtures::patternPalette(7);
    uint8_t table[256];
    buildBrightnessTable(table, p.data(), 15);
    for (int j = 0; j < 256; ++j)
        EXPECT_EQ(table[j], j <= 15 ? j : fixtures::entryBrightness(p, j) >> 3) << j;
    EXPECT_EQ(paletteBrightness(fixtures::solidPalette(63, 63, 63).data(), 0), 109);
}

TEST(ColorTables, LightBlendPicksTheNearestFireEntryLowerOnTies) {
    Palette p = fixtures::solidPalette(0, 0, 0);
    // Fire entries 192..223 with brightness 2·(e − 192) + 10, so odd levels fall exactly between two entries.
    for (int e = 192; e <= 223; ++e)
        setEntry(p, e, 2 * (e - 192) + 10, 0, 0);
    setEntry(p, 5, 11, 0, 0);   // F = 11: k = 0 gives L = 11, between 192 (10) and 193 (12)
    setEntry(p, 6, 40, 0, 0);   // F = 40
    std::vector<uint8_t> table(65536);
    buildLightBlendTable(table.data(), p.data());
    EXPECT_EQ(table[0 * 256 + 5], 192);      // tie: the lower entry
    EXPECT_EQ(table[0 * 256 + 0], 192);      // F = 0, L = 0: below the ramp
    // k = 128, F = 40: L = 40 + 128·69/256 = 74 -> brightness 74 = entry 224? no: 2·(e − 192) + 10 = 74 -> e = 224,
    // past the ramp; the brightest entry 223 (72) is nearest.
    EXPECT_EQ(table[128 * 256 + 6], 223);
    // k = 50, F = 40: L = 40 + 50·69/256 = 53 (truncating): between 213 (52) and 214 (54) -> 213.
    EXPECT_EQ(table[50 * 256 + 6], 213);
    // Every entry by brute force over the rule.
    for (int k = 0; k < 256; k += 17)
        for (int m = 0; m < 256; m += 5) {
            int f = fixtures::entryBrightness(p, m), l = f + k * (109 - f) / 256;
            int best = 192;
            for (int e = 193; e <= 223; ++e)
                if (std::abs(fixtures::entryBrightness(p, e) - l) < std::abs(fixtures::entryBrightness(p, best) - l))
                    best = e;
            ASSERT_EQ(table[k * 256 + m], best) << k << "," << m;
        }
}

TEST(ColorTables, DarkerShadeRulesOnSyntheticRanges) {
    Palette p = fixtures::solidPalette(0, 0, 0);
    // Range A (drop 10): a plain red ramp.
    setEntry(p, 20, 0, 0, 0);
    setEntry(p, 21, 10, 0, 0);
    setEntry(p, 22, 20, 0, 0);
    setEntry(p, 23, 30, 0, 0);
    // Range B (drop 8): entry 42 darkens to (12, 0, 0), equally far from 40 and 41: the later entry wins.
    setEntry(p, 40, 10, 0, 0);
    setEntry(p, 41, 14, 0, 0);
    setEntry(p, 42, 20, 0, 0);
    // Range C (drop 1): the nearest entry lies above l, so l itself is kept.
    setEntry(p, 50, 5, 0, 0);
    setEntry(p, 51, 4, 0, 0);
    // Range D (drop 2): (3, 3, 1) has brightness 4; half of it is (1.5, 1.5, 0.5), rounded away from zero (2, 2, 1).
    setEntry(p, 60, 1, 1, 0);
    setEntry(p, 61, 2, 2, 1);
    setEntry(p, 62, 3, 3, 1);
    const ColorRange ranges[5] = {{20, 23}, {40, 42}, {50, 51}, {60, 62}, {90, 80}};
    const int drops[5] = {10, 8, 1, 2, 4};
    uint8_t table[256];
    std::memset(table, 0xAA, sizeof table);
    buildDarkerShadeTable(table, p.data(), ranges, drops, 5);
    EXPECT_EQ(table[23], 22);  // 30·20/30 = 20
    EXPECT_EQ(table[22], 21);  // 20·10/20 = 10
    EXPECT_EQ(table[21], 20);  // 10·1/10 = 1: nearest is 20 (0)
    EXPECT_EQ(table[20], 20);  // brightness 0: the factor is 1/1
    EXPECT_EQ(table[42], 41);  // tie: the later entry
    EXPECT_EQ(table[50], 50);  // p = 51 > l
    EXPECT_EQ(table[62], 61);  // half away from zero (truncation would give 60)
    for (int e : {0, 19, 24, 39, 43, 52, 63, 80, 85, 90, 255})
        EXPECT_EQ(table[e], 0) << e;  // outside every range (and an empty range) stays 0
}

TEST(ColorTables, DarkerShadeRoundsExactHalvesAwayFromZero) {
    // (11, 20, 0) has brightness trunc(sqrt(521)) = 22; with drop 7 red becomes 11·15/22 = 7.5 exactly -> 8 and
    // green 20·15/22 = 13.6 -> 14. The darker colour (8, 14, 0) is entry 71 itself; (7, 14, 0) would pick 70.
    Palette p = fixtures::solidPalette(0, 0, 0);
    setEntry(p, 70, 7, 14, 0);
    setEntry(p, 71, 8, 14, 0);
    setEntry(p, 72, 11, 20, 0);
    const ColorRange ranges[1] = {{70, 72}};
    const int drops[1] = {7};
    uint8_t table[256];
    buildDarkerShadeTable(table, p.data(), ranges, drops, 1);
    EXPECT_EQ(table[72], 71);
}

TEST(ColorTables, TerrainBlendScalesIntoTheRangeLowerOnTies) {
    Palette p = fixtures::solidPalette(0, 0, 0);
    setEntry(p, 100, 10, 0, 0);
    setEntry(p, 101, 20, 0, 0);
    setEntry(p, 102, 30, 0, 0);
    setEntry(p, 103, 40, 0, 0);
    setEntry(p, 104, 63, 63, 63);  // the last entry is not part of the choice
    setEntry(p, 7, 19, 0, 0);
    std::vector<uint8_t> table(65536);
    buildTerrainBlendTable(table.data(), p.data(), 100, 104);
    // lo = 10, span = 30. F = 0, k = 0: N = 10 -> 100.
    EXPECT_EQ(table[0 * 256 + 0], 100);
    // F = 0, k = 255: 255·109/256 = 108; N = 10 + 30·108/109 = 39 -> 103.
    EXPECT_EQ(table[255 * 256 + 0], 103);
    // F = 19, k = 0: N = 10 + 570/109 = 15, between 10 and 20 -> the lower, 100.
    EXPECT_EQ(table[0 * 256 + 7], 100);
    // F = 109 (entry 104): N = 10 + 30 = 40 -> 103, never 104.
    EXPECT_EQ(table[0 * 256 + 104], 103);

    buildTerrainBlendTable(table.data(), p.data(), 60, 60);  // empty range: its first entry
    EXPECT_EQ(table[12345], 60);
}

TEST(ColorIds, SetColorRangeFitsLightIntoTheRange) {
    struct Case {
        int id, first, last, base, shift;
    };
    const Case cases[] = {
        {12, 64, 95, 64, 3},   // |31|: highest bit 4 -> shift 3
        {12, 64, 64, 64, 7},   // no span
        {13, 100, 90, 100, 4}, // |−10|: highest bit 3
        {19, 0, 255, 0, 0},
        {25, 7, 8, 7, 7},      // |1|: highest bit 0
        {0, 16, 48, 16, 2},
    };
    ColorIdEntry saved[COLOR_ID_COUNT];
    std::memcpy(saved, ColorIdTable, sizeof saved);
    for (const Case& c : cases) {
        set_color_range(c.id, c.first, c.last);
        EXPECT_EQ(ColorIdTable[c.id].base, c.base) << c.id;
        EXPECT_EQ(ColorIdTable[c.id].shift, c.shift) << c.id;
        // Light 0..123 stays inside the range's span from its base.
        EXPECT_LE(123 >> c.shift, std::max(std::abs(c.last - c.first), 1) * 2);
    }
    std::memcpy(ColorIdTable, saved, sizeof saved);
    EXPECT_EQ(ColorIdTable[1].base, 128);
    EXPECT_EQ(ColorIdTable[3].shift, 7);
    EXPECT_EQ(ColorIdTable[21].base, 240);
}

TEST(ColorIds, BadIdIsFatal) {
    for (int id : {26, 100, -1}) {
        auto r = fixtures::runInChild([id] { set_color_range(id, 0, 10); });
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.log, "Abbort: Bad color id code:1 val:" + std::to_string(id) + "\nSubj:");
    }
}


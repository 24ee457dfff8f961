// The menu voxel map: description checks, map files, line shading, cast shadows, the window and the palette steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/sin_tables.h"
#include "fixtures/memory_frame.h"
#include "fixtures/vmc_writer.h"
#include "lib/dozuve/xgraph.h"
#include "menus/imap.h"
#include "menus/menu_map_case.h"

using namespace menus_test;
using fixtures::MenuMapDescription;
using fixtures::MenuMapRows;

namespace {

TEST(MenuMap, FlatTerrainShadesEveryShownPixelAlike) {
    // Height 201 of terrain 3 (ramp 20 .. 71): v = 141 - (54 >> 1) = 114, colour 20 + round(51 * 114 / 255) = 43.
    MenuMapDescription d = identityRamps(10);
    d.begin[3] = 20;
    d.end[3] = 71;
    // The attribute 0x0C is 3 << 2: the terrain number sits in bits 2 to 5, so these pixels use
    // the ramp set for terrain 3 above.
    MenuMapCase map(d, MenuMapRows(1024, 201, 0x0C));
    ASSERT_TRUE(map.open().ok());
    imap_load_window();
    fixtures::MemoryFrame frame(800, 600, 0);
    // The window offset is a global that other tests change. At 0, map column x falls on screen
    // column x, so 800 columns fill the whole frame.
    iscreen_window_x = 0;
    imap_show_window(0, 0, 800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            ASSERT_EQ(frame.at(x, y), 43) << x << "," << y;
}

// The argument s is the right neighbour's height less the left one's, from -255 to 255, which is
// why the index is s + 255. The table peaks around -12 and falls off alike on both sides: -8 and
// -20, each four away, both give 250. Rises of 6 or more are clamped to 0.
TEST(MenuMap, LightTableFollowsItsFormula) {
    MenuMapCase map(identityRamps(), MenuMapRows(64));
    ASSERT_TRUE(map.open().ok());
    const std::pair<int, int> cases[] = {{-13, 255}, {-12, 255}, {-11, 255}, {-8, 250}, {-20, 250}, {-4, 221},
                                         {0, 141},   {4, 32},    {6, 0},     {100, 0},  {255, 0},   {-255, 217}};
    for (auto [s, l] : cases)
        EXPECT_EQ(imapLightTable[s + 255], l) << "s " << s;
}

// A ramp has 512 entries because the brightness v can be negative. Index 256 + v is looked up, and
// the lower half holds the begin colour. For example, a steep rise at height 0 gives v = 0 - 127 =
// -127, index 129, and so the begin colour rather than a read before the ramp.
TEST(MenuMap, ColourRampsRiseOrFallFromBegin) {
    MenuMapDescription d = identityRamps();
    d.begin[5] = 100;
    d.end[5] = 90;  // falling
    d.begin[6] = 10;
    d.end[6] = 20;
    MenuMapCase map(d, MenuMapRows(64));
    ASSERT_TRUE(map.open().ok());
    EXPECT_EQ(imapColourRamp[5][0], 100);
    EXPECT_EQ(imapColourRamp[5][255], 100);
    EXPECT_EQ(imapColourRamp[5][256], 100);
    EXPECT_EQ(imapColourRamp[5][511], 90);
    // The rounding must work for falling ramps too: -5.02 becomes -5, so the colour is 95.
    EXPECT_EQ(imapColourRamp[5][256 + 128], 95);  // 100 + round(-10 * 128 / 255 = -5.02)
    EXPECT_EQ(imapColourRamp[6][256 + 51], 12);   // 10 + round(10 * 51 / 255 = 2)
    EXPECT_EQ(imapColourRamp[6][256 + 217], 19);  // 10 + round(8.51)
}

TEST(MenuMap, BrightestWhereTheRightNeighbourIsTwelveBelowTheLeft) {
    // Pixel 11 of a line: left neighbour 112, right neighbour 100: L(-12) = 255; v = 255 - ((255 - 100) >> 1) = 178.
    MenuMapRows rows(64, 100, 0);
    // The peak stands left of the pixel under test. Shadows fall to the left, so pixel 11 is
    // shaded by the slope alone and its value is not halved.
    rows.height(10, 0) = 112;
    MenuMapCase map(identityRamps(), rows);
    map.openAll();
    EXPECT_EQ(colour(11, 0), 178);
    EXPECT_EQ(colour(11, 1), 141 - 77);  // flat ground of 100
}

TEST(MenuMap, TwoLevelPairShadesBothPixelsFromTheUpperLevel) {
    MenuMapRows rows(64, 50, 0);
    // Bit 0x40 marks a two-level pair and is set on both of its pixels. The even pixel then holds
    // the lower level and the odd pixel the upper one.
    rows.attr(20, 0) = rows.attr(21, 0) = 0x40;
    rows.height(20, 0) = 50;   // lower level
    rows.height(21, 0) = 150;  // upper level; the next pair's odd pixel is 50: L(-100)
    MenuMapCase map(identityRamps(), rows);
    map.openAll();
    // Both pixels take the slope from the upper level to the next pair's odd pixel, 50 - 150 =
    // -100, and the height term of 150, which is 105 >> 1 = 52. The lower level of 50 has no part
    // in either colour.
    const int expected = imapLightTable[-100 + 255] - ((255 - 150) >> 1);
    EXPECT_EQ(colour(20, 0), expected);
    EXPECT_EQ(colour(21, 0), expected);
}

// The light's height drops about three units for two pixels, so a peak of 200 over ground 0
// shadows 132 pixels, 1369 to 1500. The peak's own pixel stays lit.
TEST(MenuMap, OnePeakCastsItsShadowLeftOverExactlyItsReach) {
    MenuMapRows rows(64, 0, 0);
    rows.height(1501, 7) = 200;
    // Shadow bits in the file that the redraw must clear.
    rows.attr(1200, 7) = 0x80;
    // This pixel lies one step past the shadow's end, so its old bit must be cleared by the redraw
    // and not merely left out when new bits are set.
    rows.attr(1368, 7) = 0x80;
    MenuMapCase map(identityRamps(), rows);
    map.openAll();
    imap_redraw_lines(1300, 7, 1600, 8);
    // The loop runs past both ends of the redrawn columns, so stray shadow bits just outside 1300
    // to 1600 would show up as well.
    for (int x = 1250; x < 1700; ++x) {
        const bool inShadow = x >= 1369 && x <= 1500;
        EXPECT_EQ((attr(x, 7) & 0x80) != 0, inShadow) << x;
    }
    // The file's bit at 1200 lies beyond the post-pass's reach and stays.
    EXPECT_EQ(attr(1200, 7), 0x80);
    // Flat ground of 0: v = 141 - 127 = 14, halved in shadow.
    EXPECT_EQ(colour(1400, 7), 7);
    // With its old bit cleared, the pixel is shaded at the full 14 and not halved to 7, so the
    // shadow bits must be settled before the colours are computed.
    EXPECT_EQ(colour(1368, 7), 14);
    EXPECT_EQ(attr(1400, 8), 0);  // other lines untouched
}

// Equal start and end lines mean once round the whole map, not an empty range. A caller with
// nothing to redraw must therefore not call with equal lines.
TEST(MenuMap, RedrawWithEqualLinesCoversEveryLoadedLine) {
    MenuMapRows rows(64, 0, 0);
    for (int y = 0; y < 64; ++y)
        rows.height(1501, y) = 200;
    MenuMapCase map(identityRamps(), rows);
    map.openAll();
    imap_redraw_lines(1300, 5, 1600, 6);
    EXPECT_EQ(attr(1400, 5) & 0x80, 0x80);
    EXPECT_EQ(attr(1400, 6) & 0x80, 0);
    imap_redraw_lines(1300, 9, 1600, 9);
    for (int y = 0; y < 64; ++y)
        EXPECT_EQ(attr(1400, y) & 0x80, 0x80) << y;
}

TEST(MenuMap, TwoLevelPairShadowsTheGroundUnderItsUpperLevel) {
    // A bridge: pair 1500/1501 holds ground 0 and an upper level 100. Its slab marks the 17 indices below the
    // upper level (408 + 100 - 16 .. 408 + 100 in the pair's even frame 408); flat ground of 0 farther left meets
    // them where its frame lies in 492 .. 508: the pixels 1433 .. 1444. The ground between stays lit.
    MenuMapRows rows(64, 0, 0);
    rows.attr(1500, 3) = rows.attr(1501, 3) = 0x40;
    // The pair's even pixel keeps ground 0 and only the odd one is raised. A solid peak would
    // shadow the ground right up to its foot, whereas this slab lets light pass beneath it.
    rows.height(1501, 3) = 100;
    MenuMapCase map(identityRamps(), rows);
    map.openAll();
    imap_redraw_lines(1300, 3, 1600, 4);
    // Worked from the pair: pixel 1444 is 56 to the left, and 56 * 3 / 2 = 84 puts its frame at
    // 408 + 84 = 492, the slab's lower edge. Pixel 1433 reaches 508, its upper edge.
    for (int x = 1300; x <= 1600; ++x)
        EXPECT_EQ((attr(x, 3) & 0x80) != 0, x >= 1433 && x <= 1444) << x;
}

TEST(MenuMap, MapFilesNamedFromTheDescriptionAndCutAtTheResourceFolder) {
    fixtures::TempDir dir;
    fixtures::makeDirs(dir.path() + "/resource/iscreen");
    MenuMapDescription d = identityRamps();
    MenuMapRows rows(64, 77, 0);
    const std::string ini = fixtures::writeMenuMap(dir.path() + "/resource/iscreen", "menu", d, rows);
    if (!imapMap)
        imapMap = new iVMP;
    {
        // The stored map path is relative, so it resolves only while the working directory is the
        // one that holds the resource folder. The scope ends before the second read, which needs
        // the old directory back.
        fixtures::ScopedChdir here(dir.path());
        imapMap->free();
        ASSERT_TRUE(imapMap->read(ini.c_str()).ok());
        EXPECT_EQ(imapMap->mapPath, "resource/iscreen/menumap.vmp");
        // The line cache has to exist before read_lines can fill it.
        imapMap->alloc_cache();
        ASSERT_TRUE(imapMap->read_lines(0, 0).ok());
        EXPECT_EQ(height(9, 0), 77);
    }
    // Elsewhere the cut path names nothing.
    imapMap->free();
    // The description is named by its full path and still opens from here, so the failure comes
    // from the map file alone.
    EXPECT_STREQ(imapMap->read(ini.c_str()).message, "iVMP not found");
}

TEST(MenuMap, CompressedMapLoadsTheSameLines) {
    MenuMapRows rows(64, 0, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 2048; ++x) {
            // Heights differ from pixel to pixel and shift by 7 per line, so a line unpacked into
            // the wrong place or off by a pixel does not compare equal.
            rows.height(x, y) = static_cast<uint8_t>((x * 3 + y * 7) & 255);
            // The values stay within the terrain bits 2 to 5, so no pixel is taken for a two-level
            // pair or a shadowed one.
            rows.attr(x, y) = static_cast<uint8_t>(((x / 64) & 15) << 2);
        }
    MenuMapDescription d = identityRamps();
    d.compressed = 1;
    MenuMapCase map(d, rows);
    map.openAll();
    // A line is 4096 bytes, 2048 heights followed by 2048 attributes, and one comparison covers
    // both halves. The first, a middle and the last line are sampled.
    for (int y : {0, 31, 63})
        EXPECT_EQ(std::memcmp(imapMap->heights(y), &rows.bytes[static_cast<size_t>(y) * 4096], 4096), 0) << y;
}

// One way to spoil a good map. The change is applied to the description or the rows before either
// is written to disk, and the message is what read must then report.
struct BadMap {
    const char* what;
    void (*change)(MenuMapDescription&, MenuMapRows&);
    const char* message;
};

// The sizes are powers of two: the width must be 2048, that is power 11, and line powers 5 and 15
// fall just outside the accepted 6 to 14. A map one byte short is refused with the same message as
// one that is absent, so the file's size is checked as well.
TEST(MenuMap, BadDescriptionsAndMapsFailWithTheirRecords) {
    const BadMap cases[] = {
        {"width not 2048", [](MenuMapDescription& d, MenuMapRows&) { d.powerX = 10; }, "Incorrect X-Size"},
        {"5 line powers", [](MenuMapDescription& d, MenuMapRows&) { d.powerY = 5; }, "Incorrect Y-Size"},
        {"15 line powers", [](MenuMapDescription& d, MenuMapRows&) { d.powerY = 15; }, "Incorrect Y-Size"},
        {"version", [](MenuMapDescription& d, MenuMapRows&) { d.version = "1.3"; }, "Incorrect Storage Version"},
        {"terrain max", [](MenuMapDescription& d, MenuMapRows&) { d.terrainMax = 8; }, "Incorrect Terrain Max"},
        {"missing file name", [](MenuMapDescription& d, MenuMapRows&) { d.omit = {"Storage:File Name"}; },
         "Missing INI key"},
        {"missing end colours",
         [](MenuMapDescription& d, MenuMapRows&) { d.omit = {"Rendering Parameters:End Colors"}; }, "Missing INI key"},
        {"short map", [](MenuMapDescription&, MenuMapRows& r) { r.bytes.resize(r.bytes.size() - 1); }, "iVMP not found"},
        {"map under another name", [](MenuMapDescription& d, MenuMapRows&) { d.fileName = "elsewhere"; },
         "iVMP not found"},
    };
    for (const BadMap& c : cases) {
        MenuMapDescription d = identityRamps();
        MenuMapRows rows(64);
        c.change(d, rows);
        fixtures::TempDir dir;
        const std::string ini = dir.file("menu.ini");
        fixtures::writeMenuMapIni(ini, d);
        // The map is written under the same name in each case, so a description that names another
        // file finds nothing.
        fixtures::writeVmp(dir.file("menumap.vmp"), rows);
        if (!imapMap)
            imapMap = new iVMP;
        // The map object is a global shared by the cases and by other tests, so what an earlier
        // read left must be released before the next one.
        imapMap->free();
        const XLoadStatus s = imapMap->read(ini.c_str());
        ASSERT_FALSE(s.ok()) << c.what;
        EXPECT_STREQ(s.message, c.message) << c.what;
        // The cases differ in their message only; code 1 and value -1 are common to all of them.
        EXPECT_EQ(s.code, 1) << c.what;
        EXPECT_EQ(s.value, -1) << c.what;
    }
}

// A description that cannot be opened is reported with the stream's own message, unlike an absent
// map file, which gives "iVMP not found".
TEST(MenuMap, MissingDescriptionIsTheStreamsOpenFailure) {
    if (!imapMap)
        imapMap = new iVMP;
    imapMap->free();
    const XLoadStatus s = imapMap->read("/nonexistent/menu.ini");
    EXPECT_STREQ(s.message, "CREATE/OPEN FAILURE");
}

TEST(MenuMap, PackedLineOver4095BytesIsWrongCompression) {
    MenuMapRows rows(64, 10, 0);
    fixtures::VmcImage image = fixtures::vmcEncode(rows.bytes.data(), 64);
    image.sizes[3] = 4096;
    MenuMapDescription d = identityRamps();
    d.compressed = 1;
    fixtures::TempDir dir;
    fixtures::writeMenuMapIni(dir.file("menu.ini"), d);
    std::vector<uint8_t> bytes = fixtures::vmcBytes(image);
    bytes.resize(bytes.size() + 8192);  // room for the size claimed
    fixtures::writeFile(dir.file("menumap.vmc"), bytes);
    if (!imapMap)
        imapMap = new iVMP;
    imapMap->free();
    EXPECT_STREQ(imapMap->read(dir.file("menu.ini").c_str()).message, "Wrong compression");
}

TEST(MenuMap, TerrainNumberAboveSixteenReadsSixteenEntries) {
    MenuMapDescription d = identityRamps();
    // Each entry gets its own speed, i + 1, so the last one kept can be recognised: entry 15 has
    // speed 16, and the four after it are dropped.
    for (int i = 0; i < 20; ++i)
        d.cycles.push_back({i & 15, i + 1, 3, 1, 0, 0});
    MenuMapCase map(d, MenuMapRows(64));
    ASSERT_TRUE(map.open().ok());
    EXPECT_EQ(imapMap->cycleCount, 16);
    EXPECT_EQ(imapMap->cycles[15].speed, 16);
    EXPECT_EQ(imapMap->waveTerrain, -1);
}

TEST(MenuMap, ListsOfNumbersReadCNotationAndZerosAtTheEnd) {
    fixtures::TempDir dir;
    MenuMapDescription d = identityRamps();
    std::string text = fixtures::menuMapIni(d);
    const std::string from = "Begin Colors = ";
    // The search text must match the key exactly as the fixture writes it. If it is not found,
    // replace throws and the test fails at once.
    const size_t at = text.find(from);
    const size_t eol = text.find('\n', at);
    // Four numbers stand where sixteen terrains want one: hexadecimal 16, octal 8, a value too big
    // for a byte, and 7.
    text.replace(at, eol - at, "Begin Colors = 0x10 010 300 7");
    fixtures::writeFile(dir.file("menu.ini"), text);
    fixtures::writeVmp(dir.file("menumap.vmp"), MenuMapRows(64));
    if (!imapMap)
        imapMap = new iVMP;
    imapMap->free();
    ASSERT_TRUE(imapMap->read(dir.file("menu.ini").c_str()).ok());
    EXPECT_EQ(imapMap->beginColour[0], 16);
    EXPECT_EQ(imapMap->beginColour[1], 8);
    // Colours are kept as bytes, so 300 wraps to 44 and is not limited to 255.
    EXPECT_EQ(imapMap->beginColour[2], 300 & 255);
    EXPECT_EQ(imapMap->beginColour[3], 7);
    EXPECT_EQ(imapMap->beginColour[4], 0);
}

TEST(MenuMap, WindowClipsToItsEightHundredColumnsAndTheScreen) {
    MenuMapRows rows(64, 0, 0);
    MenuMapCase map(identityRamps(), rows);
    map.openAll();
    // Each pixel is painted with the low byte of its own column, so a screen pixel tells which map
    // column it came from. All lines are painted alike, so the row shown does not matter.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 2048; ++x)
            imapMap->colours(y)[x] = static_cast<uint8_t>(x & 255);
    fixtures::MemoryFrame frame(800, 600, 0);
    iscreen_window_x = 100;
    imap_show_window(0, 0, 100, 4);  // x + w <= offs: nothing
    EXPECT_EQ(frame.checksum(), fixtures::MemoryFrame(800, 600, 0).checksum());
    imap_show_window(50, 2, 100, 1);  // map 100 .. 149 to screen 0 .. 49
    EXPECT_EQ(frame.at(0, 2), 100);
    EXPECT_EQ(frame.at(49, 2), 149);
    EXPECT_EQ(frame.at(50, 2), 0);
    // The box asks for columns 850 to 1049 and rows 598 to 607. Both are cut, the columns at 100 +
    // 800 = 900 and the rows at the screen's bottom.
    imap_show_window(850, 598, 200, 10);  // map 850 .. 899 (clipped at 900) to screen 750 .. 799; rows 598, 599 only
    EXPECT_EQ(frame.at(750, 599), 850 & 255);
    EXPECT_EQ(frame.at(799, 599), 899 & 255);
    EXPECT_EQ(frame.at(749, 599), 0);
    // The offset is global and would shift the window in later tests.
    iscreen_window_x = 0;
}

TEST(MenuMap, WaveRunsItsProfileOverTheWaveTerrainsColours) {
    MenuMapDescription d = identityRamps();
    d.begin[2] = 40;
    d.end[2] = 60;
    d.waveTerrain = 2;
    MenuMapCase map(d, MenuMapRows(64));
    ASSERT_TRUE(map.open().ok());
    std::vector<uint8_t> pal(768, 20);
    imap_set_palette(pal.data());
    // The wave starts one above the begin colour: 40 + 1 + position 0 = 41.
    imap_palette_wave();  // position 0: colours 41 .. 50 get 1, 3, 5, 7, 10, 8, 6, 4, 2, 1
    const int profile[10] = {1, 3, 5, 7, 10, 8, 6, 4, 2, 1};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(imapWorkPalette[3 * (41 + k) + 1], 20 + profile[k]) << k;
    EXPECT_EQ(imapWorkPalette[3 * 40], 20);
    EXPECT_EQ(imapWorkPalette[3 * 51], 20);
    EXPECT_EQ(imapMap->wavePosition, 1);
    imap_palette_wave();  // position 1: colour 41 back to the base, 42 gets 1
    // Each step starts again from the base palette given to imap_set_palette. If steps added to
    // the working palette instead, colour 41 would keep its 1.
    EXPECT_EQ(imapWorkPalette[3 * 41], 20);
    EXPECT_EQ(imapWorkPalette[3 * 42], 21);
}

TEST(MenuMap, WaveWithEndNotAboveBeginLeavesThePalette) {
    // These give ramp lengths of 0 and -10, neither of which leaves the wave any room to run.
    for (int end : {40, 30}) {
        MenuMapDescription d = identityRamps();
        d.begin[2] = 40;
        d.end[2] = end;
        d.waveTerrain = 2;
        MenuMapCase map(d, MenuMapRows(64));
        ASSERT_TRUE(map.open().ok());
        std::vector<uint8_t> pal(768, 20);
        imap_set_palette(pal.data());
        // Many steps are made, so a position that drifted out of range over time would show as
        // well as a wrong first step.
        for (int i = 0; i < 200; ++i)
            imap_palette_wave();
        EXPECT_EQ(std::vector<uint8_t>(imapWorkPalette, imapWorkPalette + 768), pal) << end;
    }
}

TEST(MenuMap, CycleAddsTheSineToTheFlaggedComponents) {
    // The cycle reads its sine from these tables, so they must be filled before the first step.
    init_sin_tables();
    MenuMapDescription d = identityRamps();
    d.begin[4] = 10;
    d.end[4] = 12;
    // The fields are terrain, speed, amplitude and the flags for red, green and blue. A full turn
    // is 4096, so a speed of 1024 makes four steps to a cycle.
    d.cycles = {{4, 1024, 8, 1, 0, 1}};  // a quarter turn per step: sin = 1, d = 8
    MenuMapCase map(d, MenuMapRows(64));
    ASSERT_TRUE(map.open().ok());
    std::vector<uint8_t> pal(768, 30);
    // Red of colour 11 would reach 60 + 8 = 68, past the 63 that a palette component can hold.
    pal[3 * 11] = 60;
    imap_set_palette(pal.data());
    imap_palette_cycle();
    // The first call already shows the full amplitude, 30 + 8, so the phase is advanced before the
    // sine is taken.
    EXPECT_EQ(imapWorkPalette[3 * 10], 38);
    EXPECT_EQ(imapWorkPalette[3 * 10 + 1], 30);  // green not flagged
    EXPECT_EQ(imapWorkPalette[3 * 10 + 2], 38);
    EXPECT_EQ(imapWorkPalette[3 * 11], 63);  // limited
    EXPECT_EQ(imapWorkPalette[3 * 13], 30);  // beyond the terrain's colours
    imap_palette_cycle();                    // half a turn: sin 0
    // The change is added to the base palette and not to the last step's 38, so a sine of 0 brings
    // back exactly 30.
    EXPECT_EQ(imapWorkPalette[3 * 10], 30);
}

TEST(MenuMap, PaletteStepWithAHalfSendsOnlyTheFirst128Entries) {
    MenuMapCase map(identityRamps(), MenuMapRows(64));
    ASSERT_TRUE(map.open().ok());
    std::vector<uint8_t> black(768, 0), grey(768, 33);
    // The screen starts black, so entries that a step does not send can be told from grey ones.
    xgrScreen.setpal(black.data(), 0, 256);
    imap_set_palette(grey.data());
    imap_palette_step(1);
    unsigned char shown[768];
    xgrScreen.getpal(shown);
    EXPECT_EQ(shown[3 * 127], 33);
    EXPECT_EQ(shown[3 * 128], 0);
    imap_palette_step(0);
    xgrScreen.getpal(shown);
    EXPECT_EQ(shown[3 * 255], 33);
}

TEST(MenuMap, PaletteResetEmptiesTheAnimationAndSetSizesFollowsMapPowerY) {
    // This map lives on the test's stack and the global is pointed at it without reading any file,
    // so the fields can be set by hand.
    iVMP map;
    imapMap = &map;
    map.cycleCount = 3;
    map.waveTerrain = 5;
    // Phases are filled in all slots, beyond the cycle count of 3, because the reset must clear
    // them whatever the count was.
    for (int i = 0; i < imapMaxCycles; ++i)
        map.cycles[i].phase = 100 + i;
    map.cycles[1].speed = 7;
    imap_palette_reset();
    EXPECT_EQ(map.cycleCount, 0);
    EXPECT_EQ(map.waveTerrain, -1);
    for (int i = 0; i < imapMaxCycles; ++i)
        EXPECT_EQ(map.cycles[i].phase, 0) << i;
    EXPECT_EQ(map.cycles[1].speed, 7);  // only the phases
    const struct {
        int powerY, H, mask;
    } cases[] = {{6, 64, 63}, {10, 1024, 1023}, {14, 16384, 16383}};
    for (const auto& c : cases) {
        // Changing the power does nothing by itself; imap_set_sizes derives the values from it.
        // For 6 they are 1 << 6 = 64 and the mask 63.
        map.powerY = c.powerY;
        imap_set_sizes();
        EXPECT_EQ(map.H, c.H) << c.powerY;
        EXPECT_EQ(map.mask, c.mask) << c.powerY;
    }
    // The global must let go of the local map before that is destroyed at the end of the test.
    imapMap = nullptr;
    imap_palette_reset();  // no map: nothing
    imap_set_sizes();
}

}  // namespace

TEST(MenuMap, LineIndicesWrapAtTheMapHeight) {
    MenuMapRows rows(64, 0, 0);
    MenuMapCase map(identityRamps(), rows);
    map.openAll();
    // The height is a power of two, so wrapping is a mask: 130 & 63 = 2, and -1 & 63 = 63, which
    // makes lines above the top wrap to the bottom.
    const std::pair<int, int> cases[] = {{0, 0}, {63, 63}, {64, 0}, {130, 2}, {-1, 63}};
    for (const auto& [line, wrapped] : cases) EXPECT_EQ(imap_line(line), wrapped) << line;
}

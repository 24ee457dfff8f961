// Tests of the map files: vmc and vmp rows of 2048- and 4096-row worlds, water levels, the tide,
// kept changes, and malformed files.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "fixtures/vmc_writer.h"
#include "fixtures/world_writer.h"
#include "vmap_test_env.h"

using fixtures::IniText;
using fixtures::World;

namespace {

World tinyWorld(const std::string& name, const std::string& dir, bool compressed, uint32_t seed = 5) {
    World w = fixtures::makeWorld(name, dir, 4, compressed, seed);
    w.sectionSizePower = 2;
    w.waterLevels = {100, 101, 102, 103};
    return w;
}

std::vector<uint8_t> readRow(int y) {
    std::vector<uint8_t> row(4096);
    vMap->readRow(y, row.data());
    return row;
}

std::vector<uint8_t> rowOf(const World& w, int y) { return std::vector<uint8_t>(w.row(y), w.row(y) + 4096); }

long long fileSize(const std::string& path) {
    std::error_code ec;
    auto s = std::filesystem::file_size(path, ec);
    return ec ? -1 : static_cast<long long>(s);
}

std::vector<uint8_t> bytesOf(const std::string& path) {
    std::string s = fixtures::readFile(path);
    return std::vector<uint8_t>(s.begin(), s.end());
}

}  // namespace

class VmapFiles : public VmapEnv {};

// Worlds of 2048 and 4096 rows, packed and raw: every row reads back as written, in any order.
TEST_F(VmapFiles, LargeWorldsReadEveryRow) {
    struct Case {
        int powerY;
        bool compressed;
    } cases[] = {{11, true}, {11, false}, {12, true}, {12, false}};
    for (const Case& c : cases) {
        World w = fixtures::makeWorld("big", "worlds/big/", c.powerY, c.compressed, 11);
        fixtures::writeWorlds(".", {w});
        vrtMapCreate("wrlds.dat", 0);
        ASSERT_EQ(MapRows, 1 << c.powerY);
        EXPECT_EQ(rowSlotCount, 2050);  // 2048 rows: 2050 slots; 4096 rows keep the 2050 from before
        EXPECT_EQ(SectionCount, (1 << c.powerY) >> 8);
        EXPECT_EQ(SectionWaterLevel[1], 103);
        EXPECT_EQ(WaterLevel, 100);
        // Ascending (vmp: no seek), then descending and scattered.
        for (int y = 0; y < MapRows; ++y)
            ASSERT_EQ(readRow(y), rowOf(w, y)) << c.powerY << " " << c.compressed << " row " << y;
        for (int y = MapRows - 1; y >= 0; y -= 97)
            ASSERT_EQ(readRow(y), rowOf(w, y)) << y;
        // Row -1 is row MapRows - 1.
        EXPECT_EQ(readRow(-1), rowOf(w, MapRows - 1));
        EXPECT_EQ(readRow(MapRows), rowOf(w, 0));
        delete vMap;
        vMap = nullptr;
    }
}

TEST_F(VmapFiles, VmpReadsInOrderWithoutSeeking) {
    World w = tinyWorld("raw", "worlds/raw/", false);
    fixtures::writeWorlds(".", {w});
    vrtMapCreate("wrlds.dat", 0);
    EXPECT_EQ(vMap->vmpBase, 0);
    EXPECT_EQ(vMap->vmpPosition, 0);
    readRow(0);
    EXPECT_EQ(vMap->vmpPosition, 4096);
    readRow(1);
    EXPECT_EQ(vMap->vmpPosition, 8192);
    EXPECT_EQ(vMap->mapStream.tell(), 8192);
    readRow(9);
    EXPECT_EQ(vMap->vmpPosition, 10 * 4096);
    EXPECT_EQ(readRow(3), rowOf(w, 3));
}

TEST_F(VmapFiles, ChangeWorldSwitchesBetweenRowCounts) {
    World a = fixtures::makeWorld("a", "worlds/a/", 11, true, 1);
    World b = fixtures::makeWorld("b", "worlds/b/", 12, false, 2);
    World c = tinyWorld("c", "worlds/c/", true);
    fixtures::writeWorlds(".", {a, b, c});
    vrtMapCreate("wrlds.dat", 0);
    vMap->allocRowTables();
    uint8_t marker[4096];
    vMap->rowData[5] = marker;
    vMap->rowChanged[5] = 1;
    vMap->flush();

    vMap->changeWorld(1);
    EXPECT_EQ(MapRows, 4096);
    EXPECT_EQ(rowSlotCount, 2050);
    EXPECT_EQ(vMap->rowData.size(), 4096u);
    EXPECT_EQ(vMap->rowData[5], nullptr);
    EXPECT_EQ(vMap->rowChanged[5], 0);
    EXPECT_EQ(vMap->rowRemap.size(), 4096u);
    EXPECT_EQ(vMap->mapPath, "worlds/b/output.vmp");
    EXPECT_EQ(readRow(4000), rowOf(b, 4000));
    vMap->flush();

    vMap->changeWorld(2);
    EXPECT_EQ(MapRows, 16);
    EXPECT_EQ(rowSlotCount, 18);
    EXPECT_EQ(vMap->rowColor.size(), 16u);
    EXPECT_EQ(readRow(7), rowOf(c, 7));
    vMap->flush();

    vMap->changeWorld(0);  // same count as the first opening: tables cleared in place
    EXPECT_EQ(readRow(2047), rowOf(a, 2047));

    std::string log = fatalLog([] { vMap->changeWorld(3); });
    EXPECT_EQ(log, recordNoSubject("World Index out of range"));
    log = fatalLog([] { vMap->changeWorld(-1); });
    EXPECT_EQ(log, recordNoSubject("World Index out of range"));
}

TEST_F(VmapFiles, SlotPoolsAreResetAndGrownOnChangeWorld) {
    World a = tinyWorld("a", "worlds/a/", true);
    World b = fixtures::makeWorld("b", "worlds/b/", 5, true, 3);
    fixtures::writeWorlds(".", {a, b});
    vrtMapCreate("wrlds.dat", 0);
    // The cache as allocated for the first world (18 slots), with some slots taken.
    vMap->slotMemory.assign(18 * 4096, 0);
    vMap->colorSlotMemory.assign(18 * 2048, 0);
    vMap->freeList.assign(18, 0);
    vMap->colorFreeList.assign(18, 0);
    vMap->freeSlots = 3;
    vMap->freeHead = 9;
    vMap->changeWorld(1);  // 32 rows: 34 slots
    ASSERT_EQ(rowSlotCount, 34);
    EXPECT_EQ(vMap->slotMemory.size(), 34u * 4096);
    EXPECT_EQ(vMap->colorSlotMemory.size(), 34u * 2048);
    // The pools were reset to all free, then the resident world's 32 rows took the first 32 slots.
    EXPECT_EQ(vMap->freeSlots, 34 - 32);
    EXPECT_EQ(vMap->colorFreeSlots, 34 - 32);
    EXPECT_EQ(vMap->freeHead, 32);
    for (int i = 0; i < 34; ++i) {
        EXPECT_EQ(vMap->freeList[i], (i + 1) % 34);
        EXPECT_EQ(vMap->colorFreeList[i], (i + 1) % 34);
    }
    for (int y = 0; y < 32; ++y) {
        EXPECT_NE(vMap->rowData[y], nullptr) << y;
        EXPECT_NE(vMap->rowColor[y], nullptr) << y;
    }
}

TEST_F(VmapFiles, MalformedMapFilesAreFatal) {
    World w = tinyWorld("w", "worlds/w/", true);
    const std::string vmc = w.mapPath();
    fixtures::VmcImage good = fixtures::vmcEncode(w.rows.data(), w.rowCount());
    const long long tableAndTrees = 6 * 16 + 4096;
    long long goodSize = static_cast<long long>(fixtures::vmcBytes(good).size());

    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> bytes;
        std::string expected;
    } cases[] = {
        {"row size 4096",
         [&] {
             auto im = good;
             im.sizes[3] = 4096;
             return fixtures::vmcBytes(im);
         },
         record("Wrong compression", vmc)},
        {"negative row size",
         [&] {
             auto im = good;
             im.sizes[0] = -2;
             return fixtures::vmcBytes(im);
         },
         record("Wrong compression", vmc)},
        {"row offset past the end",
         [&] {
             auto im = good;
             im.offsets[15] = static_cast<uint32_t>(goodSize);
             return fixtures::vmcBytes(im);
         },
         record("Wrong compression", vmc)},
        {"row offset wrapping round 2^32",
         [&] {
             auto im = good;
             im.offsets[2] = 0xFFFFFFF0u;
             return fixtures::vmcBytes(im);
         },
         record("Wrong compression", vmc)},
        {"file shorter than the table and trees",
         [&] {
             auto b = fixtures::vmcBytes(good);
             b.resize(tableAndTrees - 1);
             return b;
         },
         record("Wrong compression", vmc)},
        {"height tree entry past the table",
         [&] {
             auto im = good;
             im.heightTree[40] = 300;
             return fixtures::vmcBytes(im);
         },
         record("Wrong compression", vmc)},
        {"attribute tree entry past the table",
         [&] {
             auto im = good;
             im.attrTree[3] = 256;  // node 1's right child: every walk can reach it
             return fixtures::vmcBytes(im);
         },
         record("Wrong compression", vmc)},
        {"empty file", [] { return std::vector<uint8_t>(); }, record("Wrong compression", vmc)},
    };
    for (const Case& c : cases) {
        fixtures::writeWorlds(".", {w});
        fixtures::writeFile(vmc, c.bytes());
        int code = 0;
        std::string log = fatalLog([] { vrtMapCreate("wrlds.dat", 0); }, &code);
        EXPECT_EQ(code, 1) << c.what;
        EXPECT_EQ(log, c.expected) << c.what;
    }
    // A change of world checks the table the same way.
    World ok = tinyWorld("ok", "worlds/ok/", true);
    fixtures::writeWorlds(".", {ok, w});
    auto im = good;
    im.sizes[3] = 5000;
    fixtures::writeFile(vmc, fixtures::vmcBytes(im));
    std::string log = fatalLog([] {
        vrtMapCreate("wrlds.dat", 0);
        vMap->flush();
        vMap->changeWorld(1);
    });
    EXPECT_EQ(log, record("Wrong compression", vmc));
}

// Junk in tree entries that no walk from node 1 reaches does not stop the world from loading, and its rows
// decode as written.
TEST_F(VmapFiles, JunkInUnreachedTreeEntriesIsIgnored) {
    World w = tinyWorld("w", "worlds/w/", true);
    fixtures::VmcImage im = fixtures::vmcEncode(w.rows.data(), w.rowCount());
    // Collect the nodes a walk can reach, then plant junk in the entries of one node that is not among them.
    bool reached[256] = {};
    int stack[256], top = 0;
    stack[top++] = 1;
    reached[1] = true;
    while (top) {
        int node = stack[--top];
        for (int b = 0; b < 2; ++b) {
            int32_t e = im.attrTree[node * 2 + b];
            if (e > 0 && e < 256 && !reached[e])
                reached[e] = true, stack[top++] = e;
        }
    }
    int unreached = 255;
    while (unreached > 1 && reached[unreached])
        --unreached;
    ASSERT_GT(unreached, 1);
    im.attrTree[2 * unreached] = 0x7FFFFFFF;
    im.attrTree[2 * unreached + 1] = 256;
    fixtures::writeWorlds(".", {w});
    fixtures::writeFile(w.mapPath(), fixtures::vmcBytes(im));
    vrtMapCreate("wrlds.dat", 0);
    for (int y = 0; y < w.rowCount(); ++y)
        EXPECT_EQ(readRow(y), rowOf(w, y)) << y;
}

TEST_F(VmapFiles, UndecodableRowsAreFatalWhenRead) {
    World w = tinyWorld("w", "worlds/w/", true);
    fixtures::VmcImage im = fixtures::vmcEncode(w.rows.data(), w.rowCount());
    im.packed[6].resize(im.packed[6].size() / 2);  // the row's bits end before its 4096 symbols
    fixtures::vmcLayout(im);
    fixtures::writeWorlds(".", {w});
    fixtures::writeFile(w.mapPath(), fixtures::vmcBytes(im));
    vrtMapCreate("wrlds.dat", 0);
    EXPECT_EQ(readRow(5), rowOf(w, 5));
    EXPECT_EQ(readRow(7), rowOf(w, 7));
    std::string log = fatalLog([] { readRow(6); });
    EXPECT_EQ(log, record("Wrong compressed row", w.mapPath(), 6));
}

TEST_F(VmapFiles, MalformedRawAndWaterFilesAreFatal) {
    World w = tinyWorld("w", "worlds/w/", false);
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::string expected;
    } cases[] = {
        {"vmp one byte short",
         [&] {
             auto b = fixtures::vmpBytes(w);
             b.pop_back();
             fixtures::writeFile(w.mapPath(), b);
         },
         record("Incorrect vmp-file size", w.mapPath())},
        {"vmp one byte long",
         [&] {
             auto b = fixtures::vmpBytes(w);
             b.push_back(0);
             fixtures::writeFile(w.mapPath(), b);
         },
         record("Incorrect vmp-file size", w.mapPath())},
        {"map file missing", [&] { std::remove(w.mapPath().c_str()); }, record("WorldData not found", w.mapPath())},
        {"vpr one byte short",
         [&] {
             auto b = bytesOf(w.vprPath());
             b.pop_back();
             fixtures::writeFile(w.vprPath(), b);
         },
         record("Incorrect VPR size", w.vprPath())},
        {"vpr one byte long",
         [&] {
             auto b = bytesOf(w.vprPath());
             b.push_back(0);
             fixtures::writeFile(w.vprPath(), b);
         },
         record("Incorrect VPR size", w.vprPath())},
        {"vpr missing", [&] { std::remove(w.vprPath().c_str()); },
         "Abbort: CREATE/OPEN FAILURE code:1 val:0\nSubj:File name:" + w.vprPath() + "\n"},
    };
    for (const Case& c : cases) {
        fixtures::writeWorlds(".", {w});
        c.damage();
        int code = 0;
        std::string log = fatalLog([] { vrtMapCreate("wrlds.dat", 0); }, &code);
        EXPECT_EQ(code, 1) << c.what;
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

TEST_F(VmapFiles, WaterLevelsComeFromTheEndOfTheVprFile) {
    for (int g : {0, 1, 5, 7}) {
        World w = tinyWorld("w", "worlds/w/", true);
        w.geoNetPower = g;
        w.waterLevels = {7, -3, 255, 1000};
        fixtures::writeWorlds(".", {w});
        EXPECT_EQ(fileSize(w.vprPath()), 44 + 2LL * w.geoNetCells() + 8LL * (4 + 1) * g + 4 * 4);
        vrtMapCreate("wrlds.dat", 0);
        EXPECT_EQ(SectionWaterLevel, (std::vector<int>{7, -3, 255, 1000})) << g;
        EXPECT_EQ(TideLevel, 0);
        delete vMap;
        vMap = nullptr;
    }
}

// The tide of network games, computed here from the table: period, phase, rise and fall per world.
TEST_F(VmapFiles, TideMovesSectionZeroInNetworkGames) {
    const double kPi = 3.14159265358979323846;
    struct Case {
        int world;
        double days;      // since the tide's epoch
        int level;        // section 0 as read
        double tide;      // expected TideLevel
        int expected;     // section 0 afterwards
    } cases[] = {
        // World 0: period 4, rise 0.8, fall 0.6. One day: sin(pi/2) = 1, cos(2 pi) = 1: full high tide.
        {0, 1.0, 100, 1.0, 180},
        // 1.25 days: sin(5 pi / 8) = 0.92 > 0.707; cos(2.5 pi) = 0: TideLevel 0.5, level x 1.4.
        {0, 1.25, 100, 0.5, 140},
        // 3 days: sin(3 pi / 2) = -1: low tide -1, level x 0.4.
        {0, 3.0, 100, -1.0, 40},
        // High tide capped at 255.
        {0, 1.0, 200, 1.0, 255},
        // 2 days: sin(pi) = 0: no tide.
        {0, 2.0, 100, 0.0, 100},
        // World 1: period 3, rise 0.6: 0.75 days gives sin(pi/2) = 1 and cos(1.5 pi) = 0: TideLevel 0.5.
        {1, 0.75, 90, 0.5, 117},
        // Worlds 3 (tide off) and 9 (tide off, phase pi) never move.
        {3, 1.5, 100, 0.0, 100},
        {9, 1.5, 100, 0.0, 100},
        // World 8: period 10, rise 0.6: 2.5 days gives sin(pi/2) = 1, cos(5 pi) = -1: TideLevel 0.
        {8, 2.5, 100, 0.0, 100},
    };
    for (const Case& c : cases) {
        World w = tinyWorld("w", "worlds/w/", true);
        w.waterLevels = {c.level, 50, 50, 50};
        fixtures::writeWorlds(".", {w});
        net_game_on = 1;
        CurrentWorld = c.world;
        net_extra_value = static_cast<int>(std::lround(1172609523.0 + c.days * 86400.0));
        vrtMapCreate("wrlds.dat", 0);
        double t = (net_extra_value - 1172609523.0) / 86400.0;
        // Independent check of the expected tide from the case's own numbers.
        if (c.world == 0 && c.tide != 0) {
            EXPECT_NEAR(std::abs(c.tide), (std::cos(2 * kPi * t) + 1) / 2, 1e-6);
        }
        EXPECT_NEAR(TideLevel, c.tide, 1e-6) << c.world << " " << c.days;
        EXPECT_EQ(SectionWaterLevel[0], c.expected) << c.world << " " << c.days;
        EXPECT_EQ(SectionWaterLevel[1], 50);
        EXPECT_EQ(WaterLevel, static_cast<uint8_t>(c.expected));
        delete vMap;
        vMap = nullptr;
    }
}

// Water levels far outside a byte: the tide's product is clamped into the int range, never converted
// out of range. World 0 (rise 0.8, fall 0.6): 1 day is full high tide (TideLevel 1), 3 days full low tide
// (TideLevel -1).
TEST_F(VmapFiles, TideOnHostileWaterLevelsStaysInRange) {
    struct Case {
        double days;
        int32_t level;
        int32_t expected;
    } cases[] = {
        {1.0, INT32_MIN, INT32_MIN},    // -2^31 x 1.8 lies below the int range: clamped
        {1.0, -1000, -1800},            // -1000 x 1.8
        {1.0, INT32_MAX, 255},          // capped at 255 before rounding
        {3.0, INT32_MAX, 858993459},    // (2^31 - 1) x 0.4 = 858993458.8, rounded
        {3.0, -1000, 0},                // raised to 0 before rounding
    };
    for (const Case& c : cases) {
        World w = tinyWorld("w", "worlds/w/", true);
        w.waterLevels = {c.level, 50, 50, 50};
        fixtures::writeWorlds(".", {w});
        net_game_on = 1;
        CurrentWorld = 0;
        net_extra_value = static_cast<int>(std::lround(1172609523.0 + c.days * 86400.0));
        vrtMapCreate("wrlds.dat", 0);
        EXPECT_NEAR(std::abs(TideLevel), 1.0, 1e-9) << c.days << " " << c.level;
        EXPECT_EQ(SectionWaterLevel[0], c.expected) << c.days << " " << c.level;
        EXPECT_EQ(WaterLevel, static_cast<uint8_t>(c.expected));
        delete vMap;
        vMap = nullptr;
    }
}

TEST_F(VmapFiles, TideRewritesPackedRowsOnly) {
    World w = tinyWorld("w", "worlds/w/", true);
    // Row 2: heights 0..255 repeated; attributes cycle through types with bit 2 set.
    std::vector<uint8_t> row(4096);
    for (int x = 0; x < 2048; ++x) {
        row[x] = static_cast<uint8_t>(x & 255);
        row[2048 + x] = static_cast<uint8_t>(((x % 8) << 3) | 0x04 | (x % 3 == 0 ? 0x80 : 0));
    }
    std::copy(row.begin(), row.end(), w.rows.begin() + 2 * 4096);
    World raw = w;
    raw.compressed = false;
    raw.dir = "worlds/raw/";
    raw.name = "raw";

    struct Case {
        bool network;
        double days;
        int expect;  // 1 high tide, -1 low tide, 0 untouched
    } cases[] = {{false, 1.0, 0}, {true, 1.0, 1}, {true, 3.0, -1}, {true, 2.0, 0}};
    for (const Case& c : cases) {
        fixtures::writeWorlds(".", {w, raw});
        net_game_on = c.network;
        CurrentWorld = 0;
        net_extra_value = static_cast<int>(std::lround(1172609523.0 + c.days * 86400.0));
        vrtMapCreate("wrlds.dat", 0);
        int level = WaterLevel;
        std::vector<uint8_t> got = readRow(2);
        for (int x = 0; x < 2048; ++x) {
            uint8_t a = row[2048 + x];
            uint8_t want = a;
            if (c.expect > 0 && row[x] <= level)
                want = a & 0xC3;
            if (c.expect < 0 && row[x] > level && ((a >> 3) & 7) == 0)
                want = a | 0x08;
            ASSERT_EQ(got[2048 + x], want) << c.days << " x " << x;
            ASSERT_EQ(got[x], row[x]);
        }
        // The raw map of the same world is never touched.
        vMap->flush();
        vMap->changeWorld(1);
        EXPECT_EQ(readRow(2), row) << c.days;
        delete vMap;
        vMap = nullptr;
    }
}

TEST_F(VmapFiles, KeptRowsWinOverTheMapFile) {
    World w = tinyWorld("w", "worlds/w/", true);
    std::vector<uint8_t> kept(4096, 0x5A);
    w.keptRows[3] = kept;
    fixtures::writeWorlds(".", {w});
    keepTerrainChanges = 1;
    vrtMapCreate("wrlds.dat", 0);
    EXPECT_EQ(vMap->keptPath, "worlds/w/output.vmt");
    EXPECT_EQ(vMap->rowKept[3], 1);
    EXPECT_EQ(readRow(3), kept);
    EXPECT_EQ(readRow(4), rowOf(w, 4));
    // Without the option the same file is ignored.
    delete vMap;
    vMap = nullptr;
    keepTerrainChanges = 0;
    vrtMapCreate("wrlds.dat", 0);
    EXPECT_TRUE(vMap->rowKept.empty());
    EXPECT_EQ(readRow(3), rowOf(w, 3));
}

TEST_F(VmapFiles, KeptFileIsCreatedOnOpenAndOnChangeWorld) {
    World a = tinyWorld("a", "worlds/a/", true), b = tinyWorld("b", "worlds/b/", false);
    fixtures::writeWorlds(".", {a, b});
    keepTerrainChanges = 1;
    vrtMapCreate("wrlds.dat", 0);
    EXPECT_EQ(fileSize(a.vmtPath()), 0);  // created empty by the first opening
    vMap->flush();
    EXPECT_EQ(fileSize(a.vmtPath()), 16 * 4097);  // the flush writes the flag table
    vMap->changeWorld(1);
    // Created by a change of world: zero rows and the cleared flag table.
    EXPECT_EQ(bytesOf(b.vmtPath()), std::vector<uint8_t>(16 * 4097, 0));
}

TEST_F(VmapFiles, FlushWritesChangedLoadedRowsOnce) {
    World w = tinyWorld("w", "worlds/w/", true);
    fixtures::writeWorlds(".", {w});
    keepTerrainChanges = 1;
    vrtMapCreate("wrlds.dat", 0);
    vMap->allocRowTables();
    std::vector<uint8_t> r2(4096, 0x22), r9(4096, 0x99), r11(4096, 0x11);
    vMap->rowData[2] = r2.data();
    vMap->rowChanged[2] = 1;
    vMap->rowData[9] = r9.data();
    vMap->rowChanged[9] = 1;
    vMap->rowData[11] = r11.data();  // loaded, unchanged
    vMap->rowChanged[14] = 1;        // changed but not loaded
    vMap->flush();
    std::vector<uint8_t> file = bytesOf(w.vmtPath());
    ASSERT_EQ(file.size(), 16u * 4097);
    std::vector<uint8_t> expect(16 * 4097, 0);
    std::fill(expect.begin() + 2 * 4096, expect.begin() + 3 * 4096, 0x22);
    std::fill(expect.begin() + 9 * 4096, expect.begin() + 10 * 4096, 0x99);
    expect[16 * 4096 + 2] = 1;
    expect[16 * 4096 + 9] = 1;
    EXPECT_EQ(file, expect);
    EXPECT_EQ(vMap->pendingFlush, 0);
    // A second flush without reopening writes nothing.
    r2.assign(4096, 0x77);
    vMap->flush();
    EXPECT_EQ(bytesOf(w.vmtPath()), expect);
    // Reopened, the kept rows come back.
    vMap->changeWorld(0);
    EXPECT_EQ(readRow(2), std::vector<uint8_t>(4096, 0x22));
    EXPECT_EQ(readRow(9), std::vector<uint8_t>(4096, 0x99));
    EXPECT_EQ(readRow(11), rowOf(w, 11));
}

TEST_F(VmapFiles, EvictedRowsAreKeptAndTheFlagTableFollowsEvery1025thWrite) {
    World w = tinyWorld("w", "worlds/w/", true);
    fixtures::writeWorlds(".", {w});
    keepTerrainChanges = 1;
    vrtMapCreate("wrlds.dat", 0);
    vMap->allocRowTables();
    std::vector<uint8_t> r(4096, 0x33);
    vMap->rowData[4] = r.data();
    vMap->keepRow(4);  // unchanged: nothing written
    vMap->keptStream.flush();
    EXPECT_EQ(fileSize(w.vmtPath()), 0);
    vMap->rowChanged[4] = 1;
    vMap->keepRow(4);
    vMap->keptStream.flush();
    EXPECT_EQ(vMap->rowChanged[4], 0);
    EXPECT_EQ(vMap->rowKept[4], 1);
    EXPECT_EQ(fileSize(w.vmtPath()), 5 * 4096);  // the row, no flag table yet
    for (int i = 1; i < 1024; ++i) {
        vMap->rowChanged[4] = 1;
        vMap->keepRow(4);
    }
    vMap->keptStream.flush();
    EXPECT_EQ(fileSize(w.vmtPath()), 5 * 4096);  // 1024 writes: the count has not exceeded 1024
    vMap->rowChanged[4] = 1;
    vMap->keepRow(4);                             // the 1025th write does
    vMap->keptStream.flush();
    EXPECT_EQ(fileSize(w.vmtPath()), 16 * 4097);
    EXPECT_EQ(bytesOf(w.vmtPath())[16 * 4096 + 4], 1);
}

TEST_F(VmapFiles, NetworkGamesNeverWriteKeptChanges) {
    World w = tinyWorld("w", "worlds/w/", true);
    w.keptRows[1] = std::vector<uint8_t>(4096, 0x44);
    fixtures::writeWorlds(".", {w});
    std::vector<uint8_t> before = bytesOf(w.vmtPath());
    keepTerrainChanges = 1;
    net_game_on = 1;
    vrtMapCreate("wrlds.dat", 0);
    EXPECT_EQ(keepTerrainChanges, 0);
    EXPECT_EQ(readRow(1), rowOf(w, 1));  // the kept row is not used either
    keepTerrainChanges = 1;              // set again behind the map's back
    vMap->allocRowTables();
    std::vector<uint8_t> r(4096, 0x55);
    vMap->rowData[1] = r.data();
    vMap->rowChanged[1] = 1;
    vMap->keepRow(1);
    vMap->flush();
    EXPECT_EQ(bytesOf(w.vmtPath()), before);
}

TEST_F(VmapFiles, NetworkGamesNeverCreateKeptFilesOnChangeWorld) {
    World a = tinyWorld("a", "worlds/a/", true), b = tinyWorld("b", "worlds/b/", false);
    fixtures::writeWorlds(".", {a, b});
    keepTerrainChanges = 1;
    net_game_on = 1;
    vrtMapCreate("wrlds.dat", 0);
    keepTerrainChanges = 1;  // set again behind the map's back
    vMap->flush();
    vMap->changeWorld(1);
    EXPECT_EQ(fileSize(a.vmtPath()), -1);
    EXPECT_EQ(fileSize(b.vmtPath()), -1);  // a change of world would otherwise write its flag table
    EXPECT_TRUE(vMap->rowKept.empty());
    EXPECT_EQ(readRow(3), rowOf(b, 3));
    vMap->allocRowTables();
    std::vector<uint8_t> r(4096, 0x55);
    vMap->rowData[3] = r.data();
    vMap->rowChanged[3] = 1;
    vMap->keepRow(3);
    vMap->flush();
    EXPECT_EQ(fileSize(b.vmtPath()), -1);
}

TEST_F(VmapFiles, DamagedKeptFilesFallBackToTheMap) {
    World w = tinyWorld("w", "worlds/w/", true);
    fixtures::writeWorlds(".", {w});
    // Flags for rows 2 and 12, but the file ends after row 5.
    std::vector<uint8_t> vmt(16 * 4097, 0);
    std::fill(vmt.begin() + 2 * 4096, vmt.begin() + 3 * 4096, 0x66);
    vmt[16 * 4096 + 2] = 1;
    vmt[16 * 4096 + 12] = 1;
    std::vector<uint8_t> flags(vmt.begin() + 16 * 4096, vmt.end());
    vmt.resize(6 * 4096);
    fixtures::writeFile(w.vmtPath(), vmt);
    keepTerrainChanges = 1;
    vrtMapCreate("wrlds.dat", 0);
    // The flag table lies past the end: no row is taken from the file.
    EXPECT_EQ(readRow(2), rowOf(w, 2));
    EXPECT_EQ(readRow(12), rowOf(w, 12));
    delete vMap;
    vMap = nullptr;
    // The flag table present but row 12's copy missing (file cut short after the table was written).
    vmt.resize(16 * 4096);
    vmt.insert(vmt.end(), flags.begin(), flags.end());
    vmt.resize(13 * 4096 - 10);
    fixtures::writeFile(w.vmtPath(), vmt);
    vrtMapCreate("wrlds.dat", 0);
    EXPECT_EQ(readRow(12), rowOf(w, 12));
}

TEST_F(VmapFiles, KeptFileSizesAndDeletion) {
    World a = tinyWorld("a", "worlds/a/", true), b = tinyWorld("b", "worlds/b/", false), c = tinyWorld("c", "", true);
    c.fileName = "third";
    fixtures::writeWorlds(".", {a, b, c});
    struct Case {
        long long sizeA, sizeB, sizeC;  // -1: no file
        int mb;
    } cases[] = {
        {-1, -1, -1, 0},
        {1048575, -1, -1, 0},
        {1048576, -1, -1, 1},
        {1048575, 1, -1, 1},
        {3 * 1048576 - 1, 1048576, 1048576, 4},
    };
    for (const Case& k : cases) {
        const std::pair<const World*, long long> files[] = {{&a, k.sizeA}, {&b, k.sizeB}, {&c, k.sizeC}};
        for (const auto& [world, size] : files) {
            std::remove(world->vmtPath().c_str());
            if (size >= 0)
                fixtures::writeFile(world->vmtPath(), std::vector<uint8_t>(static_cast<size_t>(size), 1));
        }
        EXPECT_EQ(vmtTotalSizeMB(), k.mb) << k.sizeA << " " << k.sizeB << " " << k.sizeC;
    }
    EXPECT_EQ(worldDirectory, "");  // the last world's ini has no directory
    char* armed = worldPath("x/y.ini");  // capture is armed again at the end
    EXPECT_STREQ(armed, "x/y.ini");
    delete[] armed;
    worldPath(nullptr);
    fixtures::writeFile(b.vmtPath(), std::string("kept"));
    std::remove(c.vmtPath().c_str());
    vmtDeleteAll();
    EXPECT_EQ(fileSize(a.vmtPath()), -1);
    EXPECT_EQ(fileSize(b.vmtPath()), -1);
    EXPECT_GT(fileSize(a.mapPath()), 0);  // only the kept files go
}

TEST_F(VmapFiles, KeptFileSizeListErrorsAreFatal) {
    struct Case {
        const char* list;
        const char* message;
    } cases[] = {{"0\n", "Empty world list"}, {"\n", "Empty world list"}, {"1 name\n", "Null world path"}};
    for (const Case& c : cases) {
        fixtures::writeFile("wrlds.dat", std::string(c.list));
        std::string log = fatalLog([] { vmtTotalSizeMB(); });
        EXPECT_EQ(log, record(c.message, "wrlds.dat")) << c.list;
        // Deleting walks the same list without ending the program.
        int code = -1;
        fatalLog([] { vmtDeleteAll(); }, &code);
        EXPECT_EQ(code, 0) << c.list;
    }
}

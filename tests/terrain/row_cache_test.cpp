// Tests of the row cache: slot pools, resident 2048-row worlds and the row window of 4096-row worlds.
#include <cstring>
#include <set>
#include <vector>

#include "fixtures/world_writer.h"
#include "core/current_world.h"
#include "game/flow/game_start.h"
#include "core/view_state.h"
#include "terrain/row_cache.h"
#include "terrain/terrain_edit.h"
#include "vmap_test_env.h"

using fixtures::World;

namespace {

class RowCache : public VmapEnv {
protected:
    World world;

    void SetUp() override {
        VmapEnv::SetUp();
    }
    void TearDown() override {
        VmapEnv::TearDown();
    }

    // Writes and opens a world of 1 << powerY rows with its row cache; no row loaded yet.
    void open(int powerY, bool compressed = false, uint32_t seed = 7) {
        world = fixtures::makeWorld("w", "worlds/w/", powerY, compressed, seed);
        fixtures::writeWorlds(".", {world});
        CurrentWorld = 0;
        gameWorldMap();
        prepareTerrainShading();
    }

    int loadedRows() const {
        int n = 0;
        for (int y = 0; y < MapRows; y++) {
            EXPECT_EQ(vMap->rowData[y] == nullptr, vMap->rowColor[y] == nullptr) << "row " << y;
            n += vMap->rowData[y] != nullptr;
        }
        return n;
    }
    bool loaded(int y) const { return vMap->rowData[y & MapRowMask] != nullptr; }
    // Every row of a (wrapping) span is loaded, and holds the file's row.
    void expectSpanLoaded(int first, int last) const {
        for (int i = 0, n = spanLength(first, last); i < n; i++) {
            int y = (first + i) & MapRowMask;
            ASSERT_TRUE(loaded(y)) << "row " << y;
            ASSERT_EQ(0, std::memcmp(vMap->rowData[y], world.row(y), 4096)) << "row " << y;
        }
    }
    // The pools account for every slot: free slots plus loaded rows.
    void expectSlotsAccounted() const {
        EXPECT_EQ(vMap->freeSlots + loadedRows(), rowSlotCount);
        EXPECT_EQ(vMap->colorFreeSlots, vMap->freeSlots);
        // Walking the free list from its head visits freeSlots distinct slots, none of them in use.
        std::set<const uint8_t*> used;
        for (int y = 0; y < MapRows; y++)
            if (vMap->rowData[y])
                used.insert(vMap->rowData[y]);
        EXPECT_EQ(static_cast<int>(used.size()), loadedRows()) << "two rows share a slot";
        std::set<int> seen;
        for (int i = 0, s = vMap->freeHead; i < vMap->freeSlots; i++, s = vMap->freeList[s]) {
            ASSERT_TRUE(seen.insert(s).second) << "slot " << s << " twice on the free list";
            EXPECT_EQ(used.count(vMap->slotMemory.data() + 4096L * s), 0u) << "slot " << s << " free and used";
        }
    }
};

}  // namespace

TEST_F(RowCache, InitCacheChainsEveryFreeSlot) {
    open(11);
    EXPECT_EQ(rowSlotCount, 2050);
    EXPECT_EQ(vMap->freeSlots, 2050);
    EXPECT_EQ(vMap->colorFreeSlots, 2050);
    EXPECT_EQ(vMap->freeHead, 0);
    EXPECT_EQ(vMap->slotMemory.size(), 2050u * 4096);
    EXPECT_EQ(vMap->colorSlotMemory.size(), 2050u * 2048);
    for (int i = 0; i < 2049; i++) ASSERT_EQ(vMap->freeList[i], i + 1);
    EXPECT_EQ(vMap->freeList[2049], 0);
    EXPECT_EQ(vMap->colorFreeList[2049], 0);
    EXPECT_EQ(loadedRows(), 0);
    EXPECT_EQ(vMap->windowFirst, 0);
    EXPECT_EQ(vMap->windowLast, 0);
}

// A 2048-row world: 2050 slots, every row loaded with its colour row; moving the window loads and evicts
// nothing.
TEST_F(RowCache, ResidentWorldLoadsEveryRowAndNeverEvicts) {
    open(11);
    loadWorldRows(*vMap);
    EXPECT_EQ(loadedRows(), 2048);
    EXPECT_EQ(vMap->freeSlots, 2);
    expectSpanLoaded(0, 2047);
    // Loading built each colour row from the row's own data: rebuilding it gives the same bytes (the shade
    // rule itself is checked against hand-worked colours in the shading tests).
    std::vector<uint8_t> loaded(2048);
    for (int y : {0, 1, 700, 2047}) {
        ASSERT_EQ(0, std::memcmp(vMap->rowData[y], world.row(y), 4096)) << "row " << y;
        std::memcpy(loaded.data(), vMap->rowColor[y], 2048);
        std::memset(vMap->rowColor[y], 0xEE, 2048);
        buildColorRow(y);
        ASSERT_EQ(0, std::memcmp(vMap->rowColor[y], loaded.data(), 2048)) << "row " << y;
    }
    std::vector<uint8_t*> before = vMap->rowData;
    for (auto [a, b] : {std::pair{100, 700}, std::pair{1900, 2100}, std::pair{-500, 10}, std::pair{1000, 1000}}) {
        EXPECT_EQ(vMap->moveWindow(a, b), 0);
        vMap->unloadRows(a, b);
        EXPECT_EQ(vMap->loadRowsRaw(a, b, 1), 0);
    }
    ViewState::cameraY = 1500;
    vMap->centerWindow();
    EXPECT_EQ(vMap->rowData, before);
    EXPECT_EQ(vMap->freeSlots, 2);
    expectSlotsAccounted();
}

// A 4096-row world keeps the 2050 slots: the span load holds 2043 rows around the camera, 7 slots free.
TEST_F(RowCache, WindowSpanAroundTheCamera) {
    open(12);
    ASSERT_EQ(rowSlotCount, 2050);
    for (int camera : {2000, 30, 4090}) {
        ViewState::cameraY = camera;
        loadWorldRows(*vMap);
        EXPECT_EQ(loadedRows(), 2043) << camera;
        EXPECT_EQ(vMap->freeSlots, 7);
        EXPECT_EQ(vMap->windowFirst, (camera - 1021) & 4095);
        EXPECT_EQ(vMap->windowLast, (camera + 1021) & 4095);
        expectSpanLoaded(camera - 1021, camera + 1021);
        EXPECT_FALSE(loaded(camera - 1022));
        EXPECT_FALSE(loaded(camera + 1022));
        expectSlotsAccounted();
    }
}

// Wanted spans inside the window change nothing.
TEST_F(RowCache, SpanInsideTheWindowLoadsAndEvictsNothing) {
    open(12);
    vMap->loadSpan(2000, 2000);  // window 979..3021
    std::vector<uint8_t*> before = vMap->rowData;
    for (auto [a, b] : {std::pair{979, 3021}, std::pair{1500, 2100}, std::pair{3000, 3021}, std::pair{979, 979}}) {
        EXPECT_EQ(vMap->moveWindow(a, b), 0);
        EXPECT_EQ(vMap->rowData, before);
        EXPECT_EQ(vMap->windowFirst, 979);
        EXPECT_EQ(vMap->windowLast, 3021);
        EXPECT_EQ(vMap->freeSlots, 7);
    }
}

// Passing the window's end by r rows: with r + 1 >= the free slots, r rows are evicted at the other end
// first; then the missing rows load while at least 2 slots are free.
TEST_F(RowCache, MovingPastTheWindowEnd) {
    struct Case {
        int r;
        bool forward;      // past windowLast (else before windowFirst)
        int evicted;       // rows evicted at the other end
        int loadedRows;    // rows loaded
        int freeAfter;
    } cases[] = {
        {1, true, 0, 1, 6},   {5, true, 0, 5, 2},    {6, true, 6, 6, 7},   {10, true, 10, 10, 7},
        {3, false, 0, 3, 4},  {6, false, 6, 6, 7},  {40, false, 40, 40, 7},
    };
    open(12);
    for (const Case& c : cases) {
        ViewState::cameraY = 2000;
        vMap->loadSpan(2000, 2000);  // window 979..3021, 7 free
        ASSERT_EQ(vMap->freeSlots, 7);
        int F = vMap->windowFirst, L = vMap->windowLast;
        // The wanted span keeps its far end well inside the window.
        int a = c.forward ? L - 600 : F - c.r;
        int b = c.forward ? L + c.r : F + 600;
        EXPECT_EQ(vMap->moveWindow(a, b), c.loadedRows) << c.r << " " << c.forward;
        EXPECT_EQ(vMap->freeSlots, c.freeAfter) << c.r << " " << c.forward;
        if (c.forward) {
            EXPECT_EQ(vMap->windowFirst, (F + c.evicted) & 4095);
            EXPECT_EQ(vMap->windowLast, b & 4095);
            for (int i = 0; i < c.evicted; i++) EXPECT_FALSE(loaded(F + i)) << F + i;
            EXPECT_TRUE(loaded(F + c.evicted));
            expectSpanLoaded(L + 1, b);
        } else {
            EXPECT_EQ(vMap->windowFirst, a & 4095);
            EXPECT_EQ(vMap->windowLast, (L - c.evicted) & 4095);
            for (int i = 0; i < c.evicted; i++) EXPECT_FALSE(loaded(L - i)) << L - i;
            EXPECT_TRUE(loaded(L - c.evicted));
            expectSpanLoaded(a, F - 1);
        }
        expectSlotsAccounted();
    }
}

// A wanted end exactly half the map's rows (2048) from the window's end counts as that far ahead (a difference of
// exactly half the extent is not turned round): the first end loads upwards from it, the last end does nothing.
TEST_F(RowCache, WantedEndExactlyHalfTheMapAway) {
    open(12);
    ViewState::cameraY = 2000;
    // First end: f = 979 - 3027 = -2048, taken as +2048 > 0; g = 0. Nothing is evicted (f is not below 0, g
    // not above); rows 3027.. load upwards while at least 2 slots are free before each load: 6 rows, leaving
    // 1, and windowFirst becomes 3027.
    vMap->loadSpan(2000, 2000);  // window 979..3021, 7 free
    ASSERT_EQ(vMap->windowFirst, 979);
    EXPECT_EQ(vMap->moveWindow(979 - 2048, 3021), 6);
    EXPECT_EQ(vMap->windowFirst, 3027);
    EXPECT_EQ(vMap->windowLast, 3021);
    EXPECT_EQ(vMap->freeSlots, 1);
    expectSpanLoaded(3027, 3032);
    EXPECT_FALSE(loaded(3033));
    expectSpanLoaded(979, 3021);
    expectSlotsAccounted();

    // Last end: g = 3021 - 973 = +2048, so r = max(0, -2048) is not above 0 and g is not below 0: nothing
    // moves. (Taken as -2048 it would load rows after 3021.)
    vMap->loadSpan(2000, 2000);
    ASSERT_EQ(vMap->windowLast, 3021);
    EXPECT_EQ(vMap->moveWindow(979, 3021 - 2048), 0);
    EXPECT_EQ(vMap->windowFirst, 979);
    EXPECT_EQ(vMap->windowLast, 3021);
    EXPECT_EQ(vMap->freeSlots, 7);
    EXPECT_FALSE(loaded(3022));
    expectSlotsAccounted();
}

// With 7 free slots and no eviction (r + 1 < 7), a loader stops once fewer than 2 slots are free.
TEST_F(RowCache, LoadersKeepOneSlotSpare) {
    open(12, true);  // packed rows
    vMap->loadSpan(2000, 2000);
    EXPECT_EQ(vMap->loadRowsPacked(3022, 3040, 1), 6);
    EXPECT_EQ(vMap->freeSlots, 1);
    expectSpanLoaded(3022, 3027);
    EXPECT_FALSE(loaded(3028));
    // Downwards from an index, skipping rows already loaded.
    vMap->unloadRows(3022, 3027);
    EXPECT_EQ(vMap->freeSlots, 7);
    EXPECT_EQ(vMap->loadRowsRaw(980, 970, -1), 6);  // 980 and 979 are loaded; 978..973 take 6 of the 7 slots
    EXPECT_EQ(vMap->freeSlots, 1);
    EXPECT_EQ(vMap->loadRowsRaw(978, 970, -1), 0);
    expectSpanLoaded(973, 978);
    EXPECT_FALSE(loaded(972));
    expectSlotsAccounted();
}

// The window follows a camera that moves one row at a time, across the map's end, in both directions.
TEST_F(RowCache, WindowFollowsAMovingViewAcrossTheSeam) {
    open(12);
    ViewState::cameraY = 3900;
    loadWorldRows(*vMap);
    for (int step = 0; step < 600; step++) {
        int y = 3900 + step;
        vMap->moveWindow(y - 324, y + 324);
        ASSERT_GE(vMap->freeSlots, 1);
        for (int r = y - 324; r <= y + 324; r += 81) ASSERT_TRUE(loaded(r)) << "row " << (r & 4095) << " step " << step;
    }
    for (int step = 0; step < 1500; step += 3) {
        int y = 4500 - step;
        vMap->moveWindow(y - 324, y + 324);
        for (int r = y - 324; r <= y + 324; r += 81) ASSERT_TRUE(loaded(r)) << "row " << (r & 4095);
    }
    expectSlotsAccounted();
    for (int y = 0; y < MapRows; y += 37)
        if (loaded(y)) {
            ASSERT_EQ(0, std::memcmp(vMap->rowData[y], world.row(y), 4096)) << y;
        }
}

// centerWindow moves the window a quarter of the way to the camera, or widens it by a row each way when
// it is centred, never beyond rowSlotCount - 4 rows.
TEST_F(RowCache, CenterWindow) {
    open(12);
    ViewState::cameraY = 2000;
    vMap->loadSpan(2000, 2000);  // centre 2000
    ViewState::cameraY = 2100;    // e = -100: span 979 + 25 .. 3021 + 25
    vMap->centerWindow();
    EXPECT_EQ(vMap->windowFirst, 1004);
    EXPECT_EQ(vMap->windowLast, 3046);
    expectSpanLoaded(1004, 3046);
    EXPECT_EQ(loadedRows(), 2043);

    vMap->loadSpan(2000, 2000);
    ViewState::cameraY = 2001;  // |e| < 2: one more row each way
    vMap->centerWindow();
    EXPECT_EQ(vMap->windowFirst, 978);
    EXPECT_EQ(vMap->windowLast, 3022);
    EXPECT_EQ(vMap->freeSlots, 5);
    // 2045 rows: widening again would give 2047 rows (length - 1 = 2046 >= 2050 - 4), so it shrinks back.
    vMap->centerWindow();
    EXPECT_EQ(vMap->windowFirst, 978);
    EXPECT_EQ(vMap->windowLast, 3022);
    EXPECT_EQ(vMap->freeSlots, 5);
    expectSlotsAccounted();
}

// Evicting an edited row with changes not kept drops the edit; with changes kept it is written to the
// kept-changes file and comes back.
TEST_F(RowCache, EvictedEditsDroppedOrKept) {
    for (bool keep : {false, true}) {
        keepTerrainChanges = keep;
        open(12);
        ASSERT_EQ(keepTerrainChanges, keep ? 1 : 0);
        vMap->loadSpan(2000, 2000);  // 979..3021
        const int y = 980;
        vMap->rowData[y][5] ^= 0x55;
        vMap->rowChanged[y] = 1;
        vMap->moveWindow(2000, 3021 + 40);  // evicts 40 rows at the start, 980 among them
        ASSERT_FALSE(loaded(y));
        EXPECT_EQ(vMap->rowChanged[y], 0);
        if (keep) {
            EXPECT_EQ(vMap->rowKept[y], 1);
        }
        vMap->moveWindow(970, 2500);
        ASSERT_TRUE(loaded(y));
        EXPECT_EQ(vMap->rowData[y][5], keep ? (world.row(y)[5] ^ 0x55) : world.row(y)[5]) << keep;
        EXPECT_EQ(vMap->rowChanged[y], 0);
        delete vMap;
        vMap = nullptr;
        keepTerrainChanges = 0;
    }
}

// A second span load (a view reset) keeps the rows it already holds, edits included, and evicts the rows
// of an earlier window that lie outside the new span.
TEST_F(RowCache, SpanLoadOverLoadedRows) {
    open(12);
    vMap->loadSpan(2000, 2000);
    vMap->rowData[2000][0] ^= 1;
    uint8_t* slot = vMap->rowData[2000];
    vMap->loadSpan(2000, 2000);
    EXPECT_EQ(vMap->rowData[2000], slot);
    EXPECT_EQ(vMap->rowData[2000][0], world.row(2000)[0] ^ 1);
    EXPECT_EQ(vMap->freeSlots, 7);
    vMap->loadSpan(100, 100);  // far away: 4095 - 1020 .. 1121
    EXPECT_EQ(loadedRows(), 2043);
    EXPECT_EQ(vMap->freeSlots, 7);
    expectSpanLoaded(100 - 1021, 100 + 1021);
    EXPECT_FALSE(loaded(2000));
    expectSlotsAccounted();
    // Resident maps: the span is loaded without widening and loaded rows stay.
    delete vMap;
    vMap = nullptr;
    open(11);
    vMap->loadSpan(10, 12);
    EXPECT_EQ(loadedRows(), 3);
    loadWorldRows(*vMap);
    EXPECT_EQ(loadedRows(), 2048);
    EXPECT_EQ(vMap->freeSlots, 2);
    vMap->loadSpan(5, 5);
    EXPECT_EQ(vMap->freeSlots, 2);
}

// A span load with too few slots stops at the last slot instead of taking slots that do not exist.
TEST_F(RowCache, SpanLoadStopsWhenSlotsRunOut) {
    open(11);
    vMap->freeSlots = vMap->colorFreeSlots = 5;  // as if 2045 slots were held elsewhere
    vMap->loadSpan(0, 2047);
    EXPECT_EQ(loadedRows(), 5);
    EXPECT_EQ(vMap->freeSlots, 0);
}

// The dust cell automaton over a small in-memory world: seeding and linking (across the x seam), the gather pass,
// the evolve rule, the draw table, the restore of every colour, overflow and the fatal records.
#include <gtest/gtest.h>

#include "fixtures/child.h"
#include "game/effects/dust_env.h"
#include "core/game_random.h"
#include "world/effects/particle_process.h"

using namespace dust_test;

namespace {

// One frame in the order the map processes keep: restore (evolve and undraw), update, seeds, gather pass.
void frame(ParticleProcess& p, const std::vector<std::pair<int, int>>& seeds = {}, int value = 100) {
    backgroundStack.restore_all();
    p.update();
    for (auto [x, y] : seeds) p.addCell(x, y, value, 0);
    p.quant();
}

}  // namespace

TEST(ParticleProcess, SeedsLinkAcrossTheSeamAndReseedTheSameCell) {
    DustWorld env;
    ParticleProcess p;
    EXPECT_EQ(p.open(1500, 0), 1);
    EXPECT_EQ(p.freeCount, 1500);
    p.addCell(1, 9, 100, 0);     // cell (0, 2)
    p.addCell(2046, 13, 70, 0);  // cell (511, 3): below-left of (0, 2) across the seam
    p.addCell(3, 10, 40, 1);     // cell (0, 2) again
    ASSERT_EQ(p.activeCount, 2);
    EXPECT_EQ(p.freeCount, 1498);
    ParticleCell* a = p.findCell(0, 2);
    ParticleCell* b = p.findCell(511, 3);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->value, 40);
    EXPECT_EQ(a->doubleLevel, 1);
    EXPECT_EQ(a->near[5], b);  // (-1, +1) of (0, 2) is (511, 3)
    EXPECT_EQ(b->near[2], a);  // (+1, -1) of (511, 3) is (0, 2)
    EXPECT_EQ(a->fresh, 1);
    p.close();
}

TEST(ParticleProcess, GatherPassMakesEmptyNeighboursAndDirectionSevenGetsNoValue) {
    DustWorld env;
    ParticleProcess p;
    p.open(100, 0);
    p.addCell(40, 20, 100, 1);  // cell (10, 5)
    p.quant();
    ASSERT_EQ(p.activeCount, 9);
    ParticleCell* seed = p.findCell(10, 5);
    EXPECT_EQ(seed->sum, 0);  // every neighbour was missing when its value was summed
    const int dx[8] = {-1, 0, 1, -1, 1, -1, 0, 1}, dy[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
    for (int k = 0; k < 8; ++k) {
        ParticleCell* n = p.findCell(10 + dx[k], 5 + dy[k]);
        ASSERT_NE(n, nullptr) << k;
        EXPECT_EQ(seed->near[k], n) << k;
        EXPECT_EQ(n->near[7 - k], seed) << k;
        EXPECT_EQ(n->sum, k == 7 ? 0 : 100) << k;
        EXPECT_EQ(n->value, 0);
        EXPECT_EQ(n->doubleLevel, 1);  // taken from the requesting cell
    }
    // The new cells are linked with one another too: (10, 4) sees (9, 4) on its left and (11, 6) is below-right
    // of (10, 5) only.
    EXPECT_EQ(p.findCell(10, 4)->near[3], p.findCell(9, 4));
    EXPECT_EQ(p.findCell(9, 6)->near[2], p.findCell(10, 5));
    EXPECT_EQ(p.findCell(11, 6)->near[0], seed);
    // The column index is empty again after the pass.
    for (int c = 0; c < PARTICLE_COLUMNS; ++c) EXPECT_EQ(p.columns[c], nullptr) << c;
    backgroundStack.clear();
}

TEST(ParticleProcess, TopRowRequestsCellRowMinusOneWhichDrawsIntoTheLastMapRows) {
    DustWorld env;  // 64 map rows
    ParticleProcess p;
    p.open(100, 0);
    p.addCell(400, 1, 100, 0);  // cell (100, 0)
    p.quant();
    ParticleCell* above = p.findCell(100, -1);
    ASSERT_NE(above, nullptr);
    backgroundStack.clear();
    p.update();
    // Row 3 of cell (100, -1), map row 63, columns 1 and 2: (0 + 100) / 2 = 50, shade row 50..53 -> 140..141.
    for (int x = 401; x <= 402; ++x) {
        EXPECT_GE(env.colour(x, 63), 140);
        EXPECT_LE(env.colour(x, 63), 141);
    }
    EXPECT_EQ(env.colour(400, 60), groundColour(400, 60));  // row 0 of the cell: every intensity is 0
}

TEST(ParticleProcess, EvolveOfALoneCellAndTheDrawTable) {
    DustWorld env;
    ParticleProcess p;
    p.open(10, 1);  // the second shade table: 200 + (row >> 3)
    p.update();  // nothing active yet
    EXPECT_EQ(env.changed(), 0);
    p.addCell(80, 40, 100, 0);  // cell (20, 10): map rows 40..43, columns 80..83
    p.update();  // saves, then draws the lone cell (no neighbours)
    // Intensities: corners 100/4 = 25, edges and middle 100/2 = 50; shade rows q..q+3.
    const int q[4][4] = {{25, 50, 50, 25}, {50, 50, 50, 50}, {50, 50, 50, 50}, {25, 50, 50, 25}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            const int got = env.colour(80 + j, 40 + i);
            EXPECT_GE(got, 200 + (q[i][j] >> 3)) << i << " " << j;
            EXPECT_LE(got, 200 + ((q[i][j] + 3) >> 3)) << i << " " << j;
        }
    EXPECT_EQ(env.changed(), 16);
    // Without neighbours the random neighbour never adds: 100 -> 25 -> 6 -> 1 -> 0.
    const int values[3] = {25, 6, 1};
    for (int v : values) {
        p.restore();
        ASSERT_EQ(p.activeCount, 1);
        EXPECT_EQ(p.findCell(20, 10)->value, v);
        EXPECT_EQ(p.findCell(20, 10)->fresh, 0);
        EXPECT_EQ(env.changed(), 0);  // undrawn
        p.update();
    }
    p.restore();
    EXPECT_EQ(p.activeCount, 0);
    EXPECT_EQ(p.freeCount, 10);
    EXPECT_EQ(env.changed(), 0);
}

TEST(ParticleProcess, ShadeRowsPastTheLastAreClamped) {
    DustWorld env;
    ParticleProcess p;
    p.open(50, 0);
    for (int cx = 9; cx <= 11; ++cx)
        for (int cy = 4; cy <= 6; ++cy) p.addCell(cx * 4, cy * 4, 255, 0);
    for (int c = 0; c < 256; ++c) env.first[255 * 256 + c] = 7;
    p.update();
    // The middle cell and its eight neighbours all hold 255: every intensity is 255, every shade row 255..258,
    // and the rows past 255 read row 255.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(env.colour(40 + j, 20 + i), 7) << i << " " << j;
}

TEST(ParticleProcess, DoubleLevelCellsNeedTheFlag) {
    DustWorld env;
    env.world.twoLevel(80, 40, 10, 60, 3);
    ParticleProcess p;
    p.open(10, 0);
    p.addCell(80, 40, 100, 0);
    p.update();
    EXPECT_EQ(env.changed(), 0);
    p.addCell(80, 40, 100, 1);
    p.update();
    EXPECT_EQ(env.changed(), 16);
}

TEST(ParticleProcess, DustDiesOutAndRestoresEveryColourItChanged) {
    DustWorld env;
    ParticleProcess p;
    p.open(1500, 0);
    gameRandomState = 83;
    // Seeds on the seam for three frames, then none.
    int frames = 0, mostChanged = 0, mostActive = 0;
    for (; frames < 200; ++frames) {
        std::vector<std::pair<int, int>> seeds;
        if (frames < 3) seeds = {{2047, 30}, {1, 30}, {2, 34}};
        frame(p, seeds);
        // After the frame's drawing the colours differ only under active cells.
        EXPECT_LE(env.changed(), 16 * p.activeCount);
        mostChanged = std::max(mostChanged, env.changed());
        mostActive = std::max(mostActive, p.activeCount);
        if (frames > 3 && p.activeCount == 0)
            break;
    }
    EXPECT_LT(frames, 200) << "the dust never died out";
    EXPECT_GT(mostChanged, 16);
    EXPECT_GT(mostActive, 9);
    EXPECT_EQ(p.overflow, 0);
    backgroundStack.restore_all();  // the last frame's drawing
    EXPECT_EQ(p.activeCount, 0);
    EXPECT_EQ(p.freeCount, 1500);
    EXPECT_EQ(env.changed(), 0);
    p.close();
}

TEST(ParticleProcess, FullHeapDropsCellsAndFlagsOverflowUntilTheNextUpdate) {
    DustWorld env;
    ParticleProcess p;
    p.open(4, 0);
    p.addCell(100, 20, 100, 0);
    p.quant();  // wants 8 neighbours, 3 cells are left
    EXPECT_EQ(p.activeCount, 4);
    EXPECT_EQ(p.freeCount, 0);
    EXPECT_EQ(p.overflow, 1);
    p.addCell(800, 20, 100, 0);  // dropped
    EXPECT_EQ(p.findCell(200, 5), nullptr);
    EXPECT_EQ(p.overflow, 1);
    backgroundStack.restore_all();  // still runs
    p.update();
    EXPECT_EQ(p.overflow, 0);
    p.quant();
    // Keeps running to the end: every colour comes back.
    for (int n = 0; n < 100 && p.activeCount; ++n) frame(p);
    backgroundStack.restore_all();
    EXPECT_EQ(env.changed(), 0);
}

TEST(ParticleProcess, UnloadedRowsAreNeitherSavedNorDrawn) {
    DustWorld env;
    env.world.unload(42);
    ParticleProcess p;
    p.open(10, 0);
    p.addCell(80, 40, 100, 0);
    p.update();
    p.update();
    EXPECT_EQ(env.changed(), 0);  // one of the cell's rows is missing: not drawn
    backgroundStack.restore_all();
    p.restore();
    EXPECT_EQ(env.changed(), 0);
}

TEST(ParticleProcess, ClosingWithoutAHeapIsFatal) {
    const fixtures::ChildResult r = fixtures::runInChild([] {
        ParticleProcess p;
        p.close();
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("Bad Heap Pointer"), std::string::npos) << r.log;
    const fixtures::ChildResult big = fixtures::runInChild([] {
        ParticleProcess p;
        p.open(-5, 0);
    });
    EXPECT_EQ(big.exitCode, 1);
    EXPECT_NE(big.log.find("Not enought memory for Particle heap"), std::string::npos) << big.log;
}

// Evolve with a neighbour taken by the draw: the seed (value 100, sum 0) keeps (100 + 0) >> 2 = 25, then a
// remainder of 1, 3, 5 or 7 modulo 13 takes the neighbour above, left, right or below, whose sums are set to 16, 40,
// 80 and 160: (25 + (3 s >> 3)) >> 2 = 7, 10, 13 and 21. Other remainders take none.
TEST(ParticleProcess, EvolveTakesTheDrawnNeighboursSum) {
    const struct {
        uint32_t seed;  // the first draw from it modulo 13
        int value;
    } cases[] = {{20, 7}, {4, 10}, {21, 13}, {5, 21}, {7, 25}, {28, 25}};  // 1, 3, 5, 7, 2, 0
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        DustWorld env;
        ParticleProcess p;
        p.open(100, 0);
        p.addCell(40, 20, 100, 0);  // cell (10, 5)
        p.quant();
        backgroundStack.clear();
        p.findCell(10, 4)->sum = 16;
        p.findCell(9, 5)->sum = 40;
        p.findCell(11, 5)->sum = 80;
        p.findCell(10, 6)->sum = 160;
        gameRandomState = c.seed;
        p.restore();
        EXPECT_EQ(p.findCell(10, 5)->value, c.value);
        p.close();
    }
}

// The game clock: the game-second step with the minute ageing, the odd-hour fall of DOMINANCE, the hourly car
// sales and the day's reopening of failed tasks; its text, and its saved form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/le_bytes.h"
#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "lib/zurur/xstream.h"
#include "network/net_connect.h"
#include "universe/ekt_clock.h"
#include "universe/ekt_shop.h"
#include "universe/universe_files.h"
#include "network/network_state.h"
#include "universe/universe_state.h"

namespace {

class Clock : public testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};

    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        ektFreeUniverse();
        ektClock.init();
    }
    // The test universe: escaves Podish, Lampasso, VigBoo; car groups 8, 11, 5; five tasks.
    void load() {
        fixtures::writeUniverse(dir.path(), fixtures::testUniverse());
        XLoadStatus s = ektReadNewUniverse();
        ASSERT_TRUE(s.ok()) << s.message << " / " << s.subject;
    }
    static void setTime(int day, int hour, int minute, int second) {
        ektClock.day = day;
        ektClock.hour = hour;
        ektClock.minute = minute;
        ektClock.second = second;
    }
    static void steps(int n) {
        for (int i = 0; i < n; ++i)
            ektClock.Quant();
    }
    // A bunch of three cycles appended to the bunch list.
    static ektBunch* bunch(int current) {
        auto* b = new ektBunch;
        b->cycleCount = 3;
        b->cycles = new ektCycle[3];
        b->currentCycle = current;
        ektLink(BunchList, b);
        return b;
    }
};

}  // namespace

TEST_F(Clock, NewUniverseAndTheText) {
    ektClock.tick = 55;
    ektClock.init();
    EXPECT_EQ(ektClock.tick, 0);
    EXPECT_STREQ(ektClock.GetTime(), "Day 1, 00:00:00");
    struct {
        int day, hour, minute, second;
        const char* text;
    } cases[] = {
        {12, 7, 5, 9, "Day 12, 07:05:09"},
        {3, 9, 5, 0, "Day 3, 09:05:00"},
        {999, 23, 59, 59, "Day 999, 23:59:59"},
        {0, 10, 10, 10, "Day 0, 10:10:10"},
    };
    for (auto& c : cases) {
        setTime(c.day, c.hour, c.minute, c.second);
        EXPECT_STREQ(ektClock.GetTime(), c.text);
        EXPECT_STREQ(ektClock.text.address(), c.text);  // the text stays in the clock's buffer
    }
}

TEST_F(Clock, AnHourAndTheOddHourFall) {
    DOMINANCE = 5;
    steps(3600);
    EXPECT_STREQ(ektClock.GetTime(), "Day 1, 01:00:00");
    EXPECT_EQ(ektClock.tick, 3600);
    EXPECT_EQ(DOMINANCE, 5);  // hour 0 was even
    steps(3600);
    EXPECT_STREQ(ektClock.GetTime(), "Day 1, 02:00:00");
    EXPECT_EQ(DOMINANCE, 4);  // the end of hour 1
    steps(3600);
    EXPECT_EQ(DOMINANCE, 4);
    DOMINANCE = -100;
    steps(3600);  // the end of hour 3
    EXPECT_EQ(DOMINANCE, -100);
}

TEST_F(Clock, DayWrapAndFailedTasks) {
    load();
    ASSERT_GE(TaskCount, 2);
    struct {
        int day;
        bool reopens;
        const char* after;
    } cases[] = {
        {999, true, "Day 0, 00:00:00"},
        {3, true, "Day 4, 00:00:00"},
        {4, false, "Day 5, 00:00:00"},
        {7, true, "Day 8, 00:00:00"},
    };
    for (auto& c : cases) {
        TaskTable[0]->state = 8;
        TaskTable[1]->state = 16;
        setTime(c.day, 23, 59, 59);
        steps(1);
        EXPECT_STREQ(ektClock.GetTime(), c.after);
        EXPECT_EQ(TaskTable[0]->state, c.reopens ? 0 : 8) << c.day;
        EXPECT_EQ(TaskTable[1]->state, 16);
    }
    // Within a day nothing reopens.
    TaskTable[0]->state = 8;
    setTime(3, 22, 59, 59);
    steps(1);
    EXPECT_EQ(TaskTable[0]->state, 8);
}

TEST_F(Clock, CarsGoOnSaleByTheHour) {
    load();
    ektShop* shop = ektFindByName(EscaveList, "Lampasso")->shop;
    for (int t : {0, 4, 5, 14, 15, 23}) {
        auto* m = new ektMechos;
        m->type = t;
        ektLink(shop->cars, m);
    }
    auto onSale = [shop] {
        std::vector<int> v;
        for (ektMechos* m = shop->cars; m; m = ektNext(m))
            if (m->flags & 16)
                v.push_back(m->type);
        return v;
    };
    setTime(1, 0, 59, 58);
    steps(1);
    EXPECT_TRUE(onSale().empty());  // not before the hour ends
    steps(1);
    EXPECT_EQ(onSale(), (std::vector<int>{0, 4}));  // hour 0: types up to 8 / 2
    setTime(1, 10, 59, 59);
    steps(1);
    EXPECT_EQ(onSale(), (std::vector<int>{0, 4, 5, 14}));  // hour 10: up to 14
    setTime(1, 23, 59, 59);
    steps(1);
    EXPECT_EQ(onSale(), (std::vector<int>{0, 4, 5, 14, 15, 23}));  // hour 23: up to 27
}

TEST_F(Clock, NetworkGameRestocksTheGamersWorldEveryHour) {
    load();
    auto* g = new ektTovrel;
    g->world = WorldTable[1];
    ektLinkElement(g);
    Gamer = g;
    ektShop* lampasso = ektFindByName(EscaveList, "Lampasso")->shop;
    ektShop* podish = ektFindByName(EscaveList, "Podish")->shop;
    setTime(1, 4, 59, 59);
    steps(1);
    EXPECT_FALSE(lampasso->hasItem(22));  // single play: no hourly restock
    net_game_on = 1;
    setTime(1, 4, 59, 59);
    steps(1);
    EXPECT_TRUE(lampasso->hasItem(22));
    EXPECT_FALSE(podish->hasItem(22));
}

TEST_F(Clock, IdleCyclesAgeByHalvingAtTheirPeriod) {
    ektBunch* b = bunch(1);
    b->cycles[0].period = 300, b->cycles[0].counter = 40;
    b->cycles[1].period = 300, b->cycles[1].counter = 40;  // current: never ages
    b->cycles[2].period = 0, b->cycles[2].counter = 40;    // no period: never ages
    ektBunch* c = bunch(0);
    c->cycles[1].period = 7, c->cycles[1].counter = 9;
    c->cycles[2].period = 100, c->cycles[2].counter = -5;  // arithmetic halving
    ektClock.tick = 240;
    setTime(1, 0, 4, 0);
    steps(59);  // tick 299: no minute yet
    EXPECT_EQ(b->cycles[0].counter, 40);
    steps(1);  // tick 300 at the minute
    EXPECT_EQ(ektClock.tick, 300);
    EXPECT_EQ(b->cycles[0].counter, 20);
    EXPECT_EQ(b->cycles[1].counter, 40);
    EXPECT_EQ(b->cycles[2].counter, 40);
    EXPECT_EQ(c->cycles[1].counter, 9);   // 300 is not a multiple of 7
    EXPECT_EQ(c->cycles[2].counter, -3);  // -5 >> 1
    steps(60);  // tick 360: not a multiple of 300
    EXPECT_EQ(b->cycles[0].counter, 20);
    // The step itself: a tick that is a multiple of the period, whatever the minute.
    b->age(600);
    EXPECT_EQ(b->cycles[0].counter, 10);
}

TEST_F(Clock, SavedFormRoundTripsAndBadBlocksAreRefused) {
    setTime(12, 7, 5, 9);
    ektClock.tick = 123456;
    {
        XStream out(dir.file("clock.bin").c_str(), XSTREAM_WRITE);
        ektClock.save(out);
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(xtReadWholeFile(dir.file("clock.bin").c_str(), bytes));
    ASSERT_EQ(bytes.size(), 20u);
    std::vector<uint8_t> expected;
    for (int v : {123456, 12, 7, 5, 9})
        fixtures::putLE32(expected, static_cast<uint32_t>(v));
    EXPECT_EQ(bytes, expected);

    ektClock.init();
    XReader in(bytes);
    ASSERT_TRUE(ektClock.load(in).ok());
    EXPECT_EQ(ektClock.tick, 123456);
    EXPECT_STREQ(ektClock.GetTime(), "Day 12, 07:05:09");

    struct {
        std::vector<int> words;
    } bad[] = {
        {{1, 2, 3, 4}},           // short
        {{1, 1000, 0, 0, 0}},     // day past 999
        {{1, -1, 0, 0, 0}},
        {{1, 1, 24, 0, 0}},       // hour 24
        {{1, 1, 0, 60, 0}},
        {{1, 1, 0, 0, 60}},
        {{1, 1, 0, 0, -1}},
    };
    for (auto& b : bad) {
        std::vector<uint8_t> block;
        for (int v : b.words)
            fixtures::putLE32(block, static_cast<uint32_t>(v));
        XReader r(block);
        XLoadStatus s = ektClock.load(r);
        EXPECT_FALSE(s.ok());
        EXPECT_STREQ(s.message, "Wrong Value in Parameter File");
        EXPECT_EQ(s.subject, "Clock");
        EXPECT_STREQ(ektClock.GetTime(), "Day 12, 07:05:09");  // unchanged
    }
}

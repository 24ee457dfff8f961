// Tests of the object pools: pop on empty, last in first out, overflow, filling a pool.
#include <gtest/gtest.h>

#include "fixtures/child.h"
#include "core/object_pools.h"
#include "core/world_object.h"

TEST(ObjectStack, PopOnEmptyYieldsNone) {
    ObjectStack s;
    s.init(3);
    EXPECT_EQ(s.pop(), nullptr);
    EXPECT_EQ(s.top, 0);
    // Taking from an empty stack must leave top at 0, not -1, or a later push would use a wrong
    // slot.
    EXPECT_EQ(s.get(), nullptr);
    EXPECT_EQ(s.top, 0);
    s.free();
}

TEST(ObjectStack, ReturnsInReverseOrder) {
    GeneralObject o[4];
    ObjectStack s;
    s.init(4);
    for (GeneralObject& g : o) s.push(&g);
    EXPECT_EQ(s.top, 4);
    EXPECT_EQ(s.pop(), &o[3]);
    EXPECT_EQ(s.get(), &o[2]);
    // o[3] and o[2] are out, so o[3] lands directly above o[1] and is the next to come back; o[2]
    // stays out.
    s.push(&o[3]);
    EXPECT_EQ(s.pop(), &o[3]);
    EXPECT_EQ(s.pop(), &o[1]);
    EXPECT_EQ(s.pop(), &o[0]);
    EXPECT_EQ(s.pop(), nullptr);
    s.free();
    EXPECT_EQ(s.items, nullptr);
}

TEST(ObjectStack, FillingAPoolGivesEveryObjectItsOwner) {
    GeneralObject o[3];
    ObjectStack s;
    s.init(3);
    for (GeneralObject& g : o) {
        // Init gets the stack's address, which each popped object must still report as its owner.
        g.Init(&s);
        s.push(&g);
    }
    for (int i = 0; i < 3; i++) EXPECT_EQ(s.pop()->owner, &s);
    s.free();
}

TEST(ObjectStack, PushPastCapacityIsFatal) {
    struct Case { int capacity; } cases[] = {{0}, {2}};
    for (const Case& c : cases) {
        // The overflow ends the process with code 1, so each case runs in a child and the loop can
        // go on.
        auto r = fixtures::runInChild([&] {
            GeneralObject o;
            ObjectStack s;
            s.init(c.capacity);
            // Fills the stack exactly, so the push after the loop is the first too many: the third
            // for capacity 2, the very first for 0.
            for (int i = 0; i < c.capacity; i++) s.push(&o);
            s.push(&o);
        });
        EXPECT_EQ(r.exitCode, 1) << "capacity " << c.capacity;
        EXPECT_EQ(r.log, "Abbort: Object stack overflow code:1 val:-1\nSubj:");
    }
}

TEST(ObjectStack, CapacityZeroAndNegativeHoldNothing) {
    ObjectStack s;
    s.init(-5);
    // A negative size is clamped to 0, so even one push overflows.
    EXPECT_EQ(s.capacity, 0);
    EXPECT_EQ(s.pop(), nullptr);
    auto r = fixtures::runInChild([&] {
        GeneralObject o;
        s.push(&o);
    });
    EXPECT_EQ(r.exitCode, 1);
    s.free();
}

TEST(ObjectStack, FreeThenPushIsOverflowNotAWriteIntoFreedMemory) {
    ObjectStack s;
    s.init(2);
    s.free();
    auto r = fixtures::runInChild([&] {
        GeneralObject o;
        s.push(&o);
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: Object stack overflow code:1 val:-1\nSubj:");
}

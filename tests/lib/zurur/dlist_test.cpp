// XDList: append and remove keep count, ends and the first node's back link to the last.
#include <gtest/gtest.h>

#include "lib/zurur/xdlist.h"

TEST(XDList, AppendAndRemoveKeepTheLinks) {
    XListElement a, b, c;
    XDList list;
    list.init();
    list.append(&a);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(a.prev, &a);
    EXPECT_EQ(a.next, nullptr);
    list.append(&b);
    list.append(&c);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.first, &a);
    EXPECT_EQ(list.last, &c);
    EXPECT_EQ(a.prev, &c);
    EXPECT_EQ(b.prev, &a);
    EXPECT_EQ(c.next, nullptr);

    list.remove(&b);  // middle
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(a.next, &c);
    EXPECT_EQ(c.prev, &a);

    list.remove(&c);  // last
    EXPECT_EQ(list.last, &a);
    EXPECT_EQ(a.next, nullptr);
    EXPECT_EQ(a.prev, &a);

    list.append(&b);
    list.remove(&a);  // first
    EXPECT_EQ(list.first, &b);
    EXPECT_EQ(b.prev, &b);

    list.remove(&b);  // the only node empties the list
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
}

// The tables through which the layers below the interface call it: the program's reset fills every entry, and an
// entry left empty answers as the interface's own operation does while no interface runs.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "menus/iscreen_interface_calls.h"
#include "menus/menus_state.h"
#include "world/interface_calls.h"
#include "world/world_state.h"

namespace {

using AnyCall = void (*)();
static_assert(sizeof(InterfaceCalls) % sizeof(AnyCall) == 0, "the table holds only calls");

// The entries of the table that still hold what an empty table holds.
int entriesLeftEmpty(const InterfaceCalls& calls) {
    const InterfaceCalls empty;
    int left = 0;
    for (size_t at = 0; at < sizeof(InterfaceCalls); at += sizeof(AnyCall))
        if (std::memcmp(reinterpret_cast<const char*>(&calls) + at, reinterpret_cast<const char*>(&empty) + at,
                        sizeof(AnyCall)) == 0)
            ++left;
    return left;
}

TEST(InterfaceCallTables, TheProgramsResetGivesEveryEntryToTheInterface) {
    // The test program resets the state before each test.
    EXPECT_EQ(entriesLeftEmpty(InterfaceCalls{}), static_cast<int>(sizeof(InterfaceCalls) / sizeof(AnyCall)));
    EXPECT_EQ(entriesLeftEmpty(interfaceCalls), 0);
    // The resets of the layers below keep what the interface filled in.
    worldStateReset();
    menusStateReset();
    EXPECT_EQ(entriesLeftEmpty(interfaceCalls), 0);
    const iScreenInterfaceCalls& g = iscreen_interface_calls;
    EXPECT_NE(g.townMousePress, nullptr);
    EXPECT_NE(g.townMouseRelease, nullptr);
    EXPECT_NE(g.townMouseMove, nullptr);
    EXPECT_NE(g.prepareExitImage, nullptr);
    EXPECT_NE(g.curWorldFlags, nullptr);
    EXPECT_NE(g.mlFlushRect, nullptr);
}

TEST(InterfaceCallTables, AnEmptyEntryAnswersAsTheInterfaceDoesBeforeItStarts) {
    const InterfaceCalls empty;
    const InterfaceCalls& linked = interfaceCalls;
    int x = 7, y = 9;
    struct Case {
        const char* name;
        int emptyAnswer, interfaceAnswer, expected;
    };
    const Case cases[] = {
        {"putItem", empty.putItem(3, -1, -1), linked.putItem(3, -1, -1), 1},
        {"itemPickupAllowed", empty.itemPickupAllowed(nullptr), linked.itemPickupAllowed(nullptr), 1},
        {"worldLinkExist", empty.worldLinkExist(0, 1, 0), linked.worldLinkExist(0, 1, 0), 0},
        {"removeItemAt", empty.removeItemAt(3, 0, 0), linked.removeItemAt(3, 0, 0), 0},
        {"changeItems", empty.changeItems(3, 4), linked.changeItems(3, 4), 0},
        {"changeItemAt", empty.changeItemAt(3, 4, 0, 0), linked.changeItemAt(3, 4, 0, 0), 0},
        {"getItemCellByType", empty.getItemCellByType(3, x, y), linked.getItemCellByType(3, x, y), 0},
        {"getLastItem", empty.getLastItem() != nullptr, linked.getLastItem() != nullptr, 0},
        {"language", empty.language(), linked.language(), 0},
        {"inTown", empty.inTown(), linked.inTown(), 0},
        {"pendingEvents", empty.pendingEvents(), linked.pendingEvents(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.emptyAnswer, c.expected) << c.name;
        EXPECT_EQ(c.interfaceAnswer, c.expected) << c.name;
    }
    // The cell asked for is left as it was.
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
}

}  // namespace

// The links through which the universe reaches the vehicles and the vehicles read the menus' options: the vehicles
// and the menus fill every entry as the program starts, so no vehicle the universe puts on the map, no flag the
// dialogue reads or sets and no option the vehicles read is silently lost.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "units/action_dispatcher.h"
#include "units/menu_options.h"
#include "universe/unit_links.h"

namespace {

static_assert(sizeof(UniverseUnitLinks) % sizeof(void (*)()) == 0, "the table holds only calls");

// The entries of the table still null.
int entriesLeftEmpty(const UniverseUnitLinks& links) {
    const UniverseUnitLinks empty;
    int left = 0;
    for (size_t at = 0; at < sizeof(UniverseUnitLinks); at += sizeof(void (*)()))
        if (std::memcmp(reinterpret_cast<const char*>(&links) + at, reinterpret_cast<const char*>(&empty) + at,
                        sizeof(void (*)())) == 0)
            ++left;
    return left;
}

TEST(UniverseUnitLinks, TheVehiclesFillEveryEntryAndTheMenusTheOptions) {
    EXPECT_EQ(sizeof(UniverseUnitLinks) / sizeof(void (*)()), 14u);
    EXPECT_EQ(entriesLeftEmpty(universeUnitLinks), 0);
    EXPECT_NE(unitsOptionLink, nullptr);
}

TEST(UniverseUnitLinks, TheDialogueReadsAndSetsTheDispatchersFlags) {
    EXPECT_EQ(universeSpot1FlagClear(), 1);
    EXPECT_EQ(universeSignFlagClear(), 1);
    EXPECT_EQ(universeDeathFlag(), 0);
    actionDispatcher.spot1Done = 1;
    actionDispatcher.signDone = 1;
    actionDispatcher.deathContinued = 1;
    EXPECT_EQ(universeSpot1FlagClear(), 0);
    EXPECT_EQ(universeSignFlagClear(), 0);
    EXPECT_EQ(universeDeathFlag(), 1);
    universeAllowItem37();
    universeAllowItem38();
    EXPECT_EQ(actionDispatcher.item37Allowed, 1);
    EXPECT_EQ(actionDispatcher.item38Allowed, 1);
    // No player's vehicle: not under water, no item 38, no letters before the game's data are loaded.
    EXPECT_EQ(universePlayerBelowLevel(), 0);
    EXPECT_EQ(universePlayerHasItem38(), 0);
    EXPECT_EQ(universeLetters(), nullptr);
}

}  // namespace

// The table through which the world's objects reach the vehicles: the vehicles fill every entry as the program
// starts, and each entry answers with the vehicle's own record (its body, its cargo list, the dispatcher's story
// words), so no hit, touch, cargo change or story step of the world is lost or lands elsewhere.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <deque>

#include "fixtures/dispatcher_units.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "world/items_dispatcher.h"
#include "world/unit_calls.h"

namespace {

// Every entry of the table is a pointer to a function; the table holds nothing else.
static_assert(sizeof(WorldUnitCalls) % sizeof(void (*)()) == 0, "the table holds only calls");

// The entries of the table still null.
int entriesLeftEmpty(const WorldUnitCalls& calls) {
    const WorldUnitCalls empty;
    int left = 0;
    for (size_t at = 0; at < sizeof(WorldUnitCalls); at += sizeof(void (*)()))
        if (std::memcmp(reinterpret_cast<const char*>(&calls) + at, reinterpret_cast<const char*>(&empty) + at,
                        sizeof(void (*)())) == 0)
            ++left;
    return left;
}

TEST(WorldUnitCalls, TheVehiclesFillEveryEntry) {
    EXPECT_EQ(sizeof(WorldUnitCalls) / sizeof(void (*)()), 29u);
    EXPECT_EQ(entriesLeftEmpty(worldUnitCalls), 0);
}

TEST(WorldUnitCalls, TheWorldSeesThePlayersVehicleAndItsBody) {
    std::deque<TovrelUnit> units;
    TovrelUnit& u = fixtures::addDispatcherVehicle(units, 0, 20);
    EXPECT_EQ(worldPlayerUnit(), nullptr);
    EXPECT_EQ(worldPlayerBody(), nullptr);
    actionDispatcher.playerUnit = &u;
    EXPECT_EQ(worldPlayerUnit(), &u);
    EXPECT_EQ(worldPlayerBody(), static_cast<MovingObject*>(&u));
    EXPECT_EQ(worldPlayerBody()->x, 1000);
    EXPECT_EQ(worldUnitOf(static_cast<GeneralObject*>(&u)), &u);
    EXPECT_EQ(worldUnitsTail(), static_cast<BaseObject*>(&u));
    // Energy 50 above its low mark 10, armor 50: the player aims a throw; at energy 5 it does not.
    EXPECT_TRUE(worldUnitReadyToAim(&u));
    u.energy = 5 << 16;
    EXPECT_FALSE(worldUnitReadyToAim(&u));
    // A creature goes for a vehicle that meets things, is not cloaked and wears no insect shape.
    EXPECT_TRUE(worldCreatureMayChase(&u));
    u.disguiseFlag = 1;
    EXPECT_FALSE(worldCreatureMayChase(&u));
    EXPECT_TRUE(worldUnitDisguised(&u));
    u.disguiseFlag = 0;
    u.cloak = 2;
    EXPECT_FALSE(worldCreatureMayChase(&u));
    // The course's count is the vehicle's own word.
    *worldUnitCheckCount(&u) = 3;
    EXPECT_EQ(u.lightLevel, 3);
    actionDispatcher.playerUnit = nullptr;
    fixtures::releaseDispatcherUnits();
}

TEST(WorldUnitCalls, EachStoryWordIsTheDispatchersOwn) {
    struct Case {
        WorldStoryWord word;
        int32_t* field;
    };
    ActionDispatcher& d = actionDispatcher;
    const Case cases[] = {{STORY_SIGN_DONE, &d.signDone},       {STORY_SPOT1_DONE, &d.spot1Done},
                          {STORY_LIGHT_TIMER, &d.lightTimer},   {STORY_RING_TIMER, &d.ringTimer},
                          {STORY_WORLD3_DOORS_OPEN, &d.world3DoorsOpen}, {STORY_WORLD7_SENSORS, &d.world7Sensors}};
    int value = 11;
    for (const Case& c : cases) {
        worldStoryWord(c.word) = value;
        EXPECT_EQ(*c.field, value) << "word " << c.word;
        *c.field = 0;
        EXPECT_EQ(worldStoryWord(c.word), 0) << "word " << c.word;
        ++value;
    }
}

TEST(WorldUnitCalls, TheWorldsCargoStepsChangeTheVehiclesCargoList) {
    std::deque<TovrelUnit> units;
    TovrelUnit& u = fixtures::addDispatcherVehicle(units, 0, 20);
    StuffObject first, second;
    cargo_add(u, &first);
    cargo_add(u, &second);
    EXPECT_EQ(u.cargo, &second);
    EXPECT_EQ(u.cargoCount, 2);
    EXPECT_EQ(second.cargoNext, &first);
    cargo_remove(u, &second);
    EXPECT_EQ(u.cargo, &first);
    EXPECT_EQ(u.cargoCount, 1);
    // An item not in the list leaves it unchanged.
    cargo_remove(u, &second);
    EXPECT_EQ(u.cargoCount, 1);
    cargo_remove(u, &first);
    EXPECT_EQ(u.cargo, nullptr);
    EXPECT_EQ(u.cargoCount, 0);
    fixtures::releaseDispatcherUnits();
}

}  // namespace

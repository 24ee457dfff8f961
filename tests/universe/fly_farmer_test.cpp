// Tests of the fly farmers (their crop and age), the start of a HARVEST game and the larva and cirt previews.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "core/current_world.h"
#include "core/game_random.h"
#include "core/world_open.h"
#include "network/net_connect.h"
#include "rival_fixture.h"
#include "universe/ekt_dolly.h"
#include "universe/ekt_values.h"
#include "world/sky_farmer.h"

namespace universe_test {
namespace {

// Returns the smallest generator state from 1 up for which the value of the next step satisfies
// want. It hands back the state and not the drawn value, so a test assigns the result to
// gameRandomState and the following draw is the wanted one. The search has no upper limit, so want
// must be satisfiable.
uint32_t seedWhere(const std::function<bool(uint32_t)>& want) {
    for (uint32_t s = 1;; ++s)
        if (want(gameRandomStep(s)))
            return s;
}

class FlyFarmers : public RivalFixture {
protected:
    ektWorld* oriel = nullptr;
    int crop = -1;

    void SetUp() override {
        RivalFixture::SetUp();
        oriel = escave("Podish")->world;
        crop = ektItemTypeByName("Item35");
        ASSERT_GE(crop, 0);
        // Together with the cleared open flag this keeps Oriel from being the open world. Farmers
        // of the open world are not stepped by Quant, so the growing and ageing tests depend on
        // it.
        CurrentWorld = oriel->index + 1;
        world_is_open = 0;
        // Nobody travels unless a test says so.
        for (ektElement* e = ElementList; e; e = e->next)
            if (e->type == 2) static_cast<ektTovrel*>(e)->status = EKT_STATUS_IN_ESCAVE;
    }
    void TearDown() override {
        // These globals outlive the fixture. SetUp does not reset net_game_on, so without this the
        // network test would change the tests after it.
        CurrentWorld = 0;
        world_is_open = 0;
        net_game_on = 0;
        RivalFixture::TearDown();
    }
    // Makes a motionless farmer at (600, 600) with 20 crops left. The farmer is linked into
    // Oriel's list, so the caller must not delete it, and farmers from earlier passes of a loop
    // stay in the list.
    ektFlyFarmer* farmer(int steps) {
        auto* f = new ektFlyFarmer;
        f->world = oriel;
        f->crop = crop;
        f->cropLeft = 20;
        f->steps = steps;
        f->x = 600;
        f->y = 600;
        f->dx = 0;
        f->dy = 0;
        f->link(oriel->flyFarmers);
        return f;
    }
    int farmerCount() const {
        int n = 0;
        for (ektFlyFarmer* f = oriel->flyFarmers; f; f = static_cast<ektFlyFarmer*>(f->next)) ++n;
        return n;
    }
    // Counts items and not their units: one item with param2 of 5 adds 1.
    int cropItemsOnGround() const {
        int n = 0;
        for (ektItem* i = oriel->items; i; i = ektNext(i))
            n += i->type == crop;
        return n;
    }
    // t travels in Oriel at (x, y) with a car of the colour.
    void travelling(int x, int y, int kind) {
        // Only the place, status and kind are set. Car, cargo and orders stay as an earlier case
        // left them, so callers that depend on those reset them first.
        t->world = oriel;
        t->status = EKT_STATUS_TRAVELLING;
        t->kind = kind;
        t->x = x;
        t->y = y;
    }
};

TEST_F(FlyFarmers, GrowsOnlyPastItsGrowingAge) {
    // Growth needs a draw divisible by 144. Forcing that draw leaves the age as the only
    // difference between the two passes: from 199 the step ends at 200 and grows nothing, from 200
    // it ends at 201, puts one item on the ground and takes cropLeft from 20 to 19.
    const uint32_t grows = seedWhere([](uint32_t v) { return v % 144 == 0; });
    for (int steps : {199, 200}) {
        ektFlyFarmer* f = farmer(steps);
        const int before = cropItemsOnGround();
        gameRandomState = grows;
        f->Quant();
        EXPECT_EQ(f->steps, steps + 1);
        EXPECT_EQ(f->cropLeft, steps == 199 ? 20 : 19) << steps;
        EXPECT_EQ(cropItemsOnGround(), before + (steps == 199 ? 0 : 1)) << steps;
    }
    // No crop left: nothing grows.
    ektFlyFarmer* empty = farmer(300);
    // Age 300 and the forced draw would both allow growth, so only the empty stock can hold it
    // back.
    empty->cropLeft = 0;
    const int before = cropItemsOnGround();
    gameRandomState = grows;
    empty->Quant();
    EXPECT_EQ(cropItemsOnGround(), before);
}

TEST_F(FlyFarmers, CropOnTheGroundHasOneUnit) {
    ektFlyFarmer* f = farmer(0);
    // Called directly, this skips the age and the draw tested in Quant. SetUp left the rivals in
    // an escave, so nobody takes the crop and it falls at the farmer's position.
    f->GrowCorn();
    ektItem* last = oriel->items ? static_cast<ektItem*>(oriel->items->last) : nullptr;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->type, crop);
    EXPECT_EQ(last->param2, 1);
    EXPECT_EQ(last->x, 600);
    EXPECT_EQ(last->y, 600);
}

TEST_F(FlyFarmers, WhoReceivesTheCrop) {
    // The reach is a box and not a circle: 511 off on both axes still receives, while 512 on a
    // single axis does not. The rows at the farmer's own position vary status, kind and colour: a
    // bandit receives with colour 0, a trader needs colour 1, and a former gamer gets nothing even
    // with colour 1.
    struct {
        int x, y, kind, status, colour;
        bool receives;
    } cases[] = {
        {600 + 511, 600 - 511, EKT_BANDIT, EKT_STATUS_TRAVELLING, 0, true},
        {600 + 512, 600, EKT_BANDIT, EKT_STATUS_TRAVELLING, 0, false},
        {600, 600 - 512, EKT_BANDIT, EKT_STATUS_TRAVELLING, 0, false},
        {600, 600, EKT_BANDIT, EKT_STATUS_TRAVELLING_SLOWLY, 0, false},
        {600, 600, EKT_TRADER, EKT_STATUS_TRAVELLING, 0, false},
        {600, 600, EKT_TRADER, EKT_STATUS_TRAVELLING, 1, true},
        {600, 600, EKT_FORMER_GAMER, EKT_STATUS_TRAVELLING, 1, false},
    };
    for (const auto& c : cases) {
        ektFlyFarmer* f = farmer(0);
        // A receiving case leaves crop in the cargo and an order to its farmer. Both must go, or
        // the next case's check for an empty cargo would see the old crop.
        ektFreeItemList(t->cargo);
        clearOrders(t);
        travelling(c.x, c.y, c.kind);
        // Must follow travelling(), which sets the plain travelling status and would overwrite the
        // case's own.
        t->status = c.status;
        if (!t->car) t->car = new ektMechos;
        t->car->colour = c.colour;
        const int before = cropItemsOnGround();
        f->GrowCorn();
        EXPECT_EQ(cropItemsOnGround(), before + (c.receives ? 0 : 1)) << c.x << "," << c.y << " kind " << c.kind;
        EXPECT_EQ(t->cargo != nullptr, c.receives);
        if (c.receives) {
            EXPECT_EQ(t->cargo->type, crop);
            EXPECT_GE(t->cargo->param2, 1);
            EXPECT_LE(t->cargo->param2, 5);
            EXPECT_EQ(t->orders[0].target, static_cast<ektTarget*>(f));
            EXPECT_EQ(t->status, EKT_STATUS_TO_FLY_FARMER);
        }
    }
}

TEST_F(FlyFarmers, CropInACargoIsCappedAtTen) {
    struct {
        int held, lowest, highest;
    } cases[] = {{9, 10, 10}, {10, 10, 10}, {1, 3, 7}, {5, 7, 10}};
    for (const auto& c : cases) {
        ektFlyFarmer* f = farmer(0);
        ektFreeItemList(t->cargo);
        travelling(600, 600, EKT_BANDIT);
        ektItem* held = ektNewCargoItem(crop);
        held->param2 = c.held;
        ASSERT_TRUE(t->addCargo(held, 1));
        // Two draws: 1 + (v1 % 5) for the new item, then 1 + (v2 % 5) added to the held one.
        gameRandomState = seedWhere([](uint32_t v) { return v % 5 == 4 && gameRandomStep(v) % 5 == 1; });
        // The chosen draws make a new item of 1 + 4 = 5 units, but the held one grows by the
        // second draw, 1 + 1 = 2. So 1 becomes 3, 5 becomes 7, and 9 stops at 10 instead of 11.
        // The cargo still has one item, and held remains the one in the list.
        f->GrowCorn();
        EXPECT_EQ(ektListCount(t->cargo), 1);
        EXPECT_EQ(held->param2, c.held + 2 > 10 ? 10 : c.held + 2) << c.held;
        EXPECT_GE(held->param2, c.lowest);
        EXPECT_LE(held->param2, c.highest);
    }
}

TEST_F(FlyFarmers, OldFarmerDropsOutOfTheTargets) {
    ektBunch* podish = escave("Podish")->bunch;
    podish->currentCycle = 1;  // its RACE toward B-Zone
    ektFlyFarmer* f = farmer(5400);
    travelling(100, 100, EKT_BANDIT);
    t->set_target(f, EKT_TARGET_FLY_FARMER);
    f->Quant();
    EXPECT_EQ(t->orders[0].target, static_cast<ektTarget*>(spot("B-Zone")));
    // The first step replaced the order, so it is set again. The second step shows that the drop
    // is not tied to one exact age.
    t->set_target(f, EKT_TARGET_FLY_FARMER);
    f->Quant();  // again on the next step
    EXPECT_EQ(t->orders[0].target, static_cast<ektTarget*>(spot("B-Zone")));
}

TEST_F(FlyFarmers, FarmerOfTheOpenWorldIsNotStepped) {
    ektFlyFarmer* f = farmer(10);
    // With a speed set, a step would show in x, and the unchanged random state shows that no draw
    // was made either.
    f->dx = 2;
    CurrentWorld = oriel->index;
    world_is_open = 1;
    gameRandomState = 5;
    f->Quant();
    EXPECT_EQ(f->steps, 10);
    EXPECT_EQ(f->x, 600);
    EXPECT_EQ(gameRandomState, 5u);
}

TEST_F(FlyFarmers, HarvestStartMakesTheSupplysFarmers) {
    ektBunch* podish = escave("Podish")->bunch;
    podish->currentCycle = 2;  // the HARVEST of Item35, supply 2
    ektCycleGame* g = podish->cycles[2].game;
    ASSERT_NE(g, nullptr);
    // Nonzero values, so that the zeros expected below can only come from startHarvest.
    g->goodsLeft = g->entryValue = g->finishers = 7;
    // Farmers already in the world would otherwise be included in farmerCount.
    ektFreeFlyFarmers(oriel->flyFarmers);
    podish->startHarvest();
    EXPECT_EQ(g->goodsLeft, 0);
    EXPECT_EQ(g->entryValue, 0);
    EXPECT_EQ(g->finishers, 0);
    EXPECT_EQ(g->count, 1);
    ASSERT_NE(g->scores, nullptr);
    EXPECT_GE(g->scores[0], 3);
    EXPECT_LE(g->scores[0], 7);
    ASSERT_EQ(farmerCount(), 2);
    for (ektFlyFarmer* f = oriel->flyFarmers; f; f = static_cast<ektFlyFarmer*>(f->next)) {
        EXPECT_EQ(f->crop, crop);
        EXPECT_EQ(f->cropLeft, 20);
        EXPECT_EQ(f->steps, 0);
        EXPECT_FALSE(f->dx == 0 && f->dy == 0);
    }
}

TEST_F(FlyFarmers, HarvestOnAnOpenWorldWithoutPatrolKeepsTheFarmers) {
    ektBunch* podish = escave("Podish")->bunch;
    podish->currentCycle = 2;
    ektFreeFlyFarmers(oriel->flyFarmers);
    // Fewer than three waypoints is the condition this test calls no patrol. The harvest must then
    // still give the open world its two farmers, placed below its width and height.
    ASSERT_LT(skyFarmerList.waypointCount, 3);
    CurrentWorld = oriel->index;
    world_is_open = 1;
    podish->startHarvest();
    ASSERT_EQ(farmerCount(), 2);
    for (ektFlyFarmer* f = oriel->flyFarmers; f; f = static_cast<ektFlyFarmer*>(f->next)) {
        EXPECT_EQ(f->cropLeft, 20);
        EXPECT_LT(f->x, oriel->width);
        EXPECT_LT(f->y, oriel->height);
    }
}

TEST_F(FlyFarmers, HarvestInANetworkGameHasNoFarmers) {
    ektBunch* podish = escave("Podish")->bunch;
    podish->currentCycle = 2;
    ektFreeFlyFarmers(oriel->flyFarmers);
    net_game_on = 1;
    podish->startHarvest();
    EXPECT_EQ(oriel->flyFarmers, nullptr);
    // The cycle's game is still started; only the farmers are left out.
    EXPECT_EQ(podish->cycles[2].game->count, 1);
}

TEST_F(FlyFarmers, LarvaPreview) {
    ASSERT_NE(Gamer, nullptr);
    Gamer->world = oriel;
    ektBunch* podish = escave("Podish")->bunch;
    ASSERT_NE(podish->cycles[2].dolly, nullptr);
    const int id = podish->cycles[2].dolly->id;
    // The larva's param1 is matched against dolly ids. The id of the dolly of cycle 2 gives 1 and
    // 2, the unmatched 999 gives 2 and -1, and 0 gives 0 and -1.
    struct {
        int param1, word35, word59;
    } cases[] = {{id, 1, 2}, {999, 2, -1}, {0, 0, -1}};
    for (const auto& c : cases) {
        ektFreeItemList(Gamer->cargo);
        ektItem* larva = ektNewCargoItem(23);
        larva->param1 = c.param1;
        Gamer->addCargo(larva, 1);
        // 55 is none of the expected results, so a word the preview failed to write would show, as
        // would one left from the previous case.
        GamerResult.words[35] = GamerResult.words[59] = 55;
        ektLarvaPreview();
        EXPECT_EQ(GamerResult.words[35], c.word35) << c.param1;
        EXPECT_EQ(GamerResult.words[59], c.word59) << c.param1;
    }
}

TEST_F(FlyFarmers, CirtPreview) {
    ASSERT_NE(Gamer, nullptr);
    Gamer->world = oriel;
    ektBunch* podish = escave("Podish")->bunch;
    podish->currentCycle = 1;
    const int own1 = podish->cycles[1].dolly->id;  // the current cycle's dolly
    const int own2 = podish->cycles[2].dolly->id;
    const ektDolly* foreignDolly = escave("Lampasso")->bunch->cycles[0].dolly;
    ASSERT_NE(foreignDolly, nullptr);
    const int foreign = foreignDolly->id;
    // The ids serve as shift counts below, so each must lie within the radar width.
    ASSERT_LT(own1, ektDollyRadarWidth);
    ASSERT_LT(own2, ektDollyRadarWidth);
    ASSERT_LT(foreign, ektDollyRadarWidth);
    // param1 packs a three-bit code for each dolly at bit 3 * id, and param2 has one bit per id
    // telling which codes count. Cirts add up in the cargo, which is emptied only once, before the
    // first preview.
    auto cirt = [](int p1, int p2) {
        ektItem* i = ektNewCargoItem(ektCirtItemType);
        i->param1 = p1;
        i->param2 = p2;
        Gamer->addCargo(i, 1);
    };
    ektFreeItemList(Gamer->cargo);
    ektCirtPreview();
    EXPECT_EQ(GamerResult.words[33], -1);
    EXPECT_EQ(GamerResult.words[34], -1);
    // Own code 3 of the current cycle's dolly (doubled): 6; own 2 of the other beaten by foreign 5: foreign 5;
    // own 4 against foreign 4: own 4; a cirt without mask counts nothing.
    cirt(3 << (3 * own1), 1 << own1);
    cirt(2 << (3 * own2) | 5 << (3 * foreign), 1 << own2 | 1 << foreign);
    cirt(4 << (3 * own2) | 4 << (3 * foreign), 1 << own2 | 1 << foreign);
    cirt(7 << (3 * own1), 0);
    ektCirtPreview();
    // Only the winning side of each cirt is summed, own codes in word 34 and foreign ones in word
    // 33. Adding the beaten codes too would give 12 and 9 instead of 10 and 5.
    EXPECT_EQ(GamerResult.words[34], 6 + 4);
    EXPECT_EQ(GamerResult.words[33], 5);
}

}  // namespace
}  // namespace universe_test

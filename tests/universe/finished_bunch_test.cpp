// A bunch with no cycle left (status 2, also with the caught-dolly bit, 3) seen the same way by the town offer's
// end-of-production test and by the shop robbery.
#include <gtest/gtest.h>

#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "core/world_open.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_travel_util.h"
#include "universe/interface_lists.h"
#include "core/core_state.h"
#include "universe/universe_state.h"

namespace {

// The item kind of the trade goods.
constexpr int goodsKind = 1;

// The sample universe made as a new game makes it; the Gamer starts in Podish, the main town of world 0.
class FinishedBunch : public testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};

    void SetUp() override {
        fixtures::writeUniverse(dir.path(), fixtures::testUniverse());
        uniTovrPrepare();
        ASSERT_NE(Gamer, nullptr);
        ASSERT_EQ(Gamer->world, WorldTable[0]);
    }
    void TearDown() override {
        ektFreeUniverse();
    }
    static ektEscave* podish() { return ektFindByName(EscaveList, "Podish"); }
    static int countOfKind(const ektItem* items, int kind) {
        int n = 0;
        for (const ektItem* i = items; i; i = ektNext(i))
            n += ektItemKind(i->type) == kind;
        return n;
    }
};

}  // namespace

TEST_F(FinishedBunch, TheGamersWorldIsDeadAtStatusTwoWithOrWithoutTheDollyBit) {
    ASSERT_EQ(WorldTable[0]->mainTown(), podish());
    const struct {
        int status;
        bool dead;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    for (const auto& c : cases) {
        podish()->bunch->status = c.status;
        EXPECT_EQ(ektGamerWorldDead(), c.dead) << c.status;
    }
}

TEST_F(FinishedBunch, AThiefRobsTheShopOnlyWhileTheWorldStillProduces) {
    const struct {
        int status;
        bool robs;
    } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}};
    for (const auto& c : cases) {
        ektTovrel* t = nullptr;
        for (ektElement* e = ElementList; e && !t; e = e->next)
            if (e->type == 2 && static_cast<ektTovrel*>(e) != Gamer)
                t = static_cast<ektTovrel*>(e);
        ASSERT_NE(t, nullptr);
        // A rival with a robbing car in Podish, whose shop holds goods.
        delete t->car;
        t->car = new ektMechos;
        t->car->type = 5;
        t->car->flags = 4;
        ektFreeItemList(t->cargo);
        t->kind = EKT_TRADER;
        t->world = WorldTable[0];
        t->escave = podish();
        t->spot = nullptr;
        t->status = 1;
        ektShop* shop = podish()->shop;
        int goodsType = -1;
        for (int type = 0; type < ItemTypeCount && goodsType < 0; ++type)
            if (ektItemKind(type) == goodsKind) goodsType = type;
        ASSERT_GE(goodsType, 0);
        ektItem* goods = new ektItem;
        goods->type = goodsType;
        ektLink(shop->items, goods);
        const int before = countOfKind(shop->items, goodsKind);
        podish()->bunch->status = c.status;

        t->robShop();
        EXPECT_EQ(t->kind, c.robs ? EKT_COURIER : EKT_TRADER) << c.status;
        EXPECT_EQ(countOfKind(shop->items, goodsKind), c.robs ? before - 1 : before) << c.status;
    }
}

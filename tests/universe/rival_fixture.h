// Test fixture: the test universe set up, with its first rival taken out of its town as an idle trader.
#pragma once

#include <gtest/gtest.h>

#include "core/core_state.h"
#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "game/flow/game_flow_state.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_travel_util.h"
#include "universe/universe_state.h"

namespace universe_test {

class RivalFixture : public testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};
    ektTovrel* t = nullptr;  // a rival taken out of its town for each test

    void SetUp() override {
        fixtures::writeUniverse(dir.path(), fixtures::testUniverse());
        uniTovrPrepare();
        for (ektElement* e = ElementList; e && !t; e = e->next)
            if (e->type == 2 && static_cast<ektTovrel*>(e) != Gamer)
                t = static_cast<ektTovrel*>(e);
        ASSERT_NE(t, nullptr);
        clearOrders(t);
        t->kind = EKT_TRADER;
        t->speed = 5;
        DOMINANCE = 0;
    }
    void TearDown() override {
        ektFreeUniverse();
    }
    static void clearOrders(ektTovrel* v) {
        for (ektOrder& o : v->orders)
            ektSetOrder(o, 0, 1, EKT_TARGET_EMPTY, nullptr);
    }
    static ektPassage* passage(const char* name) { return ektFindByName(PassageList, name); }
    static ektSpot* spot(const char* name) { return ektFindByName(SpotList, name); }
    static ektEscave* escave(const char* name) { return ektFindByName(EscaveList, name); }
};

}  // namespace universe_test

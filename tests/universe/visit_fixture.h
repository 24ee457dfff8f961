// The test universe read into memory with the Gamer in one of its towns, for the town visits and the values.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_state.h"
#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "interface/interface_state.h"
#include "lib/zurur/xerrh.h"
#include "network/network_state.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_shop.h"
#include "universe/interface_lists.h"
#include "universe/universe_files.h"
#include "universe/universe_state.h"

// Worlds: 0 Oriel (Podish, spot B-Zone), 1 Glorx (Lampasso, spot Ogorod), 2 Mandar (VigBoo), 3 Xetra (spot Kelp
// Hollow), 4 Quill (a passage to Glorx), 5 Tessel. Tasks: 0 of no town, 1 and 2 Podish, 3 Lampasso, 4 Ogorod.
class VisitUniverse : public testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};

    void SetUp() override {
        reset();
        fixtures::writeUniverse(dir.path(), fixtures::testUniverse());
        ektNewUniverseSteps steps;
        // The goods links resolved, the shops left empty.
        steps.afterWorldArrays = [] { xtAbortOnFailure(ektLinkAllGoods()); };
        XLoadStatus s = ektReadNewUniverse(steps);
        ASSERT_TRUE(s.ok()) << s.message << " / " << s.subject;
    }
    void TearDown() override { reset(); }
    static void reset() {
        ektFreeUniverse();
        coreStateReset();
        universeStateReset();
        networkStateReset();
        interfaceStateReset();
    }
    static ektEscave* escave(const char* name) { return ektFindByName(EscaveList, name); }
    static ektSpot* spot(const char* name) { return ektFindByName(SpotList, name); }
    static int32_t* words() { return GamerResult.words; }

    // The Gamer linked into the element list, in the town (an escave or a spot) with a car of the type.
    static ektTovrel* gamerIn(ektTown* town, bool isEscave, int carType = 2) {
        auto* g = new ektTovrel;
        g->kind = EKT_GAMER;
        g->status = EKT_STATUS_IN_TOWN;
        g->world = town->world;
        if (isEscave)
            g->escave = static_cast<ektEscave*>(town);
        else
            g->spot = static_cast<ektSpot*>(town);
        if (carType >= 0) {
            g->car = new ektMechos;
            g->car->type = carType;
        }
        ektLinkElement(g);
        Gamer = g;
        return g;
    }
    static ektItem* carry(int type, int p1, int p2) {
        auto* i = new ektItem;
        i->type = type;
        i->param1 = p1;
        i->param2 = p2;
        ektLink(Gamer->cargo, i);
        return i;
    }
    static int shopCount(const ektShop* shop, int type) {
        int n = 0;
        for (ektItem* i = shop->items; i; i = ektNext(i))
            n += i->type == type;
        return n;
    }
    static int cargoCount(int type) {
        int n = 0;
        for (ektItem* i = Gamer->cargo; i; i = ektNext(i))
            n += i->type == type;
        return n;
    }
    // A record of the Gamer's goods list as the interface gets it.
    static ektActInt* goodsRecord(int code, int p1, int p2) {
        auto* r = new ektActInt;
        r->code = code;
        r->param1 = p1;
        r->param2 = p2;
        ektLink(aciGamerItems, r);
        return r;
    }
};

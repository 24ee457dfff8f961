// The interim saved-game file: the universe block, the cash, the six interface lists and the objects block come
// back as written; a file cut in the lists or missing fails with a status.
#include <gtest/gtest.h>

#include <vector>

#include "core/core_state.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "core/view_state.h"
#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "game/data/interim_save.h"
#include "interface/aci_trade.h"
#include "interface/interface_state.h"
#include "lib/zurur/xreader.h"
#include "lib/zurur/xstream.h"
#include "universe/ekt_clock.h"
#include "network/network_state.h"
#include "terrain/world_palette.h"
#include "universe/ekt_setup.h"
#include "universe/interface_lists.h"
#include "universe/universe_save.h"
#include "universe/universe_state.h"

namespace {

// Saves a small test universe and the interface state with interimSaveGame and reads them back
// with interimLoadGame, in a temporary directory. Both functions work on globals, so the fixture
// resets the core, universe, network and interface state before and after each test. The first
// test changes several of those globals between save and load, so that their old values can come
// back only from the file. The second hands the loader a shortened file and a missing one and
// checks the status it returns.
class InterimSave : public testing::Test {
protected:
    // Must stay ahead of cd: members are built in the order of declaration, and cd takes its path
    // from dir.
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};

    void SetUp() override {
        reset();
        fixtures::writeUniverse(dir.path(), fixtures::testUniverse());
        gameRandomState = 83;
        uniTovrPrepare();
    }
    void TearDown() override {
        free_world_palettes();
        ektFreeUniverse();
        reset();
    }
    static void reset() {
        coreStateReset();
        universeStateReset();
        networkStateReset();
        interfaceStateReset();
    }
};

// The price, the sell price and param2 are the same in each record, so the tests tell records
// apart by code and param1.
ektActInt* record(int code, int p1) {
    auto* r = new ektActInt;
    r->code = code;
    r->price = 10;
    r->sellPrice = 5;
    r->param1 = p1;
    r->param2 = 2;
    return r;
}

TEST_F(InterimSave, TheGameComesBackAsWritten) {
    // In a town the universe has no current world: the file is written with the Gamer's.
    CurrentWorld = -1;
    aciCash = 4321;
    ektLink(aciGamerItems, record('A', 7));
    ektLink(aciGamerItems, record('B', 8));
    ektLink(aciGamerCar, record(3, 0));
    ektLink(aciOfferItems, record('C', 9));
    ViewState::cameraX = 640;
    ektClock.day = 5;
    ASSERT_TRUE(interimSaveGame("game.dat"));
    EXPECT_EQ(CurrentWorld, -1);

    aciCash = 0;
    ektFreeActIntList(aciGamerItems);
    ektFreeActIntList(aciGamerCar);
    ViewState::cameraX = 0;
    const XLoadStatus s = interimLoadGame("game.dat");
    ASSERT_TRUE(s.ok()) << s.message << " / " << s.subject;
    EXPECT_EQ(aciCash, 4321);
    ASSERT_EQ(ektListCount(aciGamerItems), 2);
    EXPECT_EQ(aciGamerItems->code, 'A');
    EXPECT_EQ(ektNext(aciGamerItems)->param1, 8);
    ASSERT_EQ(ektListCount(aciGamerCar), 1);
    EXPECT_EQ(aciGamerCar->code, 3);
    // This list was not emptied before the load, so a count of 1 shows that loading replaces the
    // items in memory; appending would give 2.
    ASSERT_EQ(ektListCount(aciOfferItems), 1);
    EXPECT_EQ(aciOfferItems->param1, 9);
    EXPECT_EQ(ektListCount(aciShopItems), 0);
    EXPECT_EQ(ViewState::cameraX, 640);
    EXPECT_EQ(CurrentWorld, 0);
    EXPECT_EQ(ektClock.day, 5);
}

TEST_F(InterimSave, AFileCutInItsListsOrMissingFails) {
    ektLink(aciGamerItems, record('A', 7));
    ASSERT_TRUE(interimSaveGame("game.dat"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(xtReadWholeFile("game.dat", bytes));
    // Writing the same state again gives the length of the universe block, so the cut lands 26
    // bytes behind it whatever that length is.
    std::vector<uint8_t> universe;
    ektWriteUniverse(universe);
    // Cut inside the Gamer's goods record (after the cash and two empty lists).
    bytes.resize(universe.size() + 4 + 8 + 4 + 10);
    {
        // The inner scope ends the stream before interimLoadGame opens the same file.
        XStream out("cut.dat", XSTREAM_WRITE);
        out.write(bytes.data(), static_cast<unsigned>(bytes.size()));
    }
    const XLoadStatus cut = interimLoadGame("cut.dat");
    EXPECT_STREQ(cut.message, ektSaveBlockFault);
    EXPECT_EQ(cut.subject, "Interface lists");
    const XLoadStatus missing = interimLoadGame("none.dat");
    EXPECT_STREQ(missing.message, "CREATE/OPEN FAILURE");
    EXPECT_EQ(missing.subject, "File name:none.dat");
}

}  // namespace

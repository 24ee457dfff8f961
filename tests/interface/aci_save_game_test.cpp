// The saved-game file: its head, the blank name, the held item, the automatic save's slot and its exceptions,
// the game read back, the in-place pack and unpack, and damaged files that fail and stay as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "core/view_state.h"
#include "fixtures/aci_panel_builder.h"
#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "game/data/save_blocks.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_location.h"
#include "interface/aci_notice.h"
#include "interface/aci_save_game.h"
#include "menus/aci_slot_header.h"
#include "interface/aci_scheme.h"
#include "interface/aci_trade.h"
#include "interface/inv_matrix.h"
#include "menus/iscreen_game_commands.h"
#include "interface/interface_state.h"
#include "lib/zurur/xreader.h"
#include "lib/zurur/xstream.h"
#include "network/net_connect.h"
#include "network/network_state.h"
#include "terrain/world_palette.h"
#include "universe/ekt_bunch.h"
#include "universe/ekt_clock.h"
#include "universe/ekt_setup.h"
#include "universe/interface_lists.h"
#include "universe/universe_save.h"
#include "universe/universe_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes fileBytes(const std::string& name) {
    Bytes b;
    xtReadWholeFile(name.c_str(), b);
    return b;
}
void writeFile(const std::string& name, const Bytes& b) {
    XStream out(name.c_str(), XSTREAM_WRITE);
    out.write(b.data(), static_cast<unsigned>(b.size()));
}
uint32_t word(const Bytes& b) { return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24; }

ektActInt* record(int code, int p1) {
    auto* r = new ektActInt;
    r->code = code;
    r->price = 10;
    r->sellPrice = 5;
    r->param1 = p1;
    r->param2 = 2;
    return r;
}

class AciSaveGame : public testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};
    aciLocationInfo* podish = nullptr;

    void SetUp() override {
        fixtures::writeUniverse(dir.path(), fixtures::testUniverse());
        gameRandomState = 83;
        uniTovrPrepare();
        aciCurrentDispatcher = new actIntDispatcher;
        podish = new aciLocationInfo;
        podish->name = "Podish";
        podish->world = 0;
        aciCurrentDispatcher->locations.link(podish);
        aciCurrentDispatcher->curLocation = podish;
        // In a town: the universe has no current world, the interface keeps it.
        CurrentWorld = -1;
        aciSavedCurrentWorld = 0;
        ektClock.day = 12;
        ektClock.hour = 14;
        ektClock.minute = 3;
        ektClock.second = 7;
    }
    // A hold of two cells side by side (matrix 2) and item 'A' of one cell: the dispatcher, the hold current.
    actIntDispatcher& twoCellHoldOfA() {
        actIntDispatcher& d = *aciCurrentDispatcher;
        aciDrivingCellSize = aciCellSize = aciTownCellSize = 20;
        fixtures::MatrixSpec m;
        m.type = m.id = 2;
        m.matrix = {"11"};
        d.matrixTemplates.link(fixtures::buildMatrix(m));
        fixtures::ItemSpec s;
        s.id = 'A';
        s.shape = {{0, 0}};
        d.itemTemplates.link(fixtures::buildItem(s));
        d.curMatrix = d.new_matrix(2, 0);
        return d;
    }
    void TearDown() override {
        delete aciCurrentDispatcher;
        aciCurrentDispatcher = nullptr;
        for (ektActInt** l : {&aciShopItems, &aciShopCars, &aciGamerItems, &aciGamerCar, &aciPendingItems, &aciOfferItems})
            ektFreeActIntList(*l);
        free_world_palettes();
        ektFreeUniverse();
    }
    // The body bytes after the head (as stored).
    static Bytes body(const Bytes& file) {
        const size_t head = 4 + (file[0]) + (file[2]);
        return Bytes(file.begin() + static_cast<std::ptrdiff_t>(head), file.end());
    }
};

TEST_F(AciSaveGame, HeadHoldsNameAndInfoLineAndTheBodyIsPacked) {
    ASSERT_TRUE(aciWriteSaveFile("savegame/save03.dat", "TRIP"));
    const Bytes f = fileBytes("savegame/save03.dat");
    ASSERT_GT(f.size(), 40u);
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 4), (Bytes{4, 0, 19, 1}));
    EXPECT_EQ(std::string(f.begin() + 4, f.begin() + 27), "TRIPPodish, 12:14:03:07");
    // The packed body: method 8 and the plain length.
    EXPECT_EQ(f[27], 8);
    EXPECT_EQ(f[28], 0);
    EXPECT_EQ(CurrentWorld, -1);
    aciSlotHeader h;
    ASSERT_TRUE(aciReadSlotFile(3, h));
    EXPECT_EQ(h.name, "TRIP");
    EXPECT_EQ(h.info, "Podish, 12:14:03:07");
}

TEST_F(AciSaveGame, BlankNamesAreUnnamedAndLongTextsAreCut) {
    for (const char* name : {"", "   "}) {
        ASSERT_TRUE(aciWriteSaveFile("s.dat", name));
        const Bytes f = fileBytes("s.dat");
        EXPECT_EQ(f[0], 7);
        EXPECT_EQ(std::string(f.begin() + 4, f.begin() + 11), "UNNAMED");
    }
    podish->name = std::string(300, 'P');
    ASSERT_TRUE(aciWriteSaveFile("s.dat", std::string(400, 'n')));
    const Bytes f = fileBytes("s.dat");
    EXPECT_EQ(word(f) & 0x00ff00ffu, 0x00ff00ffu);
}

TEST_F(AciSaveGame, AutoSaveWritesSlot8ButNotInNetworkGamesNorWorld3) {
    net_game_on = 1;
    aciAutoSave();
    EXPECT_FALSE(fileBytes("savegame/save08.dat").size());
    net_game_on = 0;
    podish->world = 3;
    aciAutoSave();
    EXPECT_FALSE(fileBytes("savegame/save08.dat").size());
    podish->world = 2;
    aciAutoSave();
    EXPECT_EQ(aciAutoSaveRequest, 0);
    aciSlotHeader h;
    ASSERT_TRUE(aciReadSlotFile(8, h));
    EXPECT_EQ(h.name, "AUTOSAVE");
}

TEST_F(AciSaveGame, TheGameComesBackAndSavesToTheSameBody) {
    aciCash = 4321;
    ektLink(aciGamerCar, record(3, 0));
    ektLink(aciOfferItems, record('C', 9));
    ASSERT_TRUE(aciWriteSaveFile("savegame/save01.dat", "one"));
    const Bytes first = fileBytes("savegame/save01.dat");

    aciCash = 0;
    ektFreeActIntList(aciGamerCar);
    ektFreeActIntList(aciOfferItems);
    ektClock.day = 1;
    iscreen_save_slot = 1;
    aciLoadGame();
    EXPECT_EQ(aciCash, 4321);
    ASSERT_EQ(ektListCount(aciGamerCar), 1);
    EXPECT_EQ(aciGamerCar->code, 3);
    ASSERT_EQ(ektListCount(aciOfferItems), 1);
    EXPECT_EQ(aciOfferItems->param1, 9);
    EXPECT_EQ(ektClock.day, 12);
    EXPECT_EQ(fileBytes("savegame/save01.dat"), first);

    CurrentWorld = -1;
    aciSavedCurrentWorld = 0;
    ASSERT_TRUE(aciWriteSaveFile("savegame/save02.dat", "one"));
    // The blocks after the universe's come back byte for byte (the universe block's own round trip is its
    // reader's matter).
    ASSERT_TRUE(aciUnPackSave("savegame/save02.dat"));
    ASSERT_TRUE(aciUnPackSave("savegame/save01.dat"));
    const Bytes again = body(fileBytes("savegame/save02.dat")), was = body(fileBytes("savegame/save01.dat"));
    Bytes universe;
    ektWriteUniverse(universe);
    ASSERT_EQ(again.size(), was.size());
    EXPECT_EQ(Bytes(again.begin() + static_cast<std::ptrdiff_t>(universe.size()), again.end()),
              Bytes(was.begin() + static_cast<std::ptrdiff_t>(universe.size()), was.end()));
}

// The six lists follow the universe block in a fixed order, each an int32 count and records of seven int32:
// the shop's goods first, then the shop's vehicles. With one shop record and two vehicle records the counts stand
// at their places, and every list comes back into its own head.
TEST_F(AciSaveGame, TheShopsGoodsAndVehiclesAreSavedInTheirOrderAndComeBackToTheirLists) {
    ektLink(aciShopItems, record('A', 1));
    ektLink(aciShopCars, record(4, 6));
    ektLink(aciShopCars, record(5, 7));
    ektLink(aciGamerCar, record(3, 0));
    ASSERT_TRUE(aciWriteSaveFile("savegame/save01.dat", "shop"));
    ASSERT_TRUE(aciUnPackSave("savegame/save01.dat"));
    const Bytes plain = body(fileBytes("savegame/save01.dat"));
    Bytes universe;
    ektWriteUniverse(universe);
    const size_t lists = universe.size();
    ASSERT_GT(plain.size(), lists + 4 + 28 + 4 + 2 * 28 + 4);
    const auto at = [&](size_t offset) { return word(Bytes(plain.begin() + static_cast<std::ptrdiff_t>(offset), plain.end())); };
    EXPECT_EQ(at(lists), 1u);               // the shop's goods: one record
    EXPECT_EQ(at(lists + 4 + 8), uint32_t{'A'});    // its code, after the cell
    EXPECT_EQ(at(lists + 4 + 28), 2u);      // the shop's vehicles: two records
    EXPECT_EQ(at(lists + 4 + 28 + 4 + 8), 4u);
    EXPECT_EQ(at(lists + 4 + 28 + 4 + 28 + 8), 5u);
    EXPECT_EQ(at(lists + 4 + 28 + 4 + 2 * 28), 0u);  // the Gamer's goods: none
    ASSERT_TRUE(aciPackSave("savegame/save01.dat"));

    for (ektActInt** l : {&aciShopItems, &aciShopCars, &aciGamerCar})
        ektFreeActIntList(*l);
    iscreen_save_slot = 1;
    aciLoadGame();
    ASSERT_EQ(ektListCount(aciShopItems), 1);
    EXPECT_EQ(aciShopItems->code, 'A');
    EXPECT_EQ(aciShopItems->param1, 1);
    ASSERT_EQ(ektListCount(aciShopCars), 2);
    std::vector<int> cars;
    for (ektActInt* r = aciShopCars; r; r = ektNext(r))
        cars.push_back(r->code * 10 + r->param1);
    std::sort(cars.begin(), cars.end());
    EXPECT_EQ(cars, (std::vector<int>{46, 57}));
    ASSERT_EQ(ektListCount(aciGamerCar), 1);
    EXPECT_EQ(aciGamerCar->code, 3);
}

// A game with a hold of two items, the Gamer's goods and car, the shop's lists, the cash and the clock, saved,
// loaded and saved again, comes back byte for byte in every block but two things the loaders do on purpose: the
// bunches' rest timers are drawn anew (put back here as they were), and the hold's item list is the reverse of
// the file's order. So the second save holds the two items the other way round and a second round trip gives the
// first file back whole.
TEST_F(AciSaveGame, ALoadedGameSavedAgainIsTheSameFileButTheHoldsOrder) {
    actIntDispatcher& d = *aciCurrentDispatcher;
    aciDrivingCellSize = aciCellSize = aciTownCellSize = 20;
    fixtures::MatrixSpec m;
    m.type = m.id = 2;
    m.matrix = {"111", "111"};
    d.matrixTemplates.link(fixtures::buildMatrix(m));
    for (int id : {'A', 'B'}) {
        fixtures::ItemSpec s;
        s.id = id;
        s.shape = {{0, 0}};
        d.itemTemplates.link(fixtures::buildItem(s));
    }
    d.curMatrix = d.new_matrix(2, 0);
    ASSERT_TRUE(d.curMatrix->put(2, 1, d.get_item('A')->copy(), 0));
    ASSERT_TRUE(d.curMatrix->put(0, 0, d.get_item('B')->copy(), 0));
    ektActInt* a = record('A', 7);
    a->ui[0] = 2, a->ui[1] = 1;
    ektActInt* b = record('B', 8);
    b->ui[0] = b->ui[1] = 0;
    ektLink(aciGamerItems, a);
    ektLink(aciGamerItems, b);
    ektLink(aciGamerCar, record(3, 0));
    ektLink(aciShopItems, record('A', 1));
    ektLink(aciShopCars, record(4, 0));
    ektLink(aciPendingItems, record('B', 5));
    aciCash = 1200;
    ViewState::cameraX = 640;  // of the objects block
    ASSERT_NE(BunchList, nullptr);
    std::vector<int> timers;
    for (ektBunch* k = BunchList; k; k = ektNext(k))
        timers.push_back(k->timer = 250 + static_cast<int>(timers.size()));
    ASSERT_TRUE(aciWriteSaveFile("savegame/save01.dat", "round"));
    const Bytes first = fileBytes("savegame/save01.dat");

    auto loadAndSave = [&](int from, int to) {
        iscreen_save_slot = from;
        aciCash = 0;
        ViewState::cameraX = 0;
        aciLoadGame();
        EXPECT_EQ(ViewState::cameraX, 640);
        ASSERT_EQ(d.curMatrix->items.count, 2);
        ASSERT_EQ(ektListCount(aciGamerItems), 2);
        size_t k = 0;
        for (ektBunch* n = BunchList; n; n = ektNext(n), ++k) {
            EXPECT_GE(n->timer, 200);
            EXPECT_LT(n->timer, 600);
            n->timer = timers.at(k);
        }
        ASSERT_EQ(k, timers.size());
        EXPECT_EQ(aciCash, 1200);
        EXPECT_EQ(CurrentWorld, 0);
        CurrentWorld = -1;
        ASSERT_TRUE(aciWriteSaveFile(aciSlotFileName(to).c_str(), "round"));
    };
    loadAndSave(1, 2);
    ASSERT_TRUE(aciUnPackSave("savegame/save01.dat"));
    ASSERT_TRUE(aciUnPackSave("savegame/save02.dat"));
    const Bytes was = body(fileBytes("savegame/save01.dat")), again = body(fileBytes("savegame/save02.dat"));
    // The interface block after the universe block and the six lists (1 + 1 + 2 + 1 + 1 + 0 records of 28 bytes):
    // version, matrix type 2, count 2, then the items of 16 bytes.
    Bytes universe;
    ektWriteUniverse(universe);
    const size_t items = universe.size() + 6 * 4 + 6 * 28 + 12;
    ASSERT_EQ(again.size(), was.size());
    ASSERT_GT(was.size(), items + 32);
    Bytes swapped = was;
    std::copy(was.begin() + static_cast<std::ptrdiff_t>(items), was.begin() + static_cast<std::ptrdiff_t>(items + 16),
              swapped.begin() + static_cast<std::ptrdiff_t>(items + 16));
    std::copy(was.begin() + static_cast<std::ptrdiff_t>(items + 16), was.begin() + static_cast<std::ptrdiff_t>(items + 32),
              swapped.begin() + static_cast<std::ptrdiff_t>(items));
    EXPECT_EQ(Bytes(was.begin() + static_cast<std::ptrdiff_t>(items), was.begin() + static_cast<std::ptrdiff_t>(items + 4)),
              (Bytes{'B', 0, 0, 0}));
    for (size_t i = 0; i < was.size(); ++i)
        ASSERT_EQ(again[i], swapped[i]) << "body byte " << i;

    ASSERT_TRUE(aciPackSave("savegame/save01.dat"));
    EXPECT_EQ(fileBytes("savegame/save01.dat"), first);
    loadAndSave(2, 3);
    EXPECT_EQ(fileBytes("savegame/save03.dat"), first);
}

TEST_F(AciSaveGame, GamerGoodsWithoutTheirItemInTheHoldAreDroppedAndAHeldItemLiesInNoCell) {
    actIntDispatcher& d = twoCellHoldOfA();
    ASSERT_TRUE(d.curMatrix->put(1, 0, d.get_item('A')->copy(), 0));
    ektLink(aciGamerItems, record('A', 7));
    ektLink(aciGamerItems, record('B', 8));
    ektActInt* inHand = record('C', 1);
    inHand->ui[0] = inHand->ui[1] = 4;
    ektLink(aciGamerItems, inHand);
    d.itemInHand = d.get_item('A')->copy();
    d.itemInHand->column = d.itemInHand->row = 5;
    d.itemInHand->universeItem = inHand;
    d.flags |= ACI_ITEM_IN_HAND;
    ASSERT_TRUE(aciWriteSaveFile("s.dat", "hand"));
    EXPECT_EQ(inHand->ui[0], -1);
    EXPECT_EQ(inHand->ui[1], -1);
    EXPECT_EQ(d.itemInHand->column, -1);
    EXPECT_EQ(d.itemInHand->row, -1);
    d.free_item(d.itemInHand);
    d.itemInHand = nullptr;

    testing::internal::CaptureStdout();
    ASSERT_TRUE(aciLoadSaveFile("s.dat"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "acsLoadData\nCan't find item GGamer type:66\nCan't find item GGamer type:67\n");
    ASSERT_EQ(ektListCount(aciGamerItems), 1);
    EXPECT_EQ(aciGamerItems->code, 'A');
    EXPECT_EQ(aciGamerItems->param1, 7);
    ASSERT_EQ(d.curMatrix->items.count, 1);
    EXPECT_EQ(static_cast<invItem*>(d.curMatrix->items.head)->column, 1);
}

// The town entry binds every item of the hold to a record of the Gamer's goods: a file whose hold holds more items
// of a code than the goods have records of it (written outside a town, or damaged) fails its load at once.
TEST_F(AciSaveGame, AHoldItemWithoutItsGoodsRecordFailsTheLoad) {
    actIntDispatcher& d = twoCellHoldOfA();
    ASSERT_TRUE(d.curMatrix->put(0, 0, d.get_item('A')->copy(), 0));
    ASSERT_TRUE(d.curMatrix->put(1, 0, d.get_item('A')->copy(), 0));
    ektLink(aciGamerItems, record('A', 7));
    ASSERT_TRUE(aciWriteSaveFile("s.dat", "two"));
    const Bytes written = fileBytes("s.dat");
    const XLoadStatus st = aciLoadSaveFile("s.dat");
    EXPECT_STREQ(st.message, "Bad save file...");
    EXPECT_EQ(st.subject, "hold item without goods");
    EXPECT_EQ(fileBytes("s.dat"), written);
    // With a record for each item the same hold loads.
    ektLink(aciGamerItems, record('A', 8));
    ASSERT_TRUE(aciWriteSaveFile("s.dat", "two"));
    EXPECT_TRUE(aciLoadSaveFile("s.dat").ok());
    EXPECT_EQ(ektListCount(aciGamerItems), 2);
}

TEST_F(AciSaveGame, PackAndUnpackInPlace) {
    ASSERT_TRUE(aciWriteSaveFile("s.dat", "x"));
    const Bytes packed = fileBytes("s.dat");
    ASSERT_TRUE(aciPackSave("s.dat"));
    EXPECT_EQ(fileBytes("s.dat"), packed);
    ASSERT_TRUE(aciUnPackSave("s.dat"));
    const Bytes plain = fileBytes("s.dat");
    EXPECT_EQ(word(plain) & aciSavePackedBit, 0u);
    Bytes expectedBody;
    aciWriteSaveBody(expectedBody);
    EXPECT_EQ(body(plain), expectedBody);
    ASSERT_TRUE(aciUnPackSave("s.dat"));
    EXPECT_EQ(fileBytes("s.dat"), plain);
    // A plain save is packed after a load; the slot list reads the name either way.
    ASSERT_TRUE(aciLoadSaveFile("s.dat"));
    EXPECT_EQ(fileBytes("s.dat"), packed);
    aciSlotHeader h;
    ASSERT_TRUE(aciReadSlotHeader(packed.data(), packed.size(), h));
    EXPECT_EQ(h.name, "x");
}

// The automatic save at a town entry that cannot be written: the game goes on, the town's panel says
// "AUTOSAVE" / "NOT SAVED", the slot's previous file is whole and still loads, and the next save that can be
// written is written. A full disk is the temporary file leading to /dev/full (every write to it fails with "no
// space left"); a file that cannot be created is a folder standing at the temporary file's place.
TEST_F(AciSaveGame, AnAutomaticSaveThatCannotBeWrittenKeepsTheGameAndThePreviousSave) {
    struct Case {
        const char* what;
        bool fullDisk;
    } cases[] = {{"a full disk", true}, {"a file that cannot be created", false}};
    namespace fs = std::filesystem;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        aciCash = 700;
        aciAutoSave();
        const Bytes previous = fileBytes("savegame/save08.dat");
        ASSERT_GT(previous.size(), 40u);
        if (c.fullDisk) {
            fs::create_symlink("/dev/full", "savegame/save08.dat.tmp");
        } else {
            fs::create_directories("savegame/save08.dat.tmp/kept");
        }
        aciNoticeReset();
        aciCash = 9000;
        testing::internal::CaptureStdout();
        aciAutoSave();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(aciAutoSaveRequest, 0);
        EXPECT_NE(out.find("NOT SAVED CREATE/OPEN FAILURE File name:"), std::string::npos) << out;
        EXPECT_EQ(aciNoticeName, "AUTOSAVE");
        EXPECT_EQ(aciNoticeLine, "NOT SAVED");
        EXPECT_EQ(fileBytes("savegame/save08.dat"), previous);
        // The previous save loads: the cash it held.
        ASSERT_TRUE(aciLoadSaveFile("savegame/save08.dat"));
        EXPECT_EQ(aciCash, 700);
        aciSlotHeader h;
        ASSERT_TRUE(aciReadSlotFile(8, h));
        EXPECT_EQ(h.name, "AUTOSAVE");
        // Once the obstacle is gone the next save is written.
        std::error_code ignored;
        fs::remove_all("savegame/save08.dat.tmp", ignored);
        CurrentWorld = -1;
        aciCash = 9000;
        aciAutoSave();
        EXPECT_NE(fileBytes("savegame/save08.dat"), previous);
        ASSERT_TRUE(aciLoadSaveFile("savegame/save08.dat"));
        EXPECT_EQ(aciCash, 9000);
        CurrentWorld = -1;
        fs::remove("savegame/save08.dat");
    }
}

// Each block of the table reads back what it wrote, byte for byte: a game with goods, a car, a one-item hold,
// cash and a camera point written block by block, every block read whole and applied, then written again. The
// universe's reader draws the bunches' rest timers anew (from the game random state): its block comes back
// exactly from the same random state once the timers are its own.
TEST_F(AciSaveGame, EveryBlockOfTheTableComesBackByteForByte) {
    actIntDispatcher& d = twoCellHoldOfA();
    ASSERT_TRUE(d.curMatrix->put(1, 0, d.get_item('A')->copy(), 0));
    ektLink(aciGamerItems, record('A', 7));
    ektLink(aciGamerCar, record(3, 0));
    ektLink(aciShopCars, record(4, 0));
    ektLink(aciOfferItems, record('C', 9));
    aciCash = 1200;
    ViewState::cameraX = 640;
    CurrentWorld = 0;
    ASSERT_EQ(saveBlocks[0].name, std::string("universe"));
    ASSERT_EQ(saveBlockCount, 5u);
    for (size_t k = 0; k < saveBlockCount; ++k) {
        const SaveBlock& b = saveBlocks[k];
        SCOPED_TRACE(b.name);
        auto trip = [&](const Bytes& bytes) {
            gameRandomState = 83;
            XReader in(bytes);
            EXPECT_TRUE(b.read(in).ok());
            EXPECT_TRUE(in.atEnd());
            b.commit();
            Bytes again;
            b.write(again);
            return again;
        };
        Bytes written;
        b.write(written);
        const Bytes once = trip(written);
        if (k != 0) {
            EXPECT_EQ(once, written);
        }
        EXPECT_EQ(trip(once), once);
    }
    EXPECT_EQ(aciCash, 1200);
    EXPECT_EQ(ektListCount(aciGamerItems), 1);
}

// A save damaged in its last block (the objects block's second signature word) fails the load, and the running
// game is as it was: the same universe (not a copy read again), the same lists, hold, cash and clock, every block
// writing the bytes it wrote before the load.
TEST_F(AciSaveGame, ASaveDamagedInALateBlockLeavesTheRunningGameAsItWas) {
    actIntDispatcher& d = twoCellHoldOfA();
    ASSERT_TRUE(d.curMatrix->put(0, 0, d.get_item('A')->copy(), 0));
    ektLink(aciGamerItems, record('A', 7));
    ektLink(aciOfferItems, record('C', 9));
    aciCash = 4321;
    ASSERT_TRUE(aciWriteSaveFile("s.dat", "x"));
    ASSERT_TRUE(aciUnPackSave("s.dat"));
    Bytes damaged = fileBytes("s.dat");
    damaged.back() ^= 0x55;
    writeFile("s.dat", damaged);

    // The running game differs from the save in the universe, the lists, the hold and the cash.
    aciCash = 99;
    ektFreeActIntList(aciOfferItems);
    ektLink(aciGamerCar, record(3, 0));
    ektClock.day = 1;
    invItem* held = d.curMatrix->items.count == 1 ? static_cast<invItem*>(d.curMatrix->items.head) : nullptr;
    ASSERT_NE(held, nullptr);
    const invMatrix* hold = d.curMatrix;
    const ektWorld* worlds = WorldList;
    const ektTovrel* gamer = Gamer;
    Bytes before;
    aciWriteSaveBody(before);

    const XLoadStatus s = aciLoadSaveFile("s.dat");
    EXPECT_STREQ(s.message, "Bad Save Signature");
    EXPECT_EQ(fileBytes("s.dat"), damaged);
    EXPECT_EQ(aciCash, 99);
    EXPECT_EQ(ektClock.day, 1);
    EXPECT_EQ(ektListCount(aciOfferItems), 0);
    EXPECT_EQ(ektListCount(aciGamerCar), 1);
    EXPECT_EQ(d.curMatrix, hold);
    EXPECT_EQ(WorldList, worlds);
    EXPECT_EQ(Gamer, gamer);
    Bytes after;
    aciWriteSaveBody(after);
    EXPECT_EQ(after, before);

    // The same file mended loads whole.
    damaged.back() ^= 0x55;
    writeFile("s.dat", damaged);
    ASSERT_TRUE(aciLoadSaveFile("s.dat").ok());
    EXPECT_EQ(aciCash, 4321);
    EXPECT_EQ(ektListCount(aciOfferItems), 1);
    EXPECT_EQ(ektListCount(aciGamerCar), 0);
    EXPECT_EQ(ektClock.day, 12);
}

TEST_F(AciSaveGame, DamagedFilesFailAndStayAsTheyWere) {
    ASSERT_TRUE(aciWriteSaveFile("s.dat", "x"));
    const Bytes packed = fileBytes("s.dat");
    ASSERT_TRUE(aciUnPackSave("s.dat"));
    const Bytes plain = fileBytes("s.dat");
    const size_t head = 4 + 1 + plain[2];
    Bytes universe;
    ektWriteUniverse(universe);

    Bytes cutPacked(packed.begin(), packed.end() - 20);
    Bytes corrupt = packed;
    corrupt[head + 6 + 10] ^= 0x55;
    Bytes cutPlain(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(head + universe.size() + 6));
    Bytes hugeCount(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(head + universe.size()));
    for (uint8_t b : {0xff, 0xff, 0xff, 0x7f}) hugeCount.push_back(b);
    hugeCount.insert(hugeCount.end(), 64, 0);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    for (const Case& c : {Case{"packed body cut short", cutPacked}, Case{"corrupt stream", corrupt},
                          Case{"plain body cut short", cutPlain}, Case{"huge list count", hugeCount}}) {
        SCOPED_TRACE(c.what);
        writeFile("bad.dat", c.bytes);
        const XLoadStatus s = aciLoadSaveFile("bad.dat");
        EXPECT_FALSE(s.ok());
        EXPECT_NE(std::string(s.message), "");
        EXPECT_EQ(fileBytes("bad.dat"), c.bytes);
    }
    const XLoadStatus missing = aciLoadSaveFile("none.dat");
    EXPECT_STREQ(missing.message, "CREATE/OPEN FAILURE");
}

}  // namespace

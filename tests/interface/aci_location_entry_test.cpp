// Entering and leaving a location: the hold through the town templates and back (anchors and serials kept), the
// held item that does not fit, no hold without a vehicle record, the town's palette with its grey ramp, the world
// saved and restored, unknown places, and the end of a vehicle exchange (swap and restore).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/current_world.h"
#include "fixtures/aci_panel_builder.h"
#include "fixtures/aci_picture_writer.h"
#include "fixtures/child.h"
#include "fixtures/memory_frame.h"
#include "fixtures/palette_writer.h"
#include "fixtures/picture_writer.h"
#include "fixtures/tempdir.h"
#include "game/view/game_view.h"
#include "interface/aci_trade.h"
#include "interface/aci_dialogue.h"
#include "interface/aci_dialogue_bar.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_location.h"
#include "interface/aci_notice.h"
#include "interface/aci_scheme.h"
#include "interface/info_panel.h"
#include "interface/interface_state.h"
#include "interface/inv_matrix.h"
#include "menus/imap.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_records.h"
#include "menus/menus_state.h"
#include "universe/ekt_items.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_shop.h"
#include "universe/interface_lists.h"

namespace {

using namespace fixtures;

std::string record(const char* message, int value) {
    return std::string("Abbort: ") + message + " code:1 val:" + std::to_string(value) + "\nSubj:";
}

std::unique_ptr<ibsObject> layout(int id) {
    writeBytes("l" + std::to_string(id) + ".xbm", encodeXbm(0, 0, 600, 480, {}));
    auto o = std::make_unique<ibsObject>();
    o->ID = id;
    o->set_name(("l" + std::to_string(id)).c_str());
    return o;
}

struct ItemCall {
    int code;
    void* item;
    bool operator==(const ItemCall&) const = default;
};
std::vector<ItemCall> itemCalls;

// The hold of type 3: driving template 4 x 2 cells at x 10, town template of the same grid at x 500.
constexpr int holdType = 3;

class AciLocationEntry : public ::testing::Test {
protected:
    void SetUp() override {
        aciDrivingCellSize = aciCellSize = 20;
        aciTownCellSize = 24;
        itemCalls.clear();
        aciGame.playerItemEvent = [](int code, StuffObject* item, int) { itemCalls.push_back({code, item}); };
        aciCurrentDispatcher = new actIntDispatcher;
        d().pictures.outlines.push_back(layout(1));
        ASSERT_TRUE(d().select_IBS(1));
        d().matrixTemplates.link(matrix(10));
        d().townMatrices.link(matrix(500));
        // Item 5: one cell; item 6: two cells in a row. The town templates have pictures of their own.
        for (int town = 0; town < 2; ++town) {
            aciElementList& l = town ? d().townItems : d().itemTemplates;
            l.link(item(5, {{0, 0}}, town));
            l.link(item(6, {{0, 0}, {1, 0}}, town));
        }
        auto* podish = new aciLocationInfo;
        podish->id = 7;
        podish->name = "Podish";
        podish->screenID = "Podish";
        podish->paletteName = "town.pal";
        podish->mapName = "town.ini";
        d().locations.link(podish);
        iscreen_dispatcher = new iScreenDispatcher;
        iScrScreen* s = iscreen_create_screen("Podish", nullptr);
        iscreen_dispatcher->push_front(s);
        auto* id = new iScrIdEntry;
        id->name = "Podish";
        id->record = s;
        iscreen_dispatcher->ids.push_front(id);
        writePaletteFile("town.pal", patternPalette(5));
        ektPlaceName = "Podish";
        CurrentWorld = 2;
    }
    void TearDown() override {
        delete aciCurrentDispatcher;
        aciCurrentDispatcher = nullptr;
        aciGamerCar = nullptr;  // the test's own records: not the universe's list to free
        ektFreeActIntList(aciGamerItems);
        ektFreeActIntList(aciShopItems);
        ektPlaceName.clear();
        aciGame = aciGameCalls{};
    }
    static invMatrix* matrix(int x) {
        MatrixSpec s;
        s.type = holdType;
        s.id = holdType;
        s.x = x;
        s.matrix = {"1111", "1111"};
        return buildMatrix(s);
    }
    // Its picture is filled with the colour id + 100 x town.
    static invItem* item(int id, std::vector<std::pair<int, int>> shape, int town = 0) {
        const std::string picture = "item" + std::to_string(id) + (town ? "t" : "") + ".bmp";
        writeBytes(picture, encodeRawBmp(8, 8, std::vector<uint8_t>(64, static_cast<uint8_t>(id + 100 * town))));
        ItemSpec s;
        s.picture = picture;
        s.id = id;
        s.shape = std::move(shape);
        return buildItem(s);
    }
    actIntDispatcher& d() { return *aciCurrentDispatcher; }
    // A hold with item 6 at (0, 0) and item 5 at (3, 1), placed in this order (serials 1 and 2).
    void fillHold() {
        d().curMatrix = d().new_matrix(holdType, 0);
        invItem* a = d().get_item(6)->copy();
        invItem* b = d().get_item(5)->copy();
        ASSERT_TRUE(d().curMatrix->put(0, 0, a, 0));
        ASSERT_TRUE(d().curMatrix->put(3, 1, b, 0));
        giveRecords();
    }
    // Every item of the hold without a record gets one of the player's goods at its cell.
    void giveRecords() {
        for (aciElement* e = d().curMatrix->items.head; e; e = e->next) {
            auto* it = static_cast<invItem*>(e);
            if (it->universeItem)
                continue;
            ektActInt* r = ektNewActInt(it->id, 0, 0, 0, 0);
            r->ui[0] = it->column;
            r->ui[1] = it->row;
            ektLink(aciGamerItems, r);
            it->universeItem = r;
        }
    }
    struct Held {
        int id, column, row, serial;
        bool operator==(const Held&) const = default;
    };
    std::vector<Held> held() {
        std::vector<Held> out;
        for (aciElement* e = d().curMatrix->items.head; e; e = e->next) {
            const auto* it = static_cast<const invItem*>(e);
            out.push_back({it->id, it->column, it->row, it->serial});
        }
        std::sort(out.begin(), out.end(), [](const Held& a, const Held& b) { return a.serial < b.serial; });
        return out;
    }
    TempDir dir;
    ScopedChdir cwd{dir.path()};
    MemoryFrame frame{800, 600, 0};
};

TEST_F(AciLocationEntry, AHoldOfTwoItemsKeepsAnchorsAndSerialsThroughEntryAndExit) {
    fillHold();
    const std::vector<Held> before = {{6, 0, 0, 1}, {5, 3, 1, 2}};
    ASSERT_EQ(held(), before);
    auto colourOf6 = [&] {
        const invItem* it = d().curMatrix->cell(0, 0)->item;
        return it && !it->picture.empty() ? it->picture[0] : -1;
    };
    EXPECT_EQ(colourOf6(), 6);
    aciEnterLocation();
    ASSERT_NE(d().curMatrix, nullptr);
    EXPECT_EQ(d().curMatrix->x, 500);  // the town template's copy
    EXPECT_EQ(held(), before);
    // The cells under the items are taken in the town copy too.
    EXPECT_EQ(d().curMatrix->cell(1, 0)->item, d().curMatrix->cell(0, 0)->item);
    EXPECT_EQ(d().curMatrix->cell(3, 1)->item->id, 5);
    EXPECT_EQ(aciCellSize, 24);
    EXPECT_EQ(aciCurColorScheme, 1);
    EXPECT_EQ(aciTownMode, 1);
    EXPECT_TRUE(d().flags & ACI_TOWN);
    EXPECT_EQ(CurrentWorld, -1);
    EXPECT_EQ(aciSavedCurrentWorld, 2);
    EXPECT_EQ(aciCurLocationID, 7);
    EXPECT_EQ(interfacePaletteHold, 1);
    EXPECT_EQ(iscreen_town_map_path, "town.ini");
    ASSERT_NE(d().curLocation, nullptr);
    EXPECT_EQ(d().curLocation->id, 7);
    EXPECT_EQ(colourOf6(), 106);  // the town template's picture

    aciLeaveLocation();
    ASSERT_NE(d().curMatrix, nullptr);
    EXPECT_EQ(d().curMatrix->x, 10);
    EXPECT_EQ(held(), before);
    EXPECT_EQ(colourOf6(), 6);
    EXPECT_EQ(aciCellSize, 20);
    EXPECT_EQ(aciTownMode, 0);
    EXPECT_FALSE(d().flags & (ACI_TOWN | ACI_DRAWN));
    EXPECT_EQ(CurrentWorld, 2);
    EXPECT_EQ(aciCurColorScheme, 0);
}

// The town's own main panel is current in the town; a town without one has none (the driving panel, drawn at its
// place on the driving screen, must not show over the town screen); leaving brings the driving panel back.
TEST_F(AciLocationEntry, TheTownsMainInfoPanelOrNoneIsCurrentDuringTheVisit) {
    d().drivingMainInfo = std::make_unique<InfoPanel>();
    d().mainInfo = d().drivingMainInfo.get();
    InfoPanel* driving = d().mainInfo;
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own);
        if (own)
            d().townMainInfo = std::make_unique<InfoPanel>();
        aciEnterLocation();
        EXPECT_EQ(d().mainInfo, own ? d().townMainInfo.get() : nullptr);
        aciLeaveLocation();
        EXPECT_EQ(d().mainInfo, driving);
    }
}

// A notice told on the road ends as the town is entered (its panel is no longer the one shown), with or without a
// main panel of the town's own; one told in the town's panel ends as the town is left.
TEST_F(AciLocationEntry, ANoticeEndsAsTheTownIsEnteredAndAsItIsLeft) {
    d().drivingMainInfo = std::make_unique<InfoPanel>();
    d().mainInfo = d().drivingMainInfo.get();
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own);
        if (own)
            d().townMainInfo = std::make_unique<InfoPanel>();
        aciShowNotice("Spitter", "Sold for 150 $");
        aciNoticeQuant();
        ASSERT_TRUE(aciNoticeHolds());
        aciEnterLocation();
        aciNoticeQuant();
        EXPECT_FALSE(aciNoticeHolds());
        if (own) {
            aciShowNotice(nullptr, "Cash +3000");
            aciNoticeQuant();
            ASSERT_TRUE(aciNoticeHolds());
        }
        aciLeaveLocation();
        aciNoticeQuant();
        EXPECT_FALSE(aciNoticeHolds());
    }
}

TEST_F(AciLocationEntry, TheTownPaletteTakesAGreyRampInItsFirstSixteenEntries) {
    const Palette file = patternPalette(5);
    for (int i = 0; i < 768; ++i)
        iscreen_menu_palette[i] = static_cast<unsigned char>(i % 64);
    aciEnterLocation();
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(iscreen_menu_palette[3 * i + c], 4 * i) << i;
    for (int k = 48; k < 768; ++k)
        ASSERT_EQ(iscreen_menu_palette[k], file[static_cast<size_t>(k)]) << k;
    EXPECT_EQ(aciSavedMenuPalette[100], 100 % 64);  // the menu map's palette as it was
    aciLeaveLocation();
}

TEST_F(AciLocationEntry, AHeldItemThatDoesNotFitIsThrownOutBeforeTheTownOpens) {
    struct Case {
        const char* name;
        int heldId;
        bool fits;
    } cases[] = {{"a two-cell item into a full row", 6, false}, {"a one-cell item into the free cell", 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        itemCalls.clear();
        if (d().curMatrix)
            d().free_matrix(d().curMatrix);
        fillHold();
        // Every cell taken but (3, 0) and (0, 1): a one-cell item fits, a two-cell one does not.
        for (auto [x, y] : {std::pair{2, 0}, {1, 1}, {2, 1}})
            ASSERT_TRUE(d().curMatrix->put(x, y, d().get_item(5)->copy(), 0));
        giveRecords();
        invItem* h = d().get_item(c.heldId)->copy();
        // Its record: where it lands when it fits.
        ektActInt* hr = ektNewActInt(c.heldId, 0, 0, 0, 0);
        hr->ui[0] = c.fits ? 3 : -1;
        hr->ui[1] = 0;
        ektLink(aciGamerItems, hr);
        h->universeItem = hr;
        int gameItem = 0;
        h->gameItem = &gameItem;
        d().hold(h);
        aciEnterLocation();
        EXPECT_EQ(d().itemInHand, nullptr);
        EXPECT_FALSE(d().flags & ACI_ITEM_IN_HAND);
        const int count = d().curMatrix->items.count;
        if (c.fits) {
            EXPECT_EQ(count, 6);
            ASSERT_NE(d().curMatrix->cell(3, 0)->item, nullptr);  // the first free cell, row by row
            EXPECT_EQ(d().curMatrix->cell(3, 0)->item->id, 5);
            EXPECT_TRUE(itemCalls.empty());
        } else {
            EXPECT_EQ(count, 5);
            EXPECT_EQ(itemCalls, (std::vector<ItemCall>{{2, &gameItem}}));
        }
        aciLeaveLocation();
        EXPECT_EQ(d().curMatrix->items.count, count);
    }
}

TEST_F(AciLocationEntry, NoHoldAndNoVehicleRecordGiveNoCurrentMatrix) {
    aciEnterLocation();
    EXPECT_EQ(d().curMatrix, nullptr);
    EXPECT_TRUE(d().flags & ACI_TOWN);
    aciLeaveLocation();
    EXPECT_EQ(d().curMatrix, nullptr);
    EXPECT_EQ(CurrentWorld, 2);
}

TEST_F(AciLocationEntry, AVisitHasItsOwnDialogueBarAndFreshStateWords) {
    aciDialogueGiftFlag = aciDialogueHeadStarted = aciDialogueWaiting = 1;
    aciDialogueTalkEnded = aciDialoguePrevTalkEnded = aciDialogueStartFlag = 1;
    EXPECT_EQ(d().dialogueBar, nullptr);
    aciEnterLocation();
    ASSERT_NE(d().dialogueBar, nullptr);
    EXPECT_EQ(d().dialogueBar->flags, 0);
    EXPECT_EQ(d().dialogueBar->element, nullptr);
    EXPECT_EQ(d().dialogueBar->menus.count, 0);
    for (int32_t w : {aciDialogueGiftFlag, aciDialogueHeadStarted, aciDialogueWaiting, aciDialogueTalkEnded,
                      aciDialoguePrevTalkEnded, aciDialogueStartFlag})
        EXPECT_EQ(w, 0);
    aciLeaveLocation();
    EXPECT_EQ(d().dialogueBar, nullptr);
}

TEST_F(AciLocationEntry, APlaceWithoutALocationIsFatal) {
    // The id comes from the record found by name, so its info is always there: only the name can be missing.
    for (const char* place : {"Lampasso", "", "podish"}) {
        SCOPED_TRACE(place);
        const ChildResult r = runInChild([&] {
            ektPlaceName = place;
            aciEnterLocation();
        });
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.log.find(record("Bad Location name...", -1)), std::string::npos) << r.log;
    }
}

TEST_F(AciLocationEntry, SwapTakesTheOfferedHoldAndAFreeVehicleTakesBackTheSale) {
    struct Case {
        const char* name;
        int offeredPrice;
        int cashAfter;
    } cases[] = {{"a vehicle offered for 1", 1, 1000}, {"a vehicle offered for 0", 0, 1000},
                 {"a vehicle offered for 2", 2, 1300}};
    ektActInt car, offered;
    car.sellPrice = 300;
    aciGamerCar = &car;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        aciCash = 1000;
        if (d().curMatrix)
            d().free_matrix(d().curMatrix);
        fillHold();
        d().curMatrix->x = 40;
        d().curMatrix->vehicle = &car;
        offered.price = c.offeredPrice;
        d().secondMatrix = d().new_matrix(holdType, 1);
        d().secondMatrix->x = 440;
        d().secondMatrix->vehicle = &offered;
        ASSERT_TRUE(d().secondMatrix->put(1, 1, d().get_town_item(5)->copy(), 0));
        d().backupMatrix = d().new_matrix(holdType, 1);
        invMatrix* second = d().secondMatrix;
        d().swap_matrix();
        EXPECT_EQ(d().curMatrix, second);
        EXPECT_EQ(d().curMatrix->x, 40);
        EXPECT_EQ(d().curMatrix->vehicle, &car);
        EXPECT_EQ(d().secondMatrix, nullptr);
        EXPECT_EQ(d().backupMatrix, nullptr);
        EXPECT_EQ(held(), (std::vector<Held>{{5, 1, 1, 1}}));
        EXPECT_EQ(aciCash, c.cashAfter);
    }
    // In play the offered hold carries no record: the vehicle just bought (the player's by now) is the offered one,
    // and what is taken back is the old vehicle's sale price, not the new one's.
    ektActInt bought;
    bought.price = 1;
    bought.sellPrice = 700;
    aciGamerCar = &bought;
    aciCash = 1000;
    d().free_matrix(d().curMatrix);
    fillHold();
    d().curMatrix->vehicle = &car;
    d().secondMatrix = d().new_matrix(holdType, 1);
    d().swap_matrix();
    EXPECT_EQ(aciCash, 1000);
    // Without a hold the offered one moves 400 pixels to the left.
    d().free_matrix(d().curMatrix);
    d().curMatrix = nullptr;
    d().secondMatrix = d().new_matrix(holdType, 1);
    d().secondMatrix->x = 460;
    d().swap_matrix();
    ASSERT_NE(d().curMatrix, nullptr);
    EXPECT_EQ(d().curMatrix->x, 60);
}

TEST_F(AciLocationEntry, RestoreRebuildsTheHoldFromItsBackup) {
    struct Cell {
        void* record;
        int column, row;
        bool operator==(const Cell&) const = default;
    };
    static std::vector<Cell> cells;
    cells.clear();
    aciGame.itemRecordCell = [](void* record, int column, int row) { cells.push_back({record, column, row}); };
    fillHold();
    int recordA = 0, recordB = 0;
    static_cast<invItem*>(d().curMatrix->cell(0, 0)->item)->universeItem = &recordA;
    static_cast<invItem*>(d().curMatrix->cell(3, 1)->item)->universeItem = &recordB;
    d().curMatrix->x = 40;
    // The exchange begins: the backup copy, then the player moves item 6 into the offered vehicle's hold.
    d().backupMatrix = d().new_matrix(holdType, 1);
    for (aciElement* e = d().curMatrix->items.tail; e;
         e = e == d().curMatrix->items.head ? nullptr : aciNextLinked(e)) {
        const auto* it = static_cast<const invItem*>(e);
        invItem* copy = it->copy();
        copy->serial = it->serial;
        copy->universeItem = it->universeItem;
        ASSERT_TRUE(d().backupMatrix->put(it->column, it->row, copy, 1));
    }
    d().secondMatrix = d().new_matrix(holdType, 1);
    invItem* moved = d().curMatrix->cell(0, 0)->item;
    d().curMatrix->remove(moved, 0);
    ASSERT_TRUE(d().secondMatrix->put(2, 0, moved, 0));
    d().hold(d().get_town_item(5)->copy());

    d().restore_matrix();
    EXPECT_EQ(d().secondMatrix, nullptr);
    EXPECT_EQ(d().backupMatrix, nullptr);
    EXPECT_EQ(d().itemInHand, nullptr);
    EXPECT_FALSE(d().flags & ACI_ITEM_IN_HAND);
    ASSERT_NE(d().curMatrix, nullptr);
    EXPECT_EQ(d().curMatrix->x, 40);
    EXPECT_EQ(held(), (std::vector<Held>{{6, 0, 0, 1}, {5, 3, 1, 2}}));
    EXPECT_EQ(cells, (std::vector<Cell>{{&recordA, 0, 0}, {&recordB, 3, 1}}));
}

}  // namespace

// The sample tree's items and holds: every look's picture is read, every car type's hold takes the items, and a
// golden picture of the first car's hold with three items beside the opened main menu; the hold drawn in town
// into the menu map.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fixtures/golden_frame.h"
#include "fixtures/sample_areas.h"
#include "fixtures/sample_items.h"
#include "fixtures/tempdir.h"
#include "media/aci_font.h"
#include "interface/aci_scheme.h"
#include "interface/fnc_menu.h"
#include "interface/interface_state.h"
#include "interface/inv_matrix.h"
#include "interface_test_helpers.h"
#include "menus/imap.h"
#include "menus/menu_map_case.h"

namespace {

using namespace fixtures;

// The sample tree's interface area in a fresh folder (the current directory while it lives), its sfonts loaded.
class SampleItems : public ::testing::Test {
protected:
    void SetUp() override {
        SampleTree tree{dir.path(), {}, {}};
        writeSampleInterfaceArea(tree);
        aciLoadFontsS();
        aciColorSchemes = {sampleColourScheme()};
    }
    void TearDown() override {
        interface_test::deleteFonts(aciFntTableS);
    }
    TempDir dir;
    ScopedChdir cwd{dir.path()};
};

TEST_F(SampleItems, EveryLookHasItsPicture) {
    struct Case {
        SampleItemLookId look;
        int width, height, cells;
    } cases[] = {{LookGun, 52, 14, 3},       {LookAmmunition, 16, 16, 1}, {LookCrystal, 18, 30, 2},
                 {LookCargoCrate, 36, 28, 4}, {LookTaskLetter, 18, 13, 1}, {LookCirt, 30, 14, 2}};
    for (const Case& k : cases) {
        std::unique_ptr<invItem> it(buildItem(sampleItemSpec(k.look, 1)));
        EXPECT_EQ(it->flags & INV_ITEM_PICTURE, INV_ITEM_PICTURE) << k.look;
        EXPECT_EQ(it->picWidth, k.width) << k.look;
        EXPECT_EQ(it->picHeight, k.height) << k.look;
        EXPECT_EQ(it->cellCount(), k.cells) << k.look;
    }
    // The universe's item types by their kind; the cirt type has its own look.
    EXPECT_EQ(sampleItemLookOfType(8, 1), LookGun);
    EXPECT_EQ(sampleItemLookOfType(22, 5), LookCirt);
    EXPECT_EQ(sampleItemLookOfType(40, 8), LookCargoCrate);
}

TEST_F(SampleItems, EveryHoldTakesAGunInEachOfItsThreeWeaponSlotsAndTheOtherLooks) {
    for (size_t type = 0; type < 24; ++type) {
        std::unique_ptr<invMatrix> m(buildMatrix(sampleHoldShape(type)));
        // Three weapon slots, numbers 0, 1 and 2 (keys 1, 2 and 3): three cells of slot type 1 in a row each.
        int cells[3] = {0, 0, 0}, anchorColumn[3] = {-1, -1, -1}, anchorRow[3] = {-1, -1, -1};
        for (int r = 0; r < m->msizeY; ++r)
            for (int c = 0; c < m->msizeX; ++c) {
                const invCell* k = m->cell(c, r);
                if (k->slotType != 1) {
                    EXPECT_EQ(k->slotNumber, -1) << type << " " << c << "," << r;
                    continue;
                }
                ASSERT_GE(k->slotNumber, 0) << type;
                ASSERT_LE(k->slotNumber, 2) << type;
                const int n = k->slotNumber;
                if (cells[n]++ == 0) {
                    anchorColumn[n] = c;
                    anchorRow[n] = r;
                }
                EXPECT_EQ(r, anchorRow[n]) << type << " slot " << n;
                EXPECT_EQ(c, anchorColumn[n] + cells[n] - 1) << type << " slot " << n;
            }
        for (int n = 0; n < 3; ++n) {
            ASSERT_EQ(cells[n], 3) << type << " slot " << n;
            invItem* gun = buildItem(sampleItemSpec(LookGun, 1 + n));
            ASSERT_EQ(m->put(anchorColumn[n], anchorRow[n], gun, 0), 1) << type << " slot " << n;
            EXPECT_EQ(m->slot_of(*gun), n) << type;
        }
        for (int look = LookAmmunition; look < LookCount; ++look) {
            invItem* it = buildItem(sampleItemSpec(static_cast<SampleItemLookId>(look), look));
            ASSERT_EQ(m->auto_put_item(it), 1) << type << " look " << look;
            EXPECT_EQ(m->cell(it->column, it->row)->slotType, -1) << type << " look " << look;
        }
        EXPECT_EQ(m->items.count, LookCount + 2);
    }
}

// A gun picked up goes into the first weapon slot (key 1) of every hold: the first place where it fits.
TEST_F(SampleItems, APickedUpGunTakesTheFirstWeaponSlot) {
    for (size_t type = 0; type < 24; ++type) {
        std::unique_ptr<invMatrix> m(buildMatrix(sampleHoldShape(type)));
        invItem* gun = buildItem(sampleItemSpec(LookGun, 1));
        ASSERT_EQ(m->auto_put_item(gun), 1) << type;
        EXPECT_EQ(m->slot_of(*gun), 0) << type;
    }
}

// The first car's hold at (10, 10) with a gun in its weapon slot, a crystal and a cargo crate, and the main menu
// opened at (180, 10).
TEST_F(SampleItems, FirstCarsHoldWithThreeItemsAndTheMainMenu) {
    std::unique_ptr<invMatrix> m(buildMatrix(sampleHoldShape(0)));
    m->x = 10;
    m->y = 10;
    ASSERT_EQ(m->put(1, 0, buildItem(sampleItemSpec(LookGun, 1)), 0), 1);
    ASSERT_EQ(m->put(0, 1, buildItem(sampleItemSpec(LookCrystal, 2)), 0), 1);
    ASSERT_EQ(m->put(3, 1, buildItem(sampleItemSpec(LookCargoCrate, 3)), 0), 1);
    std::unique_ptr<fncMenu> menu(buildMenu(sampleMainMenu()));
    menu->layout();
    menu->init_curItem();
    menu->flags |= FM_OPEN;
    GuardedFrame frame(310, 100, 0);  // the hold's five rows reach y 91
    interface_test::GuardedScreen screen(frame);
    m->redraw();
    menu->redraw();
    expectGoldenFrame("interface", "sample_hold_and_main_menu", frame.width, frame.height, frame.pixels());
}

TEST_F(SampleItems, InTownTheHoldIsDrawnIntoTheMenuMap) {
    menus_test::MenuMapCase map(menus_test::identityRamps(), MenuMapRows(128, 0, 0));
    map.openAll();
    aciTownMode = 1;
    iscreen_window_x = 800;
    std::unique_ptr<invMatrix> m(buildMatrix(sampleHoldShape(0)));
    m->x = 10;
    m->y = 20;
    ASSERT_EQ(m->put(0, 1, buildItem(sampleItemSpec(LookAmmunition, 2)), 0), 1);
    GuardedFrame frame(800, 600, 0);
    interface_test::GuardedScreen screen(frame);
    m->redraw();
    const std::vector<uint8_t> scheme = sampleColourScheme();
    // Cell (4, 0) is free and of any slot type: its box at map (890, 20), its top point (900, 20), its centre
    // (900, 30); cell (1, 0) is the weapon slot (slot type 1: roles 10 and 12).
    EXPECT_EQ(menus_test::colour(900, 30), scheme[8]);
    EXPECT_EQ(menus_test::colour(900, 20), scheme[6]);
    EXPECT_EQ(menus_test::colour(840, 30), scheme[12]);
    EXPECT_EQ(menus_test::colour(890, 20), menus_test::colour(1500, 20));  // outside the hexagons: the map's own
    EXPECT_EQ(frame.at(100, 30), scheme[8]);  // shown through the window at x - 800
    // The ammunition's picture is centred on cell (0, 1) (centre (20, 25) in the matrix).
    const aciRect r = m->item_rect(*static_cast<invItem*>(m->items.head));
    EXPECT_EQ(r.x, 22);
    EXPECT_EQ(r.y, 37);
    EXPECT_EQ(menus_test::colour(800 + r.x + 2, r.y + 8), 174);  // the first shell's brass
    imapMap->free();
    delete imapMap;
    imapMap = nullptr;
    iscreen_window_x = 0;
}

}  // namespace

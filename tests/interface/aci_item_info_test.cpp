// Tests of the info texts of universe records: names, "Broken...", cost lines and parameter lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/aci_item_info.h"
#include "interface/aci_texts.h"
#include "interface/info_panel.h"
#include "interface/inv_matrix.h"
#include "universe/ekt_shop.h"
#include "universe/interface_lists.h"
#include "universe/world_table.h"
#include "world/items_dispatcher.h"

namespace {

// Each text goes in at the front, so the result is the reverse of the order in which
// aciEachElement visits the lines. The expected lists below are written in that reversed order.
std::vector<std::string> panelLines(const InfoPanel& p) {
    std::vector<std::string> out;
    aciEachElement<InfoPanelLine>(p.lines, [&](InfoPanelLine* l) { out.insert(out.begin(), l->text); });
    return out;
}

// One row: noCycle is stored in the global NoCycleLeft, selling is the last argument of
// aciItemInfo, and withRecord false leaves the item's universeItem null, which leaves only the
// name.
struct ItemCase {
    const char* what;
    int slotType;
    int noCycle;
    int selling;
    bool withRecord;
    std::vector<std::string> lines;
};

// The same item is shown under different slot types and modes, so a difference between rows comes
// from the row's own values. Buying shows the record's 300 and selling its 150. Selling also drops
// the parameter lines, and a finished cycle drops the cost and the load.
TEST(AciItemInfo, ItemTexts) {
    aciSelectTexts(0);
    const ItemCase cases[] = {
        {"weapon, buying", 1, 0, 0, true,
         {"Gun", "Cost: 300 $", "Damage: 12", "Load: 40", "Shots/Sec: 3", "Burst: 5"}},
        {"weapon, cycle finished", 2, 1, 0, true, {"Gun", "Damage: 12", "Shots/Sec: 3", "Burst: 5"}},
        {"weapon, selling", 1, 0, 1, true, {"Gun", "Cost: 150 $"}},
        {"device, buying", 3, 0, 0, true, {"Gun", "Cost: 300 $", "Working Time: 12 sec"}},
        {"device, cycle finished", 3, 1, 0, true, {"Gun"}},
        {"other item", -1, 0, 0, true, {"Gun", "Cost: 300 $", "Damage: 12", "In Pack: 40"}},
        {"no record", 1, 0, 0, false, {"Gun"}},
    };
    for (const ItemCase& c : cases) {
        ektActInt* record = ektNewActInt(45, 300, 150, 0, 0);
        invItem item;
        item.name = "Gun";
        item.slotType = c.slotType;
        // Parameters are matched to captions by position: a weapon shows 12, 40, 3 and 5, a device
        // only the 12, as its working time. The fifth, "x", must appear in no row.
        item.params = {"12", "40", "3", "5", "x"};
        item.universeItem = c.withRecord ? record : nullptr;
        NoCycleLeft = c.noCycle;
        InfoPanel panel;
        // No expected list holds this line, so the test fails if aciItemInfo adds to the panel's
        // old text instead of replacing it.
        panel.add_line("old");
        aciItemInfo(&panel, &item, ACI_INFO_ITEM, c.selling);
        EXPECT_EQ(panelLines(panel), c.lines) << c.what;
        delete record;
    }
    // NoCycleLeft is global and outlives the test, so it is put back for the tests that follow.
    NoCycleLeft = 0;
}

struct VehicleCase {
    const char* what;
    bool broken;
    int noCycle;
    int selling;
    std::vector<std::string> lines;
};

// A broken vehicle shows "Broken..." where a whole one shows its cost, whether buying or selling.
// The parameter lines appear only when buying, broken or not.
TEST(AciItemInfo, VehicleTexts) {
    aciSelectTexts(0);
    const VehicleCase cases[] = {
        {"whole, buying", false, 0, 0,
         {"Van", "Cost: 900 $", "Energy Shield: 1", "Restoring Speed: 2", "Armor: 3 Velocity: 4",
          "Spiral Capacity: 5", "Air Reserve: 6"}},
        {"whole, selling", false, 0, 1, {"Van", "Cost: 450 $"}},
        {"broken, buying", true, 0, 0,
         {"Van", "Broken...", "Energy Shield: 1", "Restoring Speed: 2", "Armor: 3 Velocity: 4",
          "Spiral Capacity: 5", "Air Reserve: 6"}},
        {"broken, selling", true, 0, 1, {"Van", "Broken..."}},
        {"whole, cycle finished, selling", false, 1, 1, {"Van"}},
    };
    for (const VehicleCase& c : cases) {
        ektActInt* record = ektNewActInt(3, 900, 450, 0, 0);
        invMatrix vehicle;
        vehicle.name = "Van";
        vehicle.flags = c.broken ? IM_NOT_COMPLETE : 0;
        // The third and fourth values share one line, "Armor: 3 Velocity: 4", so six values make
        // five lines. The seventh is in no expected text.
        vehicle.params = {"1", "2", "3", "4", "5", "6", "7"};
        vehicle.vehicle = record;
        NoCycleLeft = c.noCycle;
        InfoPanel panel;
        aciItemInfo(&panel, &vehicle, ACI_INFO_VEHICLE, c.selling);
        EXPECT_EQ(panelLines(panel), c.lines) << c.what;
        delete record;
    }
    // The last row leaves 1 here, which would hide the cost lines in a later test.
    NoCycleLeft = 0;
}

}  // namespace

namespace {

struct FormatCase {
    const char* what;
    const char* format;  // null: no format text
    int kind;
    int flags;
    const char* expected;
};

TEST(AciItemInfo, FormatTexts) {
    const FormatCase cases[] = {
        {"driving: the game object's charges", "Charges: %d", 0, 0, "Charges: 17"},
        {"town: the record's second parameter", "Left: %3d", 1, 0, "Left:  42"},
        {"no format text", nullptr, 1, 0, ""},
        {"a text without a number is not filled", "Left: %s", 1, 0, ""},
        {"two numbers are not filled", "%d of %d", 1, 0, ""},
        {"a task number without a town gives -1", "Town %d", 1, INV_ITEM_SHOW_ESCAVE, "Town -1"},
    };
    // Every row has both sources filled, 17 charges in the game object and 42 in the record, so
    // the printed number tells which was read: kind 0 gives 17, kind 1 gives 42. With "%3d" the 42
    // is padded to three places, hence the two spaces in "Left:  42".
    for (const FormatCase& c : cases) {
        StuffObject object;
        object.charges = 17;
        ektActInt* record = ektNewActInt(45, 1, 1, 5, 42);
        invItem item;
        item.gameItem = &object;
        item.universeItem = record;
        // INV_ITEM_SHOW_ESCAVE takes precedence over the kind: its row has kind 1 and a record
        // with 42, yet the text shows -1.
        item.flags = c.flags;
        item.hasParamTemplate = c.format != nullptr;
        item.paramTemplate = c.format ? c.format : "";
        EXPECT_EQ(aciItemFormatText(item, c.kind), c.expected) << c.what;
        delete record;
    }
}

}  // namespace

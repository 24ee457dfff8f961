// Mouse and keys in the interface: the cell under the mouse, taking, dropping, swapping and throwing out items,
// right clicks, the town payment, game items entering the hold, and the keys of the driving panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/aci_panel_builder.h"
#include "fixtures/memory_frame.h"
#include "fixtures/tempdir.h"
#include "core/sound_effects.h"
#include "core/sound_layer.h"
#include "core/controls.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_operations.h"
#include "interface/aci_scheme.h"
#include "interface/fnc_menu.h"
#include "interface/interface_state.h"
#include "interface/inv_matrix.h"
#include "menus/imap.h"
#include "menus/iscreen_input.h"
#include "menus/iscreen_mouse.h"
#include "world/items_dispatcher.h"

namespace {

// A matrix of the rows given ('1' a cell) and an item template of the id and shape, built as the script builds them.
invMatrix* matrixOf(std::vector<std::string> rows) {
    fixtures::MatrixSpec s;
    // Each string is one row of cells and its length gives the width, so {"111", "111"} becomes a
    // matrix three wide and two high.
    s.matrix = std::move(rows);
    return fixtures::buildMatrix(s);
}
invItem* itemOf(int id, std::vector<std::pair<int, int>> shape) {
    fixtures::ItemSpec s;
    s.id = id;
    // Pairs are (column, row) offsets: {{0, 0}, {1, 0}} put at (0, 0) fills cells (0, 0) and (1,
    // 0).
    s.shape = std::move(shape);
    return fixtures::buildItem(s);
}

// The sounds played, by id (the counting layer knows the samples by their id).
std::vector<int> played;
// A sample's position in this array is its sound id, which lets the play callback below recover
// the id by pointer subtraction.
XSoundSample samples[SOUND_COUNT];
// The entries are positional, so their order must match the members of SoundLayer. The fourth one
// records: a pointer to samples[29] minus the start of the array pushes 29 into played.
const SoundLayer countingLayer = {
    [](int) { return 1; },
    [](const char*, XSoundSample** out) { *out = nullptr; },
    [](XSoundSample*) {},
    [](XSoundSample* s, int, int, int, int) { played.push_back(static_cast<int>(s - samples)); },
    [](int) {},
    [](int, int) {},
    [](int, int) {},
    [](XSoundSample*, int) {},
    [](XSoundSample*, int) {},
};

// One call of the playerItemEvent hook. The defaulted comparison lets a test check code, item and
// value of a whole list at once.
struct ItemCall {
    int code;
    StuffObject* item;
    int value;
    bool operator==(const ItemCall&) const = default;
};
std::vector<ItemCall> itemCalls;

// Every test starts in inventory mode with an empty hold of five by three cells. Clicks go
// straight to the dispatcher's handlers, and results are read from the matrix, the hand, the event
// ring and the two recording vectors.
class AciInput : public ::testing::Test {
protected:
    void SetUp() override {
        aciCellSize = 20;
        played.clear();
        itemCalls.clear();
        soundLayer = countingLayer;
        // TearDown walks the same five ids to take the samples out again, so an id added here has
        // to be added there too.
        for (int id : {18, 19, 20, 29, 30})
            soundTable[id].sample = &samples[id];
        effectsOn = 1;
        // The recorder writes to a vector at namespace scope, so the lambda needs no capture.
        aciGame.playerItemEvent = [](int code, StuffObject* item, int value) {
            itemCalls.push_back({code, item, value});
        };
        aciCurrentDispatcher = new actIntDispatcher;
        d().mode = ACI_INVENTORY_MODE;
        d().curMatrix = matrixOf({"11111", "11111", "11111"});
        // The hold's origin is (100, 50). The tests write a click as this origin plus an offset
        // inside the hold, so 100 + 47 means 47 pixels from its left edge.
        d().curMatrix->x = 100;
        d().curMatrix->y = 50;
    }
    void TearDown() override {
        for (int id : {18, 19, 20, 29, 30})
            soundTable[id].sample = nullptr;
        delete aciCurrentDispatcher;
        // The town test sets this global to 800; it outlives the fixture, so it is put back here
        // for the tests that follow.
        iscreen_window_x = 0;
    }
    actIntDispatcher& d() { return *aciCurrentDispatcher; }
    invMatrix& m() { return *d().curMatrix; }
    // An item of `cells` cells in a row whose picture centre is its anchor cell's centre.
    invItem* item(int cells, int eventCode = 0) {
        // The item comes back as a raw pointer outside any matrix. A test either places it, puts
        // it in the hand or releases it itself.
        fixtures::ItemSpec s;
        for (int i = 0; i < cells; ++i)
            s.shape.push_back({i, 0});
        invItem* it = fixtures::buildItem(s);
        it->picWidth = 2 * it->anchorX;
        it->picHeight = 2 * it->anchorY;
        it->eventCode = eventCode;
        return it;
    }
    // The handlers take no coordinates; they work from the global mouse position, which therefore
    // has to be set before the call. x and y are screen coordinates, not offsets in the hold.
    void clickAt(int x, int y, bool right = false) {
        iscreen_mouse_x = x;
        iscreen_mouse_y = y;
        if (right)
            d().right_click();
        else
            d().left_click();
    }
    fixtures::MemoryFrame frame{800, 600, 0};
};

TEST_F(AciInput, TheCellUnderTheMouseFollowsTheHexagonalRows) {
    // Odd rows lie half a cell, 10 pixels, to the right. At x 25 in row 0 the column is 25 / 20 =
    // 1, but in row 1 it is (25 - 10) / 20 = 0; likewise x 47 in row 1 gives 37 / 20 = 1.
    struct Case {
        int px, py, column, row;
    } cases[] = {{47, 20, 1, 1}, {25, 20, 0, 1}, {25, 14, 1, 0}, {5, 31, 0, 2}, {99, 44, 4, 2}};
    for (const Case& c : cases) {
        invItem* it = item(1);
        ASSERT_EQ(m().put(c.column, c.row, it, 0), 1);
        clickAt(100 + c.px, 50 + c.py);
        EXPECT_EQ(d().itemInHand, it) << c.px << "," << c.py;
        EXPECT_EQ(m().cell(c.column, c.row)->item, nullptr);
        EXPECT_EQ(d().flags & ACI_ITEM_IN_HAND, ACI_ITEM_IN_HAND);
        // Dropped back where it came from (the held item's anchor is at the picture's centre).
        clickAt(100 + c.px, 50 + c.py);
        EXPECT_EQ(d().itemInHand, nullptr);
        EXPECT_EQ(m().cell(c.column, c.row)->item, it);
        // The item must leave the matrix before it is deleted, or its cell would keep a dangling
        // pointer and the next case would not start with an empty hold.
        m().remove(it, 0);
        delete it;
    }
    // Five cases with two clicks each: taking plays 29 and dropping plays 30.
    EXPECT_EQ(played.size(), 10u);
    EXPECT_EQ(played[0], 29);
    EXPECT_EQ(played[1], 30);
}

TEST_F(AciInput, AHeldItemOverTwoItemsDoesNothingAndOverOneSwaps) {
    invItem* a = item(1);
    invItem* b = item(1);
    ASSERT_EQ(m().put(1, 1, a, 0), 1);
    ASSERT_EQ(m().put(2, 1, b, 0), 1);
    invItem* held = item(2);
    // The hand's state is a pointer and a flag. A test that skips the taking click has to set both
    // so that they agree.
    d().itemInHand = held;
    d().flags |= ACI_ITEM_IN_HAND;
    clickAt(100 + 47, 50 + 20);  // anchor on (1, 1): its shape covers a and b
    EXPECT_EQ(d().itemInHand, held);
    EXPECT_EQ(m().cell(1, 1)->item, a);
    EXPECT_EQ(m().cell(2, 1)->item, b);
    EXPECT_TRUE(played.empty());
    // Over (2, 1) and (3, 1) only b lies: it changes places with the held item.
    clickAt(100 + 67, 50 + 20);
    // The swap puts the two-cell item down with its anchor on (2, 1) and leaves b in the hand. It
    // plays the taking sound once, with no dropping sound.
    EXPECT_EQ(d().itemInHand, b);
    EXPECT_EQ(m().cell(2, 1)->item, held);
    EXPECT_EQ(m().cell(3, 1)->item, held);
    EXPECT_EQ(played, std::vector<int>{29});
}

TEST_F(AciInput, RightClicksPostTheItemsEventCodeOrDoNothing) {
    StuffObject thing;
    invItem* plain = item(1);
    invItem* posting = item(1, 46);
    posting->gameItem = &thing;
    ASSERT_EQ(m().put(0, 0, plain, 0), 1);
    ASSERT_EQ(m().put(2, 0, posting, 0), 1);
    d().flags |= ACI_OVERLAY_INPUT;  // keep the ring's handling away: the posted event waits
    // Offset 10 falls in column 0, where the item has event code 0 and nothing is posted. Offset
    // 50 below gives 50 / 20 = 2, the item with code 46.
    clickAt(100 + 10, 50 + 5, true);
    EXPECT_EQ(d().itemInHand, nullptr);
    EXPECT_EQ(aciEvents.count, 0);
    EXPECT_TRUE(played.empty());
    clickAt(100 + 50, 50 + 5, true);
    EXPECT_EQ(d().itemInHand, nullptr);
    ASSERT_EQ(aciEvents.count, 1);
    const aciEvent* e = aciEvents.get();
    EXPECT_EQ(e->code, 46);
    // The event carries the game item linked to the matrix item, not the matrix item itself.
    EXPECT_EQ(e->object, &thing);
    EXPECT_EQ(played, std::vector<int>{30});
}

TEST_F(AciInput, InATownAnUnpaidItemTheCashDoesNotCoverGoesOnlyToTheShop) {
    d().flags |= ACI_TOWN;
    iscreen_window_x = 800;
    d().secondMatrix = matrixOf({"111", "111"});
    d().secondMatrix->x = 400;
    d().secondMatrix->y = 50;
    // With the payment refused, the click on the hold leaves the item in the hand, while the
    // shop's matrix still accepts it.
    aciGame.canPayHandItem = [] { return 0; };
    invItem* held = item(1);
    held->flags |= INV_ITEM_UNPAID;
    d().itemInHand = held;
    d().flags |= ACI_ITEM_IN_HAND;
    clickAt(100 + 10, 50 + 5);
    EXPECT_EQ(d().itemInHand, held);
    EXPECT_EQ(m().items.count, 0);
    clickAt(400 + 10, 50 + 5);
    EXPECT_EQ(d().itemInHand, nullptr);
    EXPECT_EQ(d().secondMatrix->cell(0, 0)->item, held);
    EXPECT_EQ(d().flags & ACI_ITEM_IN_HAND, 0u);
    // Paid for when the cash covers it.
    int paid = 0;
    // The hook's lambda captures nothing, so it reaches the local counter through this static
    // pointer, which must be set before the click that pays.
    static int* paidAt;
    paidAt = &paid;
    aciGame.canPayHandItem = [] { return 1; };
    aciGame.payForHandItem = [] { ++*paidAt; };
    clickAt(400 + 10, 50 + 5);
    EXPECT_EQ(d().itemInHand, held);
    clickAt(100 + 10, 50 + 5);
    EXPECT_EQ(m().cell(0, 0)->item, held);
    EXPECT_EQ(paid, 1);
}

TEST_F(AciInput, AHeldItemClickedOutsideTheHoldIsThrownOut) {
    StuffObject thing;
    invItem* held = item(1);
    held->gameItem = &thing;
    d().itemInHand = held;
    d().flags |= ACI_ITEM_IN_HAND;
    // The hold starts at (100, 50) and is five cells of 20 pixels wide, so this point is well
    // outside it. The game item is handed back through the hook with code 2.
    clickAt(600, 500);
    EXPECT_EQ(d().itemInHand, nullptr);
    EXPECT_EQ(d().flags & ACI_ITEM_IN_HAND, 0u);
    EXPECT_EQ(itemCalls, (std::vector<ItemCall>{{2, &thing, 0}}));
}

TEST_F(AciInput, AGameItemWithoutATemplateIsReportedAndStays) {
    d().itemTemplates.link(itemOf(5, {{0, 0}, {1, 0}}));
    StuffObject unknown;
    unknown.itemCode = 9;
    testing::internal::CaptureStdout();
    // Code 9 matches no template, since the one linked has id 5. The call returns 0 without
    // calling the item hook, unlike the full hold in the next test.
    EXPECT_EQ(d().put_item(&unknown), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "actIntDispatcher::put_item Item data not present...  id:9\n");
    EXPECT_TRUE(itemCalls.empty());
    EXPECT_EQ(m().items.count, 0);
    // A known kind goes to the first place it fits and is linked to its game item.
    StuffObject known;
    known.itemCode = 5;
    EXPECT_EQ(d().put_item(&known), 1);
    ASSERT_EQ(m().items.count, 1);
    EXPECT_EQ(m().cell(0, 0)->item->gameItem, &known);
    EXPECT_EQ(d().item_of(&known), m().cell(1, 0)->item);
    // Event 2 takes it out again.
    d().remove_item(&known);
    EXPECT_EQ(m().items.count, 0);
    EXPECT_EQ(m().cell(0, 0)->item, nullptr);
}

TEST_F(AciInput, AFullHoldSendsTheGameItemBack) {
    delete d().curMatrix;
    // One cell cannot take the two-cell shape of template 5, so the template is found but no place
    // is.
    d().curMatrix = matrixOf({"1"});
    d().itemTemplates.link(itemOf(5, {{0, 0}, {1, 0}}));
    StuffObject known;
    known.itemCode = 5;
    testing::internal::CaptureStdout();
    EXPECT_EQ(d().put_item(&known), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "actIntDispatcher::put_item !curMatrix -> auto_put_item(p1) id:5\n");
    EXPECT_EQ(itemCalls, (std::vector<ItemCall>{{2, &known, 0}}));
}

TEST_F(AciInput, TheCurrentMatrixIsANewCopyOfTheTemplateOrNone) {
    invMatrix* small = matrixOf({"11"});
    // Type and id are crossed between the two templates, so a search by id would return the wrong
    // size: 7 must give the three by two matrix, not the two by one.
    small->type = 4;
    small->id = 7;  // templates are found by their vehicle type, not their id
    invMatrix* big = matrixOf({"111", "111"});
    big->type = 7;
    big->id = 4;
    d().matrixTemplates.link(small);
    d().matrixTemplates.link(big);
    d().itemTemplates.link(itemOf(5, {{0, 0}}));
    StuffObject known;
    known.itemCode = 5;
    ASSERT_EQ(d().put_item(&known), 1);
    aciSetCurMatrix(7);
    ASSERT_NE(d().curMatrix, nullptr);
    // The hold is a copy, so replacing it leaves the templates intact; the count of 2 at the end
    // confirms that both are still linked.
    EXPECT_NE(d().curMatrix, big);
    EXPECT_EQ(d().curMatrix->msizeX, 3);
    EXPECT_EQ(d().curMatrix->msizeY, 2);
    EXPECT_EQ(d().curMatrix->items.count, 0);  // the old hold went with its item
    EXPECT_EQ(d().item_of(&known), nullptr);
    aciSetCurMatrix(9);  // no such template
    EXPECT_EQ(d().curMatrix, nullptr);
    aciSetCurMatrix(4);
    ASSERT_NE(d().curMatrix, nullptr);
    EXPECT_EQ(d().curMatrix->msizeX, 2);
    aciSetCurMatrix(-1);
    EXPECT_EQ(d().curMatrix, nullptr);
    EXPECT_EQ(d().matrixTemplates.count, 2);
}

TEST_F(AciInput, KeysSwitchTheOverlayAndTheLayoutsThroughTheirBindings) {
    // The bindings and the key buffer have to exist before the loop looks up a key and puts it in
    // the buffer.
    controls_create();
    iscreen_init_keybuf();
    iscreen_key_buffer->clear();
    d().mode = ACI_INFO_MODE;
    struct Case {
        int action;
        uint32_t overlay;
        std::vector<std::pair<int, int>> posted;  // code, value
    } cases[] = {
        {20, 0, {{21, 0}}},
        {21, 0, {{20, 1}}},
        {22, 0, {{20, 3}}},
        {12, ACI_OVERLAY, {{18, 0}, {21, 0}}},
        {21, ACI_OVERLAY, {}},
        {12, 0, {}},
    };
    for (const Case& c : cases) {
        aciEvents.clear();
        // Posting event 18 raises the mode-switch guard, and no pass runs here to lower it. Left
        // set, it would make the ring drop later mode switches, so it is cleared for each case.
        d().flags = (d().flags & ~(ACI_OVERLAY | ACI_MODE_SWITCH)) | c.overlay;
        iscreen_key_buffer->put(controls_binding(c.action, 0), 1);
        d().input_quant();
        std::vector<std::pair<int, int>> got;
        // Taking events out until none is left both collects them and empties the ring without
        // running their handlers.
        while (const aciEvent* e = aciEvents.get())
            got.push_back({e->code, e->value});
        EXPECT_EQ(got, c.posted) << c.action;
    }
}

}  // namespace

namespace {

TEST_F(AciInput, AnItemPutIntoTheMatrixTakesTheFirstPlaceItFitsAndLeavesItsGameItem) {
    StuffObject thing;
    invItem* it = item(2);
    it->gameItem = &thing;
    EXPECT_EQ(d().put_in_matrix(it), 1);
    // This path drops the link to the game item, whereas put_item sets it.
    EXPECT_EQ(it->gameItem, nullptr);
    EXPECT_EQ(m().cell(0, 0)->item, it);
    EXPECT_EQ(m().cell(1, 0)->item, it);
    EXPECT_EQ(m().items.count, 1);
    // Six cells in a row do not fit a hold five wide; no item, no place.
    invItem* wide = item(6);
    EXPECT_EQ(d().put_in_matrix(wide), 0);
    EXPECT_EQ(d().put_in_matrix(nullptr), 0);
    EXPECT_EQ(m().items.count, 1);
    // The refused item never entered the hold, so the test still has to free it. The placed one is
    // removed from its cells first and freed afterwards.
    d().free_item(wide);
    m().remove(it, 0);
    d().free_item(it);
}

TEST_F(AciInput, ANewItemIsEmptyUntilFilledFromATemplate) {
    // The new item belongs to no matrix, so it is given back through free_item at the end.
    invItem* fresh = d().new_item();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->gameItem, nullptr);
    EXPECT_EQ(fresh->menu, nullptr);
    d().free_item(fresh);
}

}  // namespace

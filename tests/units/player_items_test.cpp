// The player's keys and item commands and the vehicles' item step: the repair key, Tab, shedding items while
// energy is low, losing items on destruction, the tabutask description, the jump charge, the bad-input rules
// and the game-start draws.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/aci_panel_builder.h"
#include "fixtures/dispatcher_units.h"
#include "fixtures/item_prototypes.h"
#include "fixtures/world_builder.h"
#include "core/core_state.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "core/language_flags.h"
#include "core/view_state.h"
#include "terrain/common_params.h"
#include "game/data/game_data_state.h"
#include "core/controls.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_notice.h"
#include "interface/info_panel.h"
#include "interface/aci_operations.h"
#include "interface/aci_scheme.h"
#include "interface/interface_state.h"
#include "interface/inv_matrix.h"
#include "terrain/terrain_state.h"
#include "units/action_dispatcher.h"
#include "units/shuffle_letters.h"
#include "units/tovrel_unit.h"
#include "units/unit_items.h"
#include "units/units_state.h"
#include "universe/ekt_items.h"
#include "universe/ekt_task.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"
#include "world/items_dispatcher.h"
#include "world/world_state.h"

namespace {

// One whole unit of the fixed-point armor and energy values, 65536, so 5 * U is an energy of 5.
// The tests write their amounts as multiples of it.
constexpr int32_t U = 1 << 16;

// The keyboard the tests type on. It lives for the whole program and is shared by the tests, so a
// key left at 1 stays down until it is cleared.
Uint8 keys[SDL_NUM_SCANCODES] = {};
// Has the shape of SDL_GetKeyboardState: it reports the array's length if asked and hands out the
// shared array itself, so a write to keys is seen by the next player_controls without another
// call.
const Uint8* fakeKeys(int* length) {
    if (length) *length = SDL_NUM_SCANCODES;
    return keys;
}

// Gives each test a flat map, a table of 80 item types, empty keys and a player vehicle. Tests add
// units with unit() and cargo with carry(), run one frame by calling the player's or the unit's
// step, and then compare cargoCount with mapCount() to tell a dropped item from a used or
// destroyed one.
class PlayerItemsTest : public ::testing::Test {
protected:
    // Sized once and never grown, because typePtrs and the global ItemTypeTable hold pointers into
    // it.
    std::vector<ektItemType> types = std::vector<ektItemType>(80);
    std::vector<ektItemType*> typePtrs;
    // A deque, so the references that unit() hands out stay valid while further vehicles are added
    // at its end.
    std::deque<TovrelUnit> units;
    fixtures::WorldBuilder* map = nullptr;
    TovrelUnit* player = nullptr;

    void SetUp() override {
        map = new fixtures::WorldBuilder(6);
        map->fill(40);
        for (size_t i = 0; i < types.size(); ++i) {
            // Type t has kind code t, and a full charge of 10.
            types[i].name = "Type" + std::to_string(i);
            // Both codes equal the index, so a test can use one number as type and as kind.
            types[i].code = types[i].altCode = static_cast<int>(i);
            types[i].param2 = 10;
            typePtrs.push_back(&types[i]);
        }
        ItemTypeTable = typePtrs.data();
        ItemTypeCount = static_cast<int>(typePtrs.size());
        // Each kind that the tests below put into a cargo with carry() is in this list.
        fixtures::makeItemPrototypes({1, 9, 14, 20, 22, 23, 24, 27, 40, 44, 45, 56, 60, 61, 72}, 32);
        CurrentWorld = 2;
        actionDispatcher.unitPool.init(16);
        ViewState::cameraX = 1000;
        ViewState::cameraY = 32;
        // Some tests end with a key still down (the repair key, for one), so the array is emptied
        // before each test.
        std::memset(keys, 0, sizeof keys);
        controlsKeyboardState = fakeKeys;
        controls_create();
        player = &unit(STATUS_DRIVEN_HERE);
        actionDispatcher.playerUnit = player;
    }
    // Undoes SetUp for the globals. The items are freed first and the units' cargo pointers
    // cleared next, so that no vehicle still points at a freed item when it is released. The type
    // table is unhooked because its vector dies with the fixture.
    void TearDown() override {
        actionDispatcher.playerUnit = nullptr;
        itemsDispatcher.free();
        for (TovrelUnit& u : units) u.cargo = nullptr;
        fixtures::releaseDispatcherUnits();
        ItemTypeTable = nullptr;
        ItemTypeCount = 0;
        controlsKeyboardState = nullptr;
        delete map;
    }
    TovrelUnit& unit(int32_t status = 0) { return fixtures::addDispatcherVehicle(units, status, 5); }
    // An item of the type (kind code = type) in the unit's cargo.
    static StuffObject* carry(TovrelUnit& u, int type, int charges = 0) {
        // Passing the unit as the owner is what puts the item into its cargo instead of onto the
        // map. The result may be null, which is why the callers assert on it or compare the
        // counts.
        StuffObject* item = itemsDispatcher.place_item(u.x, u.y, u.z, type, 0, charges, &u, 0);
        if (item) item->charges = charges;
        return item;
    }
    // Walks the dispatcher's list from the tail through the older links. Carried items are not in
    // it: three items in a cargo give 0, and the count rises by one with each item shed.
    static int mapCount() {
        int n = 0;
        for (BaseObject* p = itemsDispatcher.tail; p; p = p->older) ++n;
        return n;
    }
};

}  // namespace

TEST_F(PlayerItemsTest, RepairKeyUsesOneKitPerFrameEvenAtFullArmor) {
    for (int i = 0; i < 3; ++i) ASSERT_NE(carry(*player, 60), nullptr);
    player->armor = player->maxArmor;
    // The key stays down through all four frames, so the test also shows that the repair key needs
    // no release between two kits.
    keys[SDL_SCANCODE_5] = 1;  // action 30
    struct Frame {
        int cargo;
        int32_t armor;
    } frames[] = {{2, 110 * U}, {1, 120 * U}, {0, 130 * U}, {0, 130 * U}};
    // Each kit adds 10 units and maxArmor does not cap the sum: 110, 120, 130. The fourth frame
    // finds no kit, so cargo and armor stay as they were.
    for (const Frame& f : frames) {
        player->player_controls();
        EXPECT_EQ(player->cargoCount, f.cargo);
        EXPECT_EQ(player->armor, f.armor);
    }
    EXPECT_EQ(mapCount(), 0);  // used up, not dropped
}

TEST_F(PlayerItemsTest, TabCyclesOneTargetPerFrame) {
    TovrelUnit& a = unit(STATUS_COMPUTER_DRIVEN);
    TovrelUnit& b = unit(STATUS_COMPUTER_DRIVEN);
    TovrelUnit& c = unit(STATUS_COMPUTER_DRIVEN);
    ActionDispatcher& d = actionDispatcher;
    d.spyCandidates[0] = &a;
    d.spyCandidates[1] = &b;
    d.spyCandidates[2] = &c;
    d.spyCount = 3;
    // -1 means that no candidate is chosen, so the first step lands on index 0.
    d.spyIndex = -1;
    keys[SDL_SCANCODE_TAB] = 1;  // action 19
    const TovrelUnit* expected[] = {&a, &b, &c, &a, &b};
    const int indices[] = {0, 1, 2, 0, 1};
    // Tab is held without a release and still moves one step a frame. After index 2 the next step
    // wraps to 0, which gives 0, 1, 2, 0, 1.
    for (int f = 0; f < 5; ++f) {
        player->player_controls();
        EXPECT_EQ(d.spyIndex, indices[f]) << f;
        EXPECT_EQ(d.spyTarget, expected[f]) << f;
    }
    // With no candidates the held key must drop the old choice, or spyTarget would keep pointing
    // at a unit that is no longer listed.
    d.spyCount = 0;
    player->player_controls();
    EXPECT_EQ(d.spyIndex, -1);
    EXPECT_EQ(d.spyTarget, nullptr);
    keys[SDL_SCANCODE_TAB] = 0;
    d.spyCount = 3;
    player->player_controls();
    EXPECT_EQ(d.spyIndex, -1);  // not held: nothing moves
}

TEST_F(PlayerItemsTest, SpaceSetsTheActionRequestOncePerPressAndDrivingKeysEndTheAutopilot) {
    keys[SDL_SCANCODE_SPACE] = 1;
    // A latch of 1 means that a press will be accepted. The first frame sets the request and uses
    // the latch up.
    actionDispatcher.spaceLatch = 1;
    player->player_controls();
    EXPECT_EQ(player->actionRequest, 1);
    // Cleared by hand, so that a request seen after the next frame could only be a new one.
    player->actionRequest = 0;
    player->player_controls();  // still held: the latch is clear
    EXPECT_EQ(player->actionRequest, 0);
    keys[SDL_SCANCODE_SPACE] = 0;
    // One frame with the key up arms the latch again; without it the second press would count as
    // the first one still held.
    player->player_controls();
    keys[SDL_SCANCODE_SPACE] = 1;
    player->player_controls();
    EXPECT_EQ(player->actionRequest, 1);
    keys[SDL_SCANCODE_SPACE] = 0;

    // Space is up by now, so no key is down in the first frame, and the flag can only be ended by
    // the Up key in the second.
    player->Status |= STATUS_COMPUTER_DRIVEN;
    player->player_controls();
    EXPECT_NE(player->Status & STATUS_COMPUTER_DRIVEN, 0);  // no driving key
    keys[SDL_SCANCODE_UP] = 1;                              // action 3
    player->player_controls();
    EXPECT_EQ(player->Status & STATUS_COMPUTER_DRIVEN, 0);
}

// Ctrl on a car without a gun: the main info panel says "No gun mounted", once while the key is held; a car with a
// special shot has something to fire and says nothing.
TEST_F(PlayerItemsTest, CtrlWithoutAGunSaysNoGunMountedUnlessTheCarHasASpecialShot) {
    aciCurrentDispatcher = new actIntDispatcher;
    aciCurrentDispatcher->drivingMainInfo = std::make_unique<InfoPanel>();
    // mainInfo only points at the panel; drivingMainInfo owns it, so deleting the dispatcher frees
    // it once.
    aciCurrentDispatcher->mainInfo = aciCurrentDispatcher->drivingMainInfo.get();
    struct Case {
        uint8_t carFlags;
        const char* told;
    } cases[] = {{0, "No gun mounted"}, {1, ""}};
    for (const Case& c : cases) {
        // The name is emptied before each frame that is checked, so whatever is found afterwards
        // was said in that frame.
        aciNoticeReset();
        player->carFlags = c.carFlags;
        player->specialShotCounter = 0;  // the special shot not ready: nothing is fired
        keys[SDL_SCANCODE_LCTRL] = 1;    // action 18
        player->player_controls();
        EXPECT_EQ(aciNoticeName, c.told) << int(c.carFlags);
        aciNoticeReset();
        player->player_controls();  // still held: said once
        EXPECT_EQ(aciNoticeName, "") << int(c.carFlags);
        keys[SDL_SCANCODE_LCTRL] = 0;
        // A frame with the key up ends the hold. Otherwise the second case would be silent merely
        // because the first had already spoken, and would prove nothing about the special shot.
        player->player_controls();
    }
    aciNoticeReset();
    delete aciCurrentDispatcher;
    aciCurrentDispatcher = nullptr;
}

TEST_F(PlayerItemsTest, ShedsOneItemPerPeriodWhileEnergyIsBelowTheThreshold) {
    // A rival sheds its first cargo item (the player's choice is the interface's, below).
    TovrelUnit& rival = unit();
    for (int i = 0; i < 3; ++i) ASSERT_NE(carry(rival, 20), nullptr);
    rival.energy = 5 * U;
    // Without regeneration the energy stays at 5 units, below the threshold in all eight frames.
    rival.energyRegen = 0;
    rival.dropPeriod = 3;
    rival.dropTimer = 0;
    // The timer starts at 0, so the first frame sheds at once and the next items follow three
    // frames apart, in frames 0, 3 and 6. Frame 7 runs with an empty cargo and changes nothing.
    const int cargo[] = {2, 2, 2, 1, 1, 1, 0, 0};
    for (int f = 0; f < 8; ++f) {
        rival.ItemsQuant();
        EXPECT_EQ(rival.cargoCount, cargo[f]) << f;
        // What leaves the cargo must turn up on the map, so the two counts always add up to 3.
        EXPECT_EQ(mapCount(), 3 - cargo[f]) << f;
    }
    // Energy back above the threshold: nothing more is shed.
    TovrelUnit& other = unit();
    ASSERT_NE(carry(other, 20), nullptr);
    other.energy = 20 * U;
    other.energyRegen = 0;
    // With a period of 1 a vehicle short of energy would shed in each frame, so three frames are
    // enough to show that this one does not.
    other.dropPeriod = 1;
    for (int f = 0; f < 3; ++f) other.ItemsQuant();
    EXPECT_EQ(other.cargoCount, 1);
    // Regeneration stops at max energy.
    other.energy = 99 * U;
    other.energyRegen = 2 * U;
    // 99 + 2 would be 101; the step stops at the maximum of 100.
    other.ItemsQuant();
    EXPECT_EQ(other.energy, 100 * U);
}

TEST_F(PlayerItemsTest, ThePlayerShedsTheItemPlacedLastInTheHold) {
    StuffObject* a = carry(*player, 20);
    StuffObject* b = carry(*player, 20);
    StuffObject* c = carry(*player, 20);
    ASSERT_TRUE(a && b && c);
    ASSERT_EQ(player->cargo, c);  // the newest carried item heads the cargo
    // The hold: c placed first, a placed last.
    interfaceStateReset();
    aciCurrentDispatcher = new actIntDispatcher;
    aciCellSize = 20;
    fixtures::ItemSpec spec;
    // The template's id must be the type of the carried items, since aciPutItem finds the shape by
    // it.
    spec.id = 20;
    spec.shape = {{0, 0}};
    aciCurrentDispatcher->itemTemplates.link(fixtures::buildItem(spec));
    fixtures::MatrixSpec hold;
    hold.matrix = {"111"};
    aciCurrentDispatcher->curMatrix = fixtures::buildMatrix(hold);
    int column = 0;
    // The hold is filled in the reverse of the cargo order, so the head of the cargo (c) and the
    // item placed last (a) differ and the test can tell which rule was used. aciPutItem is given
    // only the type id; aciReInitItemXY is given the particular object for that cell.
    for (StuffObject* item : {c, b, a}) {
        ASSERT_EQ(aciPutItem(20, column, 0), 1);
        ASSERT_EQ(aciReInitItemXY(item, column, 0), 1);
        ++column;
    }
    ASSERT_EQ(aciGetLastItem(), a);
    player->energy = 5 * U;
    player->energyRegen = 0;
    player->dropPeriod = 3;
    player->dropTimer = 0;
    player->ItemsQuant();
    EXPECT_EQ(player->cargoCount, 2);
    // c still heads the cargo, so the player did not shed the first item as a rival does.
    EXPECT_EQ(player->cargo, c);
    EXPECT_EQ(mapCount(), 1);
    delete aciCurrentDispatcher;
    aciCurrentDispatcher = nullptr;
}

TEST_F(PlayerItemsTest, ADestroyedVehicleWithLowLuckDestroysTheChanceKindsAndDropsTheOthers) {
    struct Case {
        int type;
        bool dropped;
    } cases[] = {{27, false}, {44, false}, {56, false}, {60, false}, {1, false}, {9, false}, {14, false},
                 {45, false}, {23, true},  {61, true},  {72, true},  {40, true}};
    for (int32_t luck : {0, 15, 29}) {
        for (const Case& c : cases) {
            LUCK = luck;
            // A new unit for each case, so its cargo holds nothing but the item under test.
            TovrelUnit& u = unit();
            StuffObject* item = carry(u, c.type, 5);
            ASSERT_NE(item, nullptr) << c.type;
            // Items dropped by earlier cases stay on the map, so only the difference is compared.
            const int before = mapCount();
            u.lose_item(item);
            EXPECT_EQ(u.cargoCount, 0) << c.type << " luck " << luck;
            EXPECT_EQ(mapCount() - before, c.dropped ? 1 : 0) << c.type << " luck " << luck;
            if (c.dropped) {
                EXPECT_EQ(item->charges, 5) << c.type;  // dropped unchanged
            }
        }
    }
}

TEST_F(PlayerItemsTest, DroppingReducesChargesByLuckAndThePlayerKeepsKind40) {
    LUCK = 0;
    StuffObject* gun = carry(*player, 1, 8);
    // Unlike lose_item above, drop_item lowers the charges of these kinds by LUCK before the item
    // lands.
    player->drop_item(gun);
    EXPECT_EQ(gun->charges, 0);  // LUCK 0: no charge survives
    EXPECT_EQ(gun->onMap, 1);
    StuffObject* ammo = carry(*player, 9, 7);
    // Kind 9 keeps one charge even at LUCK 0, where kind 1 loses all of them.
    player->drop_item(ammo);
    EXPECT_EQ(ammo->charges, 1);  // (7 - 1) x 0 / 100 + 1
    EXPECT_EQ(ammo->onMap, 1);
    StuffObject* last = carry(*player, 9, 1);
    player->drop_item(last);
    EXPECT_EQ(last->onMap, 0);  // one charge or less: destroyed
    StuffObject* kept = carry(*player, 40);
    player->drop_item(kept);
    // The three earlier items have left the cargo, so the one remaining is the refused kind 40. A
    // destroyed vehicle does drop that kind, as the test before shows.
    EXPECT_EQ(player->cargoCount, 1);
    EXPECT_EQ(player->cargo, kept);
}

TEST_F(PlayerItemsTest, TheTabutaskDescriptionNamesTheTownAndTheRewardWithoutABlankBeforeTheDollar) {
    ektWorld world;
    ektEscave town;
    town.name = "Podish";
    // The town holds the tasks from firstTask on, taskCount of them: 2, 3 and 4. Task 3 therefore
    // belongs to it.
    town.firstTask = 2;
    town.taskCount = 3;
    ektEscave* escaves[1] = {&town};
    world.escaves = escaves;
    world.escaveCount = 1;
    WorldTable[0] = &world;
    std::vector<ektTabuTaskType> tasks(5);
    std::vector<ektTabuTaskType*> taskPtrs;
    for (size_t i = 0; i < tasks.size(); ++i) {
        // The reward is 100 times the index, so the 300 in the text shows that record 3 was read.
        tasks[i].reward = 100 * static_cast<int>(i);
        taskPtrs.push_back(&tasks[i]);
    }
    TaskTable = taskPtrs.data();
    TaskCount = 5;
    StuffObject item;
    item.itemCode = 72;
    // The 7 in the high half is there to be ignored: a lookup by the whole value, 458755, would
    // find neither town nor task.
    item.charges = (7 << 16) | 3;  // task 3 in the low 16 bits
    russianTexts = 0;
    EXPECT_EQ(tabutask_description(&item), "Podish tabutask complete\nsell it in the escave for 300$");
    russianTexts = 1;
    const std::string ru = tabutask_description(&item);
    EXPECT_EQ(ru.substr(0, 6), "Podish");
    EXPECT_EQ(ru.substr(ru.size() - 5), " 300$");
    EXPECT_NE(ru.find("\n\x92\xA0\xAC "), std::string::npos);
    russianTexts = 0;
    item.charges = 9;  // no town holds task 9, and no task record: the town is empty and the reward 0
    EXPECT_EQ(tabutask_description(&item), " tabutask complete\nsell it in the escave for 0$");
    // The tables point at local objects, so they are unhooked before those go out of scope.
    TaskTable = nullptr;
    TaskCount = 0;
    world.escaves = nullptr;
    world.escaveCount = 0;
    WorldTable[0] = nullptr;
}

TEST_F(PlayerItemsTest, ItemCommandsForAMissingUnitOrItemOrABadPositionDoNothing) {
    StuffObject* gun = carry(*player, 20, 3);
    // Three calls to be refused: no item, then positions 8 and -1, just outside the valid 0 to 7.
    player_item_event(4, nullptr, 0);
    player_item_event(4, gun, 8);
    player_item_event(4, gun, -1);
    EXPECT_EQ(gun->uiFlags & 4, 0);
    for (StuffObject* active : actionDispatcher.activeItems) EXPECT_EQ(active, nullptr);
    // Without a player unit neither the drop (2) nor the activation (4) may touch the item.
    actionDispatcher.playerUnit = nullptr;
    player_item_event(2, gun, 0);
    player_item_event(4, gun, 0);
    EXPECT_EQ(player->cargoCount, 1);
    actionDispatcher.playerUnit = player;
    player_item_event(4, gun, 7);
    EXPECT_EQ(actionDispatcher.activeItems[7], gun);
    EXPECT_NE(gun->uiFlags & 4, 0);
    // Command 5 is given position 0 while the item sits in 7: it is found by the item, and the
    // position plays no part.
    player_item_event(5, gun, 0);
    EXPECT_EQ(actionDispatcher.activeItems[7], nullptr);
    EXPECT_EQ(gun->uiFlags & 4, 0);
    player_item_event(2, gun, 0);  // drop: thrown onto the map
    EXPECT_EQ(player->cargoCount, 0);
    EXPECT_EQ(gun->onMap, 1);
    EXPECT_EQ(gun->thrown, 1);
}

TEST_F(PlayerItemsTest, UsingARepairKitAndAResetItem) {
    StuffObject* kit = carry(*player, 60);
    // Command 4 uses a kit up at once: it leaves the cargo and takes no active position for later.
    player_item_event(4, kit, 0);
    EXPECT_EQ(player->armor, 60 * U);
    EXPECT_EQ(player->cargoCount, 0);
    StuffObject* reset = carry(*player, 23, 4);  // kind 23: both parameters cleared
    // Both values are nonzero beforehand (the charges are 4 from carry), so the zeros below are
    // the command's work. Unlike the kit, the item stays in the cargo.
    reset->param1 = 2;
    player_item_event(4, reset, 0);
    EXPECT_EQ(reset->param1, 0);
    EXPECT_EQ(reset->charges, 0);
    EXPECT_EQ(player->cargoCount, 1);
}

TEST_F(PlayerItemsTest, TheDollyRadarReadsOnlyOnTheTerrain) {
    ektWorld world;
    // Matches the CurrentWorld that SetUp sets.
    world.index = 2;  // the current world
    ektDolly dolly;
    dolly.world = &world;
    dolly.id = 1;
    dolly.trailX[0] = player->x;
    dolly.trailY[0] = player->y + 50;  // code 7
    ektLink(DollyList, &dolly);
    StuffObject* radar = carry(*player, 24);
    ASSERT_NE(radar, nullptr);
    // The same command is given twice, and only dynamicState differs between the two, so that
    // alone decides whether there is a reading.
    player->dynamicState = 0;  // in the air
    player_item_event(4, radar, 0);
    EXPECT_EQ(radar->param1, 0);
    EXPECT_EQ(radar->charges, 0);
    player->dynamicState = 2;  // a wheel touches
    player_item_event(4, radar, 0);
    // 0x38 is 56, the code 7 shifted left by three bits, with the top bit set beside it. That bit
    // makes the signed param1 negative, hence the cast before comparing.
    EXPECT_EQ(static_cast<uint32_t>(radar->param1), 0x80000038u);
    EXPECT_EQ(radar->charges, 2);
    // The dolly is a local object, so the global list must not keep it.
    DollyList = nullptr;
}

TEST_F(PlayerItemsTest, JumpChargeTakesEnergyUntilTheReserve) {
    commonParameters.max_jump_power = 4;
    player->maxEnergy = 100 * U;
    player->jumpReserve = 20 * U;
    player->energy = 100 * U;
    player->jump_charge = 0;
    const int results[] = {0, 0, 0, 0, 1};
    // The energy goes 100, 80, 60, 40, 20 over the first four calls, which return 0 for a charge
    // still running. A result of 1 means that charging is over.
    for (int f = 0; f < 5; ++f) EXPECT_EQ(jump_charge_step(player), results[f]) << f;
    // Four steps of (100 - 20) / 4 = 20 units; the fifth finds the energy at the reserve.
    EXPECT_EQ(player->energy, 20 * U);
    EXPECT_EQ(player->jump_charge, 4);
    player->energy = 21 * U;  // above the reserve: the counter runs past max_jump_power
    player->jump_charge = 4;
    // The step is taken whole although only one unit lies above the reserve: 21 - 20 leaves 1,
    // which is below it.
    EXPECT_EQ(jump_charge_step(player), 1);
    EXPECT_EQ(player->energy, U);
    player->energy = 20 * U;  // at the reserve: done at once, nothing taken
    player->jump_charge = 0;
    EXPECT_EQ(jump_charge_step(player), 1);
    EXPECT_EQ(player->energy, 20 * U);
    EXPECT_EQ(player->jump_charge, 0);
}

TEST(GameStartDraws, EveryPassCountsOnceAndTheGeneratorTypesArePermuted) {
    // Seeds whose first pass draws the same position twice, and seeds that do not: 13 x 2 + 8 x 4 draws in all.
    int equalFirstPass = 0;
    for (uint32_t seed = 1; seed < 400; ++seed) {
        // The first two draws are worked out beforehand, without touching gameRandomState, to see
        // whether both give the same position among 13.
        const uint32_t d1 = gameRandomStep(seed), d2 = gameRandomStep(d1);
        const bool equal = d1 % 13 == d2 % 13;
        // Keeps each seed with equal first draws, and of the others just the multiples of 50, as a
        // sample.
        if (!equal && seed % 50 != 0) continue;
        equalFirstPass += equal ? 1 : 0;
        gameRandomState = seed;
        UniquePoponkaColour = 3;
        shuffle_letters();
        uint32_t s = seed;
        // 26 + 32 = 58 steps. Equal draws must use up as many numbers as different ones, or the
        // generator's state would depend on the outcome.
        for (int i = 0; i < 58; ++i) s = gameRandomStep(s);
        EXPECT_EQ(gameRandomState, s) << seed;
        int seen[4] = {};
        for (const GeneratorItem& item : special_generator_items) {
            static const int32_t startTypes[4] = {43, 28, 61, 57};
            // Counts how often each start type occurs. One of each means that the shuffle neither
            // lost nor doubled a type.
            for (int k = 0; k < 4; ++k) seen[k] += item.type == startTypes[k] ? 1 : 0;
            EXPECT_EQ(item.param1, 0);
            // The 3 is the UniquePoponkaColour set above.
            EXPECT_EQ(item.param2, 3);
        }
        for (int k = 0; k < 4; ++k) EXPECT_EQ(seen[k], 1) << seed;
        EXPECT_STREQ(get_letters(), shuffledLetters);
        free_shuffled_letters();
    }
    // Makes sure that the loop met at least one seed with equal first draws, the case the test is
    // for.
    EXPECT_GT(equalFirstPass, 0);
    UniquePoponkaColour = 0;
    gameRandomState = 83;
}

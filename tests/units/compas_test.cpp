// The compass: its target types and names, duplicates, task targets and their removal, the world open's
// resolution and its fatal texts, the arrow's flight inside the view margins, the y wrap by world, the hints.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/current_world.h"
#include "core/language_flags.h"
#include "fixtures/child.h"
#include "fixtures/dispatcher_units.h"
#include "fixtures/option_table.h"
#include "fixtures/view_setup.h"
#include "units/compass_targets.h"
#include "game/data/game_data_state.h"
#include "world/ai_message.h"
#include "game/view/game_view.h"
#include "menus/iscreen_options.h"
#include "game/net/net_start.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "network/net_players.h"
#include "terrain/terrain_state.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/compas.h"
#include "units/tovrel_unit.h"
#include "units/units_state.h"
#include "universe/ekt_clock.h"
#include "universe/ekt_task.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"
#include "world/enter_center.h"
#include "world/glory_place.h"
#include "world/items_dispatcher.h"
#include "world/sensor_data.h"
#include "world/world_state.h"

namespace {

constexpr int32_t U = 1 << 16;

void resetAll() {
    coreStateReset();
    terrainStateReset();
    worldStateReset();
    unitsStateReset();
    universeStateReset();
    gameDataStateReset();
}

int entryCount() {
    int n = 0;
    for (const CompasTarget* e = compas.head; e; e = e->next) ++n;
    return n;
}

std::vector<std::string> displayNames() {
    std::vector<std::string> out;
    for (const CompasTarget* e = compas.head; e; e = e->next) out.push_back(e->displayName ? e->displayName : "-");
    return out;
}

class CompasTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override {
        actionDispatcher.playerUnit = nullptr;
        resetAll();
    }
};

TEST_F(CompasTest, ItemKindsAndTheirNamesInBothLanguages) {
    struct Case {
        int kind;
        const char* english;
        const char* russian;
    };
    const Case cases[] = {
        {36, nullptr, nullptr},
        {37, "Protractor", "\x8F\xE0\xAE\xE2\xE0\xA0\xAA\xE2\xAE\xE0"},
        {38, "Ziru. Vivovoz", "\x87\xA8\xE0\xE3. \x82\xA8\xA2\xAE\xA2\xAE\xA7"},
        {39, "Function-83+", "\x94\xE3\xAD\xAA\xE6\xA8\xEF-83+"},
        {40, "SpuMMy", "\x91\xAF\xE3\x8C\x8C\xA8"},
        {41, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        russianTexts = 0;
        const char* en = compas_item_name(c.kind);
        russianTexts = 1;
        const char* ru = compas_item_name(c.kind);
        if (!c.english) {
            EXPECT_EQ(en, nullptr) << c.kind;
            EXPECT_EQ(ru, nullptr) << c.kind;
            continue;
        }
        EXPECT_STREQ(en, c.english) << c.kind;
        EXPECT_STREQ(ru, c.russian) << c.kind;
    }
    russianTexts = 0;
}

TEST_F(CompasTest, OnlyTheNamedTypesRegisterByName) {
    // Types 0, 1, 2 and 5 are named places; the others come with their own objects.
    const int added[8] = {1, 1, 1, 0, 0, 1, 0, 0};
    for (int type = 0; type < 8; ++type) {
        const std::string name = "Target" + std::to_string(type);
        EXPECT_EQ(compas_add_named(type, "Source", name.c_str()), added[type]) << type;
    }
    EXPECT_EQ(displayNames(), (std::vector<std::string>{"Target5", "Target2", "Target1", "Target0"}));  // newest first
    EXPECT_STREQ(compas.head->sourceName, "Source");
    EXPECT_EQ(compas.head->type, COMPAS_SENSOR);
}

TEST_F(CompasTest, ADuplicateDisplayNameAddsNothing) {
    StuffObject first, second, other;
    first.itemCode = second.itemCode = 37;
    other.itemCode = 25;
    compas_add_item(&first);
    compas_add_item(&first);   // the same item again
    compas_add_item(&second);  // a second Protractor on the map
    compas_add_item(&other);   // not a compass kind
    ASSERT_EQ(entryCount(), 1);
    EXPECT_EQ(compas.head->object, &first);
    EXPECT_EQ(compas.head->type, COMPAS_ITEM);
    EXPECT_STREQ(compas.head->displayName, "Protractor");
    // A named place under a name that is taken is refused as well.
    EXPECT_EQ(compas_add_named(COMPAS_SPOT, "Incubator", "Protractor"), 0);
    EXPECT_EQ(entryCount(), 1);

    // Picked up while selected: the entry and the selection go.
    compas_select("Protractor");
    ASSERT_EQ(compas.current, compas.head);
    compas_remove_item(&second);  // has no entry: nothing happens
    EXPECT_EQ(entryCount(), 1);
    compas_remove_item(&first);
    EXPECT_EQ(entryCount(), 0);
    EXPECT_EQ(compas.current, nullptr);
    EXPECT_EQ(compas_target_name(), nullptr);
}

TEST_F(CompasTest, NamesFromOutsideAreBoundedCopies) {
    std::string longName(1000, 'a');
    char source[16] = "Spot";
    ASSERT_EQ(compas_add_named(COMPAS_SPOT, source, longName.c_str()), 1);
    std::strcpy(source, "Gone");
    EXPECT_STREQ(compas.head->sourceName, "Spot");  // a copy, not the caller's buffer
    EXPECT_EQ(std::strlen(compas.head->displayName), static_cast<size_t>(COMPAS_NAME_MAX));
    // Any name that agrees in the kept bytes is the same name.
    EXPECT_EQ(compas_add_named(COMPAS_SPOT, "Other", std::string(COMPAS_NAME_MAX + 5, 'a').c_str()), 0);
    compas_select(std::string(2000, 'a').c_str());
    EXPECT_EQ(compas.current, compas.head);
    compas_select(nullptr);
    EXPECT_EQ(compas.current, nullptr);
}

TEST_F(CompasTest, SelectingMarksThePlayersMoveTargetsDone) {
    TovrelUnit player;
    actionDispatcher.playerUnit = &player;
    AiEvent* a = player.moveTargets.add(AI_EVENT_POINT, nullptr, 0, nullptr, 0, 0);
    AiEvent* b = player.moveTargets.add(AI_EVENT_POINT, nullptr, 1, nullptr, 0, 0);
    compas_add_named(COMPAS_ESCAVE, "Podish", "Podish");
    compas_select("Podish");
    EXPECT_EQ(a->flags & AI_EVENT_DONE, AI_EVENT_DONE);
    EXPECT_EQ(b->flags & AI_EVENT_DONE, AI_EVENT_DONE);
    EXPECT_STREQ(compas_target_name(), "Podish");
    compas_select("Nowhere");
    EXPECT_EQ(compas.current, nullptr);
    player.moveTargets.clear();
}

TEST_F(CompasTest, TaskTargetsAreNamedByNumber) {
    struct Case {
        int number;
        int russian;
        const char* name;
    };
    const Case cases[] = {
        {0, 0, "Task0"},
        {12, 0, "Task12"},
        {3, 1, "\x87\xA0\xA4\xA0\xAD\xA8\xA5" "3"},
    };
    for (const Case& c : cases) {
        russianTexts = c.russian;
        char name[64];
        compas_task_name(c.number, name, sizeof name);
        EXPECT_STREQ(name, c.name) << c.number;
    }
    russianTexts = 0;

    // Active tasks (state 1) whose target is a driver (target type 5) get an entry, the newest selected.
    ektTovrel driverA, driverB;
    std::deque<ektTabuTaskType> tasks(4);
    tasks[0].state = 1, tasks[0].targetType = 5, tasks[0].place = &driverA;
    tasks[1].state = 0, tasks[1].targetType = 5, tasks[1].place = &driverB;  // offered only
    tasks[2].state = 1, tasks[2].targetType = 1, tasks[2].place = &driverB;  // a town task
    tasks[3].state = 1, tasks[3].targetType = 5, tasks[3].place = &driverB;
    std::vector<ektTabuTaskType*> table;
    for (ektTabuTaskType& t : tasks) table.push_back(&t);
    TaskTable = table.data();
    TaskCount = 4;
    compas_tasks();
    compas_tasks();  // each target once
    EXPECT_EQ(displayNames(), (std::vector<std::string>{"Task3", "Task0"}));
    EXPECT_STREQ(compas_target_name(), "Task3");
    // Task 0 turned to another driver while its old entry stays: the name is taken, nothing is added or selected.
    ektTovrel driverC;
    tasks[0].place = &driverC;
    compas_select("Task3");
    TovrelUnit player;
    actionDispatcher.playerUnit = &player;
    AiEvent* target = player.moveTargets.add(AI_EVENT_POINT, nullptr, 0, nullptr, 0, 0);
    compas_tasks();
    EXPECT_EQ(displayNames(), (std::vector<std::string>{"Task3", "Task0"}));
    EXPECT_STREQ(compas_target_name(), "Task3");
    EXPECT_EQ(target->flags & AI_EVENT_DONE, 0);  // the player's driving is left alone
    player.moveTargets.clear();
    actionDispatcher.playerUnit = nullptr;
    TaskTable = nullptr;
    TaskCount = 0;
}

TEST_F(CompasTest, RemovingAllTaskTargetsWithOneSelectedClearsTheSelection) {
    int a = 0, b = 0;
    compas_add(COMPAS_TASK, &a, 0, 0, nullptr, "Task1");
    compas_add_named(COMPAS_ESCAVE, "Podish", "Podish");
    compas_add(COMPAS_TASK, &b, 0, 0, nullptr, "Task2");
    compas_select("Task1");
    compas_remove_tasks();
    EXPECT_EQ(compas.current, nullptr);
    EXPECT_EQ(displayNames(), (std::vector<std::string>{"Podish"}));

    // A selection outside the tasks stays.
    compas_add(COMPAS_TASK, &a, 0, 0, nullptr, "Task1");
    compas_select("Podish");
    compas_remove_tasks();
    EXPECT_STREQ(compas_target_name(), "Podish");
    EXPECT_EQ(entryCount(), 1);
}

TEST_F(CompasTest, WorldOpenResolvesTheNamedTargetsAndCloseDeletesAll) {
    EnterCenter center;
    ektEscave podish;
    podish.name = "Podish";
    podish.location = &center;
    ektPassage passage;
    passage.name = "F2G";
    EscaveList = &podish;
    PassageList = &passage;
    compas_add_named(COMPAS_ESCAVE, "Podish", "Podish");
    compas_add_named(COMPAS_PASSAGE, "F2G", "Passage to Glorx");
    int item = 0;
    compas_add(COMPAS_ITEM, &item, 0, 0, nullptr, "Protractor");
    EXPECT_TRUE(compas_named_resolves(COMPAS_ESCAVE, "Podish"));
    EXPECT_FALSE(compas_named_resolves(COMPAS_SPOT, "Podish"));
    EXPECT_FALSE(compas_named_resolves(COMPAS_SENSOR, "Podish"));
    Compas::open();
    EXPECT_EQ(compas_find("Podish")->object, &center);
    EXPECT_EQ(compas_find("Passage to Glorx")->object, &passage);
    EXPECT_EQ(compas_find("Protractor")->object, &item);
    compas_select("Podish");
    Compas::close();
    EXPECT_EQ(compas.head, nullptr);
    EXPECT_EQ(compas.current, nullptr);
    EscaveList = nullptr;
    PassageList = nullptr;
}

TEST_F(CompasTest, AWorldRegistersThePlacesItHoldsInTheTextLanguage) {
    // Of the first world's built-in targets only Podish (an escave with its enter centre here) and the passage
    // "F2G" are held; the language flag, not the edition, picks the names.
    EnterCenter center;
    ektEscave podish;
    podish.name = "Podish";
    podish.location = &center;
    ektSpot incubator;  // a spot of that name, but its world is not open
    incubator.name = "Incubator";
    ektPassage passage;
    passage.name = "F2G";
    EscaveList = &podish;
    SpotList = &incubator;
    PassageList = &passage;
    struct Case {
        int russian;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {0, {"Passage to Glorx", "Podish"}},
        {1, {"\x8A\xAE\xE0\xA8\xA4\xAE\xE0 \xAD\xA0 \x83\xAB\xAE\xE0\xAA\xE1", "\x8F\xAE\xA4\xA8\xE8"}},
    };
    for (const Case& c : cases) {
        russianTexts = c.russian;
        register_compass_targets(0);
        Compas::open();
        EXPECT_EQ(displayNames(), c.names) << c.russian;
        Compas::close();
    }
    russianTexts = 0;
    EscaveList = nullptr;
    SpotList = nullptr;
    PassageList = nullptr;
}

TEST_F(CompasTest, UnresolvedNamedTargetsAreFatal) {
    struct Case {
        int type;
        const char* text;
    };
    // A name missing from its list; a town found whose world is not open (no enter centre).
    const Case cases[] = {{COMPAS_SPOT, "Bad Compas Target Open"}, {COMPAS_ESCAVE, "Error in Compas Target Open"}};
    for (const Case& c : cases) {
        const fixtures::ChildResult r = fixtures::runInChild([&c] {
            static ektEscave podish;
            podish.name = "Podish";
            EscaveList = &podish;
            compas_add_named(c.type, "Podish", "Podish");
            Compas::open();
        });
        EXPECT_EQ(r.exitCode, 1) << c.text;
        EXPECT_NE(r.log.find(c.text), std::string::npos) << r.log;
    }
}

TEST_F(CompasTest, WhereEachKindOfTargetLiesAndTheTextBeforeTheDistance) {
    TovrelUnit player;
    player.x = 10;
    player.y = 20;
    SensorDataType sensor;
    sensor.x = 300, sensor.y = 400;
    StuffObject onMap, carried;
    onMap.x = 50, onMap.y = 60;
    TovrelUnit carrier;
    carrier.x = 70, carrier.y = 80;
    carried.x = 1, carried.y = 2;
    carried.Status = STATUS_OFF_MAP;
    carried.carrier = &carrier;
    NetPlayer ann;
    ann.name = "Ann";
    ann.x = 90, ann.y = 100;
    ektPassage noEngine;
    net_game_on = 1;
    net_game_params.gameType = 2;
    std::vector<GloryPlace> places(1);
    places[0].world = 4;
    gloryPlaces = places.data();
    gloryPlaceCount = 1;
    gloryPlaceIndex = 0;
    CurrentWorld = 4;
    struct Case {
        CompasTarget target;
        bool placed;
        int32_t x, y;
        const char* prefix;
    };
    auto entry = [](int type, void* object, int y) {
        CompasTarget t;
        t.type = type;
        t.object = object;
        t.y = y;
        return t;
    };
    const Case cases[] = {
        {entry(COMPAS_SENSOR, &sensor, 0), true, 300, 400, ""},
        {entry(COMPAS_ITEM, &onMap, 0), true, 50, 60, ""},
        {entry(COMPAS_ITEM, &carried, 0), true, 70, 80, ""},  // the unit that carries it
        {entry(COMPAS_NET_PLAYER, &ann, 0), true, 90, 100, "Ann : "},
        {entry(COMPAS_CHECK_POINT, reinterpret_cast<void*>(intptr_t{123}), 456), true, 123, 456, "C : "},
        {entry(COMPAS_PASSAGE, &noEngine, 0), false, 0, 0, ""},  // its world is not open
        {entry(COMPAS_ESCAVE, nullptr, 0), false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        int32_t x = 0, y = 0;
        char prefix[64] = "stale";
        EXPECT_EQ(compas_target_point(c.target, player, x, y, prefix, sizeof prefix), c.placed) << c.target.type;
        if (!c.placed) continue;
        EXPECT_EQ(x, c.x) << c.target.type;
        EXPECT_EQ(y, c.y) << c.target.type;
        EXPECT_STREQ(prefix, c.prefix) << c.target.type;
    }
    // The next check point in another world.
    places[0].world = 1;
    int32_t x = 0, y = 0;
    char prefix[64];
    ASSERT_TRUE(compas_target_point(cases[4].target, player, x, y, prefix, sizeof prefix));
    EXPECT_STREQ(prefix, "P : ");

    // The check point's own entry: added once, selected, then moved with the place of the open world.
    places[0].world = 4;
    places[0].x = 700, places[0].y = 800, places[0].z = 30;
    compas_check_point();
    ASSERT_STREQ(compas_target_name(), "Check Point");
    EXPECT_EQ(compas.current->type, COMPAS_CHECK_POINT);
    EXPECT_EQ(compas.current->object, reinterpret_cast<void*>(intptr_t{700}));
    places[0].x = 710, places[0].y = 810;
    compas_check_point();
    EXPECT_EQ(entryCount(), 1);
    EXPECT_EQ(compas.current->object, reinterpret_cast<void*>(intptr_t{710}));
    EXPECT_EQ(compas.current->y, 810);
    // All places passed: nothing more.
    gloryPlaceIndex = 1;
    places[0].x = 999;
    compas_check_point();
    EXPECT_EQ(compas.current->object, reinterpret_cast<void*>(intptr_t{710}));
    gloryPlaces = nullptr;
    gloryPlaceCount = 0;
    gloryPlaceIndex = 0;
    net_game_on = 0;
    net_game_params.gameType = 0;
}

TEST_F(CompasTest, TheDifferenceWrapsInYOnlyFromWorldThree) {
    MapRows = 1024;
    MapRowMask = 1023;
    struct Case {
        int world;
        int32_t d;
        int32_t dy;
    };
    const Case cases[] = {{0, 900, 900}, {1, -900, -900}, {2, 700, 700},
                          {3, 900, -124}, {3, -900, 124}, {5, 300, 300}};
    for (const Case& c : cases) {
        CurrentWorld = c.world;
        EXPECT_EQ(compas_dy(c.d), c.dy) << c.world << " " << c.d;
    }
    EXPECT_EQ(compas_dx(1500), -548);  // x always the shorter way round 2048
    EXPECT_EQ(compas_dx(-1500), 548);
    EXPECT_EQ(compas_dx(300), 300);

    // In world 1 a target 900 rows down is reached downward; in world 3 upward across the edge.
    for (int world : {1, 3}) {
        CurrentWorld = world;
        fixtures::flatView(1000, 100, 800, 600);
        Compas c;
        c.x = 1000;
        c.y = 100;
        int sx = 0, sy = 0;
        compas_arrow_step(c, 1000, 1000, 0, 0, 1, 1.0, sx, sy);
        EXPECT_EQ(c.vy, world == 1 ? 10 : -10) << world;
        EXPECT_EQ(c.y, world == 1 ? 110 : 90) << world;
    }
}

TEST_F(CompasTest, TheArrowSlidesAlongTheMarginTowardAnOffScreenTarget) {
    MapRows = 1024;
    MapRowMask = 1023;
    CurrentWorld = 0;
    // An 800 x 600 view on (1000, 500): the arrow stays within x 60..720 and y 60..520 on the screen.
    fixtures::flatView(1000, 500, 800, 600);
    Compas c;
    c.x = 660;  // on the left margin
    c.y = 500;
    struct Step {
        int32_t x, y, vx, vy;
    };
    // The target lies far left and 200 rows down: x stays on the margin, y moves on.
    const Step steps[] = {{660, 503, 0, 3}, {660, 509, 0, 6}, {660, 517, 0, 8}, {660, 525, 0, 8}};
    for (const Step& s : steps) {
        int sx = 0, sy = 0;
        compas_arrow_step(c, 100, 700, 0, 0, 1, 1.0, sx, sy);
        EXPECT_EQ(sx, 60);
        EXPECT_EQ(c.x, s.x);
        EXPECT_EQ(c.y, s.y);
        EXPECT_EQ(c.vx, s.vx);
        EXPECT_EQ(c.vy, s.vy);
    }

    // A target beyond the lower right corner: both axes end clamped, both velocities zero.
    c = Compas{};
    c.x = 1315;  // screen (715, 515)
    c.y = 715;
    int sx = 0, sy = 0;
    compas_arrow_step(c, 1800, 1000, 0, 0, 1, 1.0, sx, sy);
    EXPECT_EQ(sx, 720);
    EXPECT_EQ(sy, 520);
    EXPECT_EQ(c.vx, 0);
    EXPECT_EQ(c.vy, 0);
    EXPECT_EQ(c.x, 1320);  // moved by (8, 6) to (723, 521) on the screen, then held at the corner
    EXPECT_EQ(c.y, 720);

    // The player's own motion is added: speed 20 along the forward axis (0, 1), half a frame.
    c = Compas{};
    c.x = 1000;
    c.y = 500;
    compas_arrow_step(c, 1000, 400, 20, 0, 1, 0.5, sx, sy);
    EXPECT_EQ(c.vy, -5);
    EXPECT_EQ(c.y, 515);
}

// The hint schedule of the first worlds.
class CompasHintsTest : public CompasTest {
protected:
    fixtures::ScopedOptionTable* options = nullptr;
    TovrelUnit* player = nullptr;

    void SetUp() override {
        CompasTest::SetUp();
        options = new fixtures::ScopedOptionTable;  // the tips switch (option 6) on
        aiMessageCount = 60;
        aiMessages = new aiMessage[60];
        frameCount = 1000;
        MapRows = 4096;
        MapRowMask = 4095;
        player = new TovrelUnit;
        player->presence = 1;
        player->maxArmor = 100 * U;
        player->armor = 100 * U;
        player->y = 2000;
        actionDispatcher.playerUnit = player;
        CurrentWorld = 0;
        CurrentCycle = 1;  // no rating hint
        actionDispatcher.lastExitY = 2000;
    }
    void TearDown() override {
        actionDispatcher.playerUnit = nullptr;
        player->cargo = nullptr;
        delete player;
        aiMessageQueue.clear();
        delete[] aiMessages;
        aiMessages = nullptr;
        aiMessageCount = 0;
        delete options;
        CompasTest::TearDown();
    }
    // The messages queued by one hint step at the game time.
    std::vector<int> step(int minute, int second) {
        aiMessageQueue.clear();
        for (int i = 0; i < aiMessageCount; ++i) aiMessages[i].lastPostFrame = -100;
        ektClock.minute = minute;
        ektClock.second = second;
        compas_hints();
        std::vector<int> out;
        for (int n = 0; n < aiMessageCount; ++n)
            if (aiMessageQueue.find(n)) out.push_back(n);
        return out;
    }
};

TEST_F(CompasHintsTest, LowArmorAtEveryOddMinute) {
    ASSERT_TRUE(options->ok) << options->failure;
    actionDispatcher.lastExitKind = 5;  // no exit hints
    CurrentWorld = 4;
    struct Case {
        int armor, minute, second;
        bool shown;
    };
    const Case cases[] = {{49, 1, 0, true}, {49, 7, 0, true}, {49, 2, 0, false}, {49, 1, 1, false},
                          {50, 1, 0, false}, {10, 59, 0, true}};
    for (const Case& c : cases) {
        player->armor = c.armor * U;
        EXPECT_EQ(step(c.minute, c.second), c.shown ? std::vector<int>{42} : std::vector<int>{})
            << c.armor << " " << c.minute << ":" << c.second;
    }
}

TEST_F(CompasHintsTest, NoHintsInANetworkGameOrWithTheTipsOff) {
    ASSERT_TRUE(options->ok) << options->failure;
    player->armor = 10 * U;
    net_game_on = 1;
    EXPECT_EQ(step(1, 0), std::vector<int>{});
    net_game_on = 0;
    EXPECT_EQ(step(1, 0), std::vector<int>{42});
    iscreen_option_set_value(6, 1);
    EXPECT_EQ(step(1, 0), std::vector<int>{});
    iscreen_option_set_value(6, 0);
    EXPECT_EQ(step(1, 0), std::vector<int>{42});
    actionDispatcher.playerUnit = nullptr;
    EXPECT_EQ(step(1, 0), std::vector<int>{});
}

TEST_F(CompasHintsTest, AfterTheFirstExitsFromTheTowns) {
    ASSERT_TRUE(options->ok) << options->failure;
    ActionDispatcher& a = actionDispatcher;
    // Out of an escave: message 28 every third minute, three times.
    a.lastExitKind = 1;
    a.escaveExits = 1;
    EXPECT_EQ(step(3, 0), std::vector<int>{28});
    EXPECT_EQ(step(4, 0), std::vector<int>{});
    EXPECT_EQ(step(6, 1), std::vector<int>{});
    EXPECT_EQ(step(6, 0), std::vector<int>{28});
    EXPECT_EQ(step(9, 0), std::vector<int>{28});
    EXPECT_EQ(a.escaveHintCount, 3);
    EXPECT_EQ(step(12, 0), std::vector<int>{});
    // With the three given, every eleventh minute message 51.
    EXPECT_EQ(step(22, 0), std::vector<int>{51});
    EXPECT_EQ(step(23, 0), std::vector<int>{});
    // A third exit: nothing more.
    a.escaveExits = 3;
    EXPECT_EQ(step(33, 0), std::vector<int>{});

    // Out of a spot: message 29 every third minute.
    a.lastExitKind = 0;
    a.spotExits = 2;
    EXPECT_EQ(step(3, 0), std::vector<int>{29});
    EXPECT_EQ(a.spotHintCount, 1);
    // Not while the spot's item (kind 28) is carried.
    StuffObject carried;
    carried.itemCode = 28;
    player->cargo = &carried;
    EXPECT_EQ(step(6, 0), std::vector<int>{});
    player->cargo = nullptr;
    // Once world 1 has been visited, none.
    ektWorld glorx;
    glorx.visits = 1;
    WorldTable[1] = &glorx;
    EXPECT_EQ(step(9, 0), std::vector<int>{});
    WorldTable[1] = nullptr;
}

// In the first cycle, on the full hour in world 0, the rating of the first world picks the hint: below 150 message
// 35, from 150 below 250 message 36, from 250 none.
TEST_F(CompasHintsTest, TheRatingHintOfTheFirstCycle) {
    ASSERT_TRUE(options->ok) << options->failure;
    actionDispatcher.lastExitKind = 5;  // no exit hints
    ektWorld glorx;
    glorx.visits = 1;
    WorldTable[1] = &glorx;
    CurrentCycle = 0;
    const struct {
        int rating;
        std::vector<int> messages;
    } cases[] = {{0, {35}}, {149, {35}}, {150, {36}}, {249, {36}}, {250, {}}};
    for (const auto& c : cases) {
        GamerResult.words[2] = c.rating;
        EXPECT_EQ(step(0, 0), c.messages) << c.rating;
    }
    EXPECT_EQ(step(0, 1), std::vector<int>{});  // only on the minute
    WorldTable[1] = nullptr;
}

TEST_F(CompasHintsTest, StuckNearTheSpotPointsAtPodish) {
    ASSERT_TRUE(options->ok) << options->failure;
    ActionDispatcher& a = actionDispatcher;
    compas_add_named(COMPAS_ESCAVE, "Podish", "Podish");
    compas_add_named(COMPAS_SPOT, "Incubator", "Incubator");
    a.lastExitKind = 0;
    a.spotExits = 1;
    a.spotHintCount = 3;
    a.lastExitY = 3900;
    player->y = 100;  // 296 rows away across the edge
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(step(1, 1), std::vector<int>{}) << i;
    EXPECT_EQ(a.stuckFrames, 1500);
    EXPECT_EQ(compas.current, nullptr);
    EXPECT_EQ(step(1, 1), std::vector<int>{30});
    EXPECT_EQ(a.stuckFrames, 0);
    EXPECT_STREQ(compas_target_name(), "Podish");

    // A selected target with a name is kept; moving away restarts the count at the new row.
    compas_select("Incubator");
    a.stuckFrames = 1500;
    EXPECT_EQ(step(1, 1), std::vector<int>{30});
    EXPECT_STREQ(compas_target_name(), "Incubator");
    a.stuckFrames = 700;
    player->y = 1000;
    EXPECT_EQ(step(1, 1), std::vector<int>{});
    EXPECT_EQ(a.stuckFrames, 0);
    EXPECT_EQ(a.lastExitY, 1000);
}

}  // namespace

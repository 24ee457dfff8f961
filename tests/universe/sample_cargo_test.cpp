// The sample tree's cargo and tasks: its universe and game data loaded as the game loads them, the player's cargo
// comes back at the same cells of the cargo matrix after a town visit, the rivals carry guns that their vehicles
// mount when they come onto the map, and a rival destroyed by the player completes the sample's kill task. A test
// of those mechanisms on the sample's data (no window, no game loop, no input): the records, units and hold are
// set up by the test; the whole-game run plays cargo kept across town visits by keys and mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/current_world.h"
#include "core/world_open.h"
#include "fixtures/child.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "game/data/game_data.h"
#include "interface/aci_operations.h"
#include "interface/aci_start.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/unit_creation.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_tabu_tasks.h"
#include "universe/ekt_town_visit.h"
#include "universe/interface_lists.h"
#include "universe/universe_state.h"
#include "world/items_dispatcher.h"

namespace {

// The sample's kill task: the third task of Podish, kill one rival of any colour, LUCK + 10.
constexpr int KillTask = 3;

// What the interface does when the player drives out of a town: a matrix of the car's type with the Gamer's
// goods at their cells.
void showGamerGoods() {
    aciSetCurMatrix(Gamer && Gamer->car ? ektMechosModel(Gamer->car->type) : 0);
    for (const ektItem* i = Gamer->cargo; i; i = ektNext(i)) aciPutItem(ektSetItemType(i), i->x, i->y);
}

// The player's unit made from the Gamer as a new unit is set up.
TovrelUnit* playerUnitOut() {
    TovrelUnit* u = actionDispatcher.take_unit();
    if (!u) return nullptr;
    u->Status = STATUS_DRIVEN_HERE;
    u->set_from_vehicle(Gamer);
    u->setup();
    actionDispatcher.set_player(u);
    return u;
}

// The cells of the player's items: "type:x,y" sorted.
std::string cells(TovrelUnit* u) {
    std::vector<std::string> v;
    for (StuffObject* p = u->cargo; p; p = p->cargoNext) {
        int x = -9, y = -9;
        aciGetItemCell(p, x, y);
        v.push_back(std::to_string(p->itemType) + ":" + std::to_string(x) + "," + std::to_string(y));
    }
    std::sort(v.begin(), v.end());
    std::string s;
    for (const std::string& e : v) s += e + ";";
    return s;
}

TEST(SampleCargo, CellsKeptAcrossATownVisitAndTheKillTaskDone) {
    fixtures::TempDir tree;
    fixtures::writeSampleTree(tree.path());
    const fixtures::ChildResult r = fixtures::runInChild(
        [] {
            uniTovrPrepare();
            load_game_data();
            aciInit();  // the hold and the item templates of the sample's interface
            // The Gamer starts with a small cargo: two goods and the letter of the kill task, at cells of its
            // car's hold where they fit (the first row's middle cells are the gun slot).
            auto carry = [](int type, int p2, int x, int y) {
                auto* i = new ektItem;
                i->type = type;
                i->param2 = p2;
                i->x = x;
                i->y = y;
                ektLink(Gamer->cargo, i);
            };
            carry(24, 0, 2, 1);
            carry(26, 0, 0, 1);
            carry(30, KillTask, 4, 0);
            ektFirstEscaveEnter(0);
            ektTownLeave();
            std::printf("TASK_STATE %d\n", TaskTable[KillTask]->state);
            showGamerGoods();
            TovrelUnit* u = playerUnitOut();
            if (!u) std::exit(3);
            std::printf("OUT %d %s\n", u->cargoCount, cells(u).c_str());
            // Into the town and out again, as the gate's door state and the town screens do it.
            u->UnloadCargo();
            u->Status |= 2;
            actionDispatcher.remove_unit(u);
            actionDispatcher.playerUnit = nullptr;
            std::printf("IN %d\n", ektListCount(Gamer->cargo));
            ektEnterEscave();
            ektTownLeave();
            showGamerGoods();
            u = playerUnitOut();
            if (!u) std::exit(4);
            std::printf("BACK %d %s\n", u->cargoCount, cells(u).c_str());
            // A rival leaves its town with the goods it bought there (a car of the first class buys none); on
            // the map its universe cargo becomes its items, and its guns are mounted.
            ektTovrel* rival = nullptr;
            for (ektElement* e = ElementList; e && !rival; e = e->next) {
                if (e->type != 2) continue;
                auto* t = static_cast<ektTovrel*>(e);
                if (t == Gamer || t->status != EKT_STATUS_IN_ESCAVE || !t->escave) continue;
                t->escave->changeCar(t->car, 2);  // its car from the town's shop, as its rest ends
                if (!t->car || t->car->type < 0 || t->car->type >= MechosTypeCount ||
                    MechosTypeTable[t->car->type]->mclass == 0)
                    continue;
                t->go_from_escave();
                if (t->cargo) rival = t;
            }
            if (!rival) std::exit(5);
            rival->car->colour = 1;
            TovrelUnit* ru = actionDispatcher.take_unit();
            if (!ru) std::exit(6);
            ru->Status = STATUS_COMPUTER_DRIVEN;
            ru->set_from_vehicle(rival);
            ru->setup();
            int armed = 0, guns = 0;
            for (const WeaponSlot& s : ru->slots) armed += s.bulletType != nullptr;
            for (StuffObject* p = ru->cargo; p; p = p->cargoNext) guns += p->deviceClass == DEVICE_GUN;
            std::printf("RIVAL %d %d %d\n", ru->cargoCount, armed, guns);
            // Destroyed by the player's gunfire: the kill task is done, its letter in the player's vehicle turns
            // and LUCK rises.
            world_is_open = 1;
            const int luck = LUCK;
            ru->hit(ru->energy + ru->armor + (1 << 16), u);
            ru->destroy_outcome();
            StuffObject* letter = u->find_item('H');
            std::printf("KILL %d %d %d %d\n", TaskTable[KillTask]->state, LUCK - luck, letter != nullptr,
                        letter ? letter->charges : -1);
            std::fflush(stdout);
        },
        tree.path());
    ASSERT_EQ(r.exitCode, 0) << r.out << r.log;
    auto line = [&r](const std::string& key) {
        const size_t at = r.out.find(key + " ");
        return at == std::string::npos ? std::string() : r.out.substr(at, r.out.find('\n', at) - at);
    };
    EXPECT_EQ(line("TASK_STATE"), "TASK_STATE 1") << r.out;  // the letter left the town
    // Three items at their cells (the letter is type 30) and the car's own gun (type 8) where the hold placed it
    // after them, also after the visit.
    EXPECT_EQ(line("OUT"), "OUT 4 24:2,1;26:0,1;30:4,0;8:1,3;") << r.out;
    EXPECT_EQ(line("IN"), "IN 4") << r.out;
    EXPECT_EQ(line("BACK"), "BACK 4 24:2,1;26:0,1;30:4,0;8:1,3;") << r.out;
    // The rival's goods include a gun (the everyday goods of the sample's shops are guns), which a slot mounts.
    int rivalItems = 0, armed = 0, guns = 0;
    ASSERT_EQ(std::sscanf(line("RIVAL").c_str(), "RIVAL %d %d %d", &rivalItems, &armed, &guns), 3) << r.out;
    EXPECT_GT(rivalItems, 0) << r.out;
    EXPECT_GE(guns, 1) << r.out;
    EXPECT_GE(armed, 1) << r.out;
    // Done (16), LUCK + 10, the letter 'H' with the done bit: task 3 | 2 << 16.
    EXPECT_EQ(line("KILL"), "KILL 16 10 1 " + std::to_string(KillTask | (2 << 16))) << r.out;
}

}  // namespace

// The car exchange and the change of car type on the sample tree: from NEW GAME the player's vehicle leaves Podish;
// a rival resting in Podish leaves its gate, and once it drives both vehicles are asked for an exchange as the
// hypnotising device asks (the sample's items have no such device): three frames later the player drives the
// rival's car at the rival's place with its armor, energy and cargo, and the rival the player's. Then the
// vehicles-menu request is set directly (the town's vehicle shop is not built yet): the old vehicle leaves, the
// new car waits in the town, and once the run has left the town by its exit the player drives on in it. The
// interface shows the hold of each car driven. Headless, on a clock of the test's own; every pass counts toward
// a bound, so an awaited event that never comes ends the run with a message.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/current_world.h"
#include "core/world_open.h"
#include "fixtures/child.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/inv_matrix.h"
#include "menus/iscreen_game.h"
#include "units/action_dispatcher.h"
#include "units/car_exchange.h"
#include "units/tovrel_unit.h"
#include "units/unit_creation.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"
#include "universe/ekt_shop.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"
#include "world/items_dispatcher.h"

namespace {

int allPasses = 0, menuPass = 0, gamePass = 0, exchangePass = 0, afterPass = 0, requestPass = 0;
ektTovrel* rival = nullptr;
const ektTovrel* oldGamer = nullptr;
TovrelUnit* rivalUnit = nullptr;

// What a side drives before the exchange: car type and colour, place, heading, armor, energy and cargo types.
struct Side {
    int type = -1, colour = -1, x = 0, y = 0, heading = 0, armor = 0, energy = 0;
    std::string cargo;
};
Side playerBefore, rivalBefore;

std::string cargoTypes(const TovrelUnit* u) {
    std::vector<int> v;
    for (const StuffObject* p = u ? u->cargo : nullptr; p; p = p->cargoNext) v.push_back(p->itemType);
    std::sort(v.begin(), v.end());
    std::string s;
    for (int t : v) s += std::to_string(t) + ",";
    return s.empty() ? "none" : s;
}

Side sideOf(const TovrelUnit* u) {
    Side s;
    if (!u) return s;
    if (u->tovrel && u->tovrel->car) {
        s.type = u->tovrel->car->type;
        s.colour = u->tovrel->car->colour;
    }
    s.x = u->x;
    s.y = u->y;
    s.heading = u->heading;
    s.armor = u->armor;
    s.energy = u->energy;
    s.cargo = cargoTypes(u);
    return s;
}

void printSide(const char* label, const Side& s) {
    std::printf("SCRIPT %s %d %d %d %d %d %d %d %s\n", label, s.type, s.colour, s.x, s.y, s.heading, s.armor, s.energy,
                s.cargo.c_str());
}

// A rival resting in Podish whose car differs from the Gamer's; its rest ends with its car from the town's shop.
ektTovrel* restingRival() {
    const ektEscave* podish = ektFindByName(EscaveList, "Podish");
    const int gamerType = Gamer && Gamer->car ? Gamer->car->type : -1;
    for (ektElement* e = ElementList; e; e = e->next) {
        if (e->type != 2) continue;
        auto* t = static_cast<ektTovrel*>(e);
        if (t == Gamer || t->status != EKT_STATUS_IN_ESCAVE || t->escave != podish) continue;
        if (!t->car) t->escave->changeCar(t->car, 2);
        if (t->car && t->car->type >= 0 && t->car->type < MechosTypeCount && t->car->type != gamerType) return t;
    }
    return nullptr;
}

// The vehicle a new vehicle from the town takes: the first one resting in a town or a spot.
ektTovrel* nextGamer() {
    for (ektElement* e = ElementList; e; e = e->next) {
        auto* t = e->type == 2 ? static_cast<ektTovrel*>(e) : nullptr;
        if (t && t != Gamer && (t->status == EKT_STATUS_IN_ESCAVE || t->status == EKT_STATUS_IN_SPOT)) return t;
    }
    return nullptr;
}

TovrelUnit* unitOf(const ektTovrel* t) {
    for (BaseObject* p = actionDispatcher.tail; p; p = p->older)
        if (static_cast<TovrelUnit*>(p)->tovrel == t) return static_cast<TovrelUnit*>(p);
    return nullptr;
}

// The hold the interface shows (-1: none) and the one the Gamer's car type asks for.
std::string holds() {
    const invMatrix* m = aciCurrentDispatcher ? aciCurrentDispatcher->curMatrix : nullptr;
    const int wanted = Gamer && Gamer->car ? ektMechosModel(Gamer->car->type) : -2;
    return std::to_string(m ? m->type : -1) + " " + std::to_string(wanted);
}

void quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

void scriptPass() {
    // Every pass counts, in menus, towns and the world alike: the run ends with a message if an awaited event
    // never comes.
    if (++allPasses == 8000) {
        std::printf("SCRIPT timeout %d %d %d %d %d\n", allPasses, gamePass, exchangePass, requestPass,
                    iscreen_in_town);
        quit();
    }
    if (allPasses == 8200) std::_Exit(3);  // the quit request went unheard
    if (allPasses >= 8000) return;
    if (iscreen_running && gamePass == 0) {
        if (++menuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    TovrelUnit* u = actionDispatcher.playerUnit;
    if (!world_is_open || !aciCurrentDispatcher) return;
    if (gamePass == 0 && (!u || u->doorState != 1)) return;
    ++gamePass;
    if (gamePass == 10) {
        rival = restingRival();
        std::printf("SCRIPT rival %d\n", rival ? 1 : 0);
        if (!rival) return quit();
        // Its rest ends as the universe ends it: it sets out and, its world being on screen, comes out of the gate.
        ektEscave* town = rival->escave;
        rival->go_from_escave();
        create_tovrel_from_escave(rival, town, 0);
        return;
    }
    if (!rival) return;
    if (!exchangePass) {
        rivalUnit = unitOf(rival);
        if (!u || !rivalUnit || rivalUnit->doorState != 1 || u->doorState != 1) return;
        // Once the rival has driven off the gate, so that the two places differ.
        const int dx = rivalUnit->x - u->x, dy = rivalUnit->y - u->y;
        if (dx * dx + dy * dy < 80 * 80) return;
        playerBefore = sideOf(u);
        rivalBefore = sideOf(rivalUnit);
        printSide("player-before", playerBefore);
        printSide("rival-before", rivalBefore);
        // What the hypnotising device does when it changes hands between the two.
        car_exchange_request(*u, *rivalUnit);
        car_exchange_request(*rivalUnit, *u);
        exchangePass = gamePass;
        return;
    }
    if (u && u->exchangeState == 0 && !afterPass) {
        // The exchange ran in the pre-steps of the three frames since; the units have driven one step since.
        afterPass = gamePass;
        std::printf("SCRIPT after %d\n", gamePass - exchangePass);
        printSide("player-after", sideOf(u));
        printSide("rival-after", sideOf(unitOf(rival)));
        std::printf("SCRIPT hold-after %s\n", holds().c_str());
        std::printf("SCRIPT partners %d %d\n", u && u->exchangePartner ? 1 : 0,
                    rivalUnit && rivalUnit->exchangePartner ? 1 : 0);
        return;
    }
    if (afterPass && gamePass == afterPass + 10) {
        std::printf("SCRIPT gamer-car %d\n", Gamer && Gamer->car ? Gamer->car->type : -1);
        // The new vehicle from the town is the first vehicle resting in a town or spot; the sample's resting rivals
        // take their cars from the town's shop when their rest ends, so this one gets the car it would leave with
        // (without a car the player could not leave the town it enters).
        ektTovrel* next = nextGamer();
        std::printf("SCRIPT next-gamer %d %d\n", next ? next->status : -1, next && next->car ? 1 : 0);
        if (!next) return quit();
        ektEscave* podish = ektFindByName(EscaveList, "Podish");
        if (!next->car && podish) podish->changeCar(next->car, 2);
        oldGamer = Gamer;
        aciVehicleRequest = 83000;  // the vehicles menu's entry 0: a new car from the town
        requestPass = gamePass;
        return;
    }
    if (requestPass && gamePass > requestPass + 1 && u && u->doorState == 1 && u->tovrel == Gamer) {
        const int gamerType = Gamer && Gamer->car ? Gamer->car->type : -1;
        const int unitType = u->tovrel && u->tovrel->car ? u->tovrel->car->type : -1;
        std::printf("SCRIPT new-car %d %d %d %d %d\n", gamePass - requestPass, gamerType, unitType,
                    Gamer != oldGamer ? 1 : 0, u->maxArmor >> 16);
        std::printf("SCRIPT hold-new %s\n", holds().c_str());
        quit();
    }
}

std::string lineOf(const std::string& out, const std::string& key) {
    const size_t at = out.find("SCRIPT " + key + " ");
    if (at == std::string::npos) return "";
    const size_t from = at + 8 + key.size();
    return out.substr(from, out.find('\n', at) - from);
}

struct Parsed {
    bool ok = false;
    int type = 0, colour = 0, x = 0, y = 0, heading = 0, armor = 0, energy = 0;
    std::string cargo;
};
Parsed parse(const std::string& line) {
    Parsed p;
    char cargo[256] = {};
    p.ok = std::sscanf(line.c_str(), "%d %d %d %d %d %d %d %255s", &p.type, &p.colour, &p.x, &p.y, &p.heading, &p.armor,
                       &p.energy, cargo) == 8;
    p.cargo = cargo;
    return p;
}

TEST(SampleCarExchange, ThePlayerSwapsCarsWithARivalOfPodishAndTakesANewCarFromTheVehiclesMenu) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    EXPECT_EQ(lineOf(r.out, "timeout"), "") << "an awaited event never came (passes, game passes, exchange and "
                                               "request pass, in a town):\n" << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.signal, 0);
    ASSERT_EQ(lineOf(r.out, "rival"), "1") << r.out;
    const Parsed playerBefore = parse(lineOf(r.out, "player-before"));
    const Parsed rivalBefore = parse(lineOf(r.out, "rival-before"));
    ASSERT_TRUE(playerBefore.ok && rivalBefore.ok) << r.out;
    EXPECT_EQ(lineOf(r.out, "after"), "3") << r.out;
    // Each side now has what the other had: car type and colour, armor and cargo, the place and heading (each
    // vehicle has driven one frame since), the energy (with one frame of regeneration).
    struct Case {
        const char* name;
        Parsed now, before;
    };
    const Case cases[] = {{"player", parse(lineOf(r.out, "player-after")), rivalBefore},
                          {"rival", parse(lineOf(r.out, "rival-after")), playerBefore}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.now.ok) << r.out;
        EXPECT_EQ(c.now.type, c.before.type) << r.out;
        EXPECT_EQ(c.now.colour, c.before.colour) << r.out;
        EXPECT_EQ(c.now.cargo, c.before.cargo) << r.out;
        EXPECT_NEAR(c.now.armor, c.before.armor, 0) << r.out;
        EXPECT_NEAR(c.now.energy, c.before.energy, 1 << 16) << r.out;
        EXPECT_NEAR(c.now.x, c.before.x, 20) << r.out;
        EXPECT_NEAR(c.now.y, c.before.y, 20) << r.out;
    }
    EXPECT_NE(playerBefore.type, rivalBefore.type) << r.out;
    EXPECT_EQ(lineOf(r.out, "partners"), "0 0") << r.out;
    // The interface shows the hold of the car driven (first and second group types are their own model): with it
    // the player can leave the town the new car waits in.
    EXPECT_EQ(lineOf(r.out, "hold-after"), std::to_string(rivalBefore.type) + " " + std::to_string(rivalBefore.type))
        << r.out;
    // The vehicles menu's request: the player drives a new car of the town (the Gamer's car, on the new unit).
    const std::string changed = lineOf(r.out, "new-car");
    ASSERT_FALSE(changed.empty()) << r.out;
    int frames = 0, gamerType = -1, unitType = -2, otherGamer = 0, maxArmor = 0;
    ASSERT_EQ(std::sscanf(changed.c_str(), "%d %d %d %d %d", &frames, &gamerType, &unitType, &otherGamer, &maxArmor), 5)
        << r.out;
    int before = -1;
    ASSERT_EQ(std::sscanf(lineOf(r.out, "gamer-car").c_str(), "%d", &before), 1) << r.out;
    EXPECT_EQ(before, rivalBefore.type) << r.out;
    // Another universe vehicle is the Gamer now, and the player's vehicle is built on its car.
    EXPECT_EQ(otherGamer, 1) << r.out;
    EXPECT_GE(gamerType, 0) << r.out;
    EXPECT_EQ(unitType, gamerType) << r.out;
    EXPECT_GT(maxArmor, 0) << r.out;
    EXPECT_GE(frames, 100) << r.out;  // the old vehicle's leaving lasts 100 frames
    EXPECT_EQ(lineOf(r.out, "hold-new"), std::to_string(gamerType) + " " + std::to_string(gamerType)) << r.out;
    std::printf("car types: %d at first, %d after the exchange, %d from the town\n", playerBefore.type, before,
                gamerType);
}

}  // namespace

// The passage between the first two sample worlds, driven: from NEW GAME the player's vehicle leaves Podish by
// its gate and drives by the bound keys to the passage gate "F2G" north-west of the town and into it (a way planned
// over the map and steered along pass by pass); the world changes to Glorx and the vehicle comes out of the gate of
// "Glorx-Oriel" east of Lampasso (a screenshot of the arrival, kept as a golden); it drives off, turns round and
// back into that gate by the keys and comes out in Oriel at "F2G" again. Headless, on a clock of the test's own. A second run does the same with
// the world map chosen into the MENU box (a click on the box, then on "Map"), so the map is drawn on every pass:
// the way back is open whichever view the panel shows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/current_world.h"
#include "core/edition.h"
#include "core/view_state.h"
#include "core/world_open.h"
#include "fixtures/child.h"
#include "fixtures/golden_frame.h"
#include "fixtures/key_press.h"
#include "fixtures/road_planner.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_world_map.h"
#include "interface/fnc_menu.h"
#include "menus/iscreen_game.h"
#include "units/action_dispatcher.h"
#include "units/compas.h"
#include "units/tovrel_unit.h"
#include "universe/ekt_actors.h"
#include "universe/universe_state.h"
#include "world/sensor_data.h"
#include "world/vlc_tables.h"

namespace {

using fixtures::heldKeys;

enum Stage { Menu, Leave, ToGate, InPassage, InGlorx, BackToGate, BackInPassage, InOriel, Done };
Stage stage = Menu;
int stagePass = 0, menuPass = 0;
const SensorDataType* gate = nullptr;
// The run shows the world map in the MENU box.
bool showMap = false;

// A click on the MENU box (the panel's menu 0) and, once its list is open, on its entry of function `code`.
void clickMenuBox() {
    const fncMenu* m = aciCurrentDispatcher ? aciCurrentDispatcher->get_menu(0) : nullptr;
    if (m) fixtures::pushClick(m->x + m->sizeX / 2, m->y + m->sizeY / 2);
}
void clickMenuEntry(int code) {
    fncMenu* m = aciCurrentDispatcher ? aciCurrentDispatcher->get_menu(0) : nullptr;
    const fncMenuItem* e = m ? m->find_code(code) : nullptr;
    if (e) fixtures::pushClick(m->x + m->sizeX / 2, m->y + e->y + e->height / 2);
}

void next(Stage s) {
    stage = s;
    stagePass = 0;
}

void letGo() { fixtures::letGoOfDriveKeys(); }

// The drive to the gate (the gate is open to the east and the west; the car goes in from the east), by the road
// planner of the end-to-end runs: planned over the whole map, around the gates that are not its target.
fixtures::RoadDrive drive;

// Into the gate named `name`, which faces east: through `before`, then by a point east of it and through it.
void driveIntoGate(const char* name, std::vector<fixtures::MapPoint> before) {
    fixtures::startRoadDrive(drive, fixtures::intoGateFromEast({gate->x, gate->y}, std::move(before)), name);
}

void report(const char* what, const TovrelUnit* u) {
    std::printf("SCRIPT %s world %d unit %d %d door %d passages %d gamer %d\n", what, CurrentWorld, u ? u->x : -1,
                u ? u->y : -1, u ? u->doorState : -1, u ? u->passageCount : -1, Gamer ? Gamer->world->index : -1);
}

// By the keys along the drive's way through the gate (from the stage's eleventh pass on); true, the keys let go
// and the moment reported as `what`, once the vehicle goes into the passage.
bool driveThrough(TovrelUnit* u, const char* what) {
    if (stagePass > 10) fixtures::roadDriveStep(drive, u);
    if (u->doorState != 9) return false;
    letGo();
    report(what, u);
    return true;
}

void quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    next(Done);
}

void scriptPass() {
    if (stage == Menu) {
        if (iscreen_running && ++menuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        TovrelUnit* u = actionDispatcher.playerUnit;
        if (world_is_open && u && u->doorState == 1) next(Leave);
        return;
    }
    if (!world_is_open) return;
    // With the map chosen, the map is drawn into its box on every pass, also while the passage's full-screen view
    // covers the panel (the box is drawn again there as soon as the panel comes back).
    if (showMap && aciCurrentDispatcher && aciCurrentDispatcher->worldMap)
        if (const fncMenu* m = aciCurrentDispatcher->get_menu(0); m && m->curFunction == 2)
            aciCurrentDispatcher->worldMap->draw_in(m->x, m->y, m->sizeX, m->sizeY);
    TovrelUnit* u = actionDispatcher.playerUnit;
    ++stagePass;
    // The drive to a gate has longer: the way north of Podish and west to "F2G" is long.
    const int limit = stage == ToGate || stage == BackToGate ? 6000 : 1500;
    if (stagePass > limit && stage != Done) {
        report("stuck", u);
        letGo();
        quit();
        return;
    }
    if (!u) return;
    switch (stage) {
    case Leave:  // out of the gate along the road for a while (the map chosen into the MENU box meanwhile)
        heldKeys[SDL_SCANCODE_UP] = stagePass < 20;
        if (showMap && stagePass == 20) clickMenuBox();
        if (showMap && stagePass == 25) clickMenuEntry(2);
        if (stagePass == 30) {
            const fncMenu* m = aciCurrentDispatcher ? aciCurrentDispatcher->get_menu(0) : nullptr;
            std::printf("SCRIPT menu-box %d\n", m ? m->curFunction : -1);
            report("left-podish", u);
            for (const CompasTarget* t = compas.head; t; t = t->next)
                if (t->type == COMPAS_PASSAGE && t->displayName)
                    std::printf("SCRIPT compass %s %s\n", t->sourceName ? t->sourceName : "-", t->displayName);
            gate = find_sensor("F2G_gate");
            std::printf("SCRIPT gate %s %d %d\n", gate ? "F2G_gate" : "none", gate ? gate->x : -1, gate ? gate->y : -1);
            if (!gate) {
                quit();
                break;
            }
            // North of Podish's gates first (a drive past them would take the car into the town), then west.
            driveIntoGate("F2G_gate", {{u->x - 40, 90}, {200, 60}, {gate->x + 110, 40}});
            next(ToGate);
        }
        break;
    case ToGate:  // by the keys into the gate, until the vehicle starts going into the passage
        if (driveThrough(u, "into-passage")) next(InPassage);
        break;
    case InPassage:  // the world changes; the vehicle comes out of the gate on the other side
        if (CurrentWorld == 1 && u->doorState == 4 && stagePass < 1000) {
            report("coming-out", u);
            stagePass = 1000;
        }
        if (CurrentWorld == 1 && u->doorState == 1) {
            report("in-glorx", u);
            gate = find_sensor("Glorx-Oriel_gate");
            std::printf("SCRIPT gate %s %d %d\n", gate ? "Glorx-Oriel_gate" : "none", gate ? gate->x : -1,
                        gate ? gate->y : -1);
            next(InGlorx);
        }
        break;
    case InGlorx:  // the arrival's screenshot; then east off the gate's floor and round again
        if (stagePass == 2) {
            std::printf("SCRIPT shot view %d %d unit %d %d\n", ViewState::cameraX, ViewState::cameraY, u->x, u->y);
            fixtures::pushKeyPress(SDL_SCANCODE_F11);
        }
        if (stagePass > 4 && stagePass < 40) heldKeys[SDL_SCANCODE_UP] = 1;
        if (stagePass == 40) {
            letGo();
            report("drove-off", u);
        }
        if (stagePass == 80) {
            if (!gate) {
                quit();
                break;
            }
            next(BackToGate);
        }
        break;
    case BackToGate:  // round and by the keys back through the gate from the east
        if (stagePass == 1) driveIntoGate("Glorx-Oriel_gate", {{gate->x + 120, gate->y}});
        if (driveThrough(u, "back-into-passage")) next(BackInPassage);
        break;
    case BackInPassage:
        if (CurrentWorld == 0 && u->doorState == 1) {
            report("in-oriel", u);
            next(InOriel);
        }
        break;
    case InOriel:
        if (stagePass == 10) {
            report("end", u);
            quit();
        }
        break;
    default: break;
    }
}

bool has(const std::string& out, const std::string& text) { return out.find("SCRIPT " + text) != std::string::npos; }

// The numbers of a report line: world, unit x and y, door state, passage count, the Gamer's world.
struct Report {
    int world = -9, x = -9, y = -9, door = -9, passages = -9, gamer = -9;
};
Report reportOf(const std::string& out, const std::string& what) {
    Report r;
    const size_t at = out.find("SCRIPT " + what + " world ");
    if (at != std::string::npos)
        std::sscanf(out.c_str() + at + 8 + what.size(), " world %d unit %d %d door %d passages %d gamer %d", &r.world,
                    &r.x, &r.y, &r.door, &r.passages, &r.gamer);
    return r;
}

// The moment `what` came out of a passage: in `world` with the Gamer there, within 4 of the gate's point (x, y).
void expectOutAt(const fixtures::ChildResult& r, const std::string& what, int world, int x, int y) {
    const Report at = reportOf(r.out, what);
    EXPECT_EQ(at.world, world) << what << "\n" << r.out;
    EXPECT_EQ(at.gamer, world) << what << "\n" << r.out;
    EXPECT_LE(std::abs(at.x - x), 4) << what << "\n" << r.out;
    EXPECT_LE(std::abs(at.y - y), 4) << what << "\n" << r.out;
}

TEST(SamplePassage, DrivenFromOrielIntoGlorxAndBack) {
    showMap = false;
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.signal, 0);
    EXPECT_FALSE(has(r.out, "stuck")) << r.out;
    // The gates stand at the universe's passage points: "F2G" at (10, 20) in Oriel, "Glorx-Oriel" at (384, 320).
    EXPECT_TRUE(has(r.out, "gate F2G_gate 10 20\n")) << r.out;
    // The compass lists Oriel's passage by its display name.
    EXPECT_TRUE(has(r.out, gameEdition.russian ? "compass F2G \x8A\xAE\xE0\xA8\xA4\xAE\xE0 \xAD\xA0 \x83\xAB\xAE\xE0\xAA\xE1\n"
                                               : "compass F2G Passage to Glorx\n"))
        << r.out;
    EXPECT_TRUE(has(r.out, "gate Glorx-Oriel_gate 384 320\n")) << r.out;
    // Into the passage in Oriel: still in the first world, going in (door state 9).
    const Report in = reportOf(r.out, "into-passage");
    EXPECT_EQ(in.world, 0) << r.out;
    EXPECT_EQ(in.door, 9) << r.out;
    // A car with no crossing left keeps its count at 0 (not -1).
    EXPECT_EQ(in.passages, 0) << r.out;
    // Out in Glorx, at its gate, with the Gamer in Glorx.
    expectOutAt(r, "in-glorx", 1, 384, 320);
    EXPECT_TRUE(has(r.out, "coming-out world 1")) << r.out;
    // The view follows the vehicle in the new world from the gate on (not by the vehicle's move from the old one).
    int viewX = -1, viewY = -1, unitX = -1, unitY = -1;
    const size_t shotAt = r.out.find("SCRIPT shot view ");
    ASSERT_NE(shotAt, std::string::npos) << r.out;
    std::sscanf(r.out.c_str() + shotAt, "SCRIPT shot view %d %d unit %d %d", &viewX, &viewY, &unitX, &unitY);
    EXPECT_LE(std::abs(viewX - unitX), 8) << r.out;
    EXPECT_LE(std::abs(viewY - unitY), 8) << r.out;
    // And back: into the Glorx gate, out in Oriel at "F2G".
    const Report back = reportOf(r.out, "back-into-passage");
    EXPECT_EQ(back.world, 1) << r.out;
    expectOutAt(r, "in-oriel", 0, 10, 20);
    // Ten frames later the Gamer is still in Oriel: the passage does not carry him on by itself.
    const Report end = reportOf(r.out, "end");
    EXPECT_EQ(end.world, 0) << r.out;
    EXPECT_EQ(end.gamer, 0) << r.out;
    fixtures::expectGoldenShot(dir.file("Tovrels0000.bmp"), gameEdition.russian ? "sample_passage_glorx_ru.bmp" : "sample_passage_glorx_en.bmp", r.out);
}

}  // namespace

namespace {

// The same drive with the world map in the MENU box, drawn on every pass: into Glorx and back into Oriel.
TEST(SamplePassage, WithTheWorldMapShownTheWayBackIntoOrielIsOpenToo) {
    showMap = true;
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    showMap = false;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.signal, 0);
    EXPECT_TRUE(has(r.out, "menu-box 2\n")) << r.out;  // the world map's function
    EXPECT_FALSE(has(r.out, "stuck")) << r.out;
    expectOutAt(r, "in-glorx", 1, 384, 320);
    const Report back = reportOf(r.out, "back-into-passage");
    EXPECT_EQ(back.world, 1) << r.out;
    EXPECT_EQ(back.door, 9) << r.out;
    expectOutAt(r, "in-oriel", 0, 10, 20);
}

}  // namespace

namespace {

// ---- The spiral station by the road ----

// NEW GAME; out of Podish's gate, the world map chosen into the MENU box; then by the keys (the throttle and a turn
// toward the station while the heading is off) onto the spiral station south of the road, until the car's
// crossings are filled; the map then marks the worlds linked to Oriel (a screenshot, kept as a golden).
const SensorDataType* spiral = nullptr;
int spiralStage = 0, spiralPass = 0, spiralMenuPass = 0;
bool backing = false;
void spiralScript() {
    TovrelUnit* u = actionDispatcher.playerUnit;
    if (spiralStage == 0) {
        if (iscreen_running && ++spiralMenuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        if (world_is_open && u && u->doorState == 1) spiralStage = 1;
        return;
    }
    if (!world_is_open || !u) return;
    ++spiralPass;
    if (spiralPass > 2500 && spiralStage < 4) {
        report("stuck", u);
        letGo();
        quit();
        spiralStage = 4;
        return;
    }
    switch (spiralStage) {
    case 1:  // out of the gate, the map into the MENU box
        heldKeys[SDL_SCANCODE_UP] = spiralPass < 20;
        if (spiralPass == 20) clickMenuBox();
        if (spiralPass == 25) clickMenuEntry(2);
        if (spiralPass == 30) {
            const fncMenu* m = aciCurrentDispatcher ? aciCurrentDispatcher->get_menu(0) : nullptr;
            std::printf("SCRIPT menu-box %d\n", m ? m->curFunction : -1);
            report("left-podish", u);
            spiral = find_sensor("spiral_station");
            std::printf("SCRIPT spiral %d %d %d max %d\n", spiral ? spiral->sensorType : -1, spiral ? spiral->x : -1,
                        spiral ? spiral->y : -1, u->passageMax);
            if (!spiral) {
                quit();
                spiralStage = 4;
                break;
            }
            spiralStage = 2;
        }
        break;
    case 2: {  // by the keys onto the station
        // Far off the heading the car backs up turning the other way (a turn in three moves), else it drives on
        // turning toward the station.
        const double a = fixtures::steerAngle(u, spiral->x, spiral->y);
        if (std::abs(a) > 1.2) backing = true;
        if (std::abs(a) < 0.4) backing = false;
        heldKeys[SDL_SCANCODE_UP] = !backing;
        heldKeys[SDL_SCANCODE_DOWN] = backing;
        heldKeys[SDL_SCANCODE_RIGHT] = backing ? a < 0 : a > 0.1;
        heldKeys[SDL_SCANCODE_LEFT] = backing ? a > 0 : a < -0.1;
        if (u->passageCount > 0) {
            letGo();
            heldKeys[SDL_SCANCODE_DOWN] = 0;
            report("charged", u);
            spiralStage = 3;
            spiralPass = 0;
        }
        break;
    }
    case 3:
        if (spiralPass == 30) {
            std::string marks;
            const aciWorldMap* map = aciCurrentDispatcher ? aciCurrentDispatcher->worldMap.get() : nullptr;
            for (const aciElement* e = map ? map->entries.head : nullptr; e; e = e->next) {
                const auto* w = static_cast<const aciWorldData*>(e);
                if (w->flags & WM_LINKED) marks += " " + w->name;
            }
            std::printf("SCRIPT linked%s\n", marks.c_str());
            fixtures::pushKeyPress(SDL_SCANCODE_F11);
        }
        if (spiralPass == 40) {
            report("end", u);
            quit();
            spiralStage = 4;
        }
        break;
    default: break;
    }
}

TEST(SamplePassage, TheSpiralStationByTheRoadFillsTheCarsCrossingsAndTheMapMarksGlorx) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), spiralScript);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.signal, 0);
    EXPECT_FALSE(has(r.out, "stuck")) << r.out;
    EXPECT_TRUE(has(r.out, "menu-box 2\n")) << r.out;
    // The station is a sensor of type 10, south of the road east of Podish's gates.
    EXPECT_TRUE(has(r.out, "spiral 10 ")) << r.out;
    // The car starts with no crossing; the station fills them to the car's maximum.
    EXPECT_EQ(reportOf(r.out, "left-podish").passages, 0) << r.out;
    int max = -1;
    const size_t at = r.out.find("SCRIPT spiral 10 ");
    if (at != std::string::npos) std::sscanf(r.out.c_str() + at, "SCRIPT spiral 10 %*d %*d max %d", &max);
    EXPECT_GT(max, 0) << r.out;
    EXPECT_EQ(reportOf(r.out, "charged").passages, max) << r.out;
    EXPECT_EQ(reportOf(r.out, "end").passages, max) << r.out;
    // The world map marks the world linked to Oriel.
    EXPECT_TRUE(has(r.out, "linked Glorx\n")) << r.out;
    fixtures::expectGoldenShot(dir.file("Tovrels0000.bmp"),
                               gameEdition.russian ? "sample_spiral_station_ru.bmp" : "sample_spiral_station_en.bmp", r.out);
}

}  // namespace

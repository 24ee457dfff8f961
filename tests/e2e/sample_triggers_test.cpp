// The trigger places of the sample tree's second world: from NEW GAME the player's vehicle leaves the first town
// and drives by the bound keys (the road planner of the end-to-end runs) through the passage gate "F2G" into
// Glorx. There it drives onto the landslide trap's signal sensor twice (one landslide) and onto the ridge's
// sensor, whose opening lets the item generator behind it put its one item; each drive has a deadline that ends
// the run naming the trigger, and its last stretch is driven slowly, lined up as a player does. Then it drives the
// check-point course, whose row holds the sensors in the order of the game-start draws behind a first one set
// apart: along the row over the first two (two passed), back by the reverse key onto the one set apart (a wrong
// one: it pushes the vehicle and resets the course), then along the row again over the first seven (the crown
// is enabled; a screenshot). The train's smoke holds the first extra hazard slot of the world. Headless, on a
// clock of the test's own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/current_world.h"
#include "core/world_open.h"
#include "fixtures/child.h"
#include "fixtures/key_press.h"
#include "fixtures/road_planner.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_tree.h"
#include "fixtures/sample_triggers.h"
#include "fixtures/tempdir.h"
#include "core/controls.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_operations.h"
#include "interface/fnc_menu.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xgame.h"
#include "lib/zurur/xrto.h"
#include "menus/iscreen_game.h"
#include "units/action_dispatcher.h"
#include "units/shuffle_letters.h"
#include "units/tovrel_unit.h"
#include "universe/ekt_actors.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"
#include "world/items_dispatcher.h"
#include "world/location_engine_types.h"
#include "world/local_map_process.h"
#include "world/map_processes.h"
#include "world/sensor_data.h"
#include "world/danger_data.h"
#include "terrain/vmap.h"
#include "terrain/common_params.h"
#include "world/vlc_tables.h"

namespace {

using fixtures::heldKeys;

// The first engine of a type in the world's table.
template <class T> T* engineOfType(int type) {
    for (int i = 0; i < LocationEngineTable.count; ++i)
        if (LocationEngineTable.engines[i] && LocationEngineTable.engines[i]->type == type)
            return static_cast<T*>(LocationEngineTable.engines[i]);
    return nullptr;
}

std::string checkName(int sensor) { return std::string("check_") + fixtures::SampleCheckLetters[sensor]; }

int landSlides() {
    int n = 0;
    for (int i = 0; i < localMapProcess.count; ++i) n += dynamic_cast<LandSlideType*>(localMapProcess.live[i]) != nullptr;
    return n;
}

// Items lying within 8 of the generator's sensor.
int generatedItems() {
    const SensorDataType* s = find_sensor("generator_s");
    int n = 0;
    for (BaseObject* p = itemsDispatcher.tail; p && s; p = p->older)
        n += std::abs(p->x - s->x) <= 8 && std::abs(p->y - s->y) <= 8;
    return n;
}

// A trigger not reached within this many passes of its drive ends the run, naming it.
constexpr int TriggerPasses = 3000;
// The whole run ends after this many passes whatever it waits for.
constexpr int AllPasses = 20000;
// The drive from Podish into the passage to the second world has this many passes.
constexpr int PassagePasses = 6000;
// After a sensor has caught the vehicle it backs straight off it (the reverse key) at most this many passes,
// until it is this far beyond the reach of the sensor.
constexpr int BackOffPasses = 80;
constexpr int BackOffMargin = 40;
// Nearer the sensor than its reach and 30, the vehicle is this far off the approach line at most.
constexpr int OffLine = 18;
// The sensor has caught the vehicle when it is this much within their reach (the game sees it there, too).
constexpr int Inside = 2;
// The vehicle is steered onto the last stretch once it is this near its approach point.
constexpr int AtApproach = 30;

// What the run does at each trigger it drives onto, in turn.
enum Arrival { Slide, SlideAgain, Ridge };
struct Trigger {
    std::string sensor;
    Arrival arrival;
    int approachDx, approachDy;  // the approach point, from the sensor: the last stretch comes from there
};
std::vector<Trigger> triggers;

// The script in passes of the loop: NEW GAME, out of Podish and by the passage into the second world, then a
// drive onto each trigger in turn (the bound keys held by the road planner, then the last stretch), each followed
// by what is read there.
int menuPass = 0, triggerPass = 0, afterPass = 0, backPass = 0;
size_t current = 0;
bool reached = false, lastStretch = false;
int slidesAfterTrap = 0, slidesAtFiring = -1;
int allPasses = 0;
fixtures::RoadDrive drive;
void quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// The distance within which the sensor catches the player's vehicle (the sum of their radii), or -1.
int reach(const TovrelUnit* u, const SensorDataType* s) { return u && s ? u->radius + s->radius : -1; }
int distanceTo(const TovrelUnit* u, int x, int y) {
    const int dx = fixtures::wrappedDelta(x - u->x, 2048), dy = fixtures::wrappedDelta(y - u->y, MapRows > 0 ? MapRows : 1024);
    return static_cast<int>(std::lround(std::sqrt(double(dx) * dx + double(dy) * dy)));
}
int distanceTo(const TovrelUnit* u, const SensorDataType* s) { return distanceTo(u, s->x, s->y); }

// A drive through `via` (its last point reached straight); every sensor of the course (and the crown's, the trap's
// and the ridge's) but the target kept clear of, with a ring of points around each as wide as the vehicle's reach.
void startDrive(std::vector<fixtures::MapPoint> via, const std::string& target = {}) {
    fixtures::startRoadDrive(drive, std::move(via));
    drive.avoidTwoLevels = true;
    for (int i = 0; i < SensorTable.count; ++i) {
        const SensorDataType* s = SensorTable.sensors ? SensorTable.sensors[i] : nullptr;
        if (!s || !s->name || target == s->name) continue;
        const std::string name = s->name;
        if (name.rfind("check_", 0) != 0 && name != "crown_s" && name != "slide_signal" && name != "ridge_s1") continue;
        drive.avoid.push_back({s->x, s->y});
        // Between two sensors of the row too: the way never crosses the row.
        if (name.rfind("check_", 0) == 0)
            for (const int dx : {-32, 32}) drive.avoid.push_back({s->x + dx, s->y});
        for (const auto& [dx, dy] : {std::pair{20, 0}, {-20, 0}, {0, 20}, {0, -20}, {14, 14}, {14, -14}, {-14, 14}, {-14, -14}})
            drive.avoid.push_back({s->x + dx, s->y + dy});
    }
}

// The last stretch onto a sensor, slowly, from its approach point, as a player lines a car up: first the vehicle
// is turned to face along the line from the approach point to the sensor, in place (forward with the wheels turned
// one way, back with them turned the other, in turn); then it goes forward, steering at a point of that line 40
// nearer the sensor than itself. Turned off the line again it lines up anew; near the sensor but off the line it
// backs straight out first (it would touch a neighbour of the row).
enum class Stretch { Align, Go, BackOut };
Stretch stretch = Stretch::Align;
bool turnForward = true;
int phaseX = 0, phaseY = 0, phasePasses = 0;
void newPhase(const TovrelUnit* u, Stretch s) {
    stretch = s;
    phaseX = u->x;
    phaseY = u->y;
    phasePasses = 0;
}
void finalApproach(const TovrelUnit* u, const SensorDataType* s, const Trigger& t) {
    const double pi = 3.14159265358979;
    const double len = std::hypot(double(t.approachDx), double(t.approachDy));
    const double nx = t.approachDx / len, ny = t.approachDy / len;
    const double px = fixtures::wrappedDelta(u->x - s->x, 2048), py = fixtures::wrappedDelta(u->y - s->y, MapRows > 0 ? MapRows : 1024);
    const double along = px * nx + py * ny, lateral = px * ny - py * nx;
    // The heading wanted (toward the sensor along the line) less the vehicle's, in -pi..pi (positive: clockwise).
    double turn = std::atan2(-ny, -nx) - u->heading * 2 * pi / 4096;
    while (turn > pi) turn -= 2 * pi;
    while (turn < -pi) turn += 2 * pi;
    const double aimAlong = std::max(along - 40, 0.0);
    const double a = fixtures::steerAngle(u, s->x + static_cast<int>(std::lround(nx * aimAlong)),
                                          s->y + static_cast<int>(std::lround(ny * aimAlong)));
    // Lined up: on the line, along it; off the line, toward the point it steers at (else going on would turn it
    // away again at once).
    const double face = std::fabs(lateral) > OffLine ? a : turn;
    const int lock = commonParameters.rudder_max > 0 ? commonParameters.rudder_max : 256;
    const int step = std::max(2 * commonParameters.rudder_step, 1);
    ++phasePasses;
    const int moved = distanceTo(u, phaseX, phaseY);
    // Wedged (no way made for a while): the other way for a while, as a player gets loose.
    if (phasePasses > 60 && moved < 4) {
        newPhase(u, stretch == Stretch::BackOut ? Stretch::Align : Stretch::BackOut);
        if (stretch == Stretch::Align) turnForward = true;
    }
    int wanted = 0;
    bool forward = false, back = false;
    switch (stretch) {
    case Stretch::Align:
        if (std::fabs(face) < 0.2) {
            newPhase(u, Stretch::Go);
            break;
        }
        // Forward with the wheels toward the turn, back with them away from it: both swing the nose the same way.
        if ((turnForward && (moved > 24 || along < len - 20)) || (!turnForward && (moved > 24 || along > len + 30)) ||
            phasePasses > 120) {
            turnForward = !turnForward;
            newPhase(u, Stretch::Align);
        }
        wanted = (face > 0) == turnForward ? -lock : lock;
        forward = turnForward;
        back = !turnForward;
        break;
    case Stretch::Go:
        if (along < reach(u, s) + 30 && std::fabs(lateral) > OffLine) {
            newPhase(u, Stretch::BackOut);
            break;
        }
        if (std::fabs(a) > 0.7) {
            newPhase(u, Stretch::Align);
            break;
        }
        wanted = static_cast<int>(-std::clamp(a / 0.5, -1.0, 1.0) * lock);
        forward = true;
        break;
    case Stretch::BackOut:
        if (along > len - 10 || phasePasses > 100) newPhase(u, Stretch::Align);
        back = true;
        break;
    }
    heldKeys[SDL_SCANCODE_RIGHT] = u->rudder > wanted + step;
    heldKeys[SDL_SCANCODE_LEFT] = u->rudder < wanted - step;
    heldKeys[SDL_SCANCODE_UP] = (forward && u->speed < 3) || (back && u->speed < -3);
    heldKeys[SDL_SCANCODE_DOWN] = (back && u->speed > -3) || (forward && u->speed > 4);
    heldKeys[SDL_SCANCODE_END] = heldKeys[SDL_SCANCODE_PAGEDOWN] = 0;
}

// What the run reads once the vehicle has reached a trigger (passes after the sensor caught it); true when done.
bool arrived(const Trigger& t, int pass) {
    if (pass < 6) return false;  // the game's own passes see the vehicle in the sensor meanwhile
    switch (t.arrival) {
    case Slide: {
        const auto* trap = engineOfType<LandSlideEngine>(ENGINE_LAND_SLIDE);
        slidesAfterTrap = landSlides();
        std::printf("SCRIPT slide %d %d\n", trap ? trap->state : -1, slidesAtFiring);
        return true;
    }
    case SlideAgain:  // touched again: no new landslide (the first may have ended meanwhile)
        std::printf("SCRIPT slide-again %d\n", landSlides() > slidesAfterTrap ? 1 : 0);
        return true;
    case Ridge:  // the ridge opened: the generator behind it puts its item after its wait
        if (pass < 60) return false;
        std::printf("SCRIPT generated %d\n", generatedItems());
        {
            const auto* train = engineOfType<TrainEngine>(ENGINE_TRAIN);
            const DangerDataType* h = train ? train->hazard : nullptr;
            std::printf("SCRIPT train %d %d\n", h && h == DangerTable.dangers[DangerTable.nextExtra - 1] ? 1 : 0,
                        h ? h->kind : -1);
        }
        return true;
    }
    return true;
}

// The landslide's signal twice, driven onto from the west (the crust lies east of it); the ridge's sensor, in the
// water of the bay south of it, from the west too. The course comes after them (courseStep).
void planTriggers() {
    triggers.clear();
    triggers.push_back({"slide_signal", Slide, -110, 0});
    triggers.push_back({"slide_signal", SlideAgain, -110, 0});
    triggers.push_back({"ridge_s1", Ridge, -150, 0});
}

bool driving = false, read = false, ended = false;
int passagePass = 0, offGate = 0;
bool leftPodish = false, inSecondWorld = false;
void nextTrigger() {
    ++current;
    driving = reached = read = lastStretch = false;
    triggerPass = afterPass = backPass = 0;
}

// The course: the row holds the first seven sensors of the game-start draws in a line and, set apart behind the
// first of them, the last of the order. The vehicle is brought by the road planner onto the row's line between the
// two, from the south, then driven along the line by the arrow keys: forward over the first two (two passed),
// back by the reverse key onto the one set apart (a wrong one: the push and the reset), forward again over the
// first seven (the crown; a screenshot).
enum class Leg { ToRow, Turn, Along, Back, Again };
Leg leg = Leg::ToRow;
int legPass = 0, settlePass = 0;
int rowY = 0, rowDir = 1, entryX = 0;  // the line's y, its way from the first sensor on (1 east, -1 west)
// The row is joined this far before its first sensor (halfway to the one set apart): the drive there ends within
// AtEntry of that point, out of the reach of both (a drive steered at a point to pass within less circles it).
constexpr int EntryBack = 115, AtEntry = 60;
// The speed held along the row, and once the stop is near.
constexpr int RowSpeed = 6, SlowSpeed = 3;

void newLeg(Leg l) {
    leg = l;
    legPass = settlePass = 0;
}

// The row's places read from the sensor table: the first seven of the order one after the other along a line of
// the map's x, the last of the order behind the first, out of the vehicle's reach of the first while it touches
// it. False (the run ended, saying so) when the row is laid otherwise.
bool readRow(const TovrelUnit* u) {
    const SensorDataType* apart = find_sensor(checkName(letterOrder[12]).c_str());
    const SensorDataType* first = find_sensor(checkName(letterOrder[0]).c_str());
    const SensorDataType* second = find_sensor(checkName(letterOrder[1]).c_str());
    rowDir = first && second && second->x < first->x ? -1 : 1;
    bool ok = apart && first && apart->y == first->y && (first->x - apart->x) * rowDir > 2 * reach(u, first) + 20;
    for (int i = 1; ok && i < 7; ++i) {
        const SensorDataType* a = find_sensor(checkName(letterOrder[i - 1]).c_str());
        const SensorDataType* b = find_sensor(checkName(letterOrder[i]).c_str());
        ok = a && b && b->y == first->y && (b->x - a->x) * rowDir > 0;
    }
    if (!ok) {
        std::printf("SCRIPT missed the course (its row does not follow the draws:");
        for (int i = 0; i < 13; ++i) std::printf(" %d", letterOrder[i]);
        std::printf(")\n");
        return false;
    }
    rowY = first->y;
    entryX = first->x - rowDir * EntryBack;
    return true;
}

// One pass along the row's line: forward (dir 1) or back (dir -1) at about `speed`, or braked to a standstill
// (dir 0). The nose is kept along the row's way, turned toward the line as far as the vehicle is off it (the
// other way when backing, where the wheels swing the nose the other way).
void alongRow(const TovrelUnit* u, int dir, int speed) {
    const double pi = 3.14159265358979;
    const double off = fixtures::wrappedDelta(u->y - rowY, MapRows > 0 ? MapRows : 1024);  // south of the line
    const double bend = std::clamp(off / 80.0, -0.4, 0.4);
    double turn = (rowDir > 0 ? 0 : pi) - rowDir * (dir >= 0 ? 1 : -1) * bend - u->heading * 2 * pi / 4096;
    while (turn > pi) turn -= 2 * pi;
    while (turn < -pi) turn += 2 * pi;
    const int lock = commonParameters.rudder_max > 0 ? commonParameters.rudder_max : 256;
    const int step = std::max(2 * commonParameters.rudder_step, 1);
    const int wanted = dir == 0 ? 0 : static_cast<int>((dir > 0 ? -1 : 1) * std::clamp(turn / 0.4, -1.0, 1.0) * lock);
    heldKeys[SDL_SCANCODE_RIGHT] = u->rudder > wanted + step;
    heldKeys[SDL_SCANCODE_LEFT] = u->rudder < wanted - step;
    heldKeys[SDL_SCANCODE_UP] = dir > 0 ? u->speed < speed : (dir < 0 ? u->speed < -speed - 2 : u->speed < 0);
    heldKeys[SDL_SCANCODE_DOWN] = dir > 0 ? u->speed > speed + 2 : (dir < 0 ? u->speed > -speed : u->speed > 0);
    heldKeys[SDL_SCANCODE_END] = heldKeys[SDL_SCANCODE_PAGEDOWN] = 0;
}

// The vehicle turned in place to face along the row's way, as a player turns a car in a narrow place: forward with
// the wheels toward the turn, back with them away from it (both swing the nose the same way), in turn, each for a
// short way. True once it faces along the row.
bool turnAhead = true;
int turnX = 0, turnY = 0, turnPasses = 0;
bool turnAlong(const TovrelUnit* u) {
    const double pi = 3.14159265358979;
    double turn = (rowDir > 0 ? 0 : pi) - u->heading * 2 * pi / 4096;
    while (turn > pi) turn -= 2 * pi;
    while (turn < -pi) turn += 2 * pi;
    if (std::fabs(turn) < 0.25) {
        alongRow(u, 0, 0);
        return std::abs(u->speed) < 2;
    }
    if (turnPasses == 0) {
        turnX = u->x;
        turnY = u->y;
    }
    if (++turnPasses > 50 || distanceTo(u, turnX, turnY) > 20) {
        turnAhead = !turnAhead;
        turnPasses = 0;
    }
    const int lock = commonParameters.rudder_max > 0 ? commonParameters.rudder_max : 256;
    const int step = std::max(2 * commonParameters.rudder_step, 1);
    const int wanted = (turn > 0) == turnAhead ? -lock : lock;
    heldKeys[SDL_SCANCODE_RIGHT] = u->rudder > wanted + step;
    heldKeys[SDL_SCANCODE_LEFT] = u->rudder < wanted - step;
    heldKeys[SDL_SCANCODE_UP] = turnAhead ? u->speed < 3 : u->speed < -4;
    heldKeys[SDL_SCANCODE_DOWN] = turnAhead ? u->speed > 4 : u->speed > -3;
    return false;
}

void endRun() {
    fixtures::letGoOfDriveKeys();
    ended = true;
    quit();
}

void courseStep(TovrelUnit* u) {
    if (u->doorState != 1) return;
    auto* course = engineOfType<CheckPointEngine>(ENGINE_CHECK_POINT);
    const int passed = u->lightLevel;
    // A leg not done in time ends the run, naming it.
    if (++legPass > TriggerPasses) {
        std::printf("SCRIPT missed the course's leg %d at %d %d (passed %d)\n", static_cast<int>(leg), u->x, u->y, passed);
        endRun();
        return;
    }
    switch (leg) {
    case Leg::ToRow:
        if (legPass == 1) {
            if (!readRow(u)) {
                endRun();
                return;
            }
            startDrive({{entryX, rowY}, {entryX, rowY}});
            std::printf("SCRIPT drive the course from %d %d\n", u->x, u->y);
        }
        fixtures::roadDriveStep(drive, u);
        if (distanceTo(u, entryX, rowY) < AtEntry) {
            std::printf("SCRIPT on the row after %d\n", legPass);
            fixtures::letGoOfDriveKeys();
            newLeg(Leg::Turn);
        }
        return;
    case Leg::Turn:
        if (turnAlong(u)) {
            std::printf("SCRIPT along the row after %d\n", legPass);
            newLeg(Leg::Along);
        }
        return;
    case Leg::Along:  // over the first two, then to a standstill
        if (passed < 2) {
            alongRow(u, 1, passed == 0 ? RowSpeed : SlowSpeed);
            return;
        }
        alongRow(u, 0, 0);
        if (++settlePass == 6) {
            std::printf("SCRIPT passed %d\n", passed);
            newLeg(Leg::Back);
        }
        return;
    case Leg::Back:  // back onto the one set apart: its push and the reset (the count falls to 0)
        if (settlePass == 0 && passed > 0) {
            alongRow(u, -1, RowSpeed);
            return;
        }
        alongRow(u, 0, 0);
        if (++settlePass == 6) {
            std::printf("SCRIPT wrong %d %d\n", passed, course ? course->checkSensors[letterOrder[0]]->active : -1);
            newLeg(Leg::Again);
        }
        return;
    case Leg::Again:  // over the first seven: the crown is enabled; the course with its raised posts in a screenshot
        if (settlePass == 0 && passed < 7) {
            alongRow(u, 1, RowSpeed);
            return;
        }
        alongRow(u, 0, 0);
        if (++settlePass == 6) {
            std::printf("SCRIPT course %d %d\n", passed, course && course->mainEngine ? course->mainEngine->enabled : -1);
            fixtures::pushKeyPress(SDL_SCANCODE_F11);
        }
        if (settlePass == 12) {
            fixtures::letGoOfDriveKeys();
            ended = true;
            quit();
        }
        return;
    }
}

void scriptPass() {
    ++allPasses;
    if (iscreen_running && !leftPodish) {
        if (++menuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    TovrelUnit* u = actionDispatcher.playerUnit;
    // The landslides there are when the trap goes off (a slide runs only 80 steps of the game).
    if (CurrentWorld == 1 && slidesAtFiring < 0)
        if (const auto* trap = engineOfType<LandSlideEngine>(ENGINE_LAND_SLIDE); trap && trap->state == ENGINE_ACTIVE)
            slidesAtFiring = landSlides();
    // A run that stalls (the vehicle lost, say) ends with what it reached.
    if (allPasses > AllPasses) {
        std::printf("SCRIPT missed %s (the run stalled: world %d open %d vehicle %d)\n",
                    current < triggers.size() ? triggers[current].sensor.c_str()
                                              : (triggers.empty() ? "the second world" : "the course"),
                    CurrentWorld, world_is_open ? 1 : 0, u ? 1 : 0);
        fixtures::letGoOfDriveKeys();
        ended = true;
        allPasses = -1000000;
        quit();
        return;
    }
    if (!world_is_open || !u) return;
    if (!inSecondWorld) {
        // Out of Podish along the road, then by the keys north of its gates and west into the passage gate "F2G",
        // which leads into the second world; a drive that does not get there in time ends the run, saying so.
        if (!leftPodish) {
            if (u->doorState != 1) return;
            leftPodish = true;
        }
        if (++passagePass > PassagePasses) {
            std::printf("SCRIPT missed F2G_gate at %d %d world %d door %d\n", u->x, u->y, CurrentWorld, u->doorState);
            fixtures::letGoOfDriveKeys();
            inSecondWorld = true;
            ended = true;
            quit();
            return;
        }
        if (CurrentWorld == 1 && u->doorState == 1) {
            std::printf("SCRIPT arrived %d %d\n", u->x, u->y);
            fixtures::letGoOfDriveKeys();
            inSecondWorld = true;
            return;
        }
        if (CurrentWorld != 0 || u->doorState != 1) return;
        heldKeys[SDL_SCANCODE_UP] = passagePass < 20;
        if (passagePass < 20) return;
        fixtures::MapPoint gate;
        if (passagePass == 20) {
            if (!fixtures::sensorPoint("F2G_gate", gate)) {
                std::printf("SCRIPT missed F2G_gate (no such gate)\n");
                passagePass = PassagePasses;
                return;
            }
            fixtures::startRoadDrive(drive, fixtures::intoGateFromEast(gate, {{u->x - 40, 90}, {200, 60}, {gate.x + 110, 40}}),
                                     "F2G_gate");
        }
        if (passagePass > 30) fixtures::roadDriveStep(drive, u);
        return;
    }
    // Off the passage gate's floor to the east first, by the forward key.
    if (offGate < 40) {
        heldKeys[SDL_SCANCODE_UP] = ++offGate > 4 && u->doorState == 1;
        if (offGate == 40) heldKeys[SDL_SCANCODE_UP] = 0;
        return;
    }
    if (CurrentWorld != 1) return;
    if (triggers.empty()) {
        std::printf("SCRIPT world %d\n", CurrentWorld);
        // Nothing lies at the generator behind the closed ridge yet.
        std::printf("SCRIPT items-before %d\n", generatedItems());
        planTriggers();
    }
    if (ended) return;
    if (current >= triggers.size()) {
        courseStep(u);
        return;
    }
    const Trigger& t = triggers[current];
    const SensorDataType* s = find_sensor(t.sensor.c_str());
    if (!s) {
        std::printf("SCRIPT missed %s (no such sensor)\n", t.sensor.c_str());
        ended = true;
        quit();
        return;
    }
    if (!reached) {
        // A trigger not reached in time ends the run, naming it.
        if (++triggerPass > TriggerPasses) {
            std::printf("SCRIPT missed %s at %d %d (%d from it)\n", t.sensor.c_str(), u->x, u->y, distanceTo(u, s));
            fixtures::letGoOfDriveKeys();
            ended = true;
            quit();
            return;
        }
        if (u->doorState != 1) return;
        if (!driving) {
            fixtures::MapPoint at;
            fixtures::sensorPoint(t.sensor.c_str(), at);
            const fixtures::MapPoint approach{at.x + t.approachDx, at.y + t.approachDy};
            startDrive({approach, approach}, t.sensor);
            std::printf("SCRIPT drive %s from %d %d\n", t.sensor.c_str(), u->x, u->y);
            driving = true;
        }
        if (!lastStretch && distanceTo(u, s->x + t.approachDx, s->y + t.approachDy) < AtApproach) {
            lastStretch = true;
            turnForward = false;
            newPhase(u, Stretch::Align);
            std::printf("SCRIPT approach %s after %d\n", t.sensor.c_str(), triggerPass);
        }
        if (lastStretch)
            finalApproach(u, s, t);
        else
            fixtures::roadDriveStep(drive, u);
        if (distanceTo(u, s) < reach(u, s) - Inside) {
            reached = true;
            fixtures::letGoOfDriveKeys();
            std::printf("SCRIPT reached %s after %d\n", t.sensor.c_str(), triggerPass);
        }
        return;
    }
    if (!read) {
        if (!arrived(t, ++afterPass)) return;
        read = true;
    }
    // Straight back off the sensor by the reverse key, out of its reach.
    const bool back = backPass < BackOffPasses && distanceTo(u, s) < reach(u, s) + BackOffMargin;
    heldKeys[SDL_SCANCODE_DOWN] = back;
    if (back) {
        ++backPass;
        return;
    }
    nextTrigger();
}

// The value a line "SCRIPT <label> ..." of the run's output gives, or "" when there is none.
std::string scriptValue(const std::string& out, const std::string& label) {
    const size_t at = out.find("SCRIPT " + label + " ");
    if (at == std::string::npos) return "";
    const size_t from = at + 8 + label.size();
    return out.substr(from, out.find('\n', from) - from);
}

bool has(const std::string& out, const std::string& line) { return out.find("SCRIPT " + line + "\n") != std::string::npos; }

TEST(SampleTriggers, TheSecondWorldsCourseTrapGeneratorAndTrainRun) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.signal, 0);
    // Every trigger, and the passage gate before them, was reached by the keys in time (a line names the one
    // that was not).
    EXPECT_EQ(scriptValue(r.out, "missed"), "") << r.out;
    EXPECT_TRUE(has(r.out, "world 1")) << r.out;
    EXPECT_TRUE(has(r.out, "passed 2")) << r.out;
    EXPECT_TRUE(has(r.out, "wrong 0 1")) << r.out;   // reset: the first sensor is active again
    EXPECT_TRUE(has(r.out, "course 7 1")) << r.out;  // seven passed: the crown is enabled
    EXPECT_TRUE(has(r.out, "slide 7 1")) << r.out;
    EXPECT_TRUE(has(r.out, "slide-again 0")) << r.out;
    EXPECT_TRUE(has(r.out, "items-before 0")) << r.out;
    EXPECT_TRUE(has(r.out, "generated 1")) << r.out;
    EXPECT_TRUE(has(r.out, "train 1 5")) << r.out;
    // The screenshot of the course was taken; TOVRELS_KEEP_SHOTS=1 keeps it in the working folder to look at.
    EXPECT_TRUE(std::filesystem::exists(dir.file("Tovrels0000.bmp"))) << r.out;
    if (std::getenv("TOVRELS_KEEP_SHOTS"))
        std::filesystem::copy_file(dir.file("Tovrels0000.bmp"), "sample_triggers_course.bmp",
                                   std::filesystem::copy_options::overwrite_existing);
}

}  // namespace

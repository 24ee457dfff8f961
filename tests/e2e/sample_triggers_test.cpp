// The trigger places of the sample tree's second world: from NEW GAME the player's vehicle leaves the first town
// and drives by the bound keys (the road planner of the end-to-end runs) through the passage gate "F2G" into
// Glorx. There it drives onto the landslide trap's signal sensor twice (one landslide) and onto the ridge's
// sensor, whose opening lets the item generator behind it put its one item; each drive has a deadline that ends
// the run naming the trigger, and its last stretch is driven slowly, lined up as a player does. Then it is set
// down at the check sensors of the course in the order of the game-start draws (two passed, then a wrong one
// that pushes it and resets the course, then the first seven: the crown is enabled; a screenshot). The train's
// smoke holds the first extra hazard slot of the world. Headless, on a clock of the test's own.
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

// The player's vehicle set down, standing still, at a sensor of the course.
void setDownAt(const char* name) {
    TovrelUnit* u = actionDispatcher.playerUnit;
    const SensorDataType* s = find_sensor(name);
    if (!u || !s) {
        std::printf("SCRIPT missing %s\n", name);
        return;
    }
    u->place(4, s->x, s->y, s->z, 0, 0, 0);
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
enum Arrival { Check, SecondCheck, Wrong, LastCheck, Slide, SlideAgain, Ridge };
struct Trigger {
    std::string sensor;
    Arrival arrival;
    int approachDx, approachDy;  // the approach point, from the sensor: the last stretch comes from there
    bool setDown;                // the vehicle is set down at the sensor by the script, not driven there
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

// The drive to the current trigger's approach point; every sensor of the course (and the crown's, the trap's and
// the ridge's) but the target kept clear of, with a ring of points around each as wide as the vehicle's reach.
void startDrive(const TovrelUnit* u) {
    const Trigger& t = triggers[current];
    fixtures::MapPoint at;
    fixtures::sensorPoint(t.sensor.c_str(), at);
    fixtures::startRoadDrive(drive, {{at.x + t.approachDx, at.y + t.approachDy}, {at.x + t.approachDx, at.y + t.approachDy}});
    drive.avoidTwoLevels = true;
    for (int i = 0; i < SensorTable.count; ++i) {
        const SensorDataType* s = SensorTable.sensors ? SensorTable.sensors[i] : nullptr;
        if (!s || !s->name || t.sensor == s->name) continue;
        const std::string name = s->name;
        if (name.rfind("check_", 0) != 0 && name != "crown_s" && name != "slide_signal" && name != "ridge_s1") continue;
        drive.avoid.push_back({s->x, s->y});
        // Between two sensors of the row too: the way never crosses the row.
        if (name.rfind("check_", 0) == 0)
            for (const int dx : {-32, 32}) drive.avoid.push_back({s->x + dx, s->y});
        for (const auto& [dx, dy] : {std::pair{20, 0}, {-20, 0}, {0, 20}, {0, -20}, {14, 14}, {14, -14}, {-14, 14}, {-14, -14}})
            drive.avoid.push_back({s->x + dx, s->y + dy});
    }
    std::printf("SCRIPT drive %s from %d %d\n", t.sensor.c_str(), u->x, u->y);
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
    auto* course = engineOfType<CheckPointEngine>(ENGINE_CHECK_POINT);
    const TovrelUnit* player = actionDispatcher.playerUnit;
    if (pass < 6) return false;  // the game's own passes see the vehicle in the sensor meanwhile
    switch (t.arrival) {
    case Check: return true;
    case SecondCheck:
        std::printf("SCRIPT passed %d\n", player->lightLevel);
        return true;
    case Wrong:  // the push and the reset have come
        std::printf("SCRIPT wrong %d %d\n", player->lightLevel, course ? course->checkSensors[letterOrder[0]]->active : -1);
        return true;
    case LastCheck:  // seven passed: the crown is enabled; the course with its raised posts in a screenshot
        if (pass == 6) {
            std::printf("SCRIPT course %d %d\n", player->lightLevel,
                        course && course->mainEngine ? course->mainEngine->enabled : -1);
            fixtures::pushKeyPress(SDL_SCANCODE_F11);
        }
        return pass >= 12;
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
// water of the bay south of it, from the west too.
// Then the course, whose order is drawn at the game's start: two passed, a wrong one (the last of the order) that
// pushes the vehicle and resets the course, then the first seven; the vehicle is set down at each of them.
void planTriggers() {
    triggers.clear();
    triggers.push_back({"slide_signal", Slide, -110, 0, false});
    triggers.push_back({"slide_signal", SlideAgain, -110, 0, false});
    triggers.push_back({"ridge_s1", Ridge, -150, 0, false});
    triggers.push_back({checkName(letterOrder[0]), Check, 0, 0, true});
    triggers.push_back({checkName(letterOrder[1]), SecondCheck, 0, 0, true});
    triggers.push_back({checkName(letterOrder[12]), Wrong, 0, 0, true});
    for (int i = 0; i < 7; ++i) triggers.push_back({checkName(letterOrder[i]), i == 6 ? LastCheck : Check, 0, 0, true});
}

bool driving = false, read = false;
int passagePass = 0, offGate = 0;
bool leftPodish = false, inSecondWorld = false;
void nextTrigger() {
    ++current;
    driving = reached = read = lastStretch = false;
    triggerPass = afterPass = backPass = 0;
    if (current >= triggers.size()) quit();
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
                    current < triggers.size() ? triggers[current].sensor.c_str() : "the second world", CurrentWorld,
                    world_is_open ? 1 : 0, u ? 1 : 0);
        fixtures::letGoOfDriveKeys();
        current = triggers.size() + 1;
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
            current = triggers.size() + 1;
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
    if (current >= triggers.size()) return;
    const Trigger& t = triggers[current];
    const SensorDataType* s = find_sensor(t.sensor.c_str());
    if (!s) {
        std::printf("SCRIPT missed %s (no such sensor)\n", t.sensor.c_str());
        current = triggers.size();
        quit();
        return;
    }
    if (!reached) {
        // A trigger not reached in time ends the run, naming it.
        if (++triggerPass > TriggerPasses) {
            std::printf("SCRIPT missed %s at %d %d (%d from it)\n", t.sensor.c_str(), u->x, u->y, distanceTo(u, s));
            fixtures::letGoOfDriveKeys();
            current = triggers.size();
            quit();
            return;
        }
        if (u->doorState != 1) return;
        if (t.setDown) {
            setDownAt(t.sensor.c_str());
            reached = true;
            return;
        }
        if (!driving) {
            startDrive(u);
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
    if (t.setDown) {
        nextTrigger();
        return;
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

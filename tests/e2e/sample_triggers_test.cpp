// The trigger places of the sample tree's second world: from NEW GAME the player's vehicle leaves the first town,
// jumps into the second world by the driving panel's worlds box, and is set down at the check sensors of its course in the
// order of the game-start draws (two passed, then a wrong one that pushes it and resets the course, then the
// first seven: the crown is enabled; a screenshot), on the landslide trap's signal sensor twice (one landslide), and at the
// ridge, whose opening lets the item generator behind it put its one item; the train's smoke holds the first
// extra hazard slot of the world. Headless, on a clock of the test's own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/current_world.h"
#include "core/world_open.h"
#include "fixtures/child.h"
#include "fixtures/key_press.h"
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

// The player's vehicle set down, standing still, at a sensor.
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

// The world the run goes into by the driving panel's worlds box.
constexpr const char* SecondWorld = "Glorx";
// The script in passes of the loop: NEW GAME, then steps of 6 passes counted in the second world.
int menuPass = 0, firstPass = 0, secondPass = 0;
bool jumped = false;
int slidesAfterTrap = 0;
int allPasses = 0;
void quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}
void scriptPass() {
    // A run that stalls ends with what it reached.
    if (++allPasses == 1200) {
        const TovrelUnit* u = actionDispatcher.playerUnit;
        std::printf("SCRIPT stalled world %d pass %d/%d unit %d door %d\n", CurrentWorld, firstPass, secondPass,
                    u ? 1 : 0, u ? u->doorState : -1);
        quit();
    }
    if (iscreen_running && firstPass == 0) {
        if (++menuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    const TovrelUnit* u = actionDispatcher.playerUnit;
    if (!world_is_open || !u || u->doorState != 1) return;
    if (!jumped) {
        // Into the second world by the driving panel's worlds box: a click on the box, then on the world's entry.
        if (++firstPass == 10) fixtures::clickWorldsBox();
        if (firstPass == 14) {
            jumped = fixtures::clickWorldsEntry(SecondWorld);
            std::printf("SCRIPT jump at %d %d\n", allPasses, jumped ? 1 : 0);
        }
        return;
    }
    if (CurrentWorld != 1) return;
    if (secondPass == 0) {
        // Out of the passage's point at once, before its sensor takes the vehicle back in.
        std::printf("SCRIPT world %d\n", CurrentWorld);
        setDownAt("crown_s");
    }
    ++secondPass;
    if (secondPass % 6 != 0) return;
    const int step = secondPass / 6;
    auto* course = engineOfType<CheckPointEngine>(ENGINE_CHECK_POINT);
    TovrelUnit* player = actionDispatcher.playerUnit;
    // Steps 1, 2: the first two of the order; 3: a sensor never expected (the last of the order); 4 reports; 5 to
    // 11: the first seven; 12 reports and takes a screenshot; then the trap, the ridge and the train.
    if (step == 1 || step == 2) {
        setDownAt(checkName(letterOrder[step - 1]).c_str());
    } else if (step == 3) {
        std::printf("SCRIPT passed %d\n", player->lightLevel);
        setDownAt(checkName(letterOrder[12]).c_str());
    } else if (step == 4) {
        std::printf("SCRIPT wrong %d %d\n", player->lightLevel, course ? course->checkSensors[letterOrder[0]]->active : -1);
    } else if (step >= 5 && step <= 11) {
        setDownAt(checkName(letterOrder[step - 5]).c_str());
    } else if (step == 12) {
        std::printf("SCRIPT course %d %d\n", player->lightLevel, course && course->mainEngine ? course->mainEngine->enabled : -1);
        fixtures::pushKeyPress(SDL_SCANCODE_F11);  // the course with its raised posts
    } else if (step == 13) {
        setDownAt("slide_signal");
    } else if (step == 14) {
        const auto* trap = engineOfType<LandSlideEngine>(ENGINE_LAND_SLIDE);
        slidesAfterTrap = landSlides();
        std::printf("SCRIPT slide %d %d\n", trap ? trap->state : -1, slidesAfterTrap);
        setDownAt("crown_s");
    } else if (step == 15) {
        setDownAt("slide_signal");
    } else if (step == 16) {
        // Touched again: no new landslide (the first may have ended meanwhile).
        std::printf("SCRIPT slide-again %d\n", landSlides() > slidesAfterTrap ? 1 : 0);
        std::printf("SCRIPT items-before %d\n", generatedItems());
        setDownAt("ridge_s1");
    } else if (step == 26) {
        std::printf("SCRIPT generated %d\n", generatedItems());
        const auto* train = engineOfType<TrainEngine>(ENGINE_TRAIN);
        const DangerDataType* h = train ? train->hazard : nullptr;
        std::printf("SCRIPT train %d %d\n", h && h == DangerTable.dangers[DangerTable.nextExtra - 1] ? 1 : 0,
                    h ? h->kind : -1);
        quit();
    }
}

bool has(const std::string& out, const std::string& line) { return out.find("SCRIPT " + line + "\n") != std::string::npos; }

TEST(SampleTriggers, TheSecondWorldsCourseTrapGeneratorAndTrainRun) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.signal, 0);
    // The worlds menu's Glorx clicked.
    const size_t jump = r.out.find("SCRIPT jump at ");
    ASSERT_NE(jump, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.find('\n', jump) - 2, 2), " 1") << r.out;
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

// Life in the sample towns, played from NEW GAME: in Podish every call the menus' town step makes is filled and the
// universe's clock moves while the player stays (half rate: one game second every second step). A delivery for pay
// and a choice in a talk are played by the whole-game run (FullGame), which drives there by the bound keys; nothing
// here is set by script. Headless, on a clock of its own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>
#include <utility>

#include "fixtures/key_press.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "menus/iscreen_game.h"
#include "universe/ekt_clock.h"

namespace {

// Universe steps watched in Podish.
constexpr int TownSteps = 200;

bool done = false;
int menuPass = 0, townPass = 0;

void quit() {
    done = true;
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// The calls of the menus' step into the rest of the game, by name: the ones still empty.
std::string emptyHooks() {
    const iScreenGameCalls& g = iscreen_game_calls;
    const std::pair<const char*, bool> hooks[] = {
        {"acsQuant", g.acsQuant != nullptr},         {"acsQuit", g.acsQuit != nullptr},
        {"acsEntryScreen", g.acsEntryScreen != nullptr}, {"setAcsEntryScreen", g.setAcsEntryScreen != nullptr},
        {"chatIsOpen", g.chatIsOpen != nullptr},     {"chatKey", g.chatKey != nullptr},
        {"chatMouse", g.chatMouse != nullptr},       {"chatQuant", g.chatQuant != nullptr},
        {"chatOpen", g.chatOpen != nullptr},         {"chatClose", g.chatClose != nullptr},
        {"universeQuant", g.universeQuant != nullptr}, {"netQuant", g.netQuant != nullptr},
        {"escaveQuant", g.escaveQuant != nullptr},   {"emptyEventRing", g.emptyEventRing != nullptr},
        {"mlKeyTrap", g.mlKeyTrap != nullptr},       {"fncKeyTrap", g.fncKeyTrap != nullptr},
        {"mlFlush", g.mlFlush != nullptr},           {"mlRedraw", g.mlRedraw != nullptr},
        {"townSoundOn", g.townSoundOn != nullptr},   {"playTownSound", g.playTownSound != nullptr},
        {"closeGate", g.closeGate != nullptr},       {"openGate", g.openGate != nullptr},
        {"escaveClose", g.escaveClose != nullptr},   {"itemInHand", g.itemInHand != nullptr},
        {"saveScreen", g.saveScreen != nullptr},     {"townScreenId", g.townScreenId != nullptr},
    };
    std::string out;
    for (const auto& [name, set] : hooks)
        if (!set) out += std::string(" ") + name;
    return out.empty() ? " none" : out;
}

// The town step's universe call, counted: the clock before the first and after the last watched step.
void (*universeStep)() = nullptr;
int townSteps = 0, clockBefore = 0;
std::string rivalsBefore;
void countedUniverseStep() {
    if (townSteps < TownSteps && iscreen_in_town) {
        if (townSteps == 0) {
            clockBefore = ektClock.tick;
            rivalsBefore = fixtures::universeTovrelsText();
        }
        ++townSteps;
        universeStep();
        if (townSteps == TownSteps)
            std::printf("SCRIPT town-clock %d %d %d\n", townSteps, ektClock.tick - clockBefore,
                        fixtures::universeTovrelsText() != rivalsBefore ? 1 : 0);
        return;
    }
    universeStep();
}

void scriptPass() {
    if (done) return;
    if (!iscreen_in_town) {
        fixtures::stayInTowns = true;
        if (iscreen_running && ++menuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        if (menuPass > 20000) {
            std::printf("SCRIPT stuck menu\n");
            quit();
        }
        return;
    }
    if (!iscreen_running) return;
    if (++townPass == 1) {
        std::printf("SCRIPT hooks-empty%s\n", emptyHooks().c_str());
        universeStep = iscreen_game_calls.universeQuant;
        if (universeStep) iscreen_game_calls.universeQuant = countedUniverseStep;
        else std::printf("SCRIPT town-clock 0 0 0\n");
    }
    // The watched steps and a few more passes: then the run ends.
    if ((!universeStep || townSteps >= TownSteps) && townPass > 20) quit();
    if (townPass == 4 * TownSteps + 400) {
        std::printf("SCRIPT stuck %d\n", townSteps);
        quit();
    }
}

std::string line(const std::string& out, const std::string& key) {
    const size_t at = out.find("SCRIPT " + key + " ");
    if (at == std::string::npos) return "(none)";
    const size_t from = at + 8 + key.size();
    return out.substr(from, out.find('\n', from) - from);
}

TEST(SampleTownLife, TimeRunsInTownsAndEveryCallOfTheTownStepIsFilled) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    fixtures::stayInTowns = false;
    ASSERT_EQ(r.exitCode, 0) << r.out << r.log;
    EXPECT_EQ(r.out.find("aciInitShopItems"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("SCRIPT stuck"), std::string::npos) << r.out;

    // Every call of the town step is filled after the game's set-up.
    EXPECT_EQ(line(r.out, "hooks-empty"), "none") << r.out;
    // 200 town steps: 100 game seconds (the half rate of a town).
    EXPECT_EQ(line(r.out, "town-clock").substr(0, 7), "200 100") << r.out;
}

}  // namespace

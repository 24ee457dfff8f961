// The files the program opens on the sample resource tree, from its start-up through a change of world: each one
// must be a file the tree's generator wrote (the tree holds nothing else the game reads).
#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/child.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "core/current_world.h"
#include "core/world_open.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_operations.h"
#include "interface/fnc_menu.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xgame.h"
#include "lib/zurur/xrto.h"
#include "universe/ekt_actors.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"
#include "menus/iscreen_game.h"

#include <SDL.h>

namespace fs = std::filesystem;

namespace {

// Set in the child: every file opened for reading is printed as "OPENED <path>", every one looked for and not
// found as "MISSING <path>".
bool tracingOpens = false;

FILE* noteOpen(const char* path, const char* mode, FILE* f) {
    if (tracingOpens && path && mode && mode[0] == 'r')
        std::printf("%s %s\n", f ? "OPENED" : "MISSING", path);
    return f;
}

}  // namespace

// The program's and the platform libraries' opens of files by name pass through here on their way to the C
// library (or the sanitizer's wrapper of it).
extern "C" FILE* fopen(const char* path, const char* mode) {
    using Open = FILE* (*)(const char*, const char*);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "fopen"));
    return noteOpen(path, mode, next(path, mode));
}

extern "C" FILE* fopen64(const char* path, const char* mode) {
    using Open = FILE* (*)(const char*, const char*);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "fopen64"));
    return noteOpen(path, mode, next(path, mode));
}

namespace {

// The test's clock: time passes only when the program waits.
int fakeNow = 1000;
int fakeTicks() { return fakeNow; }
void fakeDelay(int ms) { fakeNow += ms > 0 ? ms : 1; }

// Passes of the loop with a world open: at `JumpPass` the player clicks the driving panel's worlds box, then, in the
// worlds menu it opens, Glorx, a world of the other world folder (known by the passage from Oriel); a few passes
// after the car has come down there, the window is closed (a horde of Glorx wrecks a car dropped there after
// about 20 frames). `LastPass` ends a run whose jump did not come.
constexpr int JumpPass = 10;
constexpr int EndAfterLanding = 5;
constexpr int LastPass = 1200;
int openPasses = 0, landedPass = 0, glorxClicked = 0;

// Return every 30 passes while the main menu runs: "New game" is selected when it starts.
int menuPasses = 0;
void pressReturnInTheMenu() {
    if (++menuPasses % 30 != 0) return;
    fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
}

void scriptPass() {
    if (iscreen_running) {
        pressReturnInTheMenu();
        return;
    }
    if (!world_is_open) return;
    ++openPasses;
    const TovrelUnit* u = actionDispatcher.playerUnit;
    if (openPasses == JumpPass) {
        fixtures::clickWorldsBox();
    } else if (openPasses == JumpPass + 4) {
        glorxClicked = fixtures::clickWorldsEntry("Glorx");
    } else if (openPasses > JumpPass + 4 && !landedPass && CurrentWorld == 1 && u && u->doorState == 1) {
        landedPass = openPasses;
        std::printf("JUMP %s %d %d\n", Gamer && Gamer->world ? Gamer->world->name.c_str() : "-", CurrentWorld,
                    glorxClicked);
    }
    if ((landedPass && openPasses == landedPass + EndAfterLanding) || openPasses == LastPass) {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
}

// Runs the program in `tree` and returns what it printed.
fixtures::ChildResult runWithOpensTraced(const std::string& tree) {
    return fixtures::runInChild([] {
        xtTicksFunction = fakeTicks;
        xtDelayFunction = fakeDelay;
        xt_add_quant_function(scriptPass, 29001);
        fixtures::leaveTownsByExit();
        xtMessageBuffer = new XMessageBuffer;
        tracingOpens = true;
        const int first = gameInit();
        xt_run_loop(first);
        gameDone();
        std::printf("loop ended without the quit event\n");
        std::fflush(stdout);
        std::_Exit(3);
    }, tree);
}

// The files of the tree the run opened for reading ("OPENED") or looked for ("MISSING"), relative to the tree
// ("./" and doubled slashes dropped), each once; files outside the tree (the platform's own) are left out.
std::set<std::string> openedFiles(const std::string& out, const std::string& tree, const char* tag = "OPENED") {
    std::set<std::string> files;
    const std::string marker = std::string(tag) + " ";
    size_t at = 0;
    while ((at = out.find(marker, at)) != std::string::npos) {
        const size_t end = out.find('\n', at);
        std::string path = out.substr(at + marker.size(), end - at - marker.size());
        at = end;
        if (path.compare(0, tree.size() + 1, tree + "/") == 0)
            path.erase(0, tree.size() + 1);
        else if (!path.empty() && path[0] == '/')
            continue;
        std::string clean;
        for (size_t i = 0; i < path.size(); ++i) {
            if (path[i] == '/' && (clean.empty() || clean.back() == '/')) continue;
            if (path.compare(i, 2, "./") == 0 && (clean.empty() || clean.back() == '/')) {
                ++i;
                continue;
            }
            clean += path[i];
        }
        files.insert(clean);
    }
    return files;
}

// The files the tree leaves out on purpose, which the game looks for and does without: the player's own key
// bindings (written when they change) and settings ("options.dat", written when the menus are left and read
// again at their next start), the own parameter files of the models that are no vehicles (the default file
// serves them).
const std::set<std::string> leftOut = {"controls.dat", "options.dat", "resource/m3d/animal/bug.prm",
                                       "resource/m3d/buildings/house.prm", "resource/m3d/items/crystal.prm"};

// What the run did outside the generator's files: the files of the tree it opened that are not among `written`,
// and those it looked for and did not find that are not left out on purpose.
std::vector<std::string> outsideTheTree(const fixtures::ChildResult& r, const std::string& tree,
                                        const std::vector<std::string>& written) {
    std::vector<std::string> outside;
    for (const std::string& f : openedFiles(r.out, tree))
        if (!std::binary_search(written.begin(), written.end(), f) && !leftOut.count(f))
            outside.push_back(f);
    for (const std::string& f : openedFiles(r.out, tree, "MISSING"))
        if (!leftOut.count(f))
            outside.push_back(f);
    return outside;
}

TEST(SampleFiles, EveryFileTheGameOpensThroughAWorldChangeWasWrittenByTheGenerator) {
    fixtures::TempDir tree;
    const std::vector<std::string> written = fixtures::writeSampleTree(tree.path());
    ASSERT_TRUE(std::is_sorted(written.begin(), written.end()));
    // The list is the tree: every file in it exists, and nothing else is there.
    size_t onDisk = 0;
    for (const auto& e : fs::recursive_directory_iterator(tree.path()))
        if (e.is_regular_file()) {
            ++onDisk;
            EXPECT_TRUE(std::binary_search(written.begin(), written.end(),
                                           fs::relative(e.path(), tree.path()).string()))
                << e.path();
        }
    EXPECT_EQ(onDisk, written.size());

    const fixtures::ChildResult r = runWithOpensTraced(tree.path());
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.log, "");
    // The jump reached the other world folder's world.
    EXPECT_NE(r.out.find("JUMP Glorx 1 1\n"), std::string::npos) << r.out;
    const std::set<std::string> opened = openedFiles(r.out, tree.path());
    // Both world folders were read.
    EXPECT_EQ(opened.count("resource/worlds/w0/world.ini"), 1u) << r.out;
    EXPECT_EQ(opened.count("resource/worlds/w1/world.ini"), 1u) << r.out;
    EXPECT_EQ(outsideTheTree(r, tree.path(), written), std::vector<std::string>{}) << r.out;
    // Each file left out on purpose is looked for.
    EXPECT_EQ(openedFiles(r.out, tree.path(), "MISSING"), leftOut) << r.out;
}

// A network game starts in one of the first three worlds (drawn at random): each of them reads a world folder of
// its own, with its own map and palette (Mandar's palette is not Oriel's).
TEST(SampleFiles, TheWorldsANetworkGameStartsInHaveFoldersOfTheirOwn) {
    fixtures::TempDir tree;
    fixtures::writeSampleTree(tree.path());
    auto read = [&](const std::string& relative) {
        std::FILE* f = std::fopen(tree.file(relative).c_str(), "rb");
        std::string text;
        if (!f) return text;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
        return text;
    };
    const std::string table = read("wrlds.dat");
    const char* const expected[3][2] = {{"\"Oriel\"", "resource/worlds/w0/"},
                                        {"\"Glorx\"", "resource/worlds/w1/"},
                                        {"\"Mandar\"", "resource/worlds/w2/"}};
    for (const auto& [name, folder] : expected) {
        SCOPED_TRACE(name);
        const size_t at = table.find(name);
        ASSERT_NE(at, std::string::npos) << table;
        EXPECT_EQ(table.substr(at, table.find('\n', at) - at), std::string(name) + " " + folder + "world.ini");
        const std::string ini = read(std::string(folder) + "world.ini");
        EXPECT_NE(ini.find("harmony.pal"), std::string::npos) << ini;
        EXPECT_FALSE(read(std::string(folder) + "harmony.pal").empty());
    }
    EXPECT_NE(read("resource/worlds/w2/harmony.pal"), read("resource/worlds/w0/harmony.pal"));
    // Mandar holds no crypts (its list is as empty as the later worlds'), the first two worlds do: the crypts'
    // contents take the game's random draws at a game's start, which a world of its own leaves as they were.
    EXPECT_EQ(read("resource/crypts/crypt2.vlc"), read("resource/crypts/crypt3.vlc"));
    EXPECT_NE(read("resource/crypts/crypt0.vlc"), read("resource/crypts/crypt3.vlc"));
    EXPECT_NE(read("resource/crypts/crypt1.vlc"), read("resource/crypts/crypt3.vlc"));
}

// The check names a file the game opens that the tree does not hold: here the first font, removed.
TEST(SampleFiles, TheCheckNamesAFileRemovedFromTheTree) {
    fixtures::TempDir tree;
    std::vector<std::string> written = fixtures::writeSampleTree(tree.path());
    fs::remove(tree.file("road.fnt"));
    written.erase(std::find(written.begin(), written.end(), "road.fnt"));
    const fixtures::ChildResult r = runWithOpensTraced(tree.path());
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_EQ(outsideTheTree(r, tree.path(), written), std::vector<std::string>{"road.fnt"}) << r.out;
}

}  // namespace
